#pragma once
// The "Buffer Settings" page: the USB buffer and ASIO buffer steps with the
// latencies the driver computes for them, applied together.
#include <windows.h>

#include <string>
#include <vector>

#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class FormBufferSettings : public FormBaseImpl<FormBufferSettings> {
 public:
  static constexpr int kTemplateId = IDD_BUFFERSETTINGS;

  bool OnInit() override;
  void Refresh() override;

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;

 private:
  void Apply();
  void EnableControls(bool enable) const;

  WindowView usbCombo_;
  WindowView usbLatency_;
  WindowView asioCombo_;
  WindowView asioLatency_;
  WindowView apply_;
  // The texts of the combo items, index for index.
  std::vector<std::wstring> usbItems_;
  std::vector<std::wstring> asioItems_;
};
