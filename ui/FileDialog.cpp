#include "ui/FileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/ComApartment.h"
#include "ui/ModalLoop.h"

namespace {

FileDialogHook& InstalledHook() {
  static FileDialogHook hook;
  return hook;
}

// Room for a long path, as the dialogs allow one.
constexpr DWORD kPathRoom = 32768;

using FileNameFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);

// The dialogs' library, loaded from the system folder at first use and freed
// at exit.
class DialogLibrary {
 public:
  DialogLibrary() = default;
  DialogLibrary(const DialogLibrary&) = delete;
  DialogLibrary& operator=(const DialogLibrary&) = delete;
  ~DialogLibrary() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  // The open or save function, or null when the library cannot be loaded.
  FileNameFunction Function(bool save) {
    if (module_ == nullptr) {
      module_ = ::LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
      if (module_ == nullptr) return nullptr;
    }
    return reinterpret_cast<FileNameFunction>(
        reinterpret_cast<void*>(::GetProcAddress(module_, save ? "GetSaveFileNameW" : "GetOpenFileNameW")));
  }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace

bool AskFilePath(HWND owner, const FileDialogRequest& request, std::wstring* path) {
  const ModalLoopScope loop;
  if (const FileDialogHook& hook = InstalledHook()) return hook(owner, request, path);
  static DialogLibrary library;
  const FileNameFunction show = library.Function(request.save);
  if (show == nullptr) return false;
  // The dialogs host shell views, which need COM on this thread.
  EnterComApartment();
  std::vector<wchar_t> room(kPathRoom, L'\0');
  if (request.save) {
    request.suggestedName.copy(room.data(), std::min<std::size_t>(request.suggestedName.size(), kPathRoom - 1));
  }
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = request.filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = room.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrDefExt = request.defaultExtension;
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                 (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (show(&dialog) == FALSE) return false;
  *path = room.data();
  return true;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) { return std::exchange(InstalledHook(), std::move(hook)); }
