#pragma once
// Texts of driver records (UTF-16 fields) as the wide strings the controls
// take. Never reads past the field.
#include <cstddef>
#include <string>
#include <string_view>

#include "driver/WavbusText.h"

inline std::wstring WideText(std::u16string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char16_t c : text) wide += static_cast<wchar_t>(c);
  return wide;
}

template <std::size_t N>
std::wstring WideFieldText(const char16_t (&field)[N]) {
  return WideText(WavbusFieldText(field));
}
