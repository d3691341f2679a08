#pragma once
// The echo effect page of a device that has the effect: a channel pair and
// two faders, delay and amplification, each sent to the driver as it moves
// (both channels of the pair alike) and read back.
#include <windows.h>

#include <cstdint>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class WavbusDevice;

class FormPlugin : public FormBaseImpl<FormPlugin> {
 public:
  static constexpr int kTemplateId = IDD_PLUGIN;

  explicit FormPlugin(WAVBUS_DEVICE_ID device) : device_(device) {}

  bool OnInit() override;
  void Refresh() override;

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  bool OnScroll(bool vertical, int code, HWND control) override;

 private:
  // The device's connection, or null when the driver no longer lists it.
  WavbusDevice* Device() const;
  // The selected pair's left channel; false without a selection.
  bool SelectedChannel(std::uint32_t* channel) const;
  // One value of the selected pair's left channel; false when it could not be read.
  bool ReadValue(std::uint32_t parameter, std::uint32_t* value) const;

  void ListPairs();
  void ReadDelay();
  void ReadAmplification();
  void OnFaderMoved(HWND fader, int code);

  WAVBUS_DEVICE_ID device_;
  WindowView channels_;
  WindowView delayFader_;
  WindowView amplificationFader_;
  WindowView delayText_;
  WindowView amplificationText_;
  std::uint32_t maxDelayMs_ = 0;  // the delay fader's maximum
};
