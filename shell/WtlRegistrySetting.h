#pragma once
// The frame's position and size, kept per user in the registry under
// HKEY_CURRENT_USER\<key path>.
#include <windows.h>

#include <string>

class WtlRegistrySetting {
 public:
  explicit WtlRegistrySetting(std::wstring keyPath);
  virtual ~WtlRegistrySetting();

  // Moves frame to the stored placement, clamped onto the primary screen,
  // hiding or showing it; leaves it alone when any value is missing or
  // unusable.
  void RestorePlacement(HWND frame, bool keepHidden) const;
  // Stores the frame's rectangle, clamped; nothing while it is minimised.
  void SavePlacement(HWND frame) const;

  // Chaining: the frame calls this after WtlMinMaxTrackSize. It saves on
  // SC_MINIMIZE and WM_CLOSE and never handles a message: it always returns
  // false, and the frame goes on to DefWindowProc.
  bool ProcessPlacementMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  std::wstring keyPath_;
};
