#include "pages/FormBufferSettings.h"

#include "driver/TheClient.h"
#include "pages/BufferStepNames.h"
#include "pages/ItemPrefixMatch.h"
#include "pages/LatencyText.h"
#include "pages/ShowStatusError.h"

namespace {

// Fills combo with the steps 0 .. count - 1, each with its step number as
// data, and returns the texts of the items it holds.
template <typename StepName>
std::vector<std::wstring> FillSteps(const WindowView& combo, std::uint32_t count, StepName stepName) {
  std::vector<std::wstring> items;
  combo.Send(CB_RESETCONTENT);
  for (std::uint32_t step = 0; step < count; ++step) {
    std::wstring text(stepName(step));
    const LRESULT index = combo.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) continue;
    combo.Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(step));
    items.push_back(std::move(text));
  }
  return items;
}

// An unknown step matches no item, and the combo box keeps its selection.
void SelectStep(const WindowView& combo, const std::vector<std::wstring>& items, std::wstring_view stepName) {
  const int item = BufferStepItem(items, stepName);
  if (item != kNoItem) combo.Send(CB_SETCURSEL, static_cast<WPARAM>(item));
}

std::uint32_t SelectedStep(const WindowView& combo) {
  const LRESULT selected = combo.Send(CB_GETCURSEL);
  if (selected < 0) return kNoBufferStep;
  return static_cast<std::uint32_t>(combo.Send(CB_GETITEMDATA, static_cast<WPARAM>(selected)));
}

}  // namespace

bool FormBufferSettings::OnInit() {
  usbCombo_ = Item(IDC_BUFFER_USB_COMBO);
  usbLatency_ = Item(IDC_BUFFER_USB_LATENCY);
  asioCombo_ = Item(IDC_BUFFER_ASIO_COMBO);
  asioLatency_ = Item(IDC_BUFFER_ASIO_LATENCY);
  apply_ = Item(IDC_BUFFER_APPLY);
  usbItems_ = FillSteps(usbCombo_, kUsbBufferStepCount, UsbBufferStepName);
  asioItems_ = FillSteps(asioCombo_, kAsioBufferStepCount, AsioBufferStepName);
  return false;
}

// A closed driver or a failed read disables the page and leaves its
// selections and texts as they were.
void FormBufferSettings::Refresh() {
  WavbusCplClient& client = TheClient();
  WAVBUS_BUFFER_SIZES sizes{};
  if (!client.IsOpen() || client.GetBufferSizes(&sizes) != WAVBUS_STATUS_SUCCESS) {
    EnableControls(false);
    return;
  }
  SelectStep(usbCombo_, usbItems_, UsbBufferStepName(sizes.driverBufferStep));
  SelectStep(asioCombo_, asioItems_, AsioBufferStepName(sizes.asioBufferStep));
  EnableControls(true);
  usbLatency_.SetText(UsbLatencyText(sizes.driverLatencyUs).c_str());
  asioLatency_.SetText(AsioLatencyText(sizes.asioLatencyUs, sizes.asioBufferSamples).c_str());
}

bool FormBufferSettings::OnCommand(int controlId, int notifyCode, HWND) {
  if (controlId != IDC_BUFFER_APPLY) return false;
  if (notifyCode == BN_CLICKED) Apply();
  return true;
}

// The third setting word is the driver's: it goes back exactly as just read,
// so without a read nothing is sent.
void FormBufferSettings::Apply() {
  WavbusCplClient& client = TheClient();
  if (!client.IsOpen()) return;
  WAVBUS_BUFFER_SIZES sizes{};
  WavbusStatus status = client.GetBufferSizes(&sizes);
  if (status != WAVBUS_STATUS_SUCCESS) {
    ShowStatusError(Handle(), L"Get the buffer sizes failed.", status);
  } else {
    status = client.SetBufferSizes(SelectedStep(usbCombo_), SelectedStep(asioCombo_), sizes.thirdSetting);
    if (status != WAVBUS_STATUS_SUCCESS) ShowStatusError(Handle(), L"Changing the buffer sizes failed.", status);
  }
  Refresh();
}

void FormBufferSettings::EnableControls(bool enable) const {
  for (const WindowView& control : {usbCombo_, usbLatency_, asioCombo_, asioLatency_, apply_}) {
    control.Enable(enable);
  }
}
