#pragma once
// The frame's limits on its tracking size.
#include <windows.h>

class WtlMinMaxTrackSize {
 public:
  static constexpr int kNotLimited = -1;

  WtlMinMaxTrackSize(int minWidth, int minHeight, int maxWidth, int maxHeight);
  virtual ~WtlMinMaxTrackSize();

  // Chaining: the frame calls this after WtlTrayIcon. True (WM_GETMINMAXINFO
  // only) means handled: the frame returns result.
  bool ProcessMinMaxMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  int minWidth_;
  int minHeight_;
  int maxWidth_;
  int maxHeight_;
};
