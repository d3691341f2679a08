#pragma once
// A modeless child dialog whose anchored controls follow its size: at
// WM_INITDIALOG it records the template client size and every anchored
// control's rectangle and takes a sunken client edge; at WM_SIZE it moves the
// controls as AnchorLayout says. Derived pages hook in through the three
// virtual functions.
#include <windows.h>

#include <span>

#include "ui/AnchorLayout.h"
#include "ui/Dialog.h"

class AnchoredDialog : public Dialog {
 public:
  explicit AnchoredDialog(std::span<const AnchorRule> anchors = {}) : anchors_(anchors) {}

  // The client size the template gave the dialog, before the client edge.
  LayoutSize TemplateClientSize() const { return templateSize_; }

 protected:
  // Routes WM_INITDIALOG, WM_TIMER and WM_SIZE; a derived class handles its
  // own commands first and passes the rest here.
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

  // After the anchors are recorded; the result is WM_INITDIALOG's.
  virtual INT_PTR OnAnchoredInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  // After the anchored controls have been placed for a new size.
  virtual void OnAnchoredLayout();
  virtual void OnAnchoredTimer(UINT_PTR timerId);

 private:
  void RecordAnchors();
  void ArrangeAnchors(int width, int height);

  std::span<const AnchorRule> anchors_;
  AnchorLayout layout_;
  LayoutSize templateSize_;
  bool recorded_ = false;
};
