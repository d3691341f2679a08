#pragma once
// One source pair of a mixer window: its name and the two channels' level
// meters. Shows the level items the mixer window owns and polls.
#include "driver/WavbusRecords.h"
#include "mixer/LevelMeter.h"
#include "mixer/MixerRules.h"
#include "pages/FormBase.h"
#include "res/resource.h"

class FormStereoInputCtrl : public FormBaseImpl<FormStereoInputCtrl> {
 public:
  static constexpr int kTemplateId = IDD_STEREOINPUT;

  FormStereoInputCtrl(const wchar_t* caption, const WAVBUS_LEVEL_ITEM* left, const WAVBUS_LEVEL_ITEM* right);

  bool OnInit() override;
  void Refresh() override {}

  void ShowLevels() { meters_.ShowLevels(); }
  void ResetLevels() { meters_.Reset(); }
  void ResetPeaks() { meters_.ResetPeaks(); }

 protected:
  bool OnCommand(int, int notifyCode, HWND control) override { return meters_.OnCommand(control, notifyCode); }

 private:
  MixerText caption_{};
  StereoMeter meters_;
};
