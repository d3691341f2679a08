#pragma once
// The standard dialog that asks where to save a text file. It goes through
// one replaceable function, so a test can answer it instead of a user.
#include <windows.h>

#include <functional>
#include <string>

// True with the chosen path, false when the user cancelled (or the dialog
// could not be shown).
using SaveFileHook = std::function<bool(HWND owner, const std::wstring& suggestedName, std::wstring& path)>;

// Asks for a .txt file, suggesting suggestedName in the last folder used;
// an existing file is replaced only after the user agreed.
bool AskSaveTextFile(HWND owner, const std::wstring& suggestedName, std::wstring& path);

// Installs a hook (an empty one restores the dialog) and returns the
// previous one. User-interface thread only.
SaveFileHook SetSaveFileHook(SaveFileHook hook);
