#pragma once
// The frame's notification-area icon: a context menu from it, a double-click
// that brings the frame back, and a close box that only hides the frame while
// the icon exists.
#include <windows.h>
#include <shellapi.h>

// Callback message of the icon, sent to the frame.
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 100;

class WtlTrayIcon {
 public:
  WtlTrayIcon();
  WtlTrayIcon(const WtlTrayIcon&) = delete;
  WtlTrayIcon& operator=(const WtlTrayIcon&) = delete;
  virtual ~WtlTrayIcon();

  // Adds the icon for frame. The identifier is also the id of the menu
  // resource of the icon's context menu (in the executable). The icon stays
  // the caller's. Returns whether the icon is installed.
  bool InstallIcon(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier);
  void RemoveIcon();
  bool IsInstalled() const { return installed_; }
  const NOTIFYICONDATAW& IconData() const { return data_; }

  // Chaining: the frame calls this for every message its own handlers left
  // unhandled, before the other mix-ins. True means handled: the frame
  // returns result. False means pass the message on (WM_DESTROY is always
  // passed on, after the icon is removed).
  bool ProcessTrayMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  void ShowTrayMenu(HWND frame) const;
  static void ShowFrame(HWND frame);

  NOTIFYICONDATAW data_{};
  bool installed_ = false;
};
