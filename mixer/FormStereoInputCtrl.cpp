#include "mixer/FormStereoInputCtrl.h"

#include <cwchar>

FormStereoInputCtrl::FormStereoInputCtrl(const wchar_t* caption, const WAVBUS_LEVEL_ITEM* left,
                                         const WAVBUS_LEVEL_ITEM* right)
    : left_(left), right_(right) {
  std::wcsncpy(caption_, caption, kMixerTextChars - 1);
}

INT_PTR FormStereoInputCtrl::OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
  leftMeter_.Attach(Item(IDC_INPUT_LEFT_METER));
  rightMeter_.Attach(Item(IDC_INPUT_RIGHT_METER));
  Item(IDC_INPUT_CAPTION).SetText(caption_);
  Refresh();
  return 0;
}

void FormStereoInputCtrl::ShowLevels() {
  leftMeter_.ShowLevel(left_->level);
  rightMeter_.ShowLevel(right_->level);
}

void FormStereoInputCtrl::ResetLevels() {
  leftMeter_.Reset();
  rightMeter_.Reset();
}
