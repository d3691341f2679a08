/*
 * Routes each notification-icon call to the installed hook when one is set, otherwise to
 * Shell_NotifyIconW.
 */
#include "shell/ShellNotifyIcon.h"

#include <utility>

namespace {

ShellNotifyIconHook& InstalledHook() {
  static ShellNotifyIconHook hook;
  return hook;
}

}  // namespace

BOOL CallShellNotifyIcon(DWORD message, NOTIFYICONDATAW& data) {
  if (const ShellNotifyIconHook& hook = InstalledHook()) return hook(message, data);
  return ::Shell_NotifyIconW(message, &data);
}

ShellNotifyIconHook SetShellNotifyIconHook(ShellNotifyIconHook hook) {
  return std::exchange(InstalledHook(), std::move(hook));
}
