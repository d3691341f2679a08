#pragma once
// Where a mixer window opens, and where the user left it: kept by the frame
// beside its own placement, per device and mixer.
#include <windows.h>

class MixerPlacement {
 public:
  virtual ~MixerPlacement() = default;
  // The window rectangle for a window of this size opening now: where the
  // window named so was left, moved onto the screen, or else the place-th
  // step of a cascade from the frame.
  virtual RECT Place(const wchar_t* name, int place, SIZE size) const = 0;
  virtual void Remember(const wchar_t* name, const RECT& rect) const = 0;
};
