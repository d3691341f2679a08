#pragma once
// The "Driver Info" page: driver version, build type and interface version
// as the driver reports them.
#include <windows.h>

#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class FormDrvInfo : public FormBaseImpl<FormDrvInfo> {
 public:
  static constexpr int kTemplateId = IDD_DRVINFO;

  bool OnInit() override;
  void Refresh() override;

 private:
  WindowView text_;
};
