#include "pages/FormChannels.h"

#include <commctrl.h>

#include <algorithm>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "pages/ListColumnWidths.h"
#include "pages/WideFieldText.h"
#include "ui/AccessibleProxy.h"

namespace {

constexpr int kInitialColumnWidth = 100;

}  // namespace

bool FormChannels::OnInit() {
  list_ = ReportList(Item(IDC_CHANNELS_LIST));
  NameForAccessibility(Item(IDC_CHANNELS_LIST), ListName());
  list_.AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list_.AddColumn(0, L"Device", LVCFMT_LEFT, kInitialColumnWidth);
  list_.AddColumn(1, L"Channel name", LVCFMT_LEFT, kInitialColumnWidth);
  // The template already gave the list its size; the frame lays the page
  // out again once it has placed it.
  OnLayout();
  return false;
}

void FormChannels::OnLayout() {
  const auto widths = ChannelListColumnWidths(list_.ClientWidth());
  if (!widths) return;
  list_.SetColumnWidth(0, (*widths)[0]);
  list_.SetColumnWidth(1, (*widths)[1]);
}

// One row per channel in the driver's order. A channel whose information
// can't be read, or whose device is not in the client's list, is left out;
// a failed list read leaves the list empty.
void FormChannels::Refresh() {
  list_.DeleteAllRows();
  WavbusCplClient& client = TheClient();
  if (!client.IsOpen()) return;
  WAVBUS_CHANNEL_LIST channels{};
  if (FetchChannelList(&channels) != WAVBUS_STATUS_SUCCESS) return;

  const std::uint32_t count = std::min<std::uint32_t>(channels.count, kWavbusMaxChannels);
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_CHANNEL_INFO info{};
    if (client.GetChannelInfo(channels.channels[i], &info) != WAVBUS_STATUS_SUCCESS) continue;
    const WavbusDevice* device = client.FindDevice(info.deviceIdLow, info.deviceIdHigh);
    if (device == nullptr) continue;
    const int row = list_.AppendRow(WideFieldText(device->Info().deviceName));
    if (row >= 0) list_.SetCellText(row, 1, WideFieldText(info.channelName));
  }
}
