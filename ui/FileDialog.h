#pragma once
// The standard open and save dialogs, behind one replaceable function so a
// test can give the path instead of a user. The dialogs' library is loaded
// when one is first shown, not at start-up: most sessions never show one.
#include <windows.h>

#include <functional>
#include <string>

struct FileDialogRequest {
  bool save = false;  // the save dialog (asks before it overwrites), else the open dialog (existing files only)
  const wchar_t* filter = nullptr;            // pairs of description and pattern, ending with an empty one
  const wchar_t* defaultExtension = nullptr;  // without the dot
  std::wstring suggestedName;                 // save only
};

// True with the chosen path; false when the user cancelled or the dialog
// could not be shown.
using FileDialogHook = std::function<bool(HWND owner, const FileDialogRequest& request, std::wstring* path)>;

bool AskFilePath(HWND owner, const FileDialogRequest& request, std::wstring* path);

// Installs a hook (an empty one restores the dialogs) and returns the
// previous one. User-interface thread only.
FileDialogHook SetFileDialogHook(FileDialogHook hook);
