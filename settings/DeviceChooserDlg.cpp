/*
 * Shows the entries in a list box and returns the index the user picks. OnInit fills the list and
 * selects the first entry. OK or a double-click ends the dialog with the selected index, and
 * Cancel ends it with -1.
 */
#include "settings/DeviceChooserDlg.h"

#include "res/resource.h"

int DeviceChooserDlg::Choose(HWND owner) {
  const INT_PTR result = DoModal(owner, IDD_SETTINGS_DEVICE);
  // Any result outside the entry range, such as the -1 from Cancel, becomes -1.
  return result >= 0 && result < static_cast<INT_PTR>(entries_.size()) ? static_cast<int>(result) : -1;
}

bool DeviceChooserDlg::OnInit() {
  const HWND list = Item(IDC_SETTINGS_DEVICE_LIST);
  for (const std::wstring& entry : entries_) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  return true;
}

bool DeviceChooserDlg::OnCommand(int controlId, int notifyCode, HWND) {
  if (controlId == IDOK || (controlId == IDC_SETTINGS_DEVICE_LIST && notifyCode == LBN_DBLCLK)) {
    Accept();
    return true;
  }
  if (controlId == IDCANCEL) {
    EndDialog(-1);
    return true;
  }
  return false;
}

// The list is not sorted, so its index is the entry's.
void DeviceChooserDlg::Accept() {
  const LRESULT selected = ::SendMessageW(Item(IDC_SETTINGS_DEVICE_LIST), LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  EndDialog(static_cast<INT_PTR>(selected));
}
