#pragma once
// Base of our dialogs: modeless child dialogs (the pages) and modal boxes,
// created from a template. One dialog procedure binds the object at
// WM_INITDIALOG and unbinds it after WM_NCDESTROY.
#include <windows.h>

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
  // Every message after binding. The result is what the message asks for
  // (for WM_INITDIALOG: whether the dialog manager sets the focus); leave
  // handled false for the default dialog processing.
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual void OnFinalMessage(HWND window);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  HWND window_ = nullptr;
  bool modal_ = false;
};
