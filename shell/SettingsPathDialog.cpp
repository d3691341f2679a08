/*
 * Shows the save or open dialog for settings files, or lets an installed hook answer instead;
 * SetSettingsPathHook swaps the one function-local static hook and returns the previous one.
 */
#include "shell/SettingsPathDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

SettingsPathHook& InstalledHook() {
  static SettingsPathHook hook;
  return hook;
}

// Room for a long path, as the dialogs allow one.
constexpr DWORD kPathRoom = 32768;

}  // namespace

bool AskSettingsPath(HWND owner, bool save, const std::wstring& suggestedName, std::wstring* path) {
  if (const SettingsPathHook& hook = InstalledHook()) return hook(owner, save, path);
  std::vector<wchar_t> room(kPathRoom, L'\0');
  // Only the save dialog starts with a suggested name; the open dialog starts from an empty,
  // terminated buffer.
  if (save) suggestedName.copy(room.data(), std::min<std::size_t>(suggestedName.size(), kPathRoom - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"Zemi device settings (*.zemi)\0*.zemi\0All files (*.*)\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = room.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrDefExt = L"zemi";
  // Saving asks before overwriting an existing file, while opening accepts only a file that
  // exists.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
  // Cancelling either dialog leaves *path unchanged.
  if (chosen == FALSE) return false;
  *path = room.data();
  return true;
}

SettingsPathHook SetSettingsPathHook(SettingsPathHook hook) { return std::exchange(InstalledHook(), std::move(hook)); }
