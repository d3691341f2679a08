/*
 * Shows the load summary and the skipped count, offers the driver-wide choice only when the file
 * has that section, and records that choice when the dialog closes.
 */
#include "settings/LoadSettingsDlg.h"

#include "res/resource.h"

bool LoadSettingsDlg::Confirm(HWND owner) { return DoModal(owner, IDD_SETTINGS_LOAD) == IDOK; }

bool LoadSettingsDlg::OnInit() {
  ::SetDlgItemTextW(Handle(), IDC_SETTINGS_LOAD_SUMMARY, summary_.c_str());
  ::SetDlgItemTextW(Handle(), IDC_SETTINGS_LOAD_SKIPPED, skipped_.c_str());
  // A file without the section has nothing to tick.
  ::EnableWindow(Item(IDC_SETTINGS_LOAD_DRIVERWIDE), hasDriverWide_ ? TRUE : FALSE);
  return true;
}

bool LoadSettingsDlg::OnCommand(int controlId, int, HWND) {
  if (controlId != IDOK && controlId != IDCANCEL) return false;
  // The choice is recorded on both OK and Cancel. It can only be true when the checkbox was
  // enabled.
  driverWide_ = hasDriverWide_ && ::IsDlgButtonChecked(Handle(), IDC_SETTINGS_LOAD_DRIVERWIDE) == BST_CHECKED;
  EndDialog(controlId);
  return true;
}
