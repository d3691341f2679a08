#pragma once
// Base of our own window classes: one window procedure binds the C++ object
// to its window while the window exists and hands every message to
// HandleMessage.
#include <windows.h>

#include "ui/WindowView.h"

struct WindowClassOptions {
  const wchar_t* name = nullptr;
  HINSTANCE instance = nullptr;
  UINT style = 0;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  const wchar_t* menuName = nullptr;
};

// Registers a class whose procedure is Window's trampoline. Registering a
// name that this module already registered succeeds; returns false on failure.
bool RegisterWindowClass(const WindowClassOptions& options);

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // Creates the window of a class registered with RegisterWindowClass.
  HWND Create(const wchar_t* className, HWND parent, DWORD style, DWORD exStyle = 0,
              const RECT& rect = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT},
              const wchar_t* title = L"", HMENU menuOrId = nullptr, HINSTANCE instance = nullptr);
  bool Destroy();

  HWND Handle() const { return window_; }
  WindowView View() const { return WindowView(window_); }

  // The object bound to a window created through this class, or null.
  static Window* FromHandle(HWND window);

 protected:
  // Every message of the window; leave handled false to get the default
  // processing.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  // Called once the window is gone; the object may delete itself here.
  virtual void OnFinalMessage(HWND window);

 private:
  friend bool RegisterWindowClass(const WindowClassOptions& options);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  HWND window_ = nullptr;
};
