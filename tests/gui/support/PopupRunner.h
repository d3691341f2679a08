#pragma once
// Runs a click that opens the weight pop-up modally, with an action applied
// once the pop-up shows (from a timer inside its loop).
#include <windows.h>

#include <functional>

#include "res/resource.h"

inline std::function<void(HWND)> whileOpen;
inline HWND openPopup = nullptr;

inline BOOL CALLBACK FindPopup(HWND window, LPARAM found) {
  if (::IsWindowVisible(window) != FALSE && ::GetDlgItem(window, IDC_WEIGHT_FADER) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

inline void CALLBACK ActOnPopup(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindPopup, reinterpret_cast<LPARAM>(&popup));
  if (popup == nullptr) return;
  ::KillTimer(nullptr, timer);
  openPopup = popup;
  if (whileOpen) whileOpen(popup);
}

// Runs open() (a click that opens the pop-up modally) with action applied
// once the pop-up shows; a pop-up the action leaves open is closed.
inline void WithPopup(const std::function<void()>& open, std::function<void(HWND)> action) {
  whileOpen = std::move(action);
  openPopup = nullptr;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActOnPopup);
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (openPopup != nullptr) ::EndDialog(openPopup, -2);
  });
  open();
  ::KillTimer(nullptr, timer);
  ::KillTimer(nullptr, guard);
  whileOpen = nullptr;
}
