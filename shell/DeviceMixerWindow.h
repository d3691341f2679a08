#pragma once
// What the frame asks of a device's mixer window when the driver reports a
// change of that device's mixer.
class DeviceMixerWindow {
 public:
  virtual ~DeviceMixerWindow() = default;
  virtual void DestroyMixer() = 0;
  // Builds the controls again from the driver's pins, only while shown.
  virtual void RebuildIfVisible() = 0;
  virtual void ReloadVolumes() = 0;
  virtual void ReloadWeights() = 0;
};
