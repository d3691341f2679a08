/*
 * Tests the buffer settings page against the simulated driver: the step names each combo box
 * offers, which one it selects for the driver's current steps, the two latency texts, what Apply
 * sends and the boxes a failure shows. SetUp opens the fixture's page, so each test starts from
 * the driver's steps 2 and 1. RequestMessages counts what goes to the driver. After
 * AnswerRequestsWith, Apply's request is kept in requests_ with its code and words and is answered
 * with the given status. The page counts as disabled only when all five of its controls are.
 */
#include "pages/FormBufferSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "pages/LatencyText.h"
#include "support/PageFixture.h"

namespace {

// The five controls EnabledControls counts, so a count of 5 or 0 tells whether the whole page is
// enabled or disabled.
constexpr int kControls[] = {IDC_BUFFER_USB_COMBO, IDC_BUFFER_USB_LATENCY, IDC_BUFFER_ASIO_COMBO,
                             IDC_BUFFER_ASIO_LATENCY, IDC_BUFFER_APPLY};

class BufferSettingsPageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Open(page_);
  }

  HWND Page() const { return page_.Handle(); }
  HWND Control(int id) const { return ::GetDlgItem(Page(), id); }
  // Text longer than 127 characters is cut, so each comparison assumes a shorter text.
  std::wstring Text(int id) const {
    wchar_t text[128] = {};
    ::GetWindowTextW(Control(id), text, 128);
    return text;
  }
  int EnabledControls() const {
    int enabled = 0;
    for (int id : kControls) enabled += ::IsWindowEnabled(Control(id)) ? 1 : 0;
    return enabled;
  }

  FormBufferSettings page_;
};

// A step is an index into its combo box's list: driver step 2 selects the third USB name, "Small",
// and ASIO step 1 selects the second ASIO name, also "Small".
TEST_F(BufferSettingsPageTest, ShowsTheStepsTheDriverUsesWithTheirLatencies) {
  EXPECT_EQ(ComboItems(Control(IDC_BUFFER_USB_COMBO)),
            (std::vector<std::wstring>{L"Minimum", L"ExtraSmall", L"Small", L"Large", L"ExtraLarge", L"Safe"}));
  EXPECT_EQ(ComboItems(Control(IDC_BUFFER_ASIO_COMBO)),
            (std::vector<std::wstring>{L"Minimum", L"Small", L"Large", L"Maximum"}));
  const WAVBUS_BUFFER_SIZES sizes = Settings().BufferSizes();
  ASSERT_EQ(sizes.driverBufferStep, 2u);
  ASSERT_EQ(sizes.asioBufferStep, 1u);
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), L"Small") << "not \"ExtraSmall\"";
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_ASIO_COMBO)), L"Small");
  EXPECT_EQ(Text(IDC_BUFFER_USB_LATENCY), UsbLatencyText(sizes.driverLatencyUs));
  EXPECT_EQ(Text(IDC_BUFFER_ASIO_LATENCY), AsioLatencyText(sizes.asioLatencyUs, sizes.asioBufferSamples));
  // The ASIO latency text breaks its line after the milliseconds, so a second line follows it.
  EXPECT_NE(Text(IDC_BUFFER_ASIO_LATENCY).find(L" millisecs\n"), std::wstring::npos);
  EXPECT_EQ(EnabledControls(), 5);
}

TEST_F(BufferSettingsPageTest, ApplySendsBothStepsAndTheThirdWordAsRead) {
  // A third word the page could not make up.
  ASSERT_EQ(TheClient().SetBufferSizes(2, 1, 0xA5C30017u), WAVBUS_STATUS_SUCCESS);
  page_.Refresh();
  // Requests are counted from here, so picking items in both combo boxes must leave the count
  // unchanged until Apply.
  const std::uint64_t before = RequestMessages();
  PickItem(Page(), IDC_BUFFER_USB_COMBO, 4);
  PickItem(Page(), IDC_BUFFER_ASIO_COMBO, 3);
  EXPECT_EQ(RequestMessages(), before) << "a selection alone sends nothing";

  Click(Page(), IDC_BUFFER_APPLY);
  EXPECT_TRUE(boxes_.empty());
  // The picked indexes 4 and 3 become the driver's steps, and the third word goes back exactly as
  // it was read.
  const SimSettings settings = Settings();
  EXPECT_EQ(settings.driverBufferStep, 4u);
  EXPECT_EQ(settings.asioBufferStep, 3u);
  EXPECT_EQ(settings.thirdSetting, 0xA5C30017u);
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), L"ExtraLarge");
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_ASIO_COMBO)), L"Maximum");
  EXPECT_EQ(Text(IDC_BUFFER_USB_LATENCY), UsbLatencyText(settings.BufferSizes().driverLatencyUs))
      << "the latencies follow the new steps";

  // ASIO is still at index 3 from the earlier Apply, so picking USB index 0 sends the words 0, 3
  // and the third word.
  AnswerRequestsWith(WAVBUS_STATUS_SUCCESS);
  PickItem(Page(), IDC_BUFFER_USB_COMBO, 0);
  Click(Page(), IDC_BUFFER_APPLY);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].code, 1002u);
  EXPECT_EQ(requests_[0].words, (std::vector<std::uint32_t>{0, 3, 0xA5C30017u}));
}

TEST_F(BufferSettingsPageTest, FailuresShowTheirBoxes) {
  // The failed read is the one Apply needs for the third word, so nothing is sent. The refresh
  // after the box reads again and succeeds, and all five controls end up enabled.
  sim_.FailControl(IOCTL_WAVBUS_GET_BUFFER_SIZES, WAVBUS_STATUS_NO_DEVICES);
  const std::uint64_t before = RequestMessages();
  Click(Page(), IDC_BUFFER_APPLY);
  EXPECT_EQ(RequestMessages(), before) << "without the third word nothing is sent";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            L"Get the buffer sizes failed. (Status=WAVBUS_STATUS_NO_DEVICES).\nThere are no devices connected.");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(EnabledControls(), 5) << "refreshed after the box";

  boxes_.clear();
  // The driver refuses the new step. The refresh that follows shows the step it kept, 2, as
  // "Small" rather than the picked "Safe".
  AnswerRequestsWith(WAVBUS_STATUS_INVALID_BUFFER_SIZE);
  PickItem(Page(), IDC_BUFFER_USB_COMBO, 5);
  Click(Page(), IDC_BUFFER_APPLY);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, L"Changing the buffer sizes failed. (Status=WAVBUS_STATUS_INVALID_BUFFER_SIZE).");
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), L"Small") << "the refresh shows what the driver kept";
}

// Steps 7 and 9 have no name ("unknown"): a combo box keeps its selection
// while the other follows, and the latencies follow the record either way.
TEST_F(BufferSettingsPageTest, UnknownStepKeepsThePreviousSelection) {
  struct Case {
    std::uint32_t usbStep;
    std::uint32_t asioStep;
    const wchar_t* usbShown;
    const wchar_t* asioShown;
  };
  // With the steps recorded as 4 and 3, a known step shows its own name (4 is "ExtraLarge", 3 is
  // "Maximum"), while 7 or 9 leaves "Small" from the refresh before.
  const Case cases[] = {
      {7, kSimNoOverride, L"Small", L"Maximum"},
      {kSimNoOverride, 9, L"ExtraLarge", L"Small"},
      {7, 9, L"Small", L"Small"},
  };
  const std::uint32_t third = Settings().thirdSetting;
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.usbStep << "/" << test.asioStep);
    // Each round clears the override and restores steps 2 and 1, so both combo boxes show "Small"
    // before the unknown step is reported.
    sim_.SetBufferStepsOverride(kSimNoOverride, kSimNoOverride);
    ASSERT_EQ(TheClient().SetBufferSizes(2, 1, third), WAVBUS_STATUS_SUCCESS);
    page_.Refresh();
    ASSERT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), L"Small");
    ASSERT_EQ(SelectedItem(Control(IDC_BUFFER_ASIO_COMBO)), L"Small");
    const std::wstring usbLatency = Text(IDC_BUFFER_USB_LATENCY);
    const std::wstring asioLatency = Text(IDC_BUFFER_ASIO_LATENCY);

    // Other real steps, so that the latencies change with the record.
    ASSERT_EQ(TheClient().SetBufferSizes(4, 3, third), WAVBUS_STATUS_SUCCESS);
    // The override changes only the reported steps. The latencies follow the recorded 4 and 3, so
    // they must differ from those read at 2 and 1.
    sim_.SetBufferStepsOverride(test.usbStep, test.asioStep);
    page_.Refresh();
    EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), test.usbShown);
    EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_ASIO_COMBO)), test.asioShown);
    const WAVBUS_BUFFER_SIZES sizes = Settings().BufferSizes();
    EXPECT_EQ(Text(IDC_BUFFER_USB_LATENCY), UsbLatencyText(sizes.driverLatencyUs));
    EXPECT_EQ(Text(IDC_BUFFER_ASIO_LATENCY), AsioLatencyText(sizes.asioLatencyUs, sizes.asioBufferSamples));
    EXPECT_NE(Text(IDC_BUFFER_USB_LATENCY), usbLatency);
    EXPECT_NE(Text(IDC_BUFFER_ASIO_LATENCY), asioLatency);
    EXPECT_EQ(EnabledControls(), 5);
  }
}

// A page first shown with an unknown step has nothing selected in that combo
// box, and Apply sends kNoBufferStep for it; the driver refuses that.
TEST_F(BufferSettingsPageTest, NoSelectionSendsAllOnesInItsWord) {
  struct Case {
    std::uint32_t usbStep;
    std::uint32_t asioStep;
    int emptyCombo;
    std::vector<std::uint32_t> sent;
  };
  const std::uint32_t third = Settings().thirdSetting;
  // The combo box with nothing selected sends all ones in its word, and the other word carries the
  // step the page read.
  const Case cases[] = {
      {7, kSimNoOverride, IDC_BUFFER_USB_COMBO, {0xFFFFFFFFu, 1, third}},
      {kSimNoOverride, 9, IDC_BUFFER_ASIO_COMBO, {2, 0xFFFFFFFFu, third}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.usbStep << "/" << test.asioStep);
    // Drops any request handler left from the last round, so the first Apply reaches the
    // simulator, which refuses it and keeps steps 2 and 1.
    sim_.SetRequestHandler(nullptr);
    sim_.SetBufferStepsOverride(test.usbStep, test.asioStep);
    boxes_.clear();
    requests_.clear();
    // A page made after the override is set, because the fixture's page already has a selection to
    // keep.
    FormBufferSettings fresh;
    Open(fresh);
    const HWND page = fresh.Handle();
    ASSERT_EQ(SelectedItem(::GetDlgItem(page, test.emptyCombo)), L"");
    EXPECT_EQ(::SendMessageW(::GetDlgItem(page, test.emptyCombo), CB_GETCURSEL, 0, 0), CB_ERR);

    Click(page, IDC_BUFFER_APPLY);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"Changing the buffer sizes failed. (Status=WAVBUS_STATUS_INVALID_PARAMETER).");
    EXPECT_EQ(boxes_[0].owner, page);
    EXPECT_EQ(Settings().driverBufferStep, 2u);
    EXPECT_EQ(Settings().asioBufferStep, 1u);

    AnswerRequestsWith(WAVBUS_STATUS_SUCCESS);
    Click(page, IDC_BUFFER_APPLY);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, 1002u);
    EXPECT_EQ(requests_[0].words, test.sent);
  }
}

TEST_F(BufferSettingsPageTest, ClosedDriverOrFailedReadDisablesAllFiveAndKeepsTheirContents) {
  const std::wstring latency = Text(IDC_BUFFER_USB_LATENCY);
  // The failure hits a single read: the first Refresh disables all five controls, and the next one
  // enables them again.
  sim_.FailControl(IOCTL_WAVBUS_GET_BUFFER_SIZES, WAVBUS_STATUS_FAILED);
  page_.Refresh();
  EXPECT_EQ(EnabledControls(), 0);
  page_.Refresh();
  EXPECT_EQ(EnabledControls(), 5);

  TheClient().Disconnect();
  // With the driver closed, Apply sends no control and shows no box, and the disabled controls
  // still show the last latency and selection.
  const std::uint64_t before = Controls();
  page_.Refresh();
  Click(Page(), IDC_BUFFER_APPLY);
  EXPECT_EQ(Controls(), before);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(EnabledControls(), 0);
  EXPECT_EQ(Text(IDC_BUFFER_USB_LATENCY), latency);
  EXPECT_EQ(SelectedItem(Control(IDC_BUFFER_USB_COMBO)), L"Small");
}

}  // namespace
