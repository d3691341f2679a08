/*
 * Lists the client's devices in a report list and sends the driver the user's streaming choice.
 * Refresh rebuilds the rows and rowDevices_ together, and each row stores the client index of its
 * device, so a later click reads that index back and looks up the id. The select button follows
 * the list's selection. Selecting a device and switching the mode both end with a full Refresh, so
 * the page shows the driver's state.
 */
#include "pages/FormDevices.h"

#include <commctrl.h>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "pages/ListColumnWidths.h"
#include "pages/ShowStatusError.h"
#include "pages/StreamingMode.h"
#include "pages/WideFieldText.h"
#include "ui/AccessibleProxy.h"
#include "ui/DataExchange.h"

namespace {

constexpr const wchar_t* kProductName = L"Zemi";

}  // namespace

bool FormDevices::OnInit() {
  list_ = ReportList(Item(IDC_DEVICES_LIST));
  NameForAccessibility(Item(IDC_DEVICES_LIST), L"Devices");
  select_ = Item(IDC_DEVICES_SELECT);
  list_.AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list_.AddColumn(0, L"Device", LVCFMT_LEFT, kInitialDeviceListColumnWidths[0]);
  list_.AddColumn(1, L"Serial number", LVCFMT_LEFT, kInitialDeviceListColumnWidths[1]);
  list_.AddColumn(2, L"Streaming", LVCFMT_CENTER, kInitialDeviceListColumnWidths[2]);
  modeIndex_ = kSingleDeviceStreaming;
  DataExchange(Handle()).WriteRadio(IDC_DEVICES_MODE_SINGLE, modeIndex_);
  return false;
}

void FormDevices::OnLayout() {
  const auto widths = DeviceListColumnWidths(list_.ClientWidth());
  // Without usable widths the columns keep the widths they have.
  if (!widths) return;
  for (int column = 0; column < 3; ++column) list_.SetColumnWidth(column, (*widths)[static_cast<std::size_t>(column)]);
}

// Rows come from the client's device list as the last enumeration left it;
// the streaming mode from the driver, read as single-device mode when the
// driver does not answer.
void FormDevices::Refresh() {
  list_.DeleteAllRows();
  WavbusCplClient& client = TheClient();
  const std::size_t count = client.DeviceCount();
  // Sized to the full count before the loop: a null device keeps its (0, 0) entry, so later
  // indices still line up with the client's.
  rowDevices_.assign(count, WAVBUS_DEVICE_ID{0, 0});

  WAVBUS_STREAMING_STATUS streaming{};
  if (!client.IsOpen() || client.GetStreamingStatus(&streaming) != WAVBUS_STATUS_SUCCESS) streaming = {};

  for (std::size_t i = 0; i < count; ++i) {
    const WavbusDevice* device = client.DeviceAt(i);
    if (device == nullptr) continue;
    const WAVBUS_DEVICE_INFO& info = device->Info();
    // The row data is the client index i, not the row position, because skipped devices leave gaps
    // between the two.
    const int row = list_.AppendRow(kProductName, static_cast<LPARAM>(i));
    if (row < 0) continue;
    list_.SetCellText(row, 1, WideFieldText(info.serialNumber));
    list_.SetCellText(row, 2, std::wstring(StreamingMarkText((info.flags & kWavbusDeviceFlagStreaming) != 0)));
    rowDevices_[i] = WAVBUS_DEVICE_ID{info.deviceIdLow, info.deviceIdHigh};
  }
  UpdateSelectButton();

  modeIndex_ = StreamingModeIndex(modeIndex_, streaming.mode);
  DataExchange(Handle()).WriteRadio(IDC_DEVICES_MODE_SINGLE, modeIndex_);
}

bool FormDevices::OnCommand(int controlId, int notifyCode, HWND) {
  switch (controlId) {
    case IDC_DEVICES_SELECT:
      if (notifyCode == BN_CLICKED) SelectForStreaming();
      // Other notification codes from this button are still reported as handled.
      return true;
    case IDC_DEVICES_MODE_SINGLE:
    case IDC_DEVICES_MODE_ALL:
      if (notifyCode == BN_CLICKED) SwitchStreamingMode();
      return true;
    default:
      return false;
  }
}

bool FormDevices::OnNotify(const NMHDR& header, LRESULT& result) {
  // Only item changes in the device list move the select button; anything else is left to the
  // base.
  if (header.idFrom != IDC_DEVICES_LIST || header.code != LVN_ITEMCHANGED) return false;
  UpdateSelectButton();
  result = 0;
  return true;
}

// Enabled only while some row is selected.
void FormDevices::UpdateSelectButton() const { select_.Enable(list_.FirstSelectedRow() >= 0); }

// Streams with the marked device alone. The refresh afterwards shows what
// the driver really chose, also after a refusal.
void FormDevices::SelectForStreaming() {
  const int row = list_.FirstSelectedRow();
  if (row < 0) return;
  LPARAM index = 0;
  // A row whose data can't be read or points past rowDevices_ sends nothing and skips the refresh.
  if (!list_.RowData(row, index) || index < 0 || static_cast<std::size_t>(index) >= rowDevices_.size()) return;
  const WAVBUS_DEVICE_ID id = rowDevices_[static_cast<std::size_t>(index)];

  WavbusCplClient& client = TheClient();
  if (client.IsOpen()) {
    const WavbusStatus status = client.SetStreamingDevice(kWavbusStreamingModeSingle, id.low, id.high);
    if (status != WAVBUS_STATUS_SUCCESS) ShowStatusError(Handle(), L"Selecting the streaming device failed.", status);
  }
  Refresh();
}

// The mode goes with a device id of zeros; which device streams in
// single-device mode is then the driver's choice. A click on the radio
// button already checked sends the mode again.
void FormDevices::SwitchStreamingMode() {
  const int index = DataExchange(Handle()).ReadRadio(IDC_DEVICES_MODE_SINGLE);
  // Any other index, such as none checked, leaves modeIndex_ and the driver untouched.
  if (index != kSingleDeviceStreaming && index != kAllDevicesStreaming) return;
  modeIndex_ = index;

  WavbusCplClient& client = TheClient();
  if (client.IsOpen()) {
    // The radio index is sent as the mode value itself.
    const WavbusStatus status = client.SetStreamingDevice(static_cast<std::uint32_t>(index), 0, 0);
    if (status != WAVBUS_STATUS_SUCCESS) ShowStatusError(Handle(), L"Selecting the streaming device failed.", status);
  }
  Refresh();
}
