/*
 * Checks where the settings window first appears: centred on the desktop when one is known,
 * otherwise at 100,100, with a 550 by 420 size at the default dpi that grows in proportion to the
 * dpi.
 */
#include "shell/InitialWindowRect.h"

#include <gtest/gtest.h>

#include <limits>

// Each left edge is the desktop's halved centre minus half the width, both halves truncating
// toward zero: 1921 gives 960 - 275 = 685.
TEST(InitialWindowRect, CentresOnDesktopOrFallsBackTo100) {
  struct Case {
    std::optional<ScreenRect> desktop;
    ScreenRect expected;
  } const cases[] = {
      {ScreenRect{0, 0, 1280, 960}, ScreenRect{365, 270, 915, 690}},
      {ScreenRect{0, 0, 1921, 1081}, ScreenRect{685, 330, 1235, 750}},  // halves truncate
      {ScreenRect{0, 0, 550, 420}, ScreenRect{0, 0, 550, 420}},
      {ScreenRect{0, 0, 400, 300}, ScreenRect{-75, -60, 475, 360}},  // smaller than the window
      {ScreenRect{0, 0, 1, 1}, ScreenRect{-275, -210, 275, 210}},
      {ScreenRect{0, 0, -3, -3}, ScreenRect{-276, -211, 274, 209}},  // -3 / 2 rounds toward zero
      {std::nullopt, ScreenRect{100, 100, 650, 520}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialWindowRect(c.desktop), c.expected)
        << (c.desktop ? c.desktop->right : -1) << "x" << (c.desktop ? c.desktop->bottom : -1);
  }
}

TEST(InitialWindowRect, TheSizeScalesWithTheDpi) {
  EXPECT_EQ(InitialWindowRect(ScreenRect{0, 0, 1280, 960}, 144), (ScreenRect{228, 165, 1053, 795}));
  EXPECT_EQ(InitialWindowRect(std::nullopt, 192), (ScreenRect{100, 100, 1200, 940}));
}

// Summing the extreme edges must not wrap; the window still lands 550 wide, ending at the largest
// coordinate.
TEST(InitialWindowRect, ExtremeDesktopDoesNotOverflow) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const ScreenRect rect = InitialWindowRect(ScreenRect{kMin, kMin, kMax, kMax});
  EXPECT_EQ(rect.left, kMax - 275);
  EXPECT_EQ(rect.right, kMax);
}
