#include "settings/DeviceChooserDlg.h"

#include "res/resource.h"

int DeviceChooserDlg::Choose(HWND owner) {
  const INT_PTR result = DoModal(owner, IDD_SETTINGS_DEVICE);
  return result >= 0 && result < static_cast<INT_PTR>(entries_.size()) ? static_cast<int>(result) : -1;
}

INT_PTR DeviceChooserDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, bool& handled) {
  switch (message) {
    case WM_INITDIALOG: {
      const HWND list = Item(IDC_SETTINGS_DEVICE_LIST);
      for (const std::wstring& entry : entries_) {
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
      }
      ::SendMessageW(list, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_SETTINGS_DEVICE_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
        Accept();
        return 0;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(-1);
        return 0;
      }
      break;
    default:
      break;
  }
  handled = false;
  return 0;
}

// The list is not sorted, so its index is the entry's.
void DeviceChooserDlg::Accept() {
  const LRESULT selected = ::SendMessageW(Item(IDC_SETTINGS_DEVICE_LIST), LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  EndDialog(static_cast<INT_PTR>(selected));
}
