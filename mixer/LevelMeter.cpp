/*
 * Drives a stereo pair's two meter controls with progress-bar messages. Attach must come first:
 * until then both handles are null, every call skips them, and the levels go nowhere. ShowLevels
 * turns each level item's level into a meter position with LevelToMeter and sends it. Reset and
 * ResetPeaks act on both meters, and OnCommand picks out clicks on them. The two level items must
 * outlive the pair, since ShowLevels reads them on every call.
 */
#include "mixer/LevelMeter.h"

#include <commctrl.h>

#include <cwchar>
#include <initializer_list>
#include <iterator>

#include "mixer/MeterControl.h"
#include "mixer/MixerRules.h"

namespace {

void SetPosition(HWND meter, int position) {
  if (meter != nullptr) ::SendMessageW(meter, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Name(HWND meter, const wchar_t* pairName, const wchar_t* side) {
  wchar_t name[kMixerTextChars + 16] = {};
  // swprintf fails when the text does not fit, and the meter is then given an empty name rather
  // than an unterminated one.
  if (std::swprintf(name, std::size(name), L"%ls %ls level", pairName, side) < 0) name[0] = L'\0';
  ::SetWindowTextW(meter, name);
}

}  // namespace

StereoMeter::StereoMeter(const WAVBUS_LEVEL_ITEM* left, const WAVBUS_LEVEL_ITEM* right)
    : leftLevel_(left), rightLevel_(right) {
  RegisterMeterControl();
}

void StereoMeter::Attach(HWND left, HWND right, const wchar_t* pairName) {
  left_ = left;
  right_ = right;
  for (const HWND meter : {left_, right_}) {
    if (meter == nullptr) continue;
    ::SendMessageW(meter, PBM_SETRANGE32, 0, kMeterRange);
    ::SendMessageW(meter, PBM_SETSTEP, 1, 0);
    // The side comes from comparing handles, so one window passed as both sides is named left
    // twice.
    Name(meter, pairName, meter == left_ ? L"left" : L"right");
  }
}

void StereoMeter::ShowLevels() {
  SetPosition(left_, LevelToMeter(leftLevel_->level));
  SetPosition(right_, LevelToMeter(rightLevel_->level));
}

void StereoMeter::Reset() {
  SetPosition(left_, 0);
  SetPosition(right_, 0);
}

void StereoMeter::ResetPeaks() {
  for (const HWND meter : {left_, right_}) {
    if (meter != nullptr) ::SendMessageW(meter, kMeterResetPeak, 0, 0);
  }
}

bool StereoMeter::OnCommand(HWND control, int notifyCode) {
  // Commands from any other control return false, so the caller can route them elsewhere.
  if (notifyCode != kMeterClicked || control == nullptr || (control != left_ && control != right_)) return false;
  ResetPeaks();
  return true;
}
