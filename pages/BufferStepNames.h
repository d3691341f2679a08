#pragma once
// Names of the buffer-size steps of the buffer settings page.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::uint32_t kUsbBufferStepCount = 6;
inline constexpr std::uint32_t kAsioBufferStepCount = 4;

// What a combo box without a selection contributes to the request.
inline constexpr std::uint32_t kNoBufferStep = 0xFFFFFFFFu;

// The step's name, "unknown" for a number outside the table.
std::wstring_view UsbBufferStepName(std::uint32_t step);
std::wstring_view AsioBufferStepName(std::uint32_t step);

// The item whose text begins with the step's name, searched from the top, or
// kNoItem (an unknown step matches no item).
int BufferStepItem(std::span<const std::wstring> itemTexts, std::wstring_view stepName);
