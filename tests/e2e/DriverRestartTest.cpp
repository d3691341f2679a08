// The simulated driver restarted from the Simulator submenu, as a user would
// try it: the panel connects again and goes on hearing of the devices.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/PanelFixture.h"

namespace {

// Commands of the Simulator submenu of the window menu.
constexpr WPARAM kPlugCommand = 0x1010;
constexpr WPARAM kRestartCommand = 0x1050;

// The seven fixed pages and the demo's "Zemi", "Zemi" and "Plugin1".
constexpr LRESULT kDemoPageCount = 10;

class DriverRestartTest : public PanelFixture {};

TEST_F(DriverRestartTest, ThePanelConnectsAgainAndHearsOfANewDevice) {
  const HWND window = StartPanel(L"-simulate");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return PageTreeItemCount(window) == kDemoPageCount; }, kStartTimeoutMs));
  ::SendMessageW(window, WM_SYSCOMMAND, kRestartCommand, 0);
  EXPECT_EQ(PageTreeItemCount(window), kDemoPageCount);
  // A device plugged in now is heard of only on a live connection.
  ::SendMessageW(window, WM_SYSCOMMAND, kPlugCommand, 0);
  EXPECT_TRUE(WaitUntil([&] { return PageTreeItemCount(window) == kDemoPageCount + 1; }, kStartTimeoutMs))
      << PageTreeItemCount(window);
}

}  // namespace
