#pragma once
// Every message box and alert beep of the program goes through here, so a
// test can install hooks that record them instead of blocking or beeping.
#include <windows.h>

#include <functional>

using MessageBoxHook = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;
using BeepHook = std::function<void(UINT type)>;

// MessageBoxW, or the installed hook's answer.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// MessageBeep, or the installed hook.
void Beep(UINT type);

// Installs a hook (an empty one restores the system call) and returns the
// previous one. User-interface thread only.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
BeepHook SetBeepHook(BeepHook hook);
