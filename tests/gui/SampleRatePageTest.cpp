/*
 * Tests the sample-rate page of the settings UI against a simulated driver. SetUp opens one page
 * per test. The tests then pick combo items and click Apply through PageFixture helpers, and check
 * the combo, the Apply button, the DSD note, the recorded message boxes and the requests sent.
 * Changes made through sim_ only show after page_.Refresh(). boxes_ and requests_ build up across
 * actions, so loops clear them before each case.
 */
#include "pages/FormSampleRate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "pages/ShowStatusError.h"
#include "support/PageFixture.h"

namespace {

class SampleRatePageTest : public PageFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, so the simulator and client exist before the page opens.
    PageFixture::SetUp();
    Open(page_);
  }

  HWND Page() const { return page_.Handle(); }
  HWND Combo() const { return ::GetDlgItem(Page(), IDC_SAMPLERATE_COMBO); }
  HWND ApplyButton() const { return ::GetDlgItem(Page(), IDC_SAMPLERATE_APPLY); }
  bool DsdNoteShown() const {
    // Reads the WS_VISIBLE bit of the note itself, so the result does not depend on whether the
    // page is shown.
    return (::GetWindowLongPtrW(::GetDlgItem(Page(), IDC_SAMPLERATE_DSD_NOTE), GWL_STYLE) & WS_VISIBLE) != 0;
  }

  // The item showing text; fails the test when there is none.
  int ItemOf(const std::wstring& text) const {
    const std::vector<std::wstring> items = ComboItems(Combo());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return static_cast<int>(i);
    }
    // Non-fatal, so the test goes on and PickItem gets -1.
    ADD_FAILURE() << "no item for the rate";
    return -1;
  }

  FormSampleRate page_;
};

TEST_F(SampleRatePageTest, ListsTheDriversRatesInItsOrderAndSelectsTheCurrentOne) {
  // The order is the driver's list, each rate given in kHz with three decimals; for example 44100
  // becomes "44.100 kHz".
  EXPECT_EQ(ComboItems(Combo()),
            (std::vector<std::wstring>{L"44.100 kHz", L"48.000 kHz", L"88.200 kHz", L"96.000 kHz", L"176.400 kHz",
                                       L"192.000 kHz", L"2822.400 kHz", L"5644.800 kHz"}));
  // The item data is the rate in Hz; item 6 is the one shown as 2822.400 kHz.
  EXPECT_EQ(::SendMessageW(Combo(), CB_GETITEMDATA, 6, 0), 2822400) << "each item carries its rate";
  EXPECT_EQ(SelectedItem(Combo()), L"48.000 kHz");
  EXPECT_TRUE(::IsWindowEnabled(Combo()));
  EXPECT_TRUE(::IsWindowEnabled(ApplyButton()));
  EXPECT_FALSE(DsdNoteShown());
}

TEST_F(SampleRatePageTest, AppliedRateReachesTheDriverAndRefreshShowsTheDriversRate) {
  const std::uint64_t before = RequestMessages();
  PickItem(Page(), IDC_SAMPLERATE_COMBO, ItemOf(L"96.000 kHz"));
  // Sending is tied to Apply, not to the selection.
  EXPECT_EQ(RequestMessages(), before) << "a selection alone sends nothing";

  Click(Page(), IDC_SAMPLERATE_APPLY);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Settings().currentRate, 96000u);
  EXPECT_EQ(SelectedItem(Combo()), L"96.000 kHz");

  // A change made elsewhere shows with the refresh the frame asks for.
  ASSERT_EQ(sim_.AsioHostSetSampleRate(192000), WAVBUS_STATUS_SUCCESS);
  page_.Refresh();
  EXPECT_EQ(SelectedItem(Combo()), L"192.000 kHz");
  EXPECT_FALSE(DsdNoteShown());

  ASSERT_EQ(sim_.AsioHostSetSampleRate(5644800), WAVBUS_STATUS_SUCCESS);
  page_.Refresh();
  EXPECT_EQ(SelectedItem(Combo()), L"5644.800 kHz");
  EXPECT_TRUE(DsdNoteShown()) << "an ASIO host chose a DSD rate";
}

TEST_F(SampleRatePageTest, DsdRateFromTheListIsRefusedWithANoticeAndNothingIsSent) {
  for (const wchar_t* dsd : {L"2822.400 kHz", L"5644.800 kHz"}) {
    // Cleared on each pass, so the size check counts only this rate's box.
    boxes_.clear();
    const std::uint64_t before = RequestMessages();
    PickItem(Page(), IDC_SAMPLERATE_COMBO, ItemOf(dsd));
    Click(Page(), IDC_SAMPLERATE_APPLY);

    ASSERT_EQ(boxes_.size(), 1u);
    // Compared character by character, so any change to the message string fails this test.
    EXPECT_EQ(boxes_[0].text,
              L"Changing to this the sample rate prohibited.\n"
              L"It sample rate can be installed only from ASIO host for DSD mode.");
    EXPECT_EQ(boxes_[0].caption, ApplicationTitle());
    EXPECT_EQ(boxes_[0].owner, Page());
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(RequestMessages(), before);
    // The driver still holds the simulator's starting 48 kHz.
    EXPECT_EQ(Settings().currentRate, 48000u);
    EXPECT_EQ(SelectedItem(Combo()), L"48.000 kHz") << "the refresh shows the driver's rate again";
  }
}

TEST_F(SampleRatePageTest, RefusedChangeShowsTheErrorBoxAndTheDriversRate) {
  struct Case {
    WavbusStatus status;
    const wchar_t* text;
  };
  // Each status gives the same first line with the status name in it; every status here except
  // INVALID_SAMPLE_RATE adds a second line.
  const Case cases[] = {
      {WAVBUS_STATUS_INVALID_SAMPLE_RATE,
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_INVALID_SAMPLE_RATE)."},
      {WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE,
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE).\n"
       L"The device is not connected to a USB high-speed port."},
      {WAVBUS_STATUS_NO_DEVICES,
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_NO_DEVICES).\nThere are no devices connected."},
      {WAVBUS_STATUS_NO_STREAMING_DEVICE,
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_NO_STREAMING_DEVICE).\n"
       L"There is no device selected for streaming."},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    requests_.clear();
    // The simulated driver answers the next request with this status.
    AnswerRequestsWith(c.status);
    PickItem(Page(), IDC_SAMPLERATE_COMBO, ItemOf(L"88.200 kHz"));
    Click(Page(), IDC_SAMPLERATE_APPLY);

    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, 1001u);
    // Exactly one request, with the chosen rate in Hz as its only word.
    EXPECT_EQ(requests_[0].words, (std::vector<std::uint32_t>{88200}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_EQ(boxes_[0].owner, Page());
    // After the refusal the combo shows the driver's rate again.
    EXPECT_EQ(SelectedItem(Combo()), L"48.000 kHz");
  }
}

TEST_F(SampleRatePageTest, ListHoldsWhatTheRecordHolds) {
  const std::uint32_t rates[] = {44100, 96000};
  ASSERT_TRUE(sim_.SetSupportedRates(rates, 2));
  page_.Refresh();
  EXPECT_EQ(ComboItems(Combo()), (std::vector<std::wstring>{L"44.100 kHz", L"96.000 kHz"}));
  // The current rate is not in the new list, so nothing is selected.
  EXPECT_EQ(::SendMessageW(Combo(), CB_GETCURSEL, 0, 0), CB_ERR) << "48 kHz is no longer offered";

  // A count beyond the record's room lists the twelve it has room for.
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_SAMPLE_RATES, 4000);
  page_.Refresh();
  EXPECT_EQ(ComboItems(Combo()).size(), 12u);
  // Past the two rates the simulator holds, the remaining entries are zero and show as 0.000 kHz.
  EXPECT_EQ(ComboItems(Combo())[11], L"0.000 kHz");
}

TEST_F(SampleRatePageTest, ClosedDriverOrFailedReadDisablesThePageAndSendsNothing) {
  sim_.FailControl(IOCTL_WAVBUS_GET_SAMPLE_RATES, WAVBUS_STATUS_FAILED);
  page_.Refresh();
  // A failed read empties the list and disables both controls.
  EXPECT_EQ(::SendMessageW(Combo(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(::IsWindowEnabled(Combo()));
  EXPECT_FALSE(::IsWindowEnabled(ApplyButton()));
  page_.Refresh();
  // The failure applies to a single read only.
  EXPECT_TRUE(::IsWindowEnabled(Combo())) << "the next read succeeds";

  // A DSD rate is set first, so the note is shown before the driver goes away.
  ASSERT_EQ(sim_.AsioHostSetSampleRate(2822400), WAVBUS_STATUS_SUCCESS);
  page_.Refresh();
  ASSERT_TRUE(DsdNoteShown());
  PickItem(Page(), IDC_SAMPLERATE_COMBO, ItemOf(L"96.000 kHz"));
  TheClient().Disconnect();
  const std::uint64_t before = Controls();
  Click(Page(), IDC_SAMPLERATE_APPLY);
  page_.Refresh();
  // With the client disconnected, neither Apply nor Refresh sends a control request.
  EXPECT_EQ(Controls(), before);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(::SendMessageW(Combo(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(::IsWindowEnabled(Combo()));
  EXPECT_FALSE(::IsWindowEnabled(ApplyButton()));
  EXPECT_TRUE(DsdNoteShown()) << "the note keeps its state while the driver is away";
}

}  // namespace
