/*
 * Wraps the common status-bar control. SetPanes stores the fixed pane widths, and UpdateLayout
 * turns them into the right edges that SB_SETPARTS takes. Simple mode swaps the panes for one
 * full-width text, which the menu help uses. OnMenuSelect reads the WM_MENUSELECT flags and
 * chooses between help text, an empty pane and a return to the panes.
 */
#include "ui/StatusBar.h"

#include <commctrl.h>

#include <string>

#include "ui/CommonControls.h"
#include "ui/PaneLayout.h"
#include "ui/ResourceString.h"

HWND StatusBar::Create(HWND parent, UINT id, DWORD style, const wchar_t* text) {
  UseCommonControls();
  window_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, text, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  return window_;
}

bool StatusBar::SetPanes(std::span<const int> fixedWidths) {
  // The widths are kept even with no window, so a SetPanes before Create returns false but a later
  // UpdateLayout still applies them.
  fixedWidths_.assign(fixedWidths.begin(), fixedWidths.end());
  if (window_ == nullptr) return false;
  UpdateLayout();
  return true;
}

void StatusBar::UpdateLayout() {
  if (window_ == nullptr) return;
  RECT client{};
  ::GetClientRect(window_, &client);
  std::vector<int> edges = StatusBarPaneEdges(client.right, fixedWidths_);
  // The last pane reaches the end of the bar, under the size grip.
  edges.back() = -1;
  ::SendMessageW(window_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

bool StatusBar::SetText(int pane, const wchar_t* text) {
  // Pane 255 is SB_SIMPLEID, the simple-mode pane, so ordinary panes stop at 254.
  if (window_ == nullptr || pane < 0 || pane > 254) return false;
  return ::SendMessageW(window_, SB_SETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text)) != FALSE;
}

void StatusBar::ShowSimpleText(const wchar_t* text) {
  if (window_ == nullptr) return;
  ::SendMessageW(window_, SB_SIMPLE, TRUE, 0);
  ::SendMessageW(window_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text != nullptr ? text : L""));
}

void StatusBar::EndSimple() {
  if (window_ != nullptr) ::SendMessageW(window_, SB_SIMPLE, FALSE, 0);
}

bool StatusBar::IsSimple() const { return window_ != nullptr && ::SendMessageW(window_, SB_ISSIMPLE, 0, 0) != FALSE; }

void StatusBar::ShowMenuHelp(HINSTANCE instance, UINT commandId) {
  // A command's string is its help text, then its tooltip after a line break.
  std::wstring help = commandId != 0 && commandId <= 0xFFFF ? LoadResourceString(instance, commandId) : std::wstring();
  const std::size_t lineBreak = help.find(L'\n');
  if (lineBreak != std::wstring::npos) help.resize(lineBreak);
  ShowSimpleText(help.c_str());
}

void StatusBar::OnMenuSelect(HINSTANCE instance, WPARAM wParam, LPARAM lParam) {
  const UINT flags = HIWORD(wParam);
  // Flags of 0xFFFF with a null menu handle mean that the menu has closed.
  if (flags == 0xFFFF && lParam == 0) {
    EndSimple();
    return;
  }
  // A submenu or separator passes id 0, which shows a blank pane rather than stale help.
  const bool command = (flags & (MF_POPUP | MF_SEPARATOR)) == 0;
  ShowMenuHelp(instance, command ? LOWORD(wParam) : 0);
}
