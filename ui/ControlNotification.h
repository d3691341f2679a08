#pragma once
// The messages by which child controls report to their parent. Windows that
// only hold controls for another window pass these on to it.
#include <windows.h>

// The colour messages a control sends its parent before it paints
// (WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC, one run of numbers).
inline bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

inline bool IsControlNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return true;
    default:
      return IsCtlColorMessage(message);
  }
}
