/*
 * Checks that the status bar shows menu help while a menu item is highlighted. With three panes
 * filled in, OnMenuSelect switches the bar to simple mode and shows the help text for the
 * highlighted item's ID, loaded through the instance. Submenus and IDs without help show an empty
 * line. The menu-closed form of the message ends simple mode and brings back the panes with their
 * texts unchanged.
 */
#include "ui/StatusBar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "support/GuiTestSupport.h"

namespace {

std::wstring PaneText(HWND bar, int pane) {
  wchar_t text[256] = {};
  ::SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(StatusBar, MenuHelpShowsOneLineFullWidthThenPanesReturn) {
  TestTopWindow parent(&DefWindowProcW, 800, 300);
  StatusBar bar;
  ASSERT_NE(bar.Create(parent.Get(), IDW_STATUS_BAR, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, L"Ready"), nullptr);
  ::SendMessageW(bar.Handle(), WM_SIZE, 0, 0);
  const int widths[] = {220, 190};
  // Two widths give three parts, as the next check shows: the last part takes what is left of the
  // bar.
  ASSERT_TRUE(bar.SetPanes(widths));
  ASSERT_EQ(::SendMessageW(bar.Handle(), SB_GETPARTS, 0, 0), 3);
  bar.SetText(0, L"Ready");
  bar.SetText(1, L"Streaming state: Running");
  bar.SetText(2, L"Current sampling rate: 48.000 kHz");

  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  bar.OnMenuSelect(instance, MAKEWPARAM(ID_APP_EXIT, MF_HILITE | MF_MOUSESELECT), 1);
  EXPECT_TRUE(bar.IsSimple());
  // In simple mode the bar answers every pane index with the one text.
  EXPECT_EQ(PaneText(bar.Handle(), 0), L"Quit the application");
  bar.OnMenuSelect(instance, MAKEWPARAM(ID_APP_ABOUT, MF_HILITE), 1);
  EXPECT_EQ(PaneText(bar.Handle(), 0), L"Display program information, version number and copyright");
  bar.OnMenuSelect(instance, MAKEWPARAM(0, MF_HILITE | MF_POPUP), 1);
  EXPECT_EQ(PaneText(bar.Handle(), 0), L"") << "a submenu has no help";
  bar.OnMenuSelect(instance, MAKEWPARAM(ID_APP_EXIT, MF_HILITE), 1);
  // The earlier exit help must not linger: an ID with no help text clears the line instead of
  // keeping the previous text.
  bar.OnMenuSelect(instance, MAKEWPARAM(12345, MF_HILITE), 1);
  EXPECT_EQ(PaneText(bar.Handle(), 0), L"") << "an item without help shows nothing";
  EXPECT_TRUE(bar.IsSimple());

  // A zero item with flags 0xFFFF and no menu handle is the form WM_MENUSELECT takes when the menu
  // closes.
  bar.OnMenuSelect(instance, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(bar.IsSimple());
  EXPECT_EQ(PaneText(bar.Handle(), 1), L"Streaming state: Running");
  EXPECT_EQ(PaneText(bar.Handle(), 2), L"Current sampling rate: 48.000 kHz");
}

}  // namespace
