/*
 * Tests the devices page, which lists each device's name, serial and a mark for the streaming
 * device. It offers two radio buttons for single-device or all-device streaming, plus a Select
 * button that is enabled only while a row is selected. Each click sends the driver one request
 * carrying the mode word and two device id words, and then refreshes from the driver. A refused
 * request shows an error box owned by the page. With the client closed, a click only refreshes.
 * The page fixture supplies the simulated driver, the recorded requests and message boxes, and the
 * demo's two devices.
 */
#include "pages/FormDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "pages/ListColumnWidths.h"
#include "support/PageFixture.h"

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

class DevicesPageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Open(page_);
  }

  HWND Page() const { return page_.Handle(); }
  HWND List() const { return ::GetDlgItem(Page(), IDC_DEVICES_LIST); }
  HWND SelectButton() const { return ::GetDlgItem(Page(), IDC_DEVICES_SELECT); }
  // BM_GETCHECK reads the button's own state, not anything the page keeps.
  bool Checked(int id) const { return ::SendMessageW(::GetDlgItem(Page(), id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  // A click of the user on a radio button: it checks the button and tells
  // the page.
  void ClickRadio(int id) {
    ::SendMessageW(::GetDlgItem(Page(), id), BM_CLICK, 0, 0);
    PumpUntilIdle();
  }

  // True when the client has a device-list notification queued, the one on
  // which the frame reads the list again.
  bool DeviceListNotified() {
    bool found = false;
    WAVBUS_MESSAGE message;
    // The loop always drains the whole queue, even after a match, so the next call sees only
    // notifications queued after this one.
    while (TheClient().ReadNotification(&message) == WAVBUS_STATUS_SUCCESS) {
      found = found || message.code == kWavbusNotifyDeviceListChanged;
    }
    return found;
  }

  FormDevices page_;
};

TEST_F(DevicesPageTest, ListsTheDevicesAndTheSelectButtonFollowsTheSelection) {
  // The third column holds "X" for the streaming device. In the demo the first device is selected.
  EXPECT_EQ(ListRows(List(), 3), (Rows{{L"Zemi", L"ZM10001", L"X"}, {L"Zemi", L"ZM10002", L""}}));
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_SINGLE));
  EXPECT_FALSE(Checked(IDC_DEVICES_MODE_ALL));
  EXPECT_FALSE(::IsWindowEnabled(SelectButton()));
  SelectRow(List(), 1);
  EXPECT_TRUE(::IsWindowEnabled(SelectButton()));
  SelectRow(List(), -1);
  EXPECT_FALSE(::IsWindowEnabled(SelectButton()));
  const DWORD extended = static_cast<DWORD>(::SendMessageW(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
            static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
}

TEST_F(DevicesPageTest, SelectedDeviceStreamsAndShowsItsMarkAfterTheRefresh) {
  const std::uint64_t before = RequestMessages();
  SelectRow(List(), 1);
  EXPECT_EQ(RequestMessages(), before) << "marking a row sends nothing";
  DeviceListNotified();  // drops what the demo queued
  Click(Page(), IDC_DEVICES_SELECT);
  EXPECT_TRUE(boxes_.empty());
  const SimSettings settings = Settings();
  EXPECT_EQ(settings.streamingMode, kWavbusStreamingModeSingle);
  EXPECT_EQ(settings.streamingDevice.low, demo_.second.low);
  EXPECT_EQ(settings.streamingDevice.high, demo_.second.high);

  // What the frame does on the driver's notification.
  EXPECT_TRUE(DeviceListNotified());
  // The client's list is read again before the page refreshes, because the rows come from that
  // list.
  UpdateDevices();
  page_.Refresh();
  EXPECT_EQ(ListRows(List(), 3), (Rows{{L"Zemi", L"ZM10001", L""}, {L"Zemi", L"ZM10002", L"X"}}));
}

TEST_F(DevicesPageTest, SelectSendsModeZeroWithTheIdOfTheMarkedRowsDevice) {
  // With the first device gone from the client's list, the second still
  // sits in row 0 and names its own device.
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  UpdateDevices();
  page_.Refresh();
  ASSERT_EQ(RowCount(List()), 1);
  AnswerRequestsWith(WAVBUS_STATUS_SUCCESS);
  SelectRow(List(), 0);
  Click(Page(), IDC_DEVICES_SELECT);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].code, 1003u);
  // Mode 0 is sent with the low and high id words of the device in the marked row, here the second
  // device sitting in row 0.
  EXPECT_EQ(requests_[0].words, (std::vector<std::uint32_t>{0, demo_.second.low, demo_.second.high}));
}

TEST_F(DevicesPageTest, RadioButtonsSendTheModeWithAnIdOfZeros) {
  AnswerRequestsWith(WAVBUS_STATUS_SUCCESS);
  ClickRadio(IDC_DEVICES_MODE_ALL);
  ClickRadio(IDC_DEVICES_MODE_ALL);
  ClickRadio(IDC_DEVICES_MODE_SINGLE);
  // Clicking the already checked All button sends its request again; there is no dedup.
  ASSERT_EQ(requests_.size(), 3u) << "a click on the checked button sends again";
  EXPECT_EQ(requests_[0].code, 1003u);
  EXPECT_EQ(requests_[0].words, (std::vector<std::uint32_t>{1, 0, 0}));
  EXPECT_EQ(requests_[1].words, (std::vector<std::uint32_t>{1, 0, 0}));
  EXPECT_EQ(requests_[2].words, (std::vector<std::uint32_t>{0, 0, 0}));

  // The driver's own answer: every device streams, and the page shows it.
  sim_.SetRequestHandler(nullptr);
  ClickRadio(IDC_DEVICES_MODE_ALL);
  EXPECT_EQ(Settings().streamingMode, kWavbusStreamingModeAll);
  UpdateDevices();
  page_.Refresh();
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_ALL));
  EXPECT_FALSE(Checked(IDC_DEVICES_MODE_SINGLE));
  EXPECT_EQ(ListRows(List(), 3), (Rows{{L"Zemi", L"ZM10001", L"X"}, {L"Zemi", L"ZM10002", L"X"}}));

  // Without an answer about the mode the page reads single-device mode.
  TheClient().Disconnect();
  page_.Refresh();
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_SINGLE));
  EXPECT_EQ(RowCount(List()), 2) << "the rows come from the client's list";
}

TEST_F(DevicesPageTest, RefusedSelectionShowsItsBoxAndTheDriversChoice) {
  AnswerRequestsWith(WAVBUS_STATUS_NO_STREAMING_DEVICE);
  ClickRadio(IDC_DEVICES_MODE_ALL);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            L"Selecting the streaming device failed. (Status=WAVBUS_STATUS_NO_STREAMING_DEVICE).\n"
            L"There is no device selected for streaming.");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(boxes_[0].owner, Page());
  // After the refusal the page refreshes, and the driver still reports single-device mode.
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_SINGLE)) << "the refresh shows the driver's mode again";

  boxes_.clear();
  SelectRow(List(), 1);
  Click(Page(), IDC_DEVICES_SELECT);
  ASSERT_EQ(boxes_.size(), 1u);
  // The refused selection leaves the first device marked.
  EXPECT_EQ(ListRows(List(), 3)[0][2], L"X");
}

TEST_F(DevicesPageTest, WithoutDevicesTheListIsEmptyAndTheModeFollowsTheDriver) {
  ClickRadio(IDC_DEVICES_MODE_ALL);
  ASSERT_EQ(Settings().streamingMode, kWavbusStreamingModeAll);
  SelectRow(List(), 0);
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
  UpdateDevices();
  ASSERT_EQ(TheClient().DeviceCount(), 0u);
  page_.Refresh();
  EXPECT_EQ(RowCount(List()), 0);
  EXPECT_FALSE(::IsWindowEnabled(SelectButton()));
  // The mode comes from the driver, not from the rows, so All stays checked with no devices.
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_ALL));

  sim_.SetStreamingModeOverride(kWavbusStreamingModeSingle);
  page_.Refresh();
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_SINGLE));
  EXPECT_FALSE(Checked(IDC_DEVICES_MODE_ALL));
  EXPECT_FALSE(::IsWindowEnabled(SelectButton()));
}

// A mode the page does not know leaves the radio buttons as they were, be
// that the driver's last mode or the user's last click.
TEST_F(DevicesPageTest, UnknownModeKeepsTheLastRadioButton) {
  struct Case {
    std::uint32_t knownMode;
    std::uint32_t unknownMode;
  };
  // Only 0 and 1 map to a button. 2 and 0xFFFFFFFE are outside that set, so they must leave the
  // last checked button alone.
  const Case cases[] = {{0, 2}, {1, 2}, {1, 0xFFFFFFFEu}};
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << test.knownMode << " then " << test.unknownMode);
    const int kept = test.knownMode == 1 ? IDC_DEVICES_MODE_ALL : IDC_DEVICES_MODE_SINGLE;
    const int other = test.knownMode == 1 ? IDC_DEVICES_MODE_SINGLE : IDC_DEVICES_MODE_ALL;
    sim_.SetStreamingModeOverride(test.knownMode);
    page_.Refresh();
    ASSERT_TRUE(Checked(kept));
    sim_.SetStreamingModeOverride(test.unknownMode);
    page_.Refresh();
    EXPECT_TRUE(Checked(kept));
    EXPECT_FALSE(Checked(other));
  }

  // The driver now keeps reporting the unknown mode 3. The refresh after each click therefore
  // keeps the clicked button.
  sim_.SetStreamingModeOverride(3);
  AnswerRequestsWith(WAVBUS_STATUS_SUCCESS);
  ClickRadio(IDC_DEVICES_MODE_SINGLE);
  ClickRadio(IDC_DEVICES_MODE_ALL);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_ALL)) << "the click is the last value";
  page_.Refresh();
  EXPECT_TRUE(Checked(IDC_DEVICES_MODE_ALL));
  EXPECT_FALSE(Checked(IDC_DEVICES_MODE_SINGLE));
}

// With the client closed the buttons send nothing and show no box; the page
// refreshes, which drops the row selection and reads single-device mode.
TEST_F(DevicesPageTest, ClicksWithTheClientClosedOnlyRefresh) {
  for (int id : {IDC_DEVICES_SELECT, IDC_DEVICES_MODE_SINGLE, IDC_DEVICES_MODE_ALL}) {
    SCOPED_TRACE(id);
    // Each round reconnects, because the previous round ended with the client closed.
    ASSERT_EQ(TheClient().ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    ClickRadio(IDC_DEVICES_MODE_ALL);
    ASSERT_TRUE(Checked(IDC_DEVICES_MODE_ALL));
    SelectRow(List(), 1);
    ASSERT_TRUE(::IsWindowEnabled(SelectButton()));
    TheClient().Disconnect();
    // Both counters are read after disconnecting, so any control or request sent by the click
    // would show as a change.
    const std::uint64_t controls = Controls();
    const std::uint64_t requests = RequestMessages();

    if (id == IDC_DEVICES_SELECT) {
      Click(Page(), id);
    } else {
      ClickRadio(id);
    }
    EXPECT_EQ(Controls(), controls);
    EXPECT_EQ(RequestMessages(), requests);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(RowCount(List()), 2);
    EXPECT_FALSE(::IsWindowEnabled(SelectButton()));
    EXPECT_TRUE(Checked(IDC_DEVICES_MODE_SINGLE));
    EXPECT_FALSE(Checked(IDC_DEVICES_MODE_ALL));
  }
}

TEST_F(DevicesPageTest, SerialWithoutTerminatorEndsAtTheEndOfItsField) {
  // The simulator drops the serial's terminator. The text then runs to the end of its field,
  // kWavbusSerialChars characters, and still begins with the real serial.
  sim_.UnterminatedText(IOCTL_WAVBUS_ENUMERATE_DEVICES);
  UpdateDevices();
  page_.Refresh();
  ASSERT_EQ(RowCount(List()), 2);
  const std::wstring serial = Cell(List(), 1, 1);
  EXPECT_EQ(serial.size(), kWavbusSerialChars);
  EXPECT_EQ(serial.rfind(L"ZM10002", 0), 0u);
}

TEST_F(DevicesPageTest, ColumnsStartAtFixedWidthsAndThenFollowTheList) {
  FormDevices fresh;
  ASSERT_NE(fresh.CreatePage(parent_.Get()), nullptr);
  const HWND list = ::GetDlgItem(fresh.GetPageWindow(), IDC_DEVICES_LIST);
  // A page that was never resized keeps its starting widths of 40, 40 and 30.
  EXPECT_EQ(ColumnWidth(list, 0), 40);
  EXPECT_EQ(ColumnWidth(list, 1), 40);
  EXPECT_EQ(ColumnWidth(list, 2), 30);

  // For each page width, the expected widths come from DeviceListColumnWidths applied to the
  // list's client width after the resize has settled.
  for (int width : {480, 731}) {
    ::SetWindowPos(Page(), nullptr, 0, 0, width, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    PumpUntilIdle();
    const auto expected = DeviceListColumnWidths(ClientWidth(List()));
    ASSERT_TRUE(expected.has_value());
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(ColumnWidth(List(), column), (*expected)[static_cast<std::size_t>(column)]);
    }
  }
}

}  // namespace
