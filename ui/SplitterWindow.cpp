/*
 * Runs a two-pane splitter: a child window whose vertical bar divides its client area between a
 * left and a right pane window, which it moves on each layout. The bar's left edge is kept both in
 * pixels (position_) and as a fraction of the span (proportion_), so OnSize can hold either one
 * across resizes. Dragging captures the mouse on the bar and moves it through SetSplitterPos.
 * Control notifications from the panes are passed on to the splitter's parent.
 */
#include "ui/SplitterWindow.h"

#include <algorithm>

#include "ui/ControlNotification.h"
#include "ui/PaneLayout.h"

namespace {

constexpr wchar_t kClassName[] = L"ZemiSplitterWindow";

// The system cursors are integer resources; without UNICODE the SDK spells
// their ids as narrow strings.
HCURSOR SizeWeCursor() { return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644)); }

}  // namespace

HWND SplitterWindow::Create(HWND parent, const RECT& rect, DWORD style, UINT id) {
  WindowClassOptions options;
  options.name = kClassName;
  // The class background is what shows between the panes, so it paints the bar.
  options.background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  if (!RegisterWindowClass(options)) return nullptr;
  // The bar is at least 4 pixels wide, wider when the system sizing frame is.
  barWidth_ = std::max(4, ::GetSystemMetrics(SM_CXSIZEFRAME));
  return Window::Create(kClassName, parent, style, 0, rect, L"", reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void SplitterWindow::SetPane(Pane pane, HWND window) {
  panes_[pane] = window;
  UpdateLayout();
}

// The room the bar can move in: its left edge runs from 0 to this.
int SplitterWindow::Span() const { return std::max(0, width_ - barWidth_); }

int SplitterWindow::ClampPosition(int position) const { return std::clamp(position, 0, Span()); }

void SplitterWindow::SetSplitterPos(int position) {
  // A negative position becomes 0 before anything else.
  position_ = std::max(0, position);
  if (width_ > 0) {
    position_ = ClampPosition(position_);
    proportion_ = SplitterProportion(position_, Span());
  } else {
    // Before the first size the fraction is unknown; it is taken from this
    // position when the size arrives.
    proportion_ = -1;
  }
  UpdateLayout();
}

// The bar stays at its fraction of the span in proportional mode, else at
// its pixel position, as far as the new width leaves room for it.
void SplitterWindow::OnSize(int width) {
  const bool first = width_ <= 0;
  width_ = width;
  // In proportional mode the pixel position is recomputed from the fraction: at 2500 of a span of
  // 800 the bar goes to 200. On the first size, the pixel position set before it is kept instead.
  if (proportional_ && !first && proportion_ >= 0) {
    position_ = ClampPosition(SplitterPosition(proportion_, Span()));
  } else {
    position_ = ClampPosition(position_);
    // In pixel mode the fraction is refreshed only when it is unknown or on the first size, so a
    // fraction set earlier survives later resizes.
    if (proportion_ < 0 || first) proportion_ = SplitterProportion(position_, Span());
  }
}

RECT SplitterWindow::BarRect() const { return RECT{position_, 0, position_ + barWidth_, height_}; }

bool SplitterWindow::IsOnBar(int x, int y) const {
  const RECT bar = BarRect();
  return x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
}

void SplitterWindow::UpdateLayout() {
  if (Handle() == nullptr) return;
  const RECT client = View().ClientRect();
  // The size is read back from the client area here, so a layout before the first WM_SIZE already
  // uses the real size.
  width_ = client.right;
  height_ = client.bottom;
  position_ = ClampPosition(position_);
  // Left pane ends at the bar, right pane starts after it: position 200 and bar width 4 in a width
  // of 800 give 0 to 200 and 204 to 800.
  const RECT paneRects[2] = {RECT{0, 0, position_, height_}, RECT{position_ + barWidth_, 0, width_, height_}};
  for (int pane = 0; pane < 2; ++pane) {
    const HWND window = panes_[pane];
    if (window == nullptr) continue;
    // The right pane's width is clamped at 0 when the window is narrower than the bar.
    const RECT& rect = paneRects[pane];
    ::SetWindowPos(window, nullptr, rect.left, rect.top, std::max(0, static_cast<int>(rect.right - rect.left)),
                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT SplitterWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // The splitter is the parent of the pane controls, so their notifications are passed on to its
  // own parent.
  if (IsControlNotification(message)) {
    const HWND parent = ::GetParent(Handle());
    if (parent != nullptr) return ::SendMessageW(parent, message, wParam, lParam);
    handled = false;
    return 0;
  }
  // Sign-extended through short, so points left of or above the window come out negative while the
  // mouse is captured.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_SIZE:
      // A minimized window reports a zero size, which would clamp the bar to 0 and lose its pixel
      // position.
      if (wParam != SIZE_MINIMIZED) {
        OnSize(x);
        UpdateLayout();
      }
      return 0;
    case WM_SETCURSOR: {
      POINT point{};
      ::GetCursorPos(&point);
      ::ScreenToClient(Handle(), &point);
      // The size cursor is set only over the bar in the splitter's own client area; elsewhere
      // default handling chooses the cursor.
      if (reinterpret_cast<HWND>(wParam) == Handle() && LOWORD(lParam) == HTCLIENT && IsOnBar(point.x, point.y)) {
        ::SetCursor(SizeWeCursor());
        return TRUE;
      }
      handled = false;
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (IsOnBar(x, y)) {
        dragging_ = true;
        // The offset keeps the grab point inside the bar, so the bar does not jump to put its left
        // edge under the mouse.
        dragOffset_ = x - position_;
        ::SetCapture(Handle());
        ::SetCursor(SizeWeCursor());
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_ && ::GetCapture() == Handle()) {
        ::SetCursor(SizeWeCursor());
        const int position = ClampPosition(x - dragOffset_);
        if (position != position_) {
          // SetSplitterPos also updates the fraction, so a dragged position is held proportionally
          // on the next resize.
          SetSplitterPos(position);
          ::UpdateWindow(Handle());
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      // Dragging ends here rather than on button up, because capture can also be taken away by
      // other means.
      dragging_ = false;
      return 0;
    default:
      handled = false;
      return 0;
  }
}
