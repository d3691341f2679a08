// Closing and activating the running copy, found by its window class, and
// the demo that -simulate plays through the frame.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "shell/SimulationMode.h"
#include "support/FrameFixture.h"

namespace {

// A window of the frame's class that may refuse to close.
class FakeRunningCopy : public Window {
 public:
  explicit FakeRunningCopy(bool closes, DWORD style = WS_OVERLAPPEDWINDOW) : closes_(closes) {
    WindowClassOptions options;
    options.name = kFrameWindowClassName;
    EXPECT_TRUE(RegisterWindowClass(options));
    EXPECT_NE(Create(kFrameWindowClassName, nullptr, style, 0, RECT{50, 50, 350, 250}), nullptr);
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    if (message == WM_CLOSE && !closes_) return 0;
    handled = false;
    return 0;
  }

 private:
  bool closes_;
};

TEST(ExitOtherInstance, ZeroWithoutACopyOrWhenItClosesOneWhenItStays) {
  EXPECT_EQ(ExitOtherInstance(400, 50), 0);
  {
    FakeRunningCopy closing(true);
    EXPECT_EQ(ExitOtherInstance(400, 50), 0);
    EXPECT_EQ(closing.Handle(), nullptr);
  }
  FakeRunningCopy stubborn(false);
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(ExitOtherInstance(400, 50), 1);
  EXPECT_GE(::GetTickCount() - start, 350u);
  EXPECT_NE(stubborn.Handle(), nullptr);
}

TEST(ActivateOtherInstance, ShowsAHiddenCopyAndRestoresAMinimisedOne) {
  FakeRunningCopy hidden(true);
  EXPECT_FALSE(::IsWindowVisible(hidden.Handle()));
  ActivateOtherInstance();
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(hidden.Handle()));
  ::ShowWindow(hidden.Handle(), SW_MINIMIZE);
  ActivateOtherInstance();
  PumpUntilIdle();
  EXPECT_FALSE(::IsIconic(hidden.Handle()));
}

// In the tray with a window of its own still open (a mixer window stays
// when the frame hides), the copy shows the frame too, and brings the
// window the user was last in to the front.
TEST(ActivateOtherInstance, ShowsTheHiddenFrameAlsoWhenAnOwnedWindowWasLastActive) {
  FakeRunningCopy copy(true);
  ::ShowWindow(copy.Handle(), SW_SHOW);
  const HWND owned = ::CreateWindowExW(0, L"STATIC", L"owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 200, 150,
                                       copy.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owned, nullptr);
  ASSERT_TRUE(TakeFocus(owned));
  ::ShowWindow(copy.Handle(), SW_HIDE);
  ASSERT_EQ(::GetLastActivePopup(copy.Handle()), owned);
  ActivateOtherInstance();
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(copy.Handle()));
  EXPECT_TRUE(::IsWindowVisible(owned));
  EXPECT_EQ(::GetActiveWindow(), owned);
  ::DestroyWindow(owned);
}

std::vector<TreeEntry> DemoTree(std::vector<TreeEntry> devices) {
  std::vector<TreeEntry> entries;
  for (const wchar_t* caption : kFixedCaptions) {
    entries.push_back(TreeEntry{0, caption});
    if (std::wstring(caption) == L"Devices") entries.insert(entries.end(), devices.begin(), devices.end());
  }
  return entries;
}

TEST(Simulation, TheDemoIsThereAtTheFirstConnectionAndTheMenuDrivesIt) {
  AppModule::Get().SetCommandLine(L"-notray -simulate");
  {
    SimulationMode simulation;
    MainFrame frame(ScratchKeyPath());
    ASSERT_NE(frame.CreateFrame(RECT{100, 100, 650, 520}), nullptr);
    // The demo's interfaces were plugged in before the panel started: the
    // tree is whole before the frame is first shown, with no message read.
    EXPECT_TRUE(TheClient().IsOpen());
    const HWND tree = frame.Selection().Tree();
    EXPECT_EQ(TreeEntries(tree), DemoTree({{1, L"Zemi"}, {1, L"Zemi"}, {1, L"Plugin1"}}));
    simulation.Attach(frame);
    ::ShowWindow(frame.Handle(), SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(StatusText(frame.StatusBarWindow(), 1), L"Streaming state: Running");
    EXPECT_EQ(StatusText(frame.StatusBarWindow(), 2), L"Current sampling rate: 48.000 kHz");

    const HMENU system = ::GetSystemMenu(frame.Handle(), FALSE);
    const int last = ::GetMenuItemCount(system) - 1;
    wchar_t caption[32] = {};
    ::GetMenuStringW(system, static_cast<UINT>(last), caption, 32, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"Simulator");
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(system, last)), 5);

    const auto command = [&frame](UINT id) { ::SendMessageW(frame.Handle(), WM_SYSCOMMAND, id, 0); };
    command(SimulationMode::kChangeRateCommand);
    ASSERT_TRUE(PumpUntil([&frame] {
      return StatusText(frame.StatusBarWindow(), 2) == L"Current sampling rate: 88.200 kHz";
    })) << "rate";
    command(SimulationMode::kRaiseCounterCommand);
    EXPECT_EQ(simulation.Driver().Inspect([](const SimDriverState& state) { return state.settings.counters[0]; }), 1u);

    command(SimulationMode::kUnplugCommand);
    ASSERT_TRUE(PumpUntil([tree] { return TreeEntries(tree).size() == 8; }));
    EXPECT_EQ(TreeEntries(tree), DemoTree({{1, L"Zemi"}}));
    command(SimulationMode::kUnplugCommand);
    ASSERT_TRUE(PumpUntil([] { return !TheClient().IsOpen(); }));
    EXPECT_TRUE(TreeEntries(tree).empty());

    // Plugged while disconnected: the interface arrives again first.
    command(SimulationMode::kPlugCommand);
    ASSERT_TRUE(PumpUntil([tree] { return TreeEntries(tree).size() == 8; }));
    EXPECT_TRUE(TheClient().IsOpen());
    EXPECT_EQ(TreeEntries(tree), DemoTree({{1, L"Zemi"}}));
    command(SimulationMode::kPlugCommand);
    ASSERT_TRUE(PumpUntil([tree] { return TreeEntries(tree).size() == 9; }));

    // A restarted driver: connected again, and a device plugged then is heard of.
    command(SimulationMode::kRestartCommand);
    EXPECT_TRUE(TheClient().IsOpen());
    EXPECT_EQ(TreeEntries(tree).size(), 9u);
    command(SimulationMode::kPlugCommand);
    ASSERT_TRUE(PumpUntil([tree] { return TreeEntries(tree).size() == 10; })) << "after the restart";
    frame.Destroy();
    PumpUntilIdle();
  }
  AppModule::Get().SetCommandLine(L"");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKeyPath().c_str());
}

}  // namespace
