#pragma once
// Pixel sizes of the layout are given for 96 DPI (100 %) and scaled to the
// DPI of the window they are used in. Window-free, tested natively.

inline constexpr int kDefaultDpi = 96;

// px scaled from 96 DPI to dpi, rounded half away from zero (as MulDiv
// rounds); a DPI of 0 or less (unknown) leaves px as it is.
constexpr int ScaledForDpi(int px, int dpi) {
  if (dpi <= 0) return px;
  const long long scaled = static_cast<long long>(px) * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + kDefaultDpi / 2) / kDefaultDpi
                                      : -((-scaled + kDefaultDpi / 2) / kDefaultDpi));
}
