#pragma once
// One level meter of a strip: a progress bar from -60 dB (empty) to 0 dB
// (full) that is only sent a new position when the bar it draws changes,
// which at 50 Hz is what the meters cost.
#include <windows.h>

#include "driver/WavbusRecords.h"
#include "mixer/MixerItems.h"

class LevelMeter {
 public:
  // Takes the progress bar: range, step, and drawing without the visual
  // style's animation toward a new value, which would make it lag.
  void Attach(HWND meter);

  void ShowLevel(int level);
  // Empty: the range's minimum.
  void Reset();

  HWND Handle() const { return meter_; }

 private:
  void SetPosition(int position);

  HWND meter_ = nullptr;
  int extent_ = 0;  // the bar's length in pixels
  MeterPosition drawn_;
};

// The two meters of a stereo pair, showing the pair's two level items.
class StereoMeter {
 public:
  StereoMeter(const WAVBUS_LEVEL_ITEM* left, const WAVBUS_LEVEL_ITEM* right) : leftLevel_(left), rightLevel_(right) {}

  void Attach(HWND left, HWND right) {
    left_.Attach(left);
    right_.Attach(right);
  }
  void ShowLevels() {
    left_.ShowLevel(leftLevel_->level);
    right_.ShowLevel(rightLevel_->level);
  }
  void Reset() {
    left_.Reset();
    right_.Reset();
  }

 private:
  const WAVBUS_LEVEL_ITEM* leftLevel_;
  const WAVBUS_LEVEL_ITEM* rightLevel_;
  LevelMeter left_;
  LevelMeter right_;
};
