/*
 * Owns one tooltip popup made for an owner window. Mouse tools are keyed by the control's handle
 * and subclass the control, so hovering works without relaying. Focus tools are keyed by the
 * control with id 0 and are tracked by hand: ShowFocusTip places one under its control and
 * switches tracking on or off. CreateToolTip must come first; until then, every other call returns
 * false or does nothing.
 */
#include "ui/WtlToolTip.h"

#include <commctrl.h>

#include "ui/CommonControls.h"

WtlToolTip::~WtlToolTip() { DestroyToolTip(); }

HWND WtlToolTip::CreateToolTip(HWND owner, DWORD style) {
  // A second CreateToolTip returns null and keeps the first tooltip.
  if (toolTip_ != nullptr) return nullptr;
  UseCommonControls();
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  owner_ = owner;
  return toolTip_;
}

// The tooltip is owned by its window and dies with it; a handle of a window
// that is already gone must not be destroyed again.
void WtlToolTip::DestroyToolTip() {
  if (toolTip_ != nullptr && ::IsWindow(toolTip_) != FALSE) ::DestroyWindow(toolTip_);
  toolTip_ = nullptr;
  owner_ = nullptr;
}

namespace {

// TTF_IDISHWND makes uId the control's handle, so the tool covers the whole control and can later
// be found again by owner and control.
TTTOOLINFOW ToolFor(HWND owner, HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

}  // namespace

bool WtlToolTip::AddTool(HWND control, const wchar_t* text) {
  if (toolTip_ == nullptr || control == nullptr) return false;
  TTTOOLINFOW tool = ToolFor(owner_, control, text);
  return ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

// The update's result is not checked: this returns true whenever a tooltip exists.
bool WtlToolTip::SetToolText(HWND control, const wchar_t* text) {
  if (toolTip_ == nullptr || control == nullptr) return false;
  TTTOOLINFOW tool = ToolFor(owner_, control, text);
  ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  return true;
}

namespace {

// Known by the control itself and no id, apart from its mouse tool (the
// owner and the control).
TTTOOLINFOW FocusToolFor(HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // A tracked tool shows only while TTM_TRACKACTIVATE has it on, at the TTM_TRACKPOSITION point
  // taken in screen coordinates.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = control;
  tool.uId = 0;
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

}  // namespace

bool WtlToolTip::AddFocusTool(HWND control, const wchar_t* text) {
  if (toolTip_ == nullptr || control == nullptr) return false;
  TTTOOLINFOW tool = FocusToolFor(control, text);
  return ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

// Under the control, where the mouse pointer would not cover it.
void WtlToolTip::ShowFocusTip(HWND control, bool show) {
  if (toolTip_ == nullptr || control == nullptr) return;
  // Only hwnd and uId identify the tool here, so no text is needed.
  TTTOOLINFOW tool = FocusToolFor(control, nullptr);
  if (show) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::SendMessageW(toolTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(rect.left + (rect.right - rect.left) / 2, rect.bottom));
  }
  ::SendMessageW(toolTip_, TTM_TRACKACTIVATE, show ? TRUE : FALSE, reinterpret_cast<LPARAM>(&tool));
}

void WtlToolTip::SetMaxTipWidth(int width) {
  if (toolTip_ != nullptr) ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, width);
}

void WtlToolTip::ActivateToolTip(bool active) {
  if (toolTip_ != nullptr) ::SendMessageW(toolTip_, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void WtlToolTip::RelayEvent(const MSG& message) {
  if (toolTip_ == nullptr) return;
  // TTM_RELAYEVENT takes a pointer to a non-const MSG, so a copy is passed.
  MSG copy = message;
  ::SendMessageW(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
}
