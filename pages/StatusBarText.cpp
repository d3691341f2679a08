/*
 * Turns a streaming-status read into the two pane texts: a closed client and a failed read each
 * give fixed texts, and only a successful read uses the state table and the rate formatter.
 */
#include "pages/StatusBarText.h"

#include "pages/SampleRateText.h"

#include <string_view>

namespace {

constexpr std::wstring_view kStateTexts[] = {
    L"Streaming state: Undefined",
    L"Streaming state: Down",
    L"Streaming state: Ready",
    L"Streaming state: Prepared",
    L"Streaming state: Running",
    L"Streaming state: Error",
    L"Streaming not supported on USB 1.1 port.",
};

// Seven entries, so states 0 to 6 have texts.
constexpr std::uint32_t kStateCount = sizeof kStateTexts / sizeof kStateTexts[0];

}  // namespace

StatusBarTexts NextStatusBarTexts(const StatusBarTexts& previous, bool clientOpen, std::uint32_t readStatus,
                                  const StreamingStatusValues& values) {
  // The rate pane is blanked here, unlike after a failed read.
  if (!clientOpen) return StatusBarTexts{L"Driver not available.", L""};
  if (readStatus != 0) {
    return StatusBarTexts{L"Streaming state unknown", L"Current sampling rate: unknown"};
  }
  StatusBarTexts next;
  // State 4 gives "Streaming state: Running"; state 7 or higher keeps the previous text.
  next.streamingState = values.state < kStateCount ? std::wstring(kStateTexts[values.state]) : previous.streamingState;
  // A rate of 44100 gives "Current sampling rate: 44.100 kHz".
  next.samplingRate = std::wstring(kSamplingRatePrefix) + SampleRateText(values.currentRateHz);
  return next;
}
