#pragma once
// Base of our dialogs: modeless child dialogs (the pages) and modal boxes,
// created from a template. One dialog procedure binds the object at
// WM_INITDIALOG and unbinds it after WM_NCDESTROY, and HandleMessage hands
// the common messages to typed handlers; a derived class overrides the
// handlers it needs and HandleMessage only for other messages.
#include <windows.h>
#include <commctrl.h>

#include "ui/WindowView.h"

class Dialog {
 public:
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  virtual ~Dialog();

  // Modeless: returns the dialog window, or null on failure.
  HWND Create(HWND parent, int templateId, HINSTANCE instance = nullptr);
  HWND CreateIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate, HINSTANCE instance = nullptr);
  // Modal: returns the value given to EndDialog, or -1 when the dialog
  // could not be created.
  INT_PTR DoModal(HWND owner, int templateId, HINSTANCE instance = nullptr);
  INT_PTR DoModalIndirect(HWND owner, const DLGTEMPLATE* dialogTemplate, HINSTANCE instance = nullptr);

  bool EndDialog(INT_PTR result);
  bool Destroy();

  HWND Handle() const { return window_; }
  WindowView View() const { return WindowView(window_); }
  WindowView Item(int controlId) const { return WindowView(::GetDlgItem(window_, controlId)); }

 protected:
  // Every message after binding. The result is what the message asks for;
  // leave handled false for the default dialog processing. This one calls
  // the typed handlers below; an override handles its own messages and
  // passes the rest on to its base.
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual void OnFinalMessage(HWND window);

  // The typed handlers. Each returns true when it handled its message; false
  // leaves the message to the default dialog processing.
  //
  // WM_INITDIALOG: true lets the dialog manager focus the first tab stop,
  // false when the handler set the focus itself or wants none set.
  virtual bool OnInit() { return true; }
  // WM_COMMAND: a control's notification, a menu command (code 0) or an
  // accelerator (code 1; control is null for both).
  virtual bool OnCommand(int /*controlId*/, int /*notifyCode*/, HWND /*control*/) { return false; }
  // WM_NOTIFY, with the message's result in result.
  virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  virtual bool OnTimer(UINT_PTR /*timerId*/) { return false; }
  // WM_SIZE: type is SIZE_RESTORED, SIZE_MINIMIZED and so on; width and
  // height are the new client size.
  virtual bool OnSize(UINT /*type*/, int /*width*/, int /*height*/) { return false; }
  // WM_HSCROLL/WM_VSCROLL from a control (a track bar moved); code is the
  // scroll code.
  virtual bool OnScroll(bool /*vertical*/, int /*code*/, HWND /*control*/) { return false; }
  // WM_CTLCOLOR*: the brush to paint control's background with, after
  // setting dc's colours, or null for the default colours.
  virtual HBRUSH OnCtlColor(UINT /*message*/, HDC /*dc*/, HWND /*control*/) { return nullptr; }
  // WM_DESTROY, before the children go; the default processing follows.
  virtual void OnDestroy() {}

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  HWND window_ = nullptr;
  bool modal_ = false;
};
