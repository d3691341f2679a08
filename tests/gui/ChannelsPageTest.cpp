/*
 * Tests the in and out channel pages from one table, so each test runs on a fresh page of each
 * direction. A page lists one row per channel, holding a device name and a channel name, which it
 * builds from the driver's channel list, the channel information and the client's device list. By
 * default only the first device's channels show. In all-devices mode the second device's rows
 * follow the first's.
 */
#include "pages/FormChannels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "support/PageFixture.h"

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

// listCode is the control code of that direction's channel list, used to fail that read or to
// change its record count.
struct Direction {
  const char* name;
  std::unique_ptr<FormChannels> (*make)();
  std::uint32_t listCode;
  Rows oneDevice;  // the rows of the first device alone
  Rows bothDevices;
};

// Every device has four channels in each direction, so the rows for both devices are the first
// device's four followed by the same four for "Zemi 2".
const Direction kDirections[] = {
    {"In", [] { return std::unique_ptr<FormChannels>(new FormInChannels); }, IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS,
     Rows{{L"Zemi 1", L"Analog In 1"},
          {L"Zemi 1", L"Analog In 2"},
          {L"Zemi 1", L"SPDIF In 1"},
          {L"Zemi 1", L"SPDIF In 2"}},
     Rows{{L"Zemi 1", L"Analog In 1"},
          {L"Zemi 1", L"Analog In 2"},
          {L"Zemi 1", L"SPDIF In 1"},
          {L"Zemi 1", L"SPDIF In 2"},
          {L"Zemi 2", L"Analog In 1"},
          {L"Zemi 2", L"Analog In 2"},
          {L"Zemi 2", L"SPDIF In 1"},
          {L"Zemi 2", L"SPDIF In 2"}}},
    {"Out", [] { return std::unique_ptr<FormChannels>(new FormOutChannels); }, IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS,
     Rows{{L"Zemi 1", L"Analog Out 1"},
          {L"Zemi 1", L"Analog Out 2"},
          {L"Zemi 1", L"Analog Out 3"},
          {L"Zemi 1", L"Analog Out 4"}},
     Rows{{L"Zemi 1", L"Analog Out 1"},
          {L"Zemi 1", L"Analog Out 2"},
          {L"Zemi 1", L"Analog Out 3"},
          {L"Zemi 1", L"Analog Out 4"},
          {L"Zemi 2", L"Analog Out 1"},
          {L"Zemi 2", L"Analog Out 2"},
          {L"Zemi 2", L"Analog Out 3"},
          {L"Zemi 2", L"Analog Out 4"}}},
};

// Each test runs on both pages, made afresh for each.
class ChannelsPageTest : public PageFixture {
 protected:
  // The caller owns the page, and the page stays open until the caller releases it.
  std::unique_ptr<FormChannels> OpenPage(const Direction& direction) {
    std::unique_ptr<FormChannels> page = direction.make();
    Open(*page);
    return page;
  }

  static HWND List(const FormChannels& page) { return ::GetDlgItem(page.Handle(), IDC_CHANNELS_LIST); }
};

TEST_F(ChannelsPageTest, ListsTheChannelsOfEveryStreamingDeviceInTheDriversOrder) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    EXPECT_EQ(ListRows(List(*OpenPage(direction)), 2), direction.oneDevice);
  }
  ASSERT_EQ(TheClient().SetStreamingDevice(kWavbusStreamingModeAll, 0, 0), WAVBUS_STATUS_SUCCESS);
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    EXPECT_EQ(ListRows(List(*page), 2), direction.bothDevices);
    page->Refresh();
    EXPECT_EQ(ListRows(List(*page), 2), direction.bothDevices) << "a refresh starts from an empty list";
  }
}

TEST_F(ChannelsPageTest, LeavesOutChannelsWithoutInformationOrKnownDevice) {
  ASSERT_EQ(TheClient().SetStreamingDevice(kWavbusStreamingModeAll, 0, 0), WAVBUS_STATUS_SUCCESS);
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    // The failure hits a single channel information read, so only the first row goes missing and
    // the other seven keep their names.
    sim_.FailControl(IOCTL_WAVBUS_GET_CHANNEL_INFO, WAVBUS_STATUS_FAILED);
    page->Refresh();
    Rows expected(direction.bothDevices.begin() + 1, direction.bothDevices.end());
    EXPECT_EQ(ListRows(List(*page), 2), expected) << "later rows keep their own device and name";
  }

  // A device the client has not heard of yet: its channels wait for the
  // next device-list update.
  SimDeviceDescription third;
  third.serial = u"ZM10003";
  third.name = u"Zemi 3";
  third.flags = kWavbusDeviceFlagHighSpeed;
  // A plugged device gets an id with a nonzero low part; the page must not list its channels
  // before the client updates its devices.
  ASSERT_NE(sim_.PlugDevice(third).low, 0u);
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    EXPECT_EQ(ListRows(List(*page), 2), direction.bothDevices);
  }
  UpdateDevices();
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    // A count beyond the record's room: the entries past the real ones name
    // no channel.
    sim_.SetRecordCount(direction.listCode, 1000);
    // Even with a count of 1000, only the real entries make rows: four for each of the three
    // devices, with Zemi 3's last.
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    ASSERT_EQ(RowCount(List(*page)), 12);
    EXPECT_EQ(Cell(List(*page), 11, 0), L"Zemi 3");
  }
}

TEST_F(ChannelsPageTest, NamesWithoutTerminatorEndAtTheEndOfTheirField) {
  // Device names arrive without a terminator in the device list, and channel names without one in
  // every channel information read. Each name then fills its whole field, starting with the real
  // name.
  sim_.UnterminatedText(IOCTL_WAVBUS_ENUMERATE_DEVICES);
  UpdateDevices();
  sim_.UnterminatedText(IOCTL_WAVBUS_GET_CHANNEL_INFO, kSimAlways);
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    // Four rows, because only the first device is streaming by default.
    ASSERT_EQ(RowCount(List(*page)), 4);
    const std::wstring device = Cell(List(*page), 0, 0);
    const std::wstring channel = Cell(List(*page), 0, 1);
    EXPECT_EQ(device.size(), kWavbusDeviceNameChars);
    EXPECT_EQ(device.rfind(L"Zemi 1", 0), 0u);
    EXPECT_EQ(channel.size(), kWavbusChannelNameChars);
    EXPECT_EQ(channel.rfind(direction.oneDevice[0][1], 0), 0u);
  }
}

TEST_F(ChannelsPageTest, FailedListReadOrClosedDriverLeavesTheListEmpty) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    // A single failed list read empties the list, and the next Refresh brings the four rows back.
    sim_.FailControl(direction.listCode, WAVBUS_STATUS_FAILED);
    page->Refresh();
    EXPECT_EQ(RowCount(List(*page)), 0);
    page->Refresh();
    EXPECT_EQ(RowCount(List(*page)), 4);
  }
  TheClient().Disconnect();
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    // With the driver closed, a newly opened page lists nothing.
    EXPECT_EQ(RowCount(List(*OpenPage(direction))), 0);
  }
}

TEST_F(ChannelsPageTest, ColumnsShareTheListsWidth) {
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    const std::unique_ptr<FormChannels> page = OpenPage(direction);
    const HWND list = List(*page);
    // Grid lines and full-row selection must both be set.
    const DWORD extended = static_cast<DWORD>(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
              static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    for (int width : {500, 641}) {
      ::SetWindowPos(page->Handle(), nullptr, 0, 0, width, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
      PumpUntilIdle();
      // After each resize, each of the two columns takes half of the list's client width, rounded
      // down by the integer division.
      EXPECT_EQ(ColumnWidth(list, 0), ClientWidth(list) / 2);
      EXPECT_EQ(ColumnWidth(list, 1), ClientWidth(list) / 2);
    }
  }
}

}  // namespace
