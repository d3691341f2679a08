#pragma once
// A non-owning view of a window handle with the few helpers pages need. It
// never destroys the window; copying it copies the handle.
#include <windows.h>

#include <string>

class WindowView {
 public:
  WindowView() = default;
  // Implicit: a view is just a handle, and converts like one.
  WindowView(HWND window) : window_(window) {}

  HWND Handle() const { return window_; }
  operator HWND() const { return window_; }
  bool IsWindow() const { return window_ != nullptr && ::IsWindow(window_) != FALSE; }

  WindowView Item(int controlId) const { return WindowView(::GetDlgItem(window_, controlId)); }
  int ControlId() const { return ::GetDlgCtrlID(window_); }
  WindowView Parent() const { return WindowView(::GetParent(window_)); }

  std::wstring Text() const;
  bool SetText(const wchar_t* text) const { return ::SetWindowTextW(window_, text) != FALSE; }
  // Writes text only when the window shows another one, so that an
  // unchanged label is not repainted. Allocates nothing.
  bool SetTextIfChanged(const wchar_t* text) const;

  bool Enable(bool enable) const { return ::EnableWindow(window_, enable ? TRUE : FALSE) != FALSE; }
  bool IsEnabled() const { return ::IsWindowEnabled(window_) != FALSE; }
  bool Show(int command) const { return ::ShowWindow(window_, command) != FALSE; }
  bool IsVisible() const { return ::IsWindowVisible(window_) != FALSE; }

  bool Move(const RECT& rect, bool repaint = true) const {
    return ::MoveWindow(window_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        repaint ? TRUE : FALSE) != FALSE;
  }
  RECT ClientRect() const;
  // The window's rectangle in its parent's client coordinates.
  RECT RectInParent() const;

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(window_, message, wParam, lParam);
  }
  bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(window_, message, wParam, lParam) != FALSE;
  }

  LONG_PTR Style() const { return ::GetWindowLongPtrW(window_, GWL_STYLE); }
  LONG_PTR ExStyle() const { return ::GetWindowLongPtrW(window_, GWL_EXSTYLE); }

 private:
  HWND window_ = nullptr;
};
