#include "settings/LoadSettingsDlg.h"

#include "res/resource.h"

bool LoadSettingsDlg::Confirm(HWND owner) { return DoModal(owner, IDD_SETTINGS_LOAD) == IDOK; }

INT_PTR LoadSettingsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, bool& handled) {
  switch (message) {
    case WM_INITDIALOG:
      ::SetDlgItemTextW(Handle(), IDC_SETTINGS_LOAD_SUMMARY, summary_.c_str());
      ::SetDlgItemTextW(Handle(), IDC_SETTINGS_LOAD_SKIPPED, skipped_.c_str());
      // A file without the section has nothing to tick.
      ::EnableWindow(Item(IDC_SETTINGS_LOAD_DRIVERWIDE), hasDriverWide_ ? TRUE : FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        driverWide_ = hasDriverWide_ && ::IsDlgButtonChecked(Handle(), IDC_SETTINGS_LOAD_DRIVERWIDE) == BST_CHECKED;
        EndDialog(LOWORD(wParam));
        return 0;
      }
      break;
    default:
      break;
  }
  handled = false;
  return 0;
}
