#include "mixer/FormWeightCtrl.h"

#include <commctrl.h>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/Fader.h"
#include "mixer/MixerRules.h"

namespace {

constexpr int kFaderLine = 100;
constexpr int kFaderPage = 600;

}  // namespace

FormWeightCtrl::FormWeightCtrl(WAVBUS_DEVICE_ID device, int x, int y, WAVBUS_WEIGHT_ITEM* item)
    : device_(device), x_(x), y_(y), item_(item) {}

// The dialog manager then gives the keyboard to the fader, or to the check
// box while the fader is disabled.
INT_PTR FormWeightCtrl::OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
  SetupFader(Item(IDC_WEIGHT_FADER), kFaderLine, kFaderPage);
  Refresh();
  ::SetWindowPos(Handle(), nullptr, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  active_ = (item_->flags & kWavbusWeightFlagActive) != 0;
  ShowItem();
  return TRUE;
}

bool FormWeightCtrl::OnCommand(int controlId, int notifyCode, HWND) {
  switch (controlId) {
    case IDOK:
    case IDCANCEL:  // Escape closes it like its button: there is nothing to cancel.
      EndDialog(controlId);
      return true;
    case IDC_WEIGHT_ACTIVE:
      if (notifyCode != BN_CLICKED) return false;
      active_ = ::IsDlgButtonChecked(Handle(), IDC_WEIGHT_ACTIVE) == BST_CHECKED;
      // A crosspoint switched on starts at 0 dB; one switched off keeps its gain.
      if (active_) {
        item_->flags = static_cast<std::uint16_t>(item_->flags | kWavbusWeightFlagActive);
        item_->weight = 0;
      } else {
        item_->flags = static_cast<std::uint16_t>(item_->flags & ~kWavbusWeightFlagActive);
      }
      ShowItem();
      Send();
      return true;
    default:
      return false;
  }
}

bool FormWeightCtrl::OnScroll(bool vertical, int code, HWND control) {
  if (!vertical || control != Item(IDC_WEIGHT_FADER)) return false;
  if (!IsFaderMove(code)) return true;
  item_->weight = static_cast<std::int16_t>(PositionToGain(static_cast<int>(Item(IDC_WEIGHT_FADER).Send(TBM_GETPOS))));
  Send();
  ShowGainLabel();
  return true;
}

WavbusDevice* FormWeightCtrl::FindDevice() const { return TheClient().FindDevice(device_.low, device_.high); }

// The result goes unchecked: the cell shows the driver's view with the next
// weight reload.
void FormWeightCtrl::Send() {
  if (WavbusDevice* device = FindDevice(); device != nullptr) device->SetMixerWeights(item_, 1);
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
