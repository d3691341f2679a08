/*
 * Checks the driver-information page against the simulated driver: Open and each Refresh rewrite
 * one static text from the driver's current reading, and a reading that cannot be taken leaves the
 * text as it was.
 */
#include "pages/FormDrvInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/PageFixture.h"

namespace {

class DrvInfoPageTest : public PageFixture {
 protected:
  std::wstring Text() const {
    wchar_t text[256] = {};
    ::GetWindowTextW(::GetDlgItem(page_.Handle(), IDC_DRVINFO_TEXT), text, 256);
    return text;
  }

  FormDrvInfo page_;
};

TEST_F(DrvInfoPageTest, ShowsVersionsAndBuildTypeAsTheDriverReportsThem) {
  Open(page_);
  // The newlines, tabs and the space after the build type are part of the expected format, so the
  // whole text is compared.
  EXPECT_EQ(Text(), L"\nDriver version: \t  3.12.5\nBuild type: \t  release \n\nInterface version: 2.4\n");

  // The new reading must come back as driver 2.1.7, interface 2.0 and build type debug.
  sim_.SetDriverInfo(WAVBUS_DRIVER_INFO{2, 0, 2, 1, 7, kWavbusBuildFlagDebug | 0x100});
  page_.Refresh();
  EXPECT_EQ(Text(), L"\nDriver version: \t  2.1.7\nBuild type: \t  debug \n\nInterface version: 2.0\n");
}

TEST_F(DrvInfoPageTest, KeepsTheLastTextWhileTheDriverIsAway) {
  TheClient().Disconnect();
  Open(page_);
  // With no connection at Open, no reading replaces the dialog template's own text.
  EXPECT_EQ(Text(), L"Static") << "the template's text before the first reading";
  ASSERT_EQ(TheClient().ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  page_.Refresh();
  const std::wstring shown = Text();
  EXPECT_NE(shown, L"Static");
  TheClient().Disconnect();
  page_.Refresh();
  EXPECT_EQ(Text(), shown);
}

}  // namespace
