/*
 * Shows the message boxes for failed driver requests, using texts from StatusErrorText and a
 * caption loaded once.
 */
#include "pages/ShowStatusError.h"

#include <string>

#include "pages/StatusErrorText.h"
#include "res/resource.h"
#include "ui/MessageBox.h"
#include "ui/ResourceString.h"

const wchar_t* ApplicationTitle() {
  // Loaded from the executable's resources on the first call; the static string keeps the returned
  // pointer valid for the rest of the run.
  static const std::wstring title = LoadResourceString(::GetModuleHandleW(nullptr), IDS_APP_TITLE);
  return title.c_str();
}

void ShowErrorBox(HWND owner, const std::wstring& text) {
  ShowMessageBox(owner, text.c_str(), ApplicationTitle(), MB_ICONERROR | MB_OK);
}

void ShowStatusError(HWND page, const wchar_t* text, WavbusStatus status) {
  ShowErrorBox(page, StatusErrorText(text, status, StatusName(status)));
}

void ShowStatusNotice(HWND page, const wchar_t* text, WavbusStatus status) {
  const std::wstring message = StatusNoticeText(text, status);
  // A warning icon instead of the error icon, and no status name in the text.
  ShowMessageBox(page, message.c_str(), ApplicationTitle(), MB_ICONWARNING | MB_OK);
}
