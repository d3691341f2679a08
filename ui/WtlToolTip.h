#pragma once
// An owned tooltip control for the controls of one window: tools are
// identified by their window and subclassed by the tooltip, so it sees the
// mouse by itself; RelayEvent is there for windows that relay anyway.
#include <windows.h>
#include <commctrl.h>

class WtlToolTip {
 public:
  WtlToolTip() = default;
  WtlToolTip(const WtlToolTip&) = delete;
  WtlToolTip& operator=(const WtlToolTip&) = delete;
  virtual ~WtlToolTip();

  HWND CreateToolTip(HWND owner, DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON);
  void DestroyToolTip();
  HWND ToolTipHandle() const { return toolTip_; }

  bool AddTool(HWND control, const wchar_t* text = LPSTR_TEXTCALLBACKW);
  bool SetToolText(HWND control, const wchar_t* text);
  // A second tool for control with the same text, shown at the control
  // while it has the keyboard focus (ShowFocusTip), as the mouse shows the
  // first.
  bool AddFocusTool(HWND control, const wchar_t* text);
  void ShowFocusTip(HWND control, bool show);
  void SetMaxTipWidth(int width);
  void ActivateToolTip(bool active);
  void RelayEvent(const MSG& message);

 private:
  HWND toolTip_ = nullptr;
  HWND owner_ = nullptr;
};
