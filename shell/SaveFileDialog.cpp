/*
 * Shows the system save dialog for text files unless a hook is installed, which then answers in
 * its place; the hook lives in one function-local static that SetSaveFileHook swaps, returning the
 * old one.
 */
#include "shell/SaveFileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

SaveFileHook& InstalledHook() {
  static SaveFileHook hook;
  return hook;
}

// Room for the longest path the system takes.
constexpr DWORD kPathRoom = 32768;

}  // namespace

bool AskSaveTextFile(HWND owner, const std::wstring& suggestedName, std::wstring& path) {
  if (const SaveFileHook& hook = InstalledHook()) return hook(owner, suggestedName, path);
  std::vector<wchar_t> file(kPathRoom, L'\0');
  // At most kPathRoom - 1 characters are copied, so the zero-filled buffer always keeps a
  // terminator; a 40000-character name is cut to 32767.
  std::copy_n(suggestedName.begin(), std::min<std::size_t>(suggestedName.size(), kPathRoom - 1), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrDefExt = L"txt";
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (::GetSaveFileNameW(&dialog) == FALSE) return false;
  // path changes only when the user chose a file.
  path = file.data();
  return true;
}

SaveFileHook SetSaveFileHook(SaveFileHook hook) { return std::exchange(InstalledHook(), std::move(hook)); }
