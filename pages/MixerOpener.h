#pragma once
// What the device page asks of its device's mixer windows: to open.
class MixerOpener {
 public:
  virtual ~MixerOpener() = default;
  // A hidden window builds its contents afresh and shows itself; a visible
  // one comes to the front as it is.
  virtual void OpenMixer() = 0;
};
