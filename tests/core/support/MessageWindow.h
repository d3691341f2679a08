#pragma once
// A window that only receives posted messages, for tests of code that posts
// to the user-interface thread: a message-only window on Windows, the
// stand-in's message queue elsewhere. Create, read and destroy it on one
// thread; any thread may post to it.
#include "platform/Win32.h"

class MessageWindow {
 public:
  MessageWindow() : window_(Create()) {}
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  ~MessageWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }

  HWND Get() const { return window_; }

  // Removes the oldest message posted to the window; false when there is none.
  bool Pop(MSG& message) { return PeekMessageW(&message, window_, 0, 0, PM_REMOVE) != FALSE; }

 private:
#ifdef _WIN32
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
  }

  static HWND Create() {
    static const wchar_t* const kClassName = L"ZemiTestMessageWindow";
    static const ATOM registered = [] {
      WNDCLASSW windowClass{};
      windowClass.lpfnWndProc = Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kClassName;
      return RegisterClassW(&windowClass);
    }();
    if (registered == 0) return nullptr;
    return CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  }
#else
  static HWND Create() { return PosixCreateMessageWindow(); }
#endif

  HWND window_;
};
