// Moving a window inside a work area, and cascading one from another.
#include "ui/WindowFit.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr LayoutRect kWorkArea{0, 0, 1280, 920};  // a taskbar below

TEST(WindowFit, MovesInsideTheAreaWithoutResizing) {
  const struct {
    LayoutRect rect;
    LayoutRect expected;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},      // inside already
      {{1200, 880, 1400, 980}, {1080, 820, 1280, 920}},  // off the bottom right: the pop-up's OK button
      {{-50, -20, 150, 80}, {0, 0, 200, 100}},           // off the top left
      {{-500, 10, 1500, 110}, {0, 10, 2000, 110}},       // wider than the area: left edge on the area's
      {{INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 10}, {1270, 0, 1280, 10}},  // stored nonsense
  };
  for (const auto& c : cases) EXPECT_EQ(MovedInside(c.rect, kWorkArea), c.expected);
  // A second monitor's work area left of the primary one.
  EXPECT_EQ(MovedInside({-100, 50, 200, 150}, {-1920, 0, 0, 1080}), (LayoutRect{-300, 50, 0, 150}));
}

TEST(WindowFit, CascadesFromTheAnchorAndStaysInside) {
  const LayoutRect frame{100, 80, 650, 500};
  EXPECT_EQ(Cascaded(frame, 26, 0, {400, 300}, kWorkArea), (LayoutRect{126, 106, 526, 406}));
  EXPECT_EQ(Cascaded(frame, 26, 1, {400, 300}, kWorkArea), (LayoutRect{152, 132, 552, 432}));
  // A frame near the corner: the windows still open whole on the screen.
  EXPECT_EQ(Cascaded({1000, 700, 1280, 920}, 26, 1, {400, 300}, kWorkArea), (LayoutRect{880, 620, 1280, 920}));
}

}  // namespace
