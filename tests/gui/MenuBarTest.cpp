/*
 * Tests of MenuBar, run through the same paths as a live frame: keyboard input goes through
 * PreTranslateMessage by way of Filter, keys are sent to the toolbar, and keys and mouse moves are
 * posted to the open menu's modal loop. OwnerProcedure is the owner window's procedure and writes
 * every menu notification into the global ownerLog. The onSelect callback lets a test act from
 * inside the menu loop while it runs. SetUp builds a rebar, puts the bar in it, gives the focus to
 * an edit control and arms a guard timer, in that order, so each test starts with a closed menu
 * and a known focus.
 */
#include "ui/MenuBar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "support/GuiTestSupport.h"

namespace {

// ID of the timer whose WM_TIMER makes OwnerProcedure end any open menu. SetUp arms it for 5000
// ms. Some tests call SetTimer again with this ID at 300 or 500 ms, which replaces the earlier
// interval.
constexpr UINT_PTR kGuardTimer = 99;

// What the owner of the bar hears, and what it does when an item is
// highlighted: the test's hand on the keyboard while the menu loop runs.
struct OwnerLog {
  // IDs of highlighted command items, in order. Popup items are left out.
  std::vector<UINT> selected;
  // IDs of menu commands the owner received, in the order they came.
  std::vector<UINT> commands;
  // Handle of each popup that was about to open, in order of opening.
  std::vector<HMENU> popups;
  // How many close notifications arrived. One menu session can send more than one.
  int closes = 0;
  // Runs synchronously inside the menu loop each time a command item is highlighted. That makes it
  // the test's only chance to post keys or call EndMenu while the menu is open.
  std::function<void(UINT)> onSelect;
};
// This is a global because OwnerProcedure is a free function with no per-window data. SetUp resets
// it, so no log or onSelect carries over from an earlier test.
OwnerLog ownerLog;

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MENUSELECT:
      // A high word of 0xFFFF together with a null menu handle is the system's notice that the
      // menu closed. It is counted, not recorded as a selection.
      if (HIWORD(wParam) == 0xFFFF && lParam == 0) {
        ++ownerLog.closes;
      } else if ((HIWORD(wParam) & MF_POPUP) == 0) {
        ownerLog.selected.push_back(LOWORD(wParam));
        if (ownerLog.onSelect) ownerLog.onSelect(LOWORD(wParam));
      }
      return 0;
    case WM_INITMENUPOPUP:
      // For this message wParam carries the HMENU of the popup that is about to open.
      ownerLog.popups.push_back(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_COMMAND:
      // Menu commands only: the test's edit control reports its focus too.
      if (HIWORD(wParam) == 0 && lParam == 0) ownerLog.commands.push_back(LOWORD(wParam));
      return 0;
    case WM_TIMER:
      // A menu that the script failed to close must not hang the test.
      if (wParam == kGuardTimer) ::EndMenu();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

// Each test gets a new owner, rebar, bar and edit control.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before anything is created, so notifications sent during creation also land in a clean
    // log.
    ownerLog = OwnerLog{};
    // Away from every bar: a popup must not switch under a resting mouse.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 5, ::GetSystemMetrics(SM_CYSCREEN) - 5);
    // The rebar and toolbar window classes must be registered before CreateWindowExW can use
    // REBARCLASSNAMEW.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    rebar_ = ::CreateWindowExW(0, REBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                                   CCS_NODIVIDER | CCS_TOP,
                               0, 0, 600, 30, owner_.Get(), reinterpret_cast<HMENU>(IDW_REBAR),
                               ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(rebar_, nullptr);
    // The bar goes inside the rebar and reports to the owner window. The first test checks that
    // this gives exactly one band and that the bar's parent is the rebar.
    ASSERT_TRUE(bar_.Create(rebar_, owner_.Get(), nullptr, IDM_MAINFRAME, IDR_MAINFRAME, IDB_TOOLBAR));
    // The edit control holds the focus that the bar must give back when it leaves the menu or
    // keyboard mode.
    edit_ = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 100, 200, 20, owner_.Get(),
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetTimer(owner_.Get(), kGuardTimer, 5000, nullptr);
    // Tests that check GetFocus() == edit_ rely on the focus starting here.
    ASSERT_TRUE(TakeFocus(edit_));
  }
  void TearDown() override { ::KillTimer(owner_.Get(), kGuardTimer); }

  // Builds a MSG the way the message loop would and hands it to PreTranslateMessage. hwnd defaults
  // to the focused window. A true result means the bar consumed the message.
  bool Filter(UINT message, WPARAM wParam, LPARAM lParam = 0, HWND target = nullptr) {
    MSG msg{};
    msg.hwnd = target != nullptr ? target : ::GetFocus();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return bar_.PreTranslateMessage(msg);
  }
  // SendMessageW is synchronous. If the key opens a popup, this call returns only after that menu
  // loop has ended.
  void KeyToBar(WPARAM key) { ::SendMessageW(bar_.ToolBar(), WM_KEYDOWN, key, 0); }
  // Typed into the open menu: its loop reads the thread's queue.
  void PostKeyToMenu(WPARAM key) { ::PostMessageW(bar_.Handle(), WM_KEYDOWN, key, 0); }

  TestTopWindow owner_{&OwnerProcedure, 600, 400};
  HWND rebar_ = nullptr;
  HWND edit_ = nullptr;
  MenuBar bar_;
};

// TB_GETBUTTONTEXTW takes a command ID, so 1 and 2 here are the buttons' IDs. The About item's
// bitmap must be a 16x15 32-bit DIB whose first pixel is all zero.
TEST_F(MenuBarTest, ButtonsComeFromTheMenuAndImagesFromTheToolbar) {
  ASSERT_EQ(bar_.ButtonCount(), 2);
  wchar_t text[32] = {};
  ::SendMessageW(bar_.ToolBar(), TB_GETBUTTONTEXTW, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::wstring(text), L"&File");
  ::SendMessageW(bar_.ToolBar(), TB_GETBUTTONTEXTW, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::wstring(text), L"&Help");
  EXPECT_EQ(::SendMessageW(rebar_, RB_GETBANDCOUNT, 0, 0), 1);
  EXPECT_EQ(::GetParent(bar_.Handle()), rebar_);

  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_BITMAP;
  ASSERT_TRUE(::GetMenuItemInfoW(bar_.Menu(), ID_APP_ABOUT, FALSE, &item));
  ASSERT_NE(item.hbmpItem, nullptr);
  DIBSECTION dib{};
  ASSERT_EQ(::GetObjectW(item.hbmpItem, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  EXPECT_EQ(dib.dsBm.bmWidth, 16);
  EXPECT_EQ(dib.dsBm.bmHeight, 15);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
  const auto* pixels = static_cast<const std::uint32_t*>(dib.dsBm.bmBits);
  EXPECT_EQ(pixels[0], 0u) << "the background is transparent, premultiplied";

  // Clearing the field first means the check below cannot pass on the About bitmap left over from
  // the previous call.
  item.hbmpItem = nullptr;
  ASSERT_TRUE(::GetMenuItemInfoW(bar_.Menu(), ID_APP_EXIT, FALSE, &item));
  EXPECT_EQ(item.hbmpItem, nullptr) << "Exit has no toolbar image";
}

// Filter returns only after the whole menu session. File opens, its first item is highlighted,
// onSelect posts VK_RIGHT, Help opens, About is highlighted, and EndMenu closes everything. That
// makes selected exactly those two IDs.
TEST_F(MenuBarTest, AltMnemonicOpensPopupAndArrowsMoveToTheNext) {
  const UINT firstFileItem = ::GetMenuItemID(::GetSubMenu(bar_.Menu(), 0), 0);
  ownerLog.onSelect = [this, firstFileItem](UINT id) {
    if (id == firstFileItem) PostKeyToMenu(VK_RIGHT);
    if (id == ID_APP_ABOUT) ::EndMenu();
  };
  // Bit 29 of lParam is the context code, which is set when Alt is held.
  EXPECT_TRUE(Filter(WM_SYSCHAR, L'f', 0x20000000));
  EXPECT_FALSE(bar_.IsMenuOpen());
  EXPECT_EQ(ownerLog.selected, (std::vector<UINT>{firstFileItem, ID_APP_ABOUT}));
  EXPECT_GE(ownerLog.closes, 1) << "the owner learns that the menu closed";
  PumpUntilIdle();
  // EndMenu cancels the menu, so no command reaches the owner.
  EXPECT_TRUE(ownerLog.commands.empty());
  EXPECT_EQ(::GetFocus(), edit_);
}

TEST_F(MenuBarTest, ChosenItemSendsItsCommandToTheOwner) {
  ownerLog.onSelect = [this](UINT id) {
    if (id == ID_APP_ABOUT) PostKeyToMenu(VK_RETURN);
  };
  // The uppercase 'H' still opens &Help.
  EXPECT_TRUE(Filter(WM_SYSCHAR, L'H', 0x20000000)) << "mnemonics ignore case";
  PumpUntilIdle();
  EXPECT_EQ(ownerLog.selected, (std::vector<UINT>{ID_APP_ABOUT}));
  EXPECT_EQ(ownerLog.commands, (std::vector<UINT>{ID_APP_ABOUT}));
}

// Nothing in this test closes the dropped popup. The guard timer's EndMenu ends it after 300 ms.
TEST_F(MenuBarTest, ClickOnAButtonDropsItsPopupDown) {
  ::SetTimer(owner_.Get(), kGuardTimer, 300, nullptr);
  RECT help{};
  ::SendMessageW(bar_.ToolBar(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&help));
  const LPARAM center = MAKELPARAM((help.left + help.right) / 2, (help.top + help.bottom) / 2);
  ::SendMessageW(bar_.ToolBar(), WM_LBUTTONDOWN, MK_LBUTTON, center);
  ::SendMessageW(bar_.ToolBar(), WM_LBUTTONUP, 0, center);
  PumpUntilIdle();
  EXPECT_EQ(ownerLog.popups, (std::vector<HMENU>{::GetSubMenu(bar_.Menu(), 1)}));
  EXPECT_GE(ownerLog.closes, 1);
  EXPECT_FALSE(bar_.IsMenuOpen());
  EXPECT_FALSE(bar_.IsKeyboardMode());
  EXPECT_EQ(::GetFocus(), edit_) << "a mouse-opened menu leaves the focus alone";
}

// Once the File popup highlights its first item, the cursor is moved to the center of the Help
// button in screen coordinates. A WM_MOUSEMOVE is then posted so the menu loop notices. The guard
// timer at 500 ms closes Help.
TEST_F(MenuBarTest, MouseOverAnotherButtonSwitchesTheOpenPopup) {
  ::SetTimer(owner_.Get(), kGuardTimer, 500, nullptr);
  const UINT firstFileItem = ::GetMenuItemID(::GetSubMenu(bar_.Menu(), 0), 0);
  ownerLog.onSelect = [this, firstFileItem](UINT id) {
    if (id != firstFileItem) return;
    RECT help{};
    ::SendMessageW(bar_.ToolBar(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&help));
    POINT center{(help.left + help.right) / 2, (help.top + help.bottom) / 2};
    ::ClientToScreen(bar_.ToolBar(), &center);
    ::SetCursorPos(center.x, center.y);
    ::PostMessageW(bar_.Handle(), WM_MOUSEMOVE, 0, 0);
  };
  EXPECT_TRUE(Filter(WM_SYSCHAR, L'f', 0x20000000));
  EXPECT_EQ(ownerLog.popups, (std::vector<HMENU>{::GetSubMenu(bar_.Menu(), 0), ::GetSubMenu(bar_.Menu(), 1)}));
  EXPECT_FALSE(bar_.IsMenuOpen());
}

// Alt pressed alone is not consumed, so default handling still sees it. Its release, with lParam
// bits 30 and 31 set (previous state down, key going up), is consumed and enters keyboard mode on
// item 0. F10 enters keyboard mode directly, and F10 aimed at the toolbar leaves it.
TEST_F(MenuBarTest, AltAloneAndF10EnterKeyboardModeOnTheFirstItem) {
  EXPECT_FALSE(Filter(WM_SYSKEYDOWN, VK_MENU, 0x20000000));
  EXPECT_TRUE(Filter(WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000000u)));
  EXPECT_TRUE(bar_.IsKeyboardMode());
  EXPECT_EQ(bar_.HotItem(), 0);
  EXPECT_EQ(::GetFocus(), bar_.ToolBar());

  KeyToBar(VK_RIGHT);
  EXPECT_EQ(bar_.HotItem(), 1);
  KeyToBar(VK_RIGHT);
  // With two buttons, Right from index 1 wraps around to 0.
  EXPECT_EQ(bar_.HotItem(), 0) << "wraps around";
  KeyToBar(VK_LEFT);
  EXPECT_EQ(bar_.HotItem(), 1);
  KeyToBar(VK_ESCAPE);
  EXPECT_FALSE(bar_.IsKeyboardMode());
  EXPECT_EQ(bar_.HotItem(), -1);
  EXPECT_EQ(::GetFocus(), edit_) << "the focus goes back where it was";

  EXPECT_TRUE(Filter(WM_SYSKEYDOWN, VK_F10));
  EXPECT_TRUE(bar_.IsKeyboardMode());
  EXPECT_EQ(bar_.HotItem(), 0);
  EXPECT_TRUE(Filter(WM_SYSKEYDOWN, VK_F10, 0, bar_.ToolBar()));
  EXPECT_FALSE(bar_.IsKeyboardMode());
  EXPECT_EQ(::GetFocus(), edit_);
}

// Pressing Q between Alt down and Alt up cancels the Alt-alone gesture, so the release is not
// consumed.
TEST_F(MenuBarTest, AltWithAnotherKeyIsNotAltAlone) {
  EXPECT_FALSE(Filter(WM_SYSKEYDOWN, VK_MENU, 0x20000000));
  EXPECT_FALSE(Filter(WM_SYSKEYDOWN, 'Q', 0x20000000));
  EXPECT_FALSE(Filter(WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000000u)));
  EXPECT_FALSE(bar_.IsKeyboardMode());
  EXPECT_FALSE(Filter(WM_SYSCHAR, L'q', 0x20000000)) << "no item has that mnemonic";
  EXPECT_TRUE(ownerLog.selected.empty());
}

// Down opens the hot popup, Help at index 1. onSelect posts Escape, which closes only that popup
// and leaves the bar in keyboard mode. A second Escape to the bar ends keyboard mode.
TEST_F(MenuBarTest, KeyboardModeOpensHotPopupAndEscapeComesBackToTheBar) {
  EXPECT_TRUE(Filter(WM_SYSKEYDOWN, VK_F10));
  KeyToBar(VK_RIGHT);
  ownerLog.onSelect = [this](UINT) { PostKeyToMenu(VK_ESCAPE); };
  KeyToBar(VK_DOWN);
  EXPECT_EQ(ownerLog.selected, (std::vector<UINT>{ID_APP_ABOUT}));
  EXPECT_TRUE(bar_.IsKeyboardMode());
  EXPECT_EQ(bar_.HotItem(), 1);
  EXPECT_EQ(::GetFocus(), bar_.ToolBar());
  KeyToBar(VK_ESCAPE);
  EXPECT_EQ(::GetFocus(), edit_);
}

// The same keys are ignored when aimed at a window other than the bar's own top-level window.
TEST_F(MenuBarTest, MessagesOfOtherWindowsPassUntouched) {
  TestTopWindow other;
  EXPECT_FALSE(Filter(WM_SYSCHAR, L'f', 0x20000000, other.Get()));
  EXPECT_FALSE(Filter(WM_SYSKEYDOWN, VK_F10, 0, other.Get()));
  EXPECT_FALSE(bar_.IsKeyboardMode());
  EXPECT_TRUE(ownerLog.selected.empty());
}

}  // namespace
