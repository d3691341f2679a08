// The tray icon mix-in in a window that chains like the main frame: the icon
// in the notification area, its menu and double-click, the close box that
// only hides while the icon exists, the icon's return with a new taskbar and
// its tooltip.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "shell/WtlTrayIcon.h"
#include "support/MixinFrame.h"
#include "support/ShellRecorder.h"

namespace {

// Watches for the tray menu from a timer, which runs inside the menu's own
// loop: records where it opened and who was in front, then types the keys;
// with no keys, or if the menu never opens, it ends the menu so that no test
// can block.
struct MenuWatch {
  std::vector<UINT> keys;
  bool opened = false;
  RECT rect{};
  HWND foreground = nullptr;
  int ticks = 0;
};

MenuWatch* currentWatch = nullptr;

HICON AppIcon() { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP)); }

void CALLBACK WatchMenu(HWND, UINT, UINT_PTR, DWORD) {
  MenuWatch& watch = *currentWatch;
  ++watch.ticks;
  const HWND menu = FindWindowW(L"#32768", nullptr);
  if (!watch.opened && menu != nullptr && IsWindowVisible(menu)) {
    watch.opened = true;
    GetWindowRect(menu, &watch.rect);
    watch.foreground = GetForegroundWindow();
    if (watch.keys.empty()) {
      EndMenu();
    } else {
      for (const UINT key : watch.keys) PostMessageW(menu, WM_KEYDOWN, key, 0);
      PostMessageW(menu, WM_CHAR, L'\r', 0);
    }
    return;
  }
  if (watch.ticks > 50) EndMenu();
}

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(frame_.Create(), nullptr); }

  void Install() { ASSERT_TRUE(frame_.InstallIcon(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY)); }

  // Sends a mouse message of the icon while a menu watch runs.
  LRESULT Notify(UINT mouseMessage, MenuWatch& watch, WPARAM identifier = IDM_TRAY) {
    currentWatch = &watch;
    const UINT_PTR timer = SetTimer(frame_.Handle(), 1, 20, &WatchMenu);
    const LRESULT result = SendMessageW(frame_.Handle(), kTrayIconMessage, identifier, MAKELPARAM(mouseMessage, 0));
    KillTimer(frame_.Handle(), timer);
    currentWatch = nullptr;
    PumpMessages();
    return result;
  }

  // Whether the shell still knows the icon: changing it only works while it
  // is there.
  bool ShellHasIcon(HWND window) const {
    NOTIFYICONDATAW data = frame_.IconData();
    data.hWnd = window;
    data.uFlags = NIF_TIP;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  MixinFrame frame_;
};

TEST_F(TrayIconTest, InstallAddsTheIconAndDestroyingTheFrameRemovesIt) {
  Install();
  const NOTIFYICONDATAW& data = frame_.IconData();
  EXPECT_EQ(data.hWnd, frame_.Handle());
  EXPECT_EQ(data.uID, 205u);
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, 0x464u);
  EXPECT_STREQ(data.szTip, L"Zemi Control Panel");
  const HWND window = frame_.Handle();
  EXPECT_TRUE(ShellHasIcon(window));

  DestroyWindow(window);
  EXPECT_FALSE(frame_.IsInstalled());
  EXPECT_FALSE(ShellHasIcon(window));
}

// At start the frame paints before the call into the shell: the add waits
// until the frame's messages have run dry, paints included, and is made
// once, with the tooltip as it is then; a hidden frame gets it all the same.
TEST_F(TrayIconTest, InstallWhenIdleAddsOnceNoPaintIsPending) {
  ShellRecorder shell;
  bool paintPending = true;
  shell.answer = [&](DWORD) {
    paintPending = GetUpdateRect(frame_.Handle(), nullptr, FALSE) != FALSE;
    return true;
  };
  const auto pumpUntilInstalled = [this] {
    const DWORD start = GetTickCount();
    while (!frame_.IsInstalled() && GetTickCount() - start < 3000) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    }
    return frame_.IsInstalled();
  };

  ShowWindow(frame_.Handle(), SW_SHOW);
  InvalidateRect(frame_.Handle(), nullptr, TRUE);
  frame_.InstallIconWhenIdle(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY);
  frame_.SetTooltip(L"Zemi Control Panel\nNo device connected");
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_FALSE(frame_.IsInstalled());
  ASSERT_TRUE(pumpUntilInstalled());
  EXPECT_FALSE(paintPending);
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(shell.calls[0].tip, L"Zemi Control Panel\nNo device connected");

  frame_.RemoveIcon();
  ShowWindow(frame_.Handle(), SW_HIDE);
  shell.calls.clear();
  frame_.InstallIconWhenIdle(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY);
  ASSERT_TRUE(pumpUntilInstalled());
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].message, static_cast<DWORD>(NIM_ADD));

  // The close box before the add: the add is made then, and the close box
  // hides the frame as it does with the icon.
  frame_.RemoveIcon();
  ShowWindow(frame_.Handle(), SW_SHOW);
  shell.calls.clear();
  frame_.InstallIconWhenIdle(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY);
  SendMessageW(frame_.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(frame_.IsInstalled());
  EXPECT_TRUE(IsWindow(frame_.Handle()));
  EXPECT_FALSE(IsWindowVisible(frame_.Handle()));
  ASSERT_TRUE(pumpUntilInstalled());
  ASSERT_EQ(shell.calls.size(), 1u);
}

TEST_F(TrayIconTest, TooltipIsCutTo127Characters) {
  struct Case {
    std::wstring tooltip;
    std::wstring shown;
  };
  const std::wstring long200(200, L'x');
  const std::wstring exactly127 = std::wstring(126, L'y') + L'z';
  for (const Case& c : {Case{L"", L""}, Case{exactly127, exactly127}, Case{exactly127 + L"!", exactly127},
                        Case{long200, long200.substr(0, 127)}}) {
    SCOPED_TRACE(c.tooltip.size());
    ASSERT_TRUE(frame_.InstallIcon(frame_.Handle(), c.tooltip.c_str(), AppIcon(), IDM_TRAY));
    EXPECT_EQ(std::wstring(frame_.IconData().szTip), c.shown);
  }
  frame_.RemoveIcon();
  EXPECT_FALSE(ShellHasIcon(frame_.Handle()));
}

TEST_F(TrayIconTest, RightClickOpensTheTrayMenuAtTheCursorInFront) {
  Install();
  ASSERT_TRUE(SetCursorPos(400, 300));
  MenuWatch watch;
  EXPECT_EQ(Notify(WM_RBUTTONUP, watch), 0);
  ASSERT_TRUE(watch.opened);
  EXPECT_EQ(watch.rect.left, 400);
  EXPECT_EQ(watch.rect.top, 300);
  EXPECT_EQ(watch.foreground, frame_.Handle());
  ASSERT_EQ(frame_.openedMenus.size(), 1u);
  const HMENU popup = frame_.openedMenus[0];
  EXPECT_EQ(frame_.commands, std::vector<WPARAM>{});
  EXPECT_FALSE(IsMenu(popup)) << "the loaded menu is destroyed";
}

// The chosen item reaches the frame as a command: open shows the hidden
// frame, exit closes it.
TEST_F(TrayIconTest, ChosenMenuItemArrivesAsCommand) {
  Install();
  MenuWatch open{{VK_DOWN}};
  Notify(WM_RBUTTONUP, open);
  ASSERT_TRUE(open.opened);
  EXPECT_EQ(frame_.commands, std::vector<WPARAM>{ID_TRAY_OPEN});
  EXPECT_TRUE(IsWindowVisible(frame_.Handle()));

  MenuWatch exit{{VK_UP}};
  Notify(WM_RBUTTONUP, exit);
  ASSERT_TRUE(exit.opened);
  EXPECT_EQ(frame_.commands, (std::vector<WPARAM>{ID_TRAY_OPEN, ID_APP_EXIT}));
  EXPECT_FALSE(frame_.Exists());
}

TEST_F(TrayIconTest, DoubleClickShowsTheHiddenFrameInFront) {
  Install();
  ASSERT_FALSE(IsWindowVisible(frame_.Handle()));
  MenuWatch watch;
  EXPECT_EQ(Notify(WM_LBUTTONDBLCLK, watch), 0);
  EXPECT_TRUE(IsWindowVisible(frame_.Handle()));
  EXPECT_EQ(GetForegroundWindow(), frame_.Handle());
  EXPECT_FALSE(watch.opened);
}

TEST_F(TrayIconTest, DoubleClickRestoresTheMinimisedFrame) {
  Install();
  ShowWindow(frame_.Handle(), SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(frame_.Handle()));
  MenuWatch watch;
  Notify(WM_LBUTTONDBLCLK, watch);
  EXPECT_FALSE(IsIconic(frame_.Handle()));
  EXPECT_TRUE(IsWindowVisible(frame_.Handle()));
  EXPECT_EQ(GetForegroundWindow(), frame_.Handle());
}

TEST_F(TrayIconTest, OtherIconMessagesDoNothing) {
  Install();
  struct Case {
    UINT mouseMessage;
    WPARAM identifier;
  };
  for (const Case& c :
       {Case{WM_LBUTTONDOWN, IDM_TRAY}, Case{WM_LBUTTONUP, IDM_TRAY}, Case{WM_RBUTTONDOWN, IDM_TRAY},
        Case{WM_RBUTTONDBLCLK, IDM_TRAY}, Case{WM_MBUTTONUP, IDM_TRAY}, Case{WM_MOUSEMOVE, IDM_TRAY},
        Case{WM_CONTEXTMENU, IDM_TRAY}, Case{WM_RBUTTONUP, IDM_TRAY + 1}, Case{WM_LBUTTONDBLCLK, IDM_TRAY + 1}}) {
    SCOPED_TRACE(c.mouseMessage);
    MenuWatch watch;
    EXPECT_EQ(Notify(c.mouseMessage, watch, c.identifier), 0);
    EXPECT_FALSE(watch.opened);
    EXPECT_FALSE(IsWindowVisible(frame_.Handle()));
  }
  EXPECT_TRUE(frame_.openedMenus.empty());
  EXPECT_TRUE(frame_.commands.empty());
}

// The close box and the system menu send SC_CLOSE (the system may set the low
// four bits), Alt+F4 posts it through DefWindowProc. None of them closes the
// frame or saves its placement; a WM_CLOSE, as "-exit" sends it, still ends
// the frame and removes the icon.
TEST_F(TrayIconTest, WithIconClosingOnlyHidesUntilWmClose) {
  Install();
  const HWND window = frame_.Handle();
  const auto close = [&](const char* how, auto action) {
    SCOPED_TRACE(how);
    ShowWindow(window, SW_SHOW);
    action();
    PumpMessages();
    ASSERT_TRUE(frame_.Exists());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(frame_.IsInstalled());
    EXPECT_TRUE(ShellHasIcon(window));
  };
  close("close box", [&] { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
  close("system menu", [&] { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0); });
  close("Alt+F4", [&] { SendMessageW(window, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29); });

  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, frame_.KeyPath().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
      << "hiding stored a placement";
  if (key != nullptr) RegCloseKey(key);

  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(frame_.Exists());
  EXPECT_FALSE(frame_.IsInstalled());
  EXPECT_FALSE(ShellHasIcon(window));
}

TEST_F(TrayIconTest, WithoutIconTheCloseBoxClosesAndIconMessagesPassOn) {
  const HWND window = frame_.Handle();
  LRESULT result = 1;
  EXPECT_FALSE(frame_.ProcessTrayMessage(window, kTrayIconMessage, IDM_TRAY, WM_RBUTTONUP, result));
  EXPECT_FALSE(frame_.ProcessTrayMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0, result));
  ShowWindow(window, SW_SHOW);
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(frame_.Exists());
}

TEST_F(TrayIconTest, OtherSystemCommandsPassOn) {
  Install();
  ShowWindow(frame_.Handle(), SW_SHOW);
  LRESULT result = 1;
  EXPECT_FALSE(frame_.ProcessTrayMessage(frame_.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0, result));
  SendMessageW(frame_.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(frame_.Handle()));
}

void AnnounceTaskbar(HWND window) { SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0); }

bool ClosesOnCloseBox(MixinFrame& frame) {
  LRESULT result = 1;
  return !frame.ProcessTrayMessage(frame.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0, result);
}

// A new taskbar gets the icon again, with the record it had; a frame without
// an icon, asked for none or removed, stays without.
TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgainOnlyIfOneWasAskedFor) {
  ShellRecorder shell;
  AnnounceTaskbar(frame_.Handle());
  EXPECT_TRUE(shell.calls.empty()) << "no icon was asked for";

  Install();
  AnnounceTaskbar(frame_.Handle());
  ASSERT_EQ(shell.calls.size(), 2u);
  const ShellRecorder::Call& again = shell.calls[1];
  EXPECT_EQ(again.message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(again.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(again.id, 205u);
  EXPECT_EQ(again.window, frame_.Handle());
  EXPECT_EQ(again.callback, kTrayIconMessage);
  EXPECT_EQ(again.icon, AppIcon());
  EXPECT_EQ(again.tip, L"Zemi Control Panel");
  EXPECT_TRUE(frame_.IsInstalled());

  frame_.RemoveIcon();
  const std::size_t afterRemove = shell.calls.size();
  AnnounceTaskbar(frame_.Handle());
  EXPECT_EQ(shell.calls.size(), afterRemove) << "a removed icon stays removed";
}

// No taskbar yet: the add fails, the frame behaves as without an icon, and
// the taskbar's arrival adds it. A taskbar that still shows the icon refuses
// the add; a modify then confirms it.
TEST_F(TrayIconTest, FailedAddIsTriedAgainWhenTheTaskbarArrives) {
  ShellRecorder shell;
  shell.answer = [](DWORD) { return false; };
  EXPECT_FALSE(frame_.InstallIcon(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY));
  EXPECT_FALSE(frame_.IsInstalled());
  EXPECT_TRUE(ClosesOnCloseBox(frame_));

  shell.answer = [](DWORD message) { return message == NIM_ADD; };
  AnnounceTaskbar(frame_.Handle());
  EXPECT_TRUE(frame_.IsInstalled());
  EXPECT_FALSE(ClosesOnCloseBox(frame_));

  shell.answer = [](DWORD message) { return message == NIM_MODIFY; };
  shell.calls.clear();
  AnnounceTaskbar(frame_.Handle());
  EXPECT_TRUE(frame_.IsInstalled());
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[1].message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(shell.calls[1].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
}

// A shell that is up but too busy to answer at log-on never sends
// "TaskbarCreated": the add is tried again on a timer until it succeeds,
// and the timer stops then, or when the icon is removed.
TEST_F(TrayIconTest, FailedAddIsTriedAgainOnATimerUntilItSucceeds) {
  ShellRecorder shell;
  shell.answer = [](DWORD) { return false; };
  EXPECT_FALSE(frame_.InstallIcon(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY));
  const auto pumpFor = [](DWORD ms) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(10);
    }
  };
  pumpFor(kTrayRetryMs + 500);
  const std::size_t failedAdds = shell.calls.size();
  EXPECT_GE(failedAdds, 2u) << "tried again";
  EXPECT_FALSE(frame_.IsInstalled());

  shell.answer = [](DWORD message) { return message == NIM_ADD; };
  pumpFor(kTrayRetryMs + 500);
  EXPECT_TRUE(frame_.IsInstalled());
  const std::size_t calls = shell.calls.size();
  pumpFor(kTrayRetryMs + 500);
  EXPECT_EQ(shell.calls.size(), calls) << "no more tries once shown";

  // Removed while failing: no more tries either.
  frame_.RemoveIcon();
  shell.answer = [](DWORD) { return false; };
  EXPECT_FALSE(frame_.InstallIcon(frame_.Handle(), L"Zemi Control Panel", AppIcon(), IDM_TRAY));
  frame_.RemoveIcon();
  const std::size_t removed = shell.calls.size();
  pumpFor(kTrayRetryMs + 500);
  EXPECT_EQ(shell.calls.size(), removed);
}

// Only a changed text reaches the shell, as a modify of the tooltip alone;
// without an icon it waits for the next add.
TEST_F(TrayIconTest, TooltipIsModifiedOnlyWhenItChanges) {
  ShellRecorder shell;
  Install();
  shell.calls.clear();
  EXPECT_FALSE(frame_.SetTooltip(L"Zemi Control Panel"));
  EXPECT_TRUE(frame_.SetTooltip(L"Zemi Control Panel\n48.000 kHz, Running"));
  EXPECT_FALSE(frame_.SetTooltip(L"Zemi Control Panel\n48.000 kHz, Running"));
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(shell.calls[0].flags, static_cast<UINT>(NIF_TIP));
  EXPECT_EQ(shell.calls[0].tip, L"Zemi Control Panel\n48.000 kHz, Running");

  shell.answer = [](DWORD) { return false; };
  AnnounceTaskbar(frame_.Handle());
  ASSERT_FALSE(frame_.IsInstalled());
  shell.calls.clear();
  EXPECT_TRUE(frame_.SetTooltip(L"Zemi Control Panel\nNo device connected"));
  EXPECT_TRUE(shell.calls.empty());
  shell.answer = [](DWORD) { return true; };
  AnnounceTaskbar(frame_.Handle());
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].tip, L"Zemi Control Panel\nNo device connected");
}

// With the real shell: an icon the shell lost comes back.
TEST_F(TrayIconTest, LostIconComesBackWithTheTaskbar) {
  Install();
  NOTIFYICONDATAW data = frame_.IconData();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_FALSE(ShellHasIcon(frame_.Handle()));
  AnnounceTaskbar(frame_.Handle());
  EXPECT_TRUE(frame_.IsInstalled());
  EXPECT_TRUE(ShellHasIcon(frame_.Handle()));
}

}  // namespace
