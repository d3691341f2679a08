/*
 * Formats microsecond latencies as milliseconds with one truncated decimal; the ASIO text adds the
 * buffer's sample count.
 */
#include "pages/LatencyText.h"

namespace {

std::wstring Milliseconds(std::uint32_t microseconds) {
  std::wstring text = std::to_wstring(microseconds / 1000);
  text += L'.';
  // The tenths digit: 999 microseconds gives 999 % 1000 / 100 = 9, so "0.9".
  text += static_cast<wchar_t>(L'0' + microseconds % 1000 / 100);
  text += L" millisecs\n";
  return text;
}

}  // namespace

std::wstring UsbLatencyText(std::uint32_t latencyMicroseconds) { return Milliseconds(latencyMicroseconds); }

std::wstring AsioLatencyText(std::uint32_t latencyMicroseconds, std::uint32_t bufferSamples) {
  return Milliseconds(latencyMicroseconds) + std::to_wstring(bufferSamples) + L" samples";
}
