// The minimum tracking size mix-in, on its own and in a window that chains
// like the main frame.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/WtlMinMaxTrackSize.h"
#include "support/MixinFrame.h"

namespace {

// Both sizes are filled with values that no limit in these tests uses. That way the tests can tell
// the fields that were written from the ones left alone.
MINMAXINFO Filled() {
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{11, 12};
  info.ptMaxTrackSize = POINT{13, 14};
  return info;
}

// The limits are, in order, minimum width, minimum height, maximum width and maximum height.
// kNotLimited leaves that field untouched. For example, {none, 300, 800, none} gives a minimum of
// {11, 300} and a maximum of {800, 14}.
TEST(MinMaxTrackSizeTest, WritesOnlyTheLimitsThatAreSet) {
  struct Case {
    int limits[4];
    POINT min;
    POINT max;
  };
  const int none = WtlMinMaxTrackSize::kNotLimited;
  for (const Case& c :
       {Case{{550, 420, none, none}, {550, 420}, {13, 14}}, Case{{none, none, none, none}, {11, 12}, {13, 14}},
        Case{{none, 300, 800, none}, {11, 300}, {800, 14}}}) {
    WtlMinMaxTrackSize limits(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
    MINMAXINFO info = Filled();
    // result starts at 1 so that the check for 0 proves the handler wrote it.
    LRESULT result = 1;
    EXPECT_TRUE(limits.ProcessMinMaxMessage(nullptr, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(info.ptMinTrackSize.x, c.min.x);
    EXPECT_EQ(info.ptMinTrackSize.y, c.min.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, c.max.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, c.max.y);
    // Messages other than WM_GETMINMAXINFO are not handled, so the caller's chain goes on.
    EXPECT_FALSE(limits.ProcessMinMaxMessage(nullptr, WM_SIZE, 0, 0, result));
  }
}

// The frame's minimum is 550x420. Its maximum is not limited, so the maximum width stays at the
// preset 13. Sizing the frame to 200x100 is clamped up to the minimum, while 900x700 is applied as
// asked.
TEST(MinMaxTrackSizeTest, FrameCannotBeSizedBelow550By420) {
  MixinFrame frame;
  ASSERT_NE(frame.Create(), nullptr);
  MINMAXINFO info = Filled();
  SendMessageW(frame.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 550);
  EXPECT_EQ(info.ptMinTrackSize.y, 420);
  EXPECT_EQ(info.ptMaxTrackSize.x, 13);

  RECT rect{};
  SetWindowPos(frame.Handle(), nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(frame.Handle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 550);
  EXPECT_EQ(rect.bottom - rect.top, 420);
  SetWindowPos(frame.Handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(frame.Handle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 900);
  EXPECT_EQ(rect.bottom - rect.top, 700);
}

}  // namespace
