/*
 * Tests a splitter window that lays two child panes either side of a bar inside a 400 by 300
 * window placed in a 1000 by 600 top window. SetUp creates the splitter, gives it two Static
 * children as left and right panes, puts the bar at 150 and pumps messages so the layout has run
 * before any test reads a rectangle. The tests then resize the splitter, drag the bar with mouse
 * messages, or send notifications. ParentProcedure records each WM_NOTIFY and WM_COMMAND that
 * reaches the parent and answers 77, so a test can check both the forwarding and its return value.
 */
#include "ui/SplitterWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/GuiTestSupport.h"

namespace {

// Shared by every test: SetUp clears it and ParentProcedure appends to it.
std::vector<UINT> parentNotifications;

LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY || message == WM_COMMAND) {
    parentNotifications.push_back(message);
    // A distinctive result, so the forwarding test can tell that the splitter hands back the
    // parent's answer rather than its own.
    return 77;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class SplitterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parentNotifications.clear();
    ASSERT_NE(splitter_.Create(parent_.Get(), RECT{0, 0, 400, 300}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN), nullptr);
    for (HWND& pane : panes_) {
      pane = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, splitter_.Handle(), nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    }
    splitter_.SetPane(SplitterWindow::kLeftPane, panes_[0]);
    splitter_.SetPane(SplitterWindow::kRightPane, panes_[1]);
    splitter_.SetSplitterPos(150);
    // Layout happens through posted and sent size messages, so pane rectangles are only final once
    // the queue is empty.
    PumpUntilIdle();
  }

  void ResizeSplitter(int width, int height) {
    ::SetWindowPos(splitter_.Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    PumpUntilIdle();
  }

  int LeftWidth() const {
    const RECT rect = ChildRect(panes_[0]);
    return rect.right - rect.left;
  }

  TestTopWindow parent_{&ParentProcedure, 1000, 600};
  SplitterWindow splitter_;
  HWND panes_[2] = {};
};

TEST_F(SplitterWindowTest, PanesSitEitherSideOfTheBar) {
  EXPECT_EQ(splitter_.GetSplitterPos(), 150);
  const RECT left = ChildRect(panes_[0]);
  const RECT right = ChildRect(panes_[1]);
  EXPECT_EQ(left.left, 0);
  EXPECT_EQ(left.right, 150);
  EXPECT_EQ(left.bottom, 300);
  EXPECT_EQ(right.left, 150 + splitter_.BarWidth());
  EXPECT_EQ(right.right, 400);
  EXPECT_EQ(right.bottom, 300);
}

TEST_F(SplitterWindowTest, ProportionalBarKeepsItsFractionAcrossResizes) {
  const int bar = splitter_.BarWidth();
  ResizeSplitter(800, 300);
  // The expected position keeps the same share of the width left after the bar; adding half the
  // divisor rounds to the nearest pixel, and the check allows one pixel either way.
  const int expected = (150 * (800 - bar) + (400 - bar) / 2) / (400 - bar);
  EXPECT_LE(std::abs(splitter_.GetSplitterPos() - expected), 1);
  EXPECT_EQ(LeftWidth(), splitter_.GetSplitterPos());
  ResizeSplitter(250, 300);
  ResizeSplitter(400, 300);
  // 400 to 800 to 250 and back to 400 must land within a pixel of 150, which only holds if the
  // fraction is kept rather than recomputed from each rounded pixel position.
  EXPECT_LE(std::abs(splitter_.GetSplitterPos() - 150), 1) << "no drift from repeated resizing";
}

TEST_F(SplitterWindowTest, FixedBarKeepsItsPixelsAndStaysInside) {
  splitter_.SetProportional(false);
  ResizeSplitter(800, 300);
  EXPECT_EQ(splitter_.GetSplitterPos(), 150);
  ResizeSplitter(100, 300);
  // At width 100 the fixed 150 no longer fits, so the bar is pulled in until its right edge meets
  // the window's right edge.
  EXPECT_EQ(splitter_.GetSplitterPos(), 100 - splitter_.BarWidth());
  splitter_.SetSplitterPos(-20);
  // A negative position is clamped to the left edge.
  EXPECT_EQ(splitter_.GetSplitterPos(), 0);
}

TEST_F(SplitterWindowTest, DraggingTheBarMovesIt) {
  const HWND window = splitter_.Handle();
  // x = 151 lies on the bar, which starts at the left pane's right edge of 150.
  const LPARAM onBar = MAKELPARAM(151, 100);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, onBar);
  EXPECT_EQ(::GetCapture(), window);
  ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(201, 120));
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(201, 120));
  // The press was one pixel into the bar and the release 50 pixels further right, so the bar moves
  // from 150 to 200 and keeps the grab offset.
  EXPECT_EQ(splitter_.GetSplitterPos(), 200);
  EXPECT_EQ(LeftWidth(), 200);
  EXPECT_NE(::GetCapture(), window);
  // A press beside the bar does not start a drag.
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 100));
  ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 100));
  // A press at x = 20 is in the left pane's area, so the following move leaves the bar where the
  // drag put it.
  EXPECT_EQ(splitter_.GetSplitterPos(), 200);
}

TEST_F(SplitterWindowTest, ControlNotificationsGoOnToTheParent) {
  NMHDR header{panes_[0], 1002, static_cast<UINT>(-402)};
  EXPECT_EQ(::SendMessageW(splitter_.Handle(), WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(::SendMessageW(splitter_.Handle(), WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0), 77);
  // Both messages reach the parent, in the order they were sent.
  EXPECT_EQ(parentNotifications, (std::vector<UINT>{WM_NOTIFY, WM_COMMAND}));
}

}  // namespace
