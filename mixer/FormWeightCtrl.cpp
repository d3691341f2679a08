#include "mixer/FormWeightCtrl.h"

#include <oleacc.h>

#include <cwchar>

#include <commctrl.h>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/Fader.h"
#include "mixer/MixerAccessNames.h"
#include "mixer/MixerRules.h"
#include "ui/MonitorWorkArea.h"
#include "ui/WindowFit.h"

namespace {

constexpr int kFaderLine = 100;
constexpr int kFaderPage = 600;

}  // namespace

FormWeightCtrl::FormWeightCtrl(WAVBUS_DEVICE_ID device, int x, int y, WAVBUS_WEIGHT_ITEM* item)
    : device_(device), x_(x), y_(y), item_(item) {}

// The dialog manager then gives the keyboard to the fader, or to the check
// box while the fader is disabled.
bool FormWeightCtrl::OnInit() {
  SetupFader(Item(IDC_WEIGHT_FADER), kFaderLine, kFaderPage);
  // The title names the crossing, for a screen reader (the pop-up shows no
  // caption).
  AccessText name;
  CrossingName(*item_, name);
  ::SetWindowTextW(Handle(), name);
  AnswerAccessibility(Item(IDC_WEIGHT_FADER), this);
  AnswerAccessibility(Item(IDC_WEIGHT_ACTIVE), this);
  Refresh();
  // On its cell, but whole on the cell's monitor: a cell near the bottom of
  // the screen would put the OK button out of reach.
  RECT size{};
  ::GetWindowRect(Handle(), &size);
  const RECT wanted{x_, y_, x_ + size.right - size.left, y_ + size.bottom - size.top};
  const LayoutRect placed =
      MovedInside(LayoutRect{wanted.left, wanted.top, wanted.right, wanted.bottom}, MonitorWorkArea(wanted));
  ::SetWindowPos(Handle(), nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  active_ = (item_->flags & kWavbusWeightFlagActive) != 0;
  ShowItem();
  return true;
}

bool FormWeightCtrl::OnCommand(int controlId, int notifyCode, HWND) {
  switch (controlId) {
    case IDOK:
    case IDCANCEL:  // Escape closes it like its button: there is nothing to cancel.
      EndDialog(controlId);
      return true;
    case IDC_WEIGHT_ACTIVE: {
      if (notifyCode != BN_CLICKED) return false;
      const WAVBUS_WEIGHT_ITEM before = *item_;
      active_ = ::IsDlgButtonChecked(Handle(), IDC_WEIGHT_ACTIVE) == BST_CHECKED;
      SetCrosspointActive(*item_, active_);
      ShowItem();
      Send(before);
      return true;
    }
    default:
      return false;
  }
}

bool FormWeightCtrl::OnScroll(bool vertical, int code, HWND control) {
  if (!vertical || control != Item(IDC_WEIGHT_FADER)) return false;
  if (!IsFaderMove(code)) return true;
  const WAVBUS_WEIGHT_ITEM before = *item_;
  item_->weight = static_cast<std::int16_t>(PositionToGain(static_cast<int>(Item(IDC_WEIGHT_FADER).Send(TBM_GETPOS))));
  ShowGainLabel();
  Send(before);
  return true;
}

// The driver sends no notification for a change it refused: the pop-up,
// and the cell after it, show what it still holds (read again, or the
// crosspoint as it was before the change when even that fails or the
// device is gone).
void FormWeightCtrl::Send(const WAVBUS_WEIGHT_ITEM& before) {
  if (SendWeightChange(device_, *item_, before)) return;
  active_ = (item_->flags & kWavbusWeightFlagActive) != 0;
  ShowItem();
}

bool SendWeightChange(WAVBUS_DEVICE_ID id, WAVBUS_WEIGHT_ITEM& item, const WAVBUS_WEIGHT_ITEM& before) {
  WavbusDevice* device = TheClient().FindDevice(id);
  if (device != nullptr && device->SetMixerWeights(&item, 1) == WAVBUS_STATUS_SUCCESS) return true;
  if (device == nullptr || device->GetMixerWeights(&item, 1) != WAVBUS_STATUS_SUCCESS) item = before;
  return false;
}

void FormWeightCtrl::ShowGainLabel() {
  MixerText text;
  WeightGainText(item_->weight, text);
  Item(IDC_WEIGHT_GAIN).SetTextIfChanged(text);
}

void FormWeightCtrl::ShowItem() {
  ShowGainLabel();
  Item(IDC_WEIGHT_FADER).Send(TBM_SETPOS, TRUE, GainToPosition(item_->weight));
  ::CheckDlgButton(Handle(), IDC_WEIGHT_ACTIVE, active_ ? BST_CHECKED : BST_UNCHECKED);
  Item(IDC_WEIGHT_FADER).Enable(active_);
}

bool FormWeightCtrl::Answer(HWND control, AccessibleQuery& query) {
  if (query.child != CHILDID_SELF) return false;
  const bool fader = control == Item(IDC_WEIGHT_FADER).Handle();
  AccessText text;
  if (query.ask == AccessibleAsk::kName) {
    CrossingPartName(*item_, fader ? L"gain" : L"on", text);
  } else if (query.ask == AccessibleAsk::kRole) {
    query.number = fader ? ROLE_SYSTEM_SLIDER : ROLE_SYSTEM_CHECKBUTTON;
    return true;
  } else if (query.ask == AccessibleAsk::kState) {
    query.number = ControlAccessibleState(control, !fader);
    return true;
  } else if (query.ask == AccessibleAsk::kValue && fader) {
    MixerText gain;
    WeightGainText(item_->weight, gain);
    std::swprintf(text, kAccessTextChars, L"%ls dB", gain);
  } else {
    return false;
  }
  SetQueryText(query, text);
  return true;
}
