#pragma once
// One destination pair of a mixer window: two faders with their gain
// labels, two level meters, link, mute and 0 dB. Shows and changes the
// volume items the mixer window owns and sends each change to the driver
// at once.
#include <array>
#include <initializer_list>

#include "driver/WavbusRecords.h"
#include "mixer/LevelMeter.h"
#include "mixer/MixerRules.h"
#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/AccessibleProxy.h"
#include "ui/WtlToolTip.h"

class WavbusDevice;

class FormStereoOutputCtrl : public FormBaseImpl<FormStereoOutputCtrl>, public WtlToolTip, private AccessibleAnswers {
 public:
  static constexpr int kTemplateId = IDD_STEREOOUTPUT;

  FormStereoOutputCtrl(WAVBUS_DEVICE_ID device, const wchar_t* caption, WAVBUS_VOLUME_ITEM* leftVolume,
                       WAVBUS_VOLUME_ITEM* rightVolume, const WAVBUS_LEVEL_ITEM* leftLevel,
                       const WAVBUS_LEVEL_ITEM* rightLevel);

  bool OnInit() override;
  void Refresh() override {}

  void ShowLevels() { meters_.ShowLevels(); }
  void ResetLevels() { meters_.Reset(); }
  void ResetPeaks() { meters_.ResetPeaks(); }
  void ShowVolumes();
  // After a failed read: faders at the top, labels "n/a", and nothing that
  // sends enabled.
  void ShowVolumesUnavailable();

  bool Linked() const { return link_; }
  bool Muted() const { return mute_; }

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  void OnDestroy() override;
  bool OnScroll(bool vertical, int code, HWND control) override;

 private:
  WavbusDevice* FindDevice() const;
  void ReadToggles();
  void SetFaderGain(int faderId, int gain);
  int FaderGain(int faderId) const;
  using VolumePair = std::array<WAVBUS_VOLUME_ITEM, 2>;
  void EnableControls();
  void UpdateGainLabels();
  void Send(std::initializer_list<WAVBUS_VOLUME_ITEM*> items, const VolumePair& before);
  void OnFaderMoved(HWND fader);
  void OnLinkClicked();
  void OnMuteClicked();
  void OnZeroDbClicked();
  bool Answer(HWND control, AccessibleQuery& query) override;

  WAVBUS_DEVICE_ID device_;
  MixerText caption_{};
  WAVBUS_VOLUME_ITEM* leftVolume_;
  WAVBUS_VOLUME_ITEM* rightVolume_;
  StereoMeter meters_;
  bool link_ = true;
  bool mute_ = false;
  bool available_ = false;  // the volumes were read; false shows "n/a"
};
