/*
 * Implements the pane switching as one check run on each message before it is dispatched.
 */
#include "ui/PaneFocus.h"

bool MoveFocusBetweenPanes(const MSG& message, HWND navigation, HWND content) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_TAB && message.wParam != VK_F6)) return false;
  // With Ctrl or Alt held the key belongs to another shortcut and is left alone.
  if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
  if (navigation == nullptr || content == nullptr || ::IsWindowVisible(content) == FALSE) return false;
  const bool back = ::GetKeyState(VK_SHIFT) < 0;
  // The content's first tab stop, and the one before it: its last.
  const HWND first = ::GetNextDlgTabItem(content, nullptr, FALSE);
  if (first == nullptr || ::IsChild(content, first) == FALSE) return false;
  // Searching backwards from the first tab stop wraps around to the last one.
  const HWND last = ::GetNextDlgTabItem(content, first, TRUE);
  const HWND focus = ::GetFocus();
  if (focus == navigation) {
    ::SetFocus(back && last != nullptr ? last : first);
    return true;
  }
  if (focus == nullptr || ::IsChild(content, focus) == FALSE) return false;
  // F6 always leaves the content; Tab leaves only from the last stop and Shift+Tab only from the
  // first, otherwise the dialog's own tabbing moves within it.
  const bool leave = message.wParam == VK_F6 || focus == (back ? first : last);
  if (!leave) return false;
  ::SetFocus(navigation);
  return true;
}
