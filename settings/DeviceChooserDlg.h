#pragma once
// Asks which device a command is for: the connected devices by name and
// serial in a list.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Dialog.h"

class DeviceChooserDlg : public Dialog {
 public:
  explicit DeviceChooserDlg(std::vector<std::wstring> entries) : entries_(std::move(entries)) {}

  // The index of the chosen entry, or -1 when cancelled or not made.
  int Choose(HWND owner);

 protected:
  bool OnInit() override;
  bool OnCommand(int controlId, int notifyCode, HWND control) override;

 private:
  void Accept();

  std::vector<std::wstring> entries_;
};
