#include "shell/WtlMinMaxTrackSize.h"

#include "ui/DpiScale.h"

WtlMinMaxTrackSize::WtlMinMaxTrackSize(int minWidth, int minHeight, int maxWidth, int maxHeight)
    : minWidth_(minWidth), minHeight_(minHeight), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

WtlMinMaxTrackSize::~WtlMinMaxTrackSize() = default;

// Only the limits that are set are written; the others keep what the system
// put into the record. The limits are for 96 DPI and scale with the frame's.
bool WtlMinMaxTrackSize::ProcessMinMaxMessage(HWND frame, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_GETMINMAXINFO) return false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info != nullptr) {
    const int dpi = frame != nullptr ? static_cast<int>(::GetDpiForWindow(frame)) : kDefaultDpi;
    if (minWidth_ != kNotLimited) info->ptMinTrackSize.x = ScaledForDpi(minWidth_, dpi);
    if (minHeight_ != kNotLimited) info->ptMinTrackSize.y = ScaledForDpi(minHeight_, dpi);
    if (maxWidth_ != kNotLimited) info->ptMaxTrackSize.x = ScaledForDpi(maxWidth_, dpi);
    if (maxHeight_ != kNotLimited) info->ptMaxTrackSize.y = ScaledForDpi(maxHeight_, dpi);
  }
  result = 0;
  return true;
}
