#pragma once
// The confirmation before a settings file is applied: what goes to the
// device, how many items were skipped, and whether the driver-wide values
// go too.
#include <windows.h>

#include <string>

#include "ui/Dialog.h"

class LoadSettingsDlg : public Dialog {
 public:
  LoadSettingsDlg(std::wstring summary, std::wstring skipped, bool hasDriverWide)
      : summary_(std::move(summary)), skipped_(std::move(skipped)), hasDriverWide_(hasDriverWide) {}

  // True when the user chose to load.
  bool Confirm(HWND owner);
  // Whether "also apply driver-wide settings" was ticked when it closed.
  bool DriverWide() const { return driverWide_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int controlId, int notifyCode, HWND control) override;

 private:
  std::wstring summary_;
  std::wstring skipped_;
  bool hasDriverWide_;
  bool driverWide_ = false;
};
