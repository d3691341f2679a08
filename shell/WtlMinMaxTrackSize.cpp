#include "shell/WtlMinMaxTrackSize.h"

WtlMinMaxTrackSize::WtlMinMaxTrackSize(int minWidth, int minHeight, int maxWidth, int maxHeight)
    : minWidth_(minWidth), minHeight_(minHeight), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

WtlMinMaxTrackSize::~WtlMinMaxTrackSize() = default;

// Only the limits that are set are written; the others keep what the system
// put into the record.
bool WtlMinMaxTrackSize::ProcessMinMaxMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_GETMINMAXINFO) return false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info != nullptr) {
    if (minWidth_ != kNotLimited) info->ptMinTrackSize.x = minWidth_;
    if (minHeight_ != kNotLimited) info->ptMinTrackSize.y = minHeight_;
    if (maxWidth_ != kNotLimited) info->ptMaxTrackSize.x = maxWidth_;
    if (maxHeight_ != kNotLimited) info->ptMaxTrackSize.y = maxHeight_;
  }
  result = 0;
  return true;
}
