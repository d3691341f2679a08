// The Help menu's diagnostics commands in the frame against the demo: the
// report on the clipboard, and in the file the save dialog names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/DiagnosticsReport.h"
#include "res/Version.h"
#include "res/resource.h"
#include "shell/FrameCommands.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "tests/e2e/support/ClipboardText.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace {

// Reads the file in binary mode so the exact bytes written, line-break pairs included, are
// compared; a file that cannot be opened gives "<missing>", which fails the later comparison and
// shows up in its message.
std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return "<missing>";
  char chunk[4096];
  // fread returns 0 at end of file or on error, which ends the loop; only the n bytes actually
  // read are appended.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) bytes.append(chunk, n);
  std::fclose(file);
  return bytes;
}

std::string Utf8(const std::wstring& text) {
  // With length -1 the returned size counts the terminating null, so L"ab" gives 3.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  // Drops that null so the string holds only the text's bytes, e.g. 2 for L"ab".
  bytes.pop_back();
  return bytes;
}

// The report without its clock line, which may tick between two reports.
std::wstring WithoutClock(std::wstring report) {
  const std::size_t at = report.find(L"\r\nDate and time: ");
  // Erases from the line break before the clock up to, not including, the next one, so "A\r\nDate
  // and time: X\r\nB" becomes "A\r\nB"; searching from at + 2 skips the break the match began
  // with, and with no later break the rest is erased.
  if (at != std::wstring::npos) report.erase(at, report.find(L"\r\n", at + 2) - at);
  return report;
}

// Replaces the message-box and file-dialog hooks with recorders for each test and puts the
// previous ones back in TearDown, before the frame fixture tears down.
class DiagnosticsCommands : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // Every message box is recorded and answered IDOK, so a test can assert that none appeared or
    // read the text of the one that did.
    previousBox_ = SetMessageBoxHook([this](HWND, const wchar_t* text, const wchar_t*, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    // Acts as the user: it checks the dialog is a save dialog owned by the frame, records the
    // suggested name and answers with chosen_; an empty chosen_ returns false, as a cancel does.
    previousSave_ = SetFileDialogHook([this](HWND owner, const FileDialogRequest& request, std::wstring* path) {
      EXPECT_EQ(owner, frame_->Handle());
      EXPECT_TRUE(request.save);
      suggested_ = request.suggestedName;
      *path = chosen_;
      return !chosen_.empty();
    });
  }
  void TearDown() override {
    SetFileDialogHook(std::move(previousSave_));
    SetMessageBoxHook(std::move(previousBox_));
    FrameFixture::TearDown();
  }

  // The demo scenario is loaded only after the frame exists, and the wait for two device pages
  // means the frame has seen the devices before any command runs.
  MainFrame& DemoFrame() {
    MainFrame& frame = MakeFrame();
    EXPECT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
    EXPECT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
    return frame;
  }

  // SendMessageW runs the command to completion before returning, so its effects can be checked
  // right after.
  void Command(UINT id) { ::SendMessageW(frame_->Handle(), WM_COMMAND, id, 0); }

  std::vector<std::wstring> boxes_;
  std::wstring suggested_;
  std::wstring chosen_;
  MessageBoxHook previousBox_;
  FileDialogHook previousSave_;
};

TEST_F(DiagnosticsCommands, CopyPutsTheReportOnTheClipboard) {
  MainFrame& frame = DemoFrame();
  ::OpenClipboard(frame.Handle());
  ::EmptyClipboard();
  ::CloseClipboard();
  // The clipboard was emptied first so that text left from elsewhere cannot pass the comparison.
  Command(ID_HELP_COPY_DIAGNOSTICS);
  const std::wstring copied = ClipboardText(frame.Handle());
  EXPECT_EQ(WithoutClock(copied), WithoutClock(CurrentDiagnosticsReport()));
  // rfind with position 0 returns 0 only if the report starts with this prefix.
  EXPECT_EQ(copied.rfind(L"Zemi Control Panel diagnostics\r\nPanel version: " ZEMI_VERSION_WTEXT L"\r\n", 0), 0u)
      << "the build's version";
  EXPECT_NE(copied.find(L"\r\n  Zemi 2\r\n"), std::wstring::npos);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DiagnosticsCommands, SaveWritesTheReportWhereTheDialogSays) {
  DemoFrame();
  wchar_t folder[MAX_PATH] = {};
  // GetTempPathW returns 0 on failure; its path ends in a backslash, so file names are appended
  // directly.
  ASSERT_GT(::GetTempPathW(MAX_PATH, folder), 0u);
  SYSTEMTIME today{};
  ::GetLocalTime(&today);

  // Cancelled: nothing written, nothing said.
  Command(ID_HELP_SAVE_DIAGNOSTICS);
  // chosen_ is still empty here, so the hook cancels after recording the name built from today's
  // local date.
  EXPECT_EQ(suggested_, DiagnosticsFileName(today.wYear, today.wMonth, today.wDay));
  EXPECT_TRUE(boxes_.empty());

  // Any file left from an earlier run is deleted first so that it cannot pass for a new save.
  chosen_ = std::wstring(folder) + L"zemi-diagnostics-test.txt";
  ::DeleteFileW(chosen_.c_str());
  Command(ID_HELP_SAVE_DIAGNOSTICS);
  const std::string saved = FileBytes(chosen_);
  const std::size_t clock = saved.find("\r\nDate and time: ");
  ASSERT_NE(clock, std::string::npos);
  // The clock line is cut from the saved bytes the same way WithoutClock cuts it from the text,
  // and the expected file is three fixed leading bytes followed by the report's UTF-8.
  EXPECT_EQ(saved.substr(0, clock) + saved.substr(saved.find("\r\n", clock + 2)),
            "\xEF\xBB\xBF" + Utf8(WithoutClock(CurrentDiagnosticsReport())));
  EXPECT_TRUE(boxes_.empty());
  ::DeleteFileW(chosen_.c_str());

  // A folder that does not exist makes the write fail, which must give exactly one message quoting
  // the path.
  chosen_ = std::wstring(folder) + L"no-such-folder-of-zemi\\report.txt";
  Command(ID_HELP_SAVE_DIAGNOSTICS);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(L"could not be saved to \"" + chosen_ + L"\""), std::wstring::npos);
}

// The most common support case: no device, so no driver to ask. The report
// says so once, with the system it was made on, and nothing else of the
// driver.
TEST_F(DiagnosticsCommands, WithoutADeviceTheReportSaysSoOnceWithTheSystem) {
  // No scenario is loaded, so the frame has no device.
  MakeFrame();
  const std::wstring report = CurrentDiagnosticsReport();
  const std::wstring expectedStart =
      L"Zemi Control Panel diagnostics\r\nPanel version: " ZEMI_VERSION_WTEXT L"\r\nDate and time: ";
  EXPECT_EQ(report.rfind(expectedStart, 0), 0u) << report.substr(0, 200);
  SYSTEMTIME today{};
  ::GetLocalTime(&today);
  wchar_t date[16];
  // Formats a four-digit year, two-digit month and day and a trailing space, which must sit right
  // after the fixed prefix.
  std::swprintf(date, 16, L"%04u-%02u-%02u ", today.wYear, today.wMonth, today.wDay);
  EXPECT_EQ(report.find(date), expectedStart.size()) << report.substr(0, 200);
  const std::size_t windows = report.find(L"\r\nWindows: ");
  ASSERT_NE(windows, std::wstring::npos);
  // Takes the Windows line without its leading line break, up to the next break.
  const std::wstring line = report.substr(windows + 2, report.find(L"\r\n", windows + 2) - windows - 2);
  EXPECT_NE(line.find(L"."), std::wstring::npos) << line;
  EXPECT_TRUE(line.ends_with(L", x64") || line.ends_with(L", ARM64")) << line;
  EXPECT_NE(report.find(L"\r\nSimulated driver (-simulate): no\r\n"), std::wstring::npos);
  // The missing device is stated once, followed by a blank line and the driver section.
  EXPECT_NE(report.find(L"\r\nNo device connected.\r\n\r\nDriver\r\n  Driver version: "), std::wstring::npos) << report;
  EXPECT_EQ(report.find(L"failed"), std::wstring::npos) << report;
  EXPECT_EQ(report.find(L"Devices:"), std::wstring::npos) << report;
}

}  // namespace
