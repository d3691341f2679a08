#include "ui/MonitorWorkArea.h"

// Without monitor information (never on a working system) the primary
// screen stands in.
LayoutRect MonitorWorkArea(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info) == FALSE) {
    return LayoutRect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  return LayoutRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}
