/*
 * Turns a Win32 error code into the system's message with its trailing line break and spaces
 * trimmed. Falls back to "Error <n>." when there is no text.
 */
#include "ui/SystemErrorText.h"

std::wstring SystemErrorText(DWORD error) {
  wchar_t text[512] = {};
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof(text) / sizeof(text[0]), nullptr);
  // FormatMessageW returns 0 on failure, which leaves the message empty.
  std::wstring message(text, length);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message.empty() ? L"Error " + std::to_wstring(error) + L'.' : message;
}
