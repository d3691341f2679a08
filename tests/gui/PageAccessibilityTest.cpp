// The main window's lists have names for a screen reader although no label
// stands before them in their pages.
#include <gtest/gtest.h>

#include "pages/FormDevices.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "support/AccessibleReader.h"
#include "support/PageFixture.h"

namespace {

class PageAccessibility : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    PageFixture::TearDown();
    ::CoUninitialize();
  }
};

TEST_F(PageAccessibility, TheListsAreNamedAfterTheirPages) {
  FormDevices devices;
  FormInChannels in;
  FormOutChannels out;
  Open(devices);
  Open(in);
  Open(out);
  EXPECT_EQ(Reader(::GetDlgItem(devices.Handle(), IDC_DEVICES_LIST)).Name(), L"Devices");
  EXPECT_EQ(Reader(::GetDlgItem(in.Handle(), IDC_CHANNELS_LIST)).Name(), L"ASIO IN Channels");
  EXPECT_EQ(Reader(::GetDlgItem(out.Handle(), IDC_CHANNELS_LIST)).Name(), L"ASIO OUT Channels");
}

}  // namespace
