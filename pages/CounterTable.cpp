/*
 * Holds the fixed description of the five error counters and answers the status page's lookups
 * from it: the whole table, the description of a selected row with a fallback hint, the value
 * text, and whether a value is drawn as an alarm.
 */
#include "pages/CounterTable.h"

namespace {

// Rows are in list order and each field number equals the row's position, so the row index and the
// record index agree.
constexpr CounterInfo kCounters[kCounterCount] = {
    {0, L"Streaming Error Count",
     L"This counter is incremented if an interruption in the isochronous USB stream is detected by "
     L"the driver. If this counter is incremented then sample data was lost."},
    {1, L"FIFO Error Count",
     L"This counter is incremented if an interruption in the isochronous USB stream is detected by "
     L"the hardware. This could be caused by CRC errors on the USB. Try to use another cable, or a "
     L"shorter cable, or try to use a different USB port on your PC."},
    {2, L"ASIO Error Count",
     L"This counter is incremented if the ASIO thread missed a switch event issued by the driver. "
     L"This happens if thread latency in user mode is too long for the currently selected ASIO "
     L"buffer size. If this counter is incremented then sample data was lost."},
    {3, L"WDM Audio Error Count",
     L"This counter is incremented every time a WDM audio buffer is missing in the driver. This "
     L"happens if WDM audio based user mode applications do not provide buffers in time, e.g. due "
     L"to excessive thread latency. If this counter is incremented then sample data was lost."},
    {4, L"WDM MIDI Error Count",
     L"This counter is incremented every time a WDM MIDI buffer is missing in the driver. This "
     L"happens if WDM MIDI based user mode applications do not provide buffers in time, e.g. due "
     L"to excessive thread latency. If this counter is incremented then MIDI data was lost."},
};

constexpr std::wstring_view kNoSelectionText = L"Select a counter to see its description.";

}  // namespace

std::span<const CounterInfo> CounterTable() { return kCounters; }

std::wstring_view CounterDescription(int selectedRow) {
  // Negative rows are rejected before the cast, since a cast negative number would become a huge
  // unsigned value; row 5 and above also get the hint.
  if (selectedRow < 0 || static_cast<std::uint32_t>(selectedRow) >= kCounterCount) {
    return kNoSelectionText;
  }
  return kCounters[selectedRow].description;
}

std::wstring CounterValueText(std::uint32_t value) { return std::to_wstring(value); }

bool IsCounterAlarming(std::uint32_t value) { return value > 0; }
