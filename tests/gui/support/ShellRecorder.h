#pragma once
// The tray icon's shell call behind a hook for the length of a test: each
// call recorded, answered as the test says.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/ShellNotifyIcon.h"

// The shell call behind a hook: each call recorded, answered by answer.
class ShellRecorder {
 public:
  struct Call {
    DWORD message;
    UINT flags;
    UINT id;
    HWND window;
    UINT callback;
    HICON icon;
    std::wstring tip;
  };

  ShellRecorder()
      : previous_(SetShellNotifyIconHook([this](DWORD message, const NOTIFYICONDATAW& data) {
          calls.push_back(
              Call{message, data.uFlags, data.uID, data.hWnd, data.uCallbackMessage, data.hIcon, data.szTip});
          return answer(message) ? TRUE : FALSE;
        })) {}
  ~ShellRecorder() { SetShellNotifyIconHook(std::move(previous_)); }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  std::vector<Call> calls;
  std::function<bool(DWORD message)> answer = [](DWORD) { return true; };

 private:
  ShellNotifyIconHook previous_;
};
