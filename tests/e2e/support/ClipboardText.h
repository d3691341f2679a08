#pragma once
// The text on the clipboard, as a user pasting it would get it.
#include <windows.h>

#include <string>

inline std::wstring ClipboardText(HWND owner = nullptr) {
  std::wstring text;
  if (::OpenClipboard(owner) == FALSE) return L"<clipboard not open>";
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data)); chars != nullptr) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}
