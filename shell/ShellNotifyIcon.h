#pragma once
// Every call of Shell_NotifyIconW goes through here, so a test can install a
// hook that records the calls and answers them instead of the shell.
#include <windows.h>
#include <shellapi.h>

#include <functional>

using ShellNotifyIconHook = std::function<BOOL(DWORD message, const NOTIFYICONDATAW& data)>;

// Shell_NotifyIconW, or the installed hook's answer.
BOOL CallShellNotifyIcon(DWORD message, NOTIFYICONDATAW& data);

// Installs a hook (an empty one restores the system call) and returns the
// previous one. User-interface thread only.
ShellNotifyIconHook SetShellNotifyIconHook(ShellNotifyIconHook hook);
