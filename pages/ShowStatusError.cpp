#include "pages/ShowStatusError.h"

#include <string>

#include "pages/StatusErrorText.h"
#include "res/resource.h"
#include "ui/MessageBox.h"

const wchar_t* ApplicationTitle() {
  static const std::wstring title = [] {
    const wchar_t* text = nullptr;
    // With a zero length, LoadStringW hands out a read-only pointer to the
    // resource itself, which is not terminated.
    int length = ::LoadStringW(::GetModuleHandleW(nullptr), IDS_APP_TITLE, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
  }();
  return title.c_str();
}

void ShowStatusError(HWND page, const wchar_t* text, WavbusStatus status) {
  const std::wstring message = StatusErrorText(text, status, StatusName(status));
  ShowMessageBox(page, message.c_str(), ApplicationTitle(), MB_ICONERROR | MB_OK);
}

void ShowStatusNotice(HWND page, const wchar_t* text, WavbusStatus status) {
  const std::wstring message = StatusNoticeText(text, status);
  ShowMessageBox(page, message.c_str(), ApplicationTitle(), MB_ICONWARNING | MB_OK);
}
