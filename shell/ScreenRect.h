#pragma once
// A rectangle in screen pixels, edges as Win32 gives them (right and bottom
// exclusive), without depending on the Win32 RECT.
#include <cstdint>

struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};
