/*
 * Keeps the thread's single ModalLoopCount, whose last-ended callback posts the configured notice.
 * Also provides the scope that counts one loop and a way to cancel the loops that are running.
 */
#include "ui/ModalLoop.h"

#include <cwchar>

#include "ui/ModalLoopCount.h"

namespace {

HWND notifyWindow = nullptr;
UINT notifyMessage = 0;

ModalLoopCount& Count() {
  // The callback reads notifyWindow when the last loop ends, not when the count is built, so the
  // target can change at any time; a null window posts nothing.
  static ModalLoopCount count([] {
    if (notifyWindow != nullptr) ::PostMessageW(notifyWindow, notifyMessage, 0, 0);
  });
  return count;
}

}  // namespace

bool ModalLoopRunning() { return Count().Running(); }

void SetModalLoopEndNotify(HWND window, UINT message) {
  notifyWindow = window;
  notifyMessage = message;
}

namespace {

BOOL CALLBACK CancelDialog(HWND window, LPARAM) noexcept {
  wchar_t className[8] = {};
  // Only visible, enabled windows with that class name get Cancel; disabled boxes under the
  // innermost one are left to end after it.
  if (::GetClassNameW(window, className, 8) == 6 && std::wcscmp(className, L"#32770") == 0 &&
      ::IsWindowVisible(window) != FALSE && ::IsWindowEnabled(window) != FALSE) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  // TRUE keeps the enumeration going over every top-level window of the thread.
  return TRUE;
}

}  // namespace

void EndModalLoops() {
  ::EndMenu();
  ::EnumThreadWindows(::GetCurrentThreadId(), &CancelDialog, 0);
}

ModalLoopScope::ModalLoopScope() { Count().Enter(); }

ModalLoopScope::~ModalLoopScope() { Count().Leave(); }
