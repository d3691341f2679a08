// The diagnostics report of a whole panel started with -simulate, copied
// through its Help menu command as a user would: it says that the driver is
// the simulated one and has the system's lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/ClipboardText.h"
#include "support/PanelFixture.h"

namespace {

constexpr WPARAM kCopyDiagnosticsCommand = 32776;  // ID_HELP_COPY_DIAGNOSTICS

class DiagnosticsReportTest : public PanelFixture {};

TEST_F(DiagnosticsReportTest, APanelUnderSimulateSaysSoInItsReport) {
  const HWND window = StartPanel(L"-simulate -hide");
  ASSERT_NE(window, nullptr);
  if (::OpenClipboard(nullptr) != FALSE) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
  // The simulated devices arrive after the window: wait for them in the
  // report itself.
  std::wstring report;
  EXPECT_TRUE(WaitUntil(
      [&] {
        ::SendMessageW(window, WM_COMMAND, kCopyDiagnosticsCommand, 0);
        report = ClipboardText();
        return report.find(L"\r\nDevices: 2\r\n") != std::wstring::npos;
      },
      10000))
      << std::string(report.begin(), report.end());
  EXPECT_NE(report.find(L"\r\nSimulated driver (-simulate): yes\r\n"), std::wstring::npos);
  EXPECT_NE(report.find(L"\r\nDate and time: "), std::wstring::npos);
  EXPECT_NE(report.find(L"\r\nWindows: "), std::wstring::npos);
  EXPECT_NE(report.find(L"\r\n    USB vendor and product id: 0x"), std::wstring::npos);
  EXPECT_NE(report.find(L"\r\nASIO channels\r\n  Inputs: "), std::wstring::npos);
}

}  // namespace
