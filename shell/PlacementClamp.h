#pragma once
// The saved window placement: the clamp onto the primary screen and the
// decision which stored values can be used.
#include "shell/ScreenRect.h"

#include <array>
#include <cstdint>
#include <optional>

// Pulls rect onto a screen of the given size: each edge at least 50 pixels
// inside, and a rectangle narrower or lower than 50 pixels (as given or once
// pulled in) becomes the 50 x 50 square in the middle of the screen.
void ClampToScreen(ScreenRect& rect, std::int32_t screenWidth, std::int32_t screenHeight);

// The registry type of a 32-bit number (REG_DWORD).
inline constexpr std::uint32_t kStoredDwordType = 4;

// One stored value as the registry read gave it.
struct StoredValue {
  bool read = false;       // the read succeeded
  std::uint32_t type = 0;  // registry value type
  std::uint32_t size = 0;  // bytes of data
  std::uint32_t data = 0;  // the data, when size is 4
};

// Stored PosX, PosY, Width and Height, in this order.
using StoredPlacement = std::array<StoredValue, 4>;

// The clamped window rectangle of a stored placement, or nullopt when any of
// the four values is missing or not a 4-byte REG_DWORD.
std::optional<ScreenRect> RestoredPlacement(const StoredPlacement& stored, std::int32_t screenWidth,
                                            std::int32_t screenHeight);

// PosX, PosY, Width and Height to store for a window rectangle, clamped first.
std::array<std::uint32_t, 4> PlacementToStore(ScreenRect windowRect, std::int32_t screenWidth,
                                              std::int32_t screenHeight);
