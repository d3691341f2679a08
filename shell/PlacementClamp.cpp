#include "shell/PlacementClamp.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t kMinimumEdge = 50;

struct WideRect {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;
  std::int64_t bottom;
};

bool TooSmall(const WideRect& r) { return r.right - r.left < kMinimumEdge || r.bottom - r.top < kMinimumEdge; }

// The clamp works in 64 bits: a stored position plus a stored size can exceed
// 32 bits, and every result lies within the screen (or 50 pixels off a tiny
// one), so it fits 32 bits again afterwards. A rectangle counts as too small
// when it is so as given or after being pulled in: pulling the right edge out
// to 50 pixels must not turn a collapsed 10 x 10 window into a usable one in
// the screen's corner.
ScreenRect Clamp(WideRect r, std::int64_t cx, std::int64_t cy) {
  const bool tooSmallAsGiven = TooSmall(r);
  r.left = std::min(std::max<std::int64_t>(r.left, 0), cx - kMinimumEdge);
  r.top = std::min(std::max<std::int64_t>(r.top, 0), cy - kMinimumEdge);
  r.right = std::min(std::max(r.right, kMinimumEdge), cx);
  r.bottom = std::min(std::max(r.bottom, kMinimumEdge), cy);
  if (tooSmallAsGiven || TooSmall(r)) {
    r = WideRect{cx / 2 - kMinimumEdge / 2, cy / 2 - kMinimumEdge / 2, cx / 2 + kMinimumEdge / 2,
                 cy / 2 + kMinimumEdge / 2};
  }
  return ScreenRect{static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                    static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

bool Usable(const StoredValue& value) {
  return value.read && value.type == kStoredDwordType && value.size == sizeof(std::uint32_t);
}

// Positions are signed numbers kept in a DWORD; sizes are read the same way so
// that a negative size clamps instead of becoming a huge one.
std::int64_t Signed(std::uint32_t data) { return static_cast<std::int32_t>(data); }

// A failed screen-size query yields 0; nothing smaller is taken.
std::int64_t ScreenSize(std::int32_t size) { return std::max<std::int64_t>(size, 0); }

}  // namespace

void ClampToScreen(ScreenRect& rect, std::int32_t screenWidth, std::int32_t screenHeight) {
  rect =
      Clamp(WideRect{rect.left, rect.top, rect.right, rect.bottom}, ScreenSize(screenWidth), ScreenSize(screenHeight));
}

std::optional<ScreenRect> RestoredPlacement(const StoredPlacement& stored, std::int32_t screenWidth,
                                            std::int32_t screenHeight) {
  if (!std::all_of(stored.begin(), stored.end(), Usable)) return std::nullopt;
  const std::int64_t x = Signed(stored[0].data);
  const std::int64_t y = Signed(stored[1].data);
  return Clamp(WideRect{x, y, x + Signed(stored[2].data), y + Signed(stored[3].data)}, ScreenSize(screenWidth),
               ScreenSize(screenHeight));
}

std::array<std::uint32_t, 4> PlacementToStore(ScreenRect windowRect, std::int32_t screenWidth,
                                              std::int32_t screenHeight) {
  ClampToScreen(windowRect, screenWidth, screenHeight);
  const auto dword = [](std::int64_t value) { return static_cast<std::uint32_t>(value); };
  return {dword(windowRect.left), dword(windowRect.top), dword(std::int64_t{windowRect.right} - windowRect.left),
          dword(std::int64_t{windowRect.bottom} - windowRect.top)};
}
