#pragma once
// A guest in the frame's message handling that sees every message first
// (the simulator's menu). True means handled, with the result in result.
#include <windows.h>

class FrameMessageHook {
 public:
  virtual ~FrameMessageHook() = default;
  virtual bool OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};
