#pragma once
// The frame's notification-area icon: a context menu from it, a double-click
// that brings the frame back, and a close box that only hides the frame while
// the icon exists. The icon comes back when the taskbar is made anew, and an
// add that failed (no taskbar yet, or one too busy at log-on to answer) is
// tried again then and on a timer of the frame until it succeeds.
#include <windows.h>
#include <shellapi.h>

// Callback message of the icon, sent to the frame.
inline constexpr UINT kTrayIconMessage = WM_USER + 100;

// The frame's timer that tries a failed add again, and its period. A shell
// that timed out at log-on is up already and sends no "TaskbarCreated".
inline constexpr UINT_PTR kTrayRetryTimer = 1115;
inline constexpr UINT kTrayRetryMs = 2000;

class WtlTrayIcon {
 public:
  WtlTrayIcon();
  WtlTrayIcon(const WtlTrayIcon&) = delete;
  WtlTrayIcon& operator=(const WtlTrayIcon&) = delete;
  virtual ~WtlTrayIcon();

  // Adds the icon for frame. The identifier is also the id of the menu
  // resource of the icon's context menu (in the executable). The icon stays
  // the caller's. Returns whether the icon is installed; when not, it is
  // tried again every kTrayRetryMs and when the taskbar announces itself.
  bool InstallIcon(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier);
  // The same add, made from the frame's message loop once nothing else waits
  // in it: a timer message comes after every pending paint, so a frame shown
  // at start paints before the call into the shell, and a hidden one gets
  // its icon at once. The icon counts as asked for from now on; a close
  // box that comes before the add makes it at once, so it hides the frame
  // as it would have with the icon added.
  void InstallIconWhenIdle(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier);
  void RemoveIcon();
  bool IsInstalled() const { return installed_; }
  // Takes a new tooltip (cut to 127 characters) and tells the shell only
  // when it differs from the one shown. True when it changed.
  bool SetTooltip(const wchar_t* tooltip);
  const NOTIFYICONDATAW& IconData() const { return data_; }

  // Chaining: the frame calls this for every message its own handlers left
  // unhandled, before the other mix-ins. True means handled: the frame
  // returns result. False means pass the message on (WM_DESTROY is always
  // passed on, after the icon is removed). The taskbar's "TaskbarCreated"
  // message adds the icon again if one was asked for.
  bool ProcessTrayMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  void ShowTrayMenu(HWND frame) const;
  static void ShowFrame(HWND frame);
  void AddAgain();
  void Ask(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier);
  // Starts the retry timer while an icon is wanted and not shown, else
  // stops it.
  void RetryUnlessInstalled() const;

  NOTIFYICONDATAW data_{};
  UINT taskbarCreated_ = 0;
  bool installed_ = false;
  bool wanted_ = false;      // asked for and not removed since, shown or not
  bool addPending_ = false;  // asked for when idle, not tried yet (so wanted)
};
