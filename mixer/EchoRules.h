#pragma once
// The echo page's rules that need no window: the value texts, the channel
// pair items, and the arithmetic of its two inverted faders.
#include <cstdint>
#include <string>

inline constexpr std::uint32_t kEchoDefaultMaxDelayMs = 100;  // when the driver cannot tell its own
inline constexpr std::uint32_t kEchoMaxAmplification = 1000;  // thousandths: 1.00
inline constexpr std::uint32_t kEchoAmplificationTick = 100;
// A track bar's positions are signed 32-bit: no fader reaches further.
inline constexpr std::uint32_t kEchoMaxFaderPosition = 0x7FFFFFFFu;
// The page lists at most as many channels as the plug-in record has entries,
// so a count the driver got wrong cannot flood the list.
inline constexpr std::uint32_t kEchoMaxChannels = 64;

// "120 ms".
std::wstring EchoDelayText(std::uint32_t delayMs);
// Whole units and hundredths, cut: 750 gives "0.75", 1005 "1.00".
std::wstring EchoAmplificationText(std::uint32_t thousandths);

// The pairs offered for a channel count: an odd last channel has no pair.
std::uint32_t EchoPairCount(std::uint32_t channels);
// "Channel 01/02" for the pair whose 0-based left channel is leftChannel.
std::wstring EchoPairText(std::uint32_t leftChannel);

// The delay fader's maximum for the driver's maximum delay.
std::uint32_t EchoDelayFaderMaximum(std::uint32_t maxDelayMs);
// A tick every tenth of the range, and never a tick frequency of 0.
std::uint32_t EchoDelayTickFrequency(std::uint32_t maximum);

// Both faders stand on their heads: position 0, the top, is the maximum.
// A value above the maximum (the driver's word is not trusted) puts the
// fader at the top.
std::int32_t EchoFaderPosition(std::uint32_t value, std::uint32_t maximum);
// The value a position stands for; a position outside 0 to the maximum
// counts as the nearest end.
std::uint32_t EchoFaderValue(std::int32_t position, std::uint32_t maximum);
