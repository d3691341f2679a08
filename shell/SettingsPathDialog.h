#pragma once
// The standard open and save dialogs for settings files (.zemi), behind one
// replaceable function so a test can give the path instead.
#include <windows.h>

#include <functional>
#include <string>

// The path chosen, or false when the user cancelled.
using SettingsPathHook = std::function<bool(HWND owner, bool save, std::wstring* path)>;

// The save dialog (suggesting suggestedName, asking before it overwrites)
// or the open dialog (for an existing file).
bool AskSettingsPath(HWND owner, bool save, const std::wstring& suggestedName, std::wstring* path);

// Installs a hook (an empty one restores the dialogs) and returns the
// previous one. User-interface thread only.
SettingsPathHook SetSettingsPathHook(SettingsPathHook hook);
