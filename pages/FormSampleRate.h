#pragma once
// The "Sample Rate" page: the driver's rates, the current one selected, and
// the change of rate. The two DSD rates are listed but only an ASIO host may
// choose them.
#include <windows.h>

#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class FormSampleRate : public FormBaseImpl<FormSampleRate> {
 public:
  static constexpr int kTemplateId = IDD_SAMPLERATE;

  bool OnInit() override;
  void Refresh() override;

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;

 private:
  void Apply();

  WindowView combo_;
  WindowView apply_;
  WindowView dsdNote_;
};
