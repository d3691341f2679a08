#pragma once
// Texts and decisions of the sample-rate page.
#include <cstdint>
#include <span>
#include <string>

// 64 and 128 times 44.1 kHz: only an ASIO host may choose them.
inline constexpr std::uint32_t kDsd64SampleRate = 2822400;
inline constexpr std::uint32_t kDsd128SampleRate = 5644800;

bool IsDsdSampleRate(std::uint32_t rateHz);

// Whole kilohertz, a point and the hertz as three digits, cut, not rounded:
// 44100 gives "44.100 kHz".
std::wstring SampleRateText(std::uint32_t rateHz);

// The item of the rate list to select for the current rate, or kNoItem.
int CurrentSampleRateItem(std::span<const std::wstring> itemTexts, std::uint32_t currentRateHz);
