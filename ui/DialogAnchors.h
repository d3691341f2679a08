#pragma once
// The controls of a dialog that follow its size, as AnchorLayout says (the
// way WTL's dialog resizing does it): Record takes the template's client
// size and every anchored control's rectangle once the dialog is made, at
// WM_INITDIALOG; Arrange moves the controls for a new client size, at
// WM_SIZE. The dialog holds one and calls both.
#include <windows.h>

#include <span>

#include "ui/AnchorLayout.h"

class DialogAnchors {
 public:
  explicit DialogAnchors(std::span<const AnchorRule> rules = {}) : rules_(rules) {}

  void Record(HWND dialog);
  // Nothing moves before Record.
  void Arrange(HWND dialog, int width, int height) const;

  // The client size the template gave the dialog, as Record found it.
  LayoutSize TemplateClientSize() const { return templateSize_; }

 private:
  std::span<const AnchorRule> rules_;
  AnchorLayout layout_;
  LayoutSize templateSize_;
  bool recorded_ = false;
};
