#pragma once
// A top-level window that chains its messages through the three mix-ins the
// way the main frame does: its own handlers first, then the tray icon, the
// minimum tracking size and the placement, then DefWindowProc. Its placement
// lives under a scratch key of the current test, emptied before and after.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "shell/WtlMinMaxTrackSize.h"
#include "shell/WtlRegistrySetting.h"
#include "shell/WtlTrayIcon.h"

inline std::wstring ScratchKeyPath() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return L"Software\\CALVEX\\zemi\\gui-tests\\" + std::wstring(name.begin(), name.end());
}

// Delivers every queued message, and those that handlers post in turn, as
// the message loop would between two user actions.
inline void PumpMessages() {
  MSG message;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

class MixinFrame : public WtlTrayIcon, public WtlMinMaxTrackSize, public WtlRegistrySetting {
 public:
  // A frame that owns its test's scratch key.
  MixinFrame() : MixinFrame(ScratchKeyPath(), true) {}
  // A frame that shares the key of another one.
  explicit MixinFrame(const std::wstring& keyPath) : MixinFrame(keyPath, false) {}
  MixinFrame(const MixinFrame&) = delete;
  MixinFrame& operator=(const MixinFrame&) = delete;
  ~MixinFrame() override {
    if (window_ != nullptr) DestroyWindow(window_);
    if (ownsKey_) RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
  }

  // Creates the window hidden, with the frame's styles, at 550 x 420.
  HWND Create() {
    static const ATOM registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &MixinFrame::Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      windowClass.lpszClassName = L"ZemiTestMixinFrame";
      return RegisterClassExW(&windowClass);
    }();
    if (registered == 0) return nullptr;
    const DWORD style = (WS_OVERLAPPEDWINDOW & ~static_cast<DWORD>(WS_MAXIMIZEBOX)) | WS_CLIPSIBLINGS;
    return CreateWindowExW(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, L"ZemiTestMixinFrame", L"Zemi test frame", style, 100,
                           100, 550, 420, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  }

  HWND Handle() const { return window_; }
  bool Exists() const { return window_ != nullptr; }
  const std::wstring& KeyPath() const { return keyPath_; }

  // What the frame's own handlers saw.
  std::vector<WPARAM> commands;
  std::vector<HMENU> openedMenus;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<MixinFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MixinFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window_ = nullptr;
    }
    return self->HandleMessage(window, message, wParam, lParam);
  }

  // The frame's own reactions to the tray menu's commands, then the chain.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
      commands.push_back(LOWORD(wParam));
      if (LOWORD(wParam) == ID_TRAY_OPEN) {
        ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        return 0;
      }
      if (LOWORD(wParam) == ID_APP_EXIT) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      }
    }
    if (message == WM_INITMENUPOPUP) openedMenus.push_back(reinterpret_cast<HMENU>(wParam));
    LRESULT result = 0;
    if (ProcessTrayMessage(window, message, wParam, lParam, result)) return result;
    if (ProcessMinMaxMessage(window, message, wParam, lParam, result)) return result;
    if (ProcessPlacementMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
  }

  MixinFrame(const std::wstring& keyPath, bool ownsKey)
      : WtlMinMaxTrackSize(550, 420, kNotLimited, kNotLimited),
        WtlRegistrySetting(keyPath),
        keyPath_(keyPath),
        ownsKey_(ownsKey) {
    if (ownsKey_) RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
  }

  std::wstring keyPath_;
  bool ownsKey_;
  HWND window_ = nullptr;
};
