#include "pages/FormDevice.h"

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "pages/DeviceInfoText.h"
#include "pages/ShowStatusError.h"
#include "ui/DataExchange.h"

FormDevice::FormDevice(WAVBUS_DEVICE_ID device, MixerOpener* hardwareInputs, MixerOpener* softwareOutputs)
    : device_(device), hardwareInputs_(hardwareInputs), softwareOutputs_(softwareOutputs) {}

bool FormDevice::OnInit() {
  Refresh();
  return false;
}

WavbusDevice* FormDevice::FindDevice() const { return TheClient().FindDevice(device_); }

// A read that fails keeps the flag it would have set; the mute bypass
// cannot be read at all.
void FormDevice::Refresh() {
  if (WavbusDevice* device = FindDevice(); device != nullptr) {
    info_ = DeviceInfoText(device->Info());
    bool on = false;
    if (device->GetVolumeBypass(&on) == WAVBUS_STATUS_SUCCESS) volumeBypass_ = on;
    std::uint32_t policy = 0;
    if (TheClient().GetStreamingPolicy(&policy) == WAVBUS_STATUS_SUCCESS) {
      forbidRateChange_ = (policy & kWavbusPolicyForbidRateChange) != 0;
    }
  } else {
    info_.clear();
  }
  WriteControls();
}

void FormDevice::WriteControls() {
  DataExchange exchange(Handle());
  if (!exchange.WriteText(IDC_DEVICE_INFO, info_)) return;
  exchange.WriteCheck(IDC_DEVICE_VOLUME_BYPASS, volumeBypass_);
  exchange.WriteCheck(IDC_DEVICE_MUTE_BYPASS, muteBypass_);
  exchange.WriteCheck(IDC_DEVICE_FORBID_RATE_CHANGE, forbidRateChange_);
}

void FormDevice::ReadControls() {
  const DataExchange exchange(Handle());
  exchange.ReadText(IDC_DEVICE_INFO, info_);
  exchange.ReadCheck(IDC_DEVICE_VOLUME_BYPASS, volumeBypass_);
  exchange.ReadCheck(IDC_DEVICE_MUTE_BYPASS, muteBypass_);
  exchange.ReadCheck(IDC_DEVICE_FORBID_RATE_CHANGE, forbidRateChange_);
}

bool FormDevice::OnCommand(int controlId, int notifyCode, HWND) {
  if (notifyCode != BN_CLICKED) return false;
  switch (controlId) {
    case IDC_DEVICE_HW_INPUTS_MIXER:
      if (hardwareInputs_ != nullptr) hardwareInputs_->OpenMixer();
      return true;
    case IDC_DEVICE_SW_OUTPUTS_MIXER:
      if (softwareOutputs_ != nullptr) softwareOutputs_->OpenMixer();
      return true;
    case IDC_DEVICE_VOLUME_BYPASS:
      OnVolumeBypass();
      return true;
    case IDC_DEVICE_MUTE_BYPASS:
      OnMuteBypass();
      return true;
    case IDC_DEVICE_FORBID_RATE_CHANGE:
      OnForbidRateChange();
      return true;
    default:
      return false;
  }
}

// The click has already flipped the box; it is only taken once the driver
// has it. A device that is gone takes nothing, and its box goes back. After
// a failed change the box shows what the driver still holds, read again;
// cleared only where nothing can be read.
void FormDevice::OnVolumeBypass() {
  WavbusDevice* device = FindDevice();
  if (device == nullptr) {
    WriteControls();
    return;
  }
  ReadControls();
  const WavbusStatus status = device->SetVolumeBypass(volumeBypass_);
  if (status == WAVBUS_STATUS_SUCCESS) return;
  ShowStatusError(Handle(), L"Set Bypass volume failed.", status);
  bool on = false;
  volumeBypass_ = device->GetVolumeBypass(&on) == WAVBUS_STATUS_SUCCESS && on;
  WriteControls();
}

void FormDevice::OnMuteBypass() {
  WavbusDevice* device = FindDevice();
  if (device == nullptr) {
    WriteControls();
    return;
  }
  ReadControls();
  const WavbusStatus status = device->SetMuteBypass(muteBypass_);
  if (status == WAVBUS_STATUS_SUCCESS) return;
  ShowStatusError(Handle(), L"Set Bypass mute failed.", status);
  muteBypass_ = false;
  WriteControls();
}

// The policy word holds other driver-wide bits, so the change is made to the
// word the driver holds: one that cannot be read (twice) is not guessed at.
void FormDevice::OnForbidRateChange() {
  WavbusCplClient& client = TheClient();
  if (FindDevice() == nullptr) {
    WriteControls();
    return;
  }
  std::uint32_t policy = 0;
  WavbusStatus status = client.GetStreamingPolicy(&policy);
  if (status != WAVBUS_STATUS_SUCCESS) status = client.GetStreamingPolicy(&policy);
  if (status != WAVBUS_STATUS_SUCCESS) {
    WriteControls();
    ShowStatusError(Handle(), L"Changing the policy failed.", status);
    return;
  }
  ReadControls();
  status = client.SetStreamingPolicy(PolicyWithForbidRateChange(policy, forbidRateChange_), kWavbusSettingTimeoutMs);
  if (status == WAVBUS_STATUS_SUCCESS) return;
  ShowStatusError(Handle(), L"Changing the policy failed.", status);
  forbidRateChange_ =
      client.GetStreamingPolicy(&policy) == WAVBUS_STATUS_SUCCESS && (policy & kWavbusPolicyForbidRateChange) != 0;
  WriteControls();
}
