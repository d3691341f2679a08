#include "shell/InitialWindowRect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ui/DpiScale.h"

namespace {

std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Halves are integer divisions, so they round toward zero. The arithmetic is
// done in 64 bits so that an absurd desktop rectangle cannot overflow.
ScreenRect InitialWindowRect(const std::optional<ScreenRect>& desktop, int dpi) {
  const std::int64_t windowWidth = ScaledForDpi(kInitialWindowWidth, dpi);
  const std::int64_t windowHeight = ScaledForDpi(kInitialWindowHeight, dpi);
  std::int64_t left = 100;
  std::int64_t top = 100;
  if (desktop) {
    const std::int64_t width = std::int64_t{desktop->right} - desktop->left;
    const std::int64_t height = std::int64_t{desktop->bottom} - desktop->top;
    left = width / 2 - windowWidth / 2;
    top = height / 2 - windowHeight / 2;
  }
  return ScreenRect{Saturate(left), Saturate(top), Saturate(left + windowWidth), Saturate(top + windowHeight)};
}
