#pragma once
// Where the main window is created before any saved placement is applied.
#include "shell/ScreenRect.h"

#include <optional>

inline constexpr std::int32_t kInitialWindowWidth = 550;
inline constexpr std::int32_t kInitialWindowHeight = 420;

// The initial size (given for 96 DPI, scaled to dpi) centred on the
// desktop, or at (100, 100) when the desktop rectangle could not be read
// (nullopt).
ScreenRect InitialWindowRect(const std::optional<ScreenRect>& desktop, int dpi = 96);
