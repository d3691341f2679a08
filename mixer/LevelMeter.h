#pragma once
// The two level meters of a strip's stereo pair: each a meter control
// (mixer/MeterControl) showing one of the pair's level items, from -60 dB
// (empty) to 0 dB (full).
#include <windows.h>

#include "driver/WavbusRecords.h"

class StereoMeter {
 public:
  // Registers the meter control's class, which the strip's template names.
  StereoMeter(const WAVBUS_LEVEL_ITEM* left, const WAVBUS_LEVEL_ITEM* right);

  // Takes the two meter controls: range and step, and the names a screen
  // reader reads, "<pair> left level" and "<pair> right level".
  void Attach(HWND left, HWND right, const wchar_t* pairName);
  // Every tick, changed or not: the peaks fall with time.
  void ShowLevels();
  // Empty: the range's minimum. The peaks and clip lights stay.
  void Reset();
  // Clip lights off, peaks down to the levels.
  void ResetPeaks();
  // A click on either meter resets the pair's peaks; true when the command
  // was that click.
  bool OnCommand(HWND control, int notifyCode);

 private:
  const WAVBUS_LEVEL_ITEM* leftLevel_;
  const WAVBUS_LEVEL_ITEM* rightLevel_;
  HWND left_ = nullptr;
  HWND right_ = nullptr;
};
