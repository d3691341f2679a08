#include "ui/WindowView.h"

#include <cwchar>

std::wstring WindowView::Text() const {
  const int length = ::GetWindowTextLengthW(window_);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

bool WindowView::SetTextIfChanged(const wchar_t* text) const {
  wchar_t shown[64];
  const int length = ::GetWindowTextW(window_, shown, 64);
  // A text that fills the buffer may be longer than what came back.
  if (length >= 0 && length < 63 && std::wcscmp(shown, text) == 0) return true;
  return SetText(text);
}

RECT WindowView::ClientRect() const {
  RECT rect{};
  if (::GetClientRect(window_, &rect) == FALSE) rect = RECT{};
  return rect;
}

// Child windows are placed in their parent's client coordinates, so that is
// what a caller wants back when it means to move the window again.
RECT WindowView::RectInParent() const {
  RECT rect{};
  if (::GetWindowRect(window_, &rect) == FALSE) return RECT{};
  const HWND parent = ::GetParent(window_);
  if (parent != nullptr && (Style() & WS_CHILD) != 0) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}
