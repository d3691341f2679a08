// The real open and save dialogs, loaded at first use: each is shown over
// its owner and a cancel gives no path.
#include "ui/FileDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GuiTestSupport.h"

namespace {

// Cancels the first dialog box of this thread that the owner owns, from a
// timer that runs inside the dialog's own message loop.
struct DialogCanceller {
  static inline HWND owner = nullptr;
  static inline HWND seen = nullptr;

  static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
          wchar_t className[16] = {};
          ::GetClassNameW(window, className, 16);
          if (std::wstring(className) != L"#32770" || ::GetWindow(window, GW_OWNER) != owner ||
              ::IsWindowVisible(window) == FALSE) {
            return TRUE;
          }
          seen = window;
          ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
          return FALSE;
        },
        0);
    if (seen != nullptr) ::KillTimer(nullptr, timer);
  }
};

TEST(FileDialog, OpenAndSaveShowOverTheOwnerAndACancelGivesNoPath) {
  TestTopWindow owner;
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    DialogCanceller::owner = owner.Get();
    DialogCanceller::seen = nullptr;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &DialogCanceller::Look);
    ASSERT_NE(timer, 0u);
    FileDialogRequest request;
    request.save = save;
    request.filter = L"Text files (*.txt)\0*.txt\0";
    request.defaultExtension = L"txt";
    request.suggestedName = L"zemi.txt";
    std::wstring path = L"unchanged";
    EXPECT_FALSE(AskFilePath(owner.Get(), request, &path));
    EXPECT_EQ(path, L"unchanged");
    EXPECT_NE(DialogCanceller::seen, nullptr) << "the dialog was never shown";
    ::KillTimer(nullptr, timer);
  }
}

}  // namespace
