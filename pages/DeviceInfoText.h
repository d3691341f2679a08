#pragma once
// Texts and decisions of the device page that need no window.
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/WavbusRecords.h"

// The line about streaming: a device on a full-speed port cannot stream,
// whatever else its record says.
std::wstring_view DeviceStatusLine(std::uint32_t deviceFlags);

// "Zemi", the serial number and the status line, as the page shows them.
std::wstring DeviceInfoText(const WAVBUS_DEVICE_INFO& info);

// The streaming policy with the forbid-rate-change bit set or cleared and
// every other bit as the driver has it.
constexpr std::uint32_t PolicyWithForbidRateChange(std::uint32_t policy, bool forbid) {
  return forbid ? policy | kWavbusPolicyForbidRateChange : policy & ~kWavbusPolicyForbidRateChange;
}
