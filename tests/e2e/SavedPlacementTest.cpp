// The placement saved in the registry is where the next start puts the
// window, pulled onto the screen if it lies off it.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "support/PanelFixture.h"

namespace {

// A window rectangle that EXPECT_EQ can compare and print on failure; right and bottom are edges,
// not sizes, so a 640-wide window at left 200 has right 840.
struct Rect {
  LONG left, top, right, bottom;
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
  }
};

// One start of the panel. The placement written before it starts, whether Width is then
// overwritten as text, and the rectangle the window should have; `name` becomes the test name's
// suffix.
struct PlacementCase {
  const char* name;
  Placement stored;
  bool widthAsText;  // "Width" as REG_SZ: the whole placement is ignored
  // The expected rectangle takes the screen's width and height, since the off-screen and centred
  // cases depend on them; each case's captureless lambda converts to this plain function pointer.
  Rect (*expected)(LONG cx, LONG cy);
  friend std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }
};

class SavedPlacementTest : public PanelFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SavedPlacementTest, IsRestoredAtTheNextStart) {
  // SetUp has deleted the placement key, so the key holds only these four values when the panel
  // reads them at its start.
  StorePlacement(GetParam().stored);
  if (GetParam().widthAsText) {
    const wchar_t text[] = L"640";
    // Replaces the DWORD Width just stored with a string; sizeof(text) counts the terminating
    // null, 4 wide characters or 8 bytes.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kPlacementKey, L"Width", REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
  }
  const HWND window = StartPanel(L"-simulate");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(window) != FALSE; }, 5000));
  RECT rect{};
  ASSERT_NE(::GetWindowRect(window, &rect), FALSE);
  // The primary screen's size, passed to the case's expected() so cases near an edge or centred
  // can be computed.
  const LONG cx = ::GetSystemMetrics(SM_CXSCREEN);
  const LONG cy = ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ((Rect{rect.left, rect.top, rect.right, rect.bottom}), GetParam().expected(cx, cy));
}

// The window never gets smaller than 550 x 420, so a clamped sliver grows
// back to that size from its new left and top.
INSTANTIATE_TEST_SUITE_P(
    E2e, SavedPlacementTest,
    ::testing::Values(PlacementCase{"OnScreen",
                                    {200, 150, 640, 480},
                                    false,
                                    [](LONG, LONG) {
                                      // Fully on screen and above the minimum size, so it is kept
                                      // as stored: 200 + 640 = 840 and 150 + 480 = 630.
                                      return Rect{200, 150, 840, 630};
                                    }},
                      PlacementCase{"LeftOfTheScreen",
                                    {-3000, 100, 600, 450},
                                    false,
                                    [](LONG, LONG) {
                                      // The stored span -3000 to -2400 lies wholly left of the
                                      // screen. The left edge is pulled to 0 and the width grows
                                      // to the 550 minimum, while the height of 450 stays, giving
                                      // a bottom of 100 + 450 = 550.
                                      return Rect{0, 100, 550, 550};
                                    }},
                      PlacementCase{"RightOfTheScreen",
                                    {5000, 100, 600, 450},
                                    false,
                                    [](LONG cx, LONG) {
                                      // The left edge is pulled back to 50 pixels inside the right
                                      // edge. The width is then the 550 minimum, so the right edge
                                      // is cx + 500 and the bottom is 100 + 450 = 550.
                                      return Rect{cx - 50, 100, cx + 500, 550};
                                    }},
                      PlacementCase{"Collapsed",
                                    {0, 0, 10, 10},
                                    false,
                                    [](LONG cx, LONG cy) {
                                      // A 10 x 10 placement is not kept. With a 1920 x 1080 screen
                                      // the window's left is 935 and its top 515, and it grows to
                                      // 550 x 420, giving (935, 515) - (1485, 935).
                                      return Rect{cx / 2 - 25, cy / 2 - 25, cx / 2 - 25 + 550, cy / 2 - 25 + 420};
                                    }},
                      PlacementCase{"WidthNotADword",
                                    {200, 150, 640, 480},
                                    true,
                                    [](LONG cx, LONG cy) {
                                      // The placement is ignored, so the window is 550 x 420 and
                                      // centred. With a 1920 x 1080 screen that gives (685, 330) -
                                      // (1235, 750).
                                      return Rect{cx / 2 - 275, cy / 2 - 210, cx / 2 + 275, cy / 2 + 210};
                                    }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
