/*
 * Builds one source pair's strip, attaching both level meters and the caption to the dialog's
 * controls once the dialog exists.
 */
#include "mixer/FormStereoInputCtrl.h"

#include <cwchar>

FormStereoInputCtrl::FormStereoInputCtrl(const wchar_t* caption, const WAVBUS_LEVEL_ITEM* left,
                                         const WAVBUS_LEVEL_ITEM* right)
    : meters_(left, right) {
  // Copies at most one character less than the buffer holds; caption_ starts zeroed, so a longer
  // caption is cut and still ends in a null.
  std::wcsncpy(caption_, caption, kMixerTextChars - 1);
}

bool FormStereoInputCtrl::OnInit() {
  meters_.Attach(Item(IDC_INPUT_LEFT_METER), Item(IDC_INPUT_RIGHT_METER), caption_);
  Item(IDC_INPUT_CAPTION).SetText(caption_);
  Refresh();
  return false;
}
