#include "mixer/FormStereoOutputCtrl.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cwchar>
#include <initializer_list>
#include <utility>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/Fader.h"
#include "mixer/MixerAccessNames.h"

namespace {

// An arrow key moves a fader by 1 dB, Page Up and Down by 6 dB.
constexpr int kFaderLine = 100;
constexpr int kFaderPage = 600;

}  // namespace

FormStereoOutputCtrl::FormStereoOutputCtrl(WAVBUS_DEVICE_ID device, const wchar_t* caption,
                                           WAVBUS_VOLUME_ITEM* leftVolume, WAVBUS_VOLUME_ITEM* rightVolume,
                                           const WAVBUS_LEVEL_ITEM* leftLevel, const WAVBUS_LEVEL_ITEM* rightLevel)
    : device_(device), leftVolume_(leftVolume), rightVolume_(rightVolume), meters_(leftLevel, rightLevel) {
  std::wcsncpy(caption_, caption, kMixerTextChars - 1);
}

bool FormStereoOutputCtrl::OnInit() {
  for (const int fader : {IDC_OUTPUT_LEFT_FADER, IDC_OUTPUT_RIGHT_FADER}) {
    SetupFader(Item(fader), kFaderLine, kFaderPage);
  }
  meters_.Attach(Item(IDC_OUTPUT_LEFT_METER), Item(IDC_OUTPUT_RIGHT_METER), caption_);
  Item(IDC_OUTPUT_CAPTION).SetText(caption_);

  CreateToolTip(Handle(), TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON);
  for (const auto& [id, tip] : {std::pair{IDC_OUTPUT_LINK, L"Link L and R"}, std::pair{IDC_OUTPUT_MUTE, L"Mute"},
                                std::pair{IDC_OUTPUT_ZERO_DB, L"Set gain to 0dB"}}) {
    AddTool(Item(id), tip);
    AddFocusTool(Item(id), tip);
  }
  ActivateToolTip(true);
  for (const int id :
       {IDC_OUTPUT_LEFT_FADER, IDC_OUTPUT_RIGHT_FADER, IDC_OUTPUT_LINK, IDC_OUTPUT_MUTE, IDC_OUTPUT_ZERO_DB}) {
    AnswerAccessibility(Item(id), this);
  }

  Refresh();
  ::CheckDlgButton(Handle(), IDC_OUTPUT_LINK, link_ ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(Handle(), IDC_OUTPUT_MUTE, mute_ ? BST_CHECKED : BST_UNCHECKED);
  EnableControls();
  return false;
}

// The tooltip's tools subclass the buttons, and a tooltip that outlives them
// leaves their subclass records behind (a leak with every strip torn down),
// so it goes first: a window has WM_DESTROY before its children.
void FormStereoOutputCtrl::OnDestroy() { DestroyToolTip(); }

void FormStereoOutputCtrl::ShowVolumes() {
  available_ = true;
  SetFaderGain(IDC_OUTPUT_LEFT_FADER, leftVolume_->volume);
  SetFaderGain(IDC_OUTPUT_RIGHT_FADER, rightVolume_->volume);
  UpdateGainLabels();
  mute_ = ((leftVolume_->flags | rightVolume_->flags) & kWavbusVolumeFlagMuted) != 0;
  ::CheckDlgButton(Handle(), IDC_OUTPUT_LINK, link_ ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(Handle(), IDC_OUTPUT_MUTE, mute_ ? BST_CHECKED : BST_UNCHECKED);
  EnableControls();
}

// Nothing is known of the volumes: every control that would send one from
// the faders' placeholder positions is disabled until a read succeeds.
void FormStereoOutputCtrl::ShowVolumesUnavailable() {
  available_ = false;
  for (const int fader : {IDC_OUTPUT_LEFT_FADER, IDC_OUTPUT_RIGHT_FADER}) {
    Item(fader).Send(TBM_SETPOS, TRUE, 0);
  }
  Item(IDC_OUTPUT_LEFT_GAIN).SetTextIfChanged(L"n/a");
  Item(IDC_OUTPUT_RIGHT_GAIN).SetTextIfChanged(L"n/a");
  EnableControls();
}

bool FormStereoOutputCtrl::OnCommand(int controlId, int notifyCode, HWND control) {
  if (meters_.OnCommand(control, notifyCode)) return true;
  // The buttons' tips show while they have the keyboard focus too.
  if (notifyCode == BN_SETFOCUS || notifyCode == BN_KILLFOCUS) {
    ShowFocusTip(control, notifyCode == BN_SETFOCUS);
    return true;
  }
  if (notifyCode != BN_CLICKED) return false;
  switch (controlId) {
    case IDC_OUTPUT_LINK:
      OnLinkClicked();
      return true;
    case IDC_OUTPUT_MUTE:
      OnMuteClicked();
      return true;
    case IDC_OUTPUT_ZERO_DB:
      OnZeroDbClicked();
      return true;
    default:
      return false;
  }
}

bool FormStereoOutputCtrl::OnScroll(bool vertical, int code, HWND control) {
  if (!vertical || (control != Item(IDC_OUTPUT_LEFT_FADER) && control != Item(IDC_OUTPUT_RIGHT_FADER))) return false;
  if (IsFaderMove(code)) OnFaderMoved(control);
  return true;
}

WavbusDevice* FormStereoOutputCtrl::FindDevice() const { return TheClient().FindDevice(device_); }

void FormStereoOutputCtrl::ReadToggles() {
  link_ = ::IsDlgButtonChecked(Handle(), IDC_OUTPUT_LINK) == BST_CHECKED;
  mute_ = ::IsDlgButtonChecked(Handle(), IDC_OUTPUT_MUTE) == BST_CHECKED;
}

void FormStereoOutputCtrl::SetFaderGain(int faderId, int gain) {
  Item(faderId).Send(TBM_SETPOS, TRUE, GainToPosition(gain));
}

int FormStereoOutputCtrl::FaderGain(int faderId) const {
  return PositionToGain(static_cast<int>(Item(faderId).Send(TBM_GETPOS)));
}

void FormStereoOutputCtrl::EnableControls() {
  Item(IDC_OUTPUT_LEFT_FADER).Enable(available_ && !mute_);
  Item(IDC_OUTPUT_RIGHT_FADER).Enable(available_ && !mute_);
  for (const int toggle : {IDC_OUTPUT_LINK, IDC_OUTPUT_MUTE, IDC_OUTPUT_ZERO_DB}) Item(toggle).Enable(available_);
}

void FormStereoOutputCtrl::UpdateGainLabels() {
  MixerText text;
  StripGainText(*leftVolume_, text);
  Item(IDC_OUTPUT_LEFT_GAIN).SetTextIfChanged(text);
  StripGainText(*rightVolume_, text);
  Item(IDC_OUTPUT_RIGHT_GAIN).SetTextIfChanged(text);
}

// Sends the given items; when the driver refuses one, the strip shows what
// it still holds (read again, or the values from before the change when
// even that fails or the device is gone): it sends no notification for a
// change it refused.
void FormStereoOutputCtrl::Send(std::initializer_list<WAVBUS_VOLUME_ITEM*> items, const VolumePair& before) {
  WavbusDevice* device = FindDevice();
  bool refused = device == nullptr;
  for (WAVBUS_VOLUME_ITEM* item : items) {
    if (!refused) refused = device->SetMixerVolumes(item, 1) != WAVBUS_STATUS_SUCCESS;
  }
  if (!refused) return;
  for (WAVBUS_VOLUME_ITEM* item : {leftVolume_, rightVolume_}) {
    if (device == nullptr || device->GetMixerVolumes(item, 1) != WAVBUS_STATUS_SUCCESS) {
      *item = item == leftVolume_ ? before[0] : before[1];
    }
  }
  ShowVolumes();
}

void FormStereoOutputCtrl::OnFaderMoved(HWND fader) {
  if (!available_) return;
  const VolumePair before{*leftVolume_, *rightVolume_};
  const bool left = fader == Item(IDC_OUTPUT_LEFT_FADER);
  const int gain = FaderGain(left ? IDC_OUTPUT_LEFT_FADER : IDC_OUTPUT_RIGHT_FADER);
  if (link_) {
    SetFaderGain(left ? IDC_OUTPUT_RIGHT_FADER : IDC_OUTPUT_LEFT_FADER, gain);
    leftVolume_->volume = static_cast<std::int16_t>(gain);
    rightVolume_->volume = static_cast<std::int16_t>(gain);
    UpdateGainLabels();
    Send({leftVolume_, rightVolume_}, before);
  } else {
    WAVBUS_VOLUME_ITEM* item = left ? leftVolume_ : rightVolume_;
    item->volume = static_cast<std::int16_t>(gain);
    UpdateGainLabels();
    Send({item}, before);
  }
}

void FormStereoOutputCtrl::OnLinkClicked() {
  ReadToggles();
  if (!link_ || !available_) return;
  const VolumePair before{*leftVolume_, *rightVolume_};
  const int gain = LinkedGain(FaderGain(IDC_OUTPUT_LEFT_FADER), FaderGain(IDC_OUTPUT_RIGHT_FADER));
  SetFaderGain(IDC_OUTPUT_LEFT_FADER, gain);
  SetFaderGain(IDC_OUTPUT_RIGHT_FADER, gain);
  leftVolume_->volume = static_cast<std::int16_t>(gain);
  rightVolume_->volume = static_cast<std::int16_t>(gain);
  UpdateGainLabels();
  Send({leftVolume_, rightVolume_}, before);
}

void FormStereoOutputCtrl::OnMuteClicked() {
  if (!available_) {
    ::CheckDlgButton(Handle(), IDC_OUTPUT_MUTE, mute_ ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  ReadToggles();
  const VolumePair before{*leftVolume_, *rightVolume_};
  for (WAVBUS_VOLUME_ITEM* item : {leftVolume_, rightVolume_}) {
    item->flags =
        static_cast<std::uint8_t>(mute_ ? item->flags | kWavbusVolumeFlagMuted : item->flags & ~kWavbusVolumeFlagMuted);
  }
  EnableControls();
  UpdateGainLabels();
  Send({leftVolume_, rightVolume_}, before);
}

void FormStereoOutputCtrl::OnZeroDbClicked() {
  if (!available_) return;
  ReadToggles();
  const VolumePair before{*leftVolume_, *rightVolume_};
  leftVolume_->volume = 0;
  rightVolume_->volume = 0;
  ShowVolumes();
  Send({leftVolume_, rightVolume_}, before);
}

// Named after the pair (the system would name the faders after nothing and
// the buttons "M", "0dB"); a fader's value is its gain as its label shows
// it, not the track bar's inverted position.
bool FormStereoOutputCtrl::Answer(HWND control, AccessibleQuery& query) {
  if (query.child != CHILDID_SELF) return false;
  const int id = ::GetDlgCtrlID(control);
  const bool fader = id == IDC_OUTPUT_LEFT_FADER || id == IDC_OUTPUT_RIGHT_FADER;
  AccessText text;
  if (query.ask == AccessibleAsk::kName) {
    if (fader) {
      FaderName(caption_, id == IDC_OUTPUT_RIGHT_FADER, text);
    } else {
      StripButtonName(id == IDC_OUTPUT_LINK   ? StripButton::kLink
                      : id == IDC_OUTPUT_MUTE ? StripButton::kMute
                                              : StripButton::kZeroDecibels,
                      caption_, text);
    }
    SetQueryText(query, text);
    return true;
  }
  // The system's object knows neither the track bar nor a push-like check
  // box everywhere.
  const bool toggle = id == IDC_OUTPUT_LINK || id == IDC_OUTPUT_MUTE;
  if (query.ask == AccessibleAsk::kRole) {
    query.number = fader ? ROLE_SYSTEM_SLIDER : toggle ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON;
    return true;
  }
  if (query.ask == AccessibleAsk::kState) {
    query.number = ControlAccessibleState(control, toggle);
    return true;
  }
  if (query.ask == AccessibleAsk::kValue && fader) {
    if (available_) {
      FaderValue(id == IDC_OUTPUT_RIGHT_FADER ? *rightVolume_ : *leftVolume_, text);
      SetQueryText(query, text);
    } else {
      SetQueryText(query, L"n/a");
    }
    return true;
  }
  return false;
}
