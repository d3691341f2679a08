/*
 * Formats the echo page's texts and converts values to and from inverted fader positions. Every
 * value is bounded by both its maximum and the track bar's signed limit.
 */
#include "mixer/EchoRules.h"

#include <algorithm>

namespace {

// The numbers here are unsigned; two digits at least, as the pair names want.
std::wstring TwoDigits(std::uint32_t number) {
  std::wstring text = std::to_wstring(number);
  if (text.size() < 2) text.insert(0, 1, L'0');
  return text;
}

}  // namespace

std::wstring EchoDelayText(std::uint32_t delayMs) { return std::to_wstring(delayMs) + L" ms"; }

std::wstring EchoAmplificationText(std::uint32_t thousandths) {
  // 1234 gives "1" and 234/10 = 23, so "1.23"; 1500 gives "1.50".
  return std::to_wstring(thousandths / 1000) + L'.' + TwoDigits(thousandths % 1000 / 10);
}

// Channels past the limit are dropped before halving: 65 gives 32, and 5 gives 2.
std::uint32_t EchoPairCount(std::uint32_t channels) { return std::min(channels, kEchoMaxChannels) / 2; }

std::wstring EchoPairText(std::uint32_t leftChannel) {
  return L"Channel " + TwoDigits(leftChannel + 1) + L'/' + TwoDigits(leftChannel + 2);
}

std::uint32_t EchoDelayFaderMaximum(std::uint32_t maxDelayMs) { return std::min(maxDelayMs, kEchoMaxFaderPosition); }

std::uint32_t EchoDelayTickFrequency(std::uint32_t maximum) { return std::max(maximum / 10, 1u); }

std::int32_t EchoFaderPosition(std::uint32_t value, std::uint32_t maximum) {
  const std::uint32_t top = std::min(maximum, kEchoMaxFaderPosition);
  // A value of 30 with maximum 100 gives position 70; a value of 150 is cut to 100, giving
  // position 0.
  return static_cast<std::int32_t>(top - std::min(value, top));
}

std::uint32_t EchoFaderValue(std::int32_t position, std::uint32_t maximum) {
  const std::uint32_t top = std::min(maximum, kEchoMaxFaderPosition);
  // A position of 130 with maximum 100 counts as 100, giving value 0.
  const std::uint32_t clamped = position < 0 ? 0u : std::min(static_cast<std::uint32_t>(position), top);
  return top - clamped;
}
