#pragma once
// The page of one connected interface: serial number and streaming state,
// the buttons that open its two mixer windows, its volume bypass, and the
// driver-wide policy that forbids sample-rate changes.
#include <string>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "pages/MixerOpener.h"
#include "res/resource.h"

class WavbusDevice;

class FormDevice : public FormBaseImpl<FormDevice> {
 public:
  static constexpr int kTemplateId = IDD_DEVICE;

  // The mixer windows are the device's own, owned by the frame.
  FormDevice(WAVBUS_DEVICE_ID device, MixerOpener* hardwareInputs, MixerOpener* softwareOutputs);

  bool OnInit() override;
  void Refresh() override;

  WAVBUS_DEVICE_ID Device() const { return device_; }

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;

 private:
  WavbusDevice* FindDevice() const;
  void WriteControls();
  void ReadControls();
  void OnVolumeBypass();
  void OnMuteBypass();
  void OnForbidRateChange();

  WAVBUS_DEVICE_ID device_;
  MixerOpener* hardwareInputs_;
  MixerOpener* softwareOutputs_;
  std::wstring info_;
  bool volumeBypass_ = false;
  bool muteBypass_ = false;
  bool forbidRateChange_ = false;
};
