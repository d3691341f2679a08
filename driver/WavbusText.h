#pragma once
// Wide-character fields of driver records are zero-terminated within their
// field; one without a terminator ends at the field's end. These never read
// past the field.
#include <cstddef>
#include <string_view>

template <std::size_t N>
std::u16string_view WavbusFieldText(const char16_t (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != u'\0') ++length;
  return std::u16string_view(field, length);
}

// Copies text into a field, cut to the field and zero-filled behind it.
template <std::size_t N>
void SetWavbusFieldText(char16_t (&field)[N], std::u16string_view text) {
  std::size_t i = 0;
  for (; i < N && i < text.size(); ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = u'\0';
}
