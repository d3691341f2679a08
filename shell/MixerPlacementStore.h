#pragma once
// The mixer windows' places in the registry, under the frame's placement
// key (subkey "Mixers", values "<name> PosX" and "<name> PosY"); the first
// time a window opens, it is cascaded from the frame.
#include <windows.h>

#include <string>

#include "mixer/MixerPlacement.h"

class MixerPlacementStore : public MixerPlacement {
 public:
  explicit MixerPlacementStore(const std::wstring& frameKeyPath) : keyPath_(frameKeyPath + L"\\Mixers") {}
  void SetFrame(HWND frame) { frame_ = frame; }

  RECT Place(const wchar_t* name, int place, SIZE size) const override;
  void Remember(const wchar_t* name, const RECT& rect) const override;

 private:
  std::wstring keyPath_;
  HWND frame_ = nullptr;
};
