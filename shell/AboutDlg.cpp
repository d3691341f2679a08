#include "shell/AboutDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "driver/TheClient.h"
#include "res/resource.h"
#include "shell/AboutText.h"
#include "shell/PanelVersion.h"
#include "ui/ComApartment.h"
#include "ui/CommonControls.h"
#include "ui/ResourceString.h"

INT_PTR CAboutDlg::DoModal(HWND owner) { return Dialog::DoModal(owner, IDD_ABOUTBOX); }

bool CAboutDlg::OnInit() {
  CentreOverOwner();
  ShowVersions();
  MakeLink();
  // The dialog manager sets the default focus.
  return true;
}

bool CAboutDlg::OnCommand(int controlId, int, HWND) {
  if (controlId != IDOK && controlId != IDCANCEL) return false;
  EndDialog(controlId);
  return true;
}

bool CAboutDlg::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != IDC_ABOUT_LINK || (header.code != NM_CLICK && header.code != NM_RETURN)) return false;
  OpenAddress();
  result = 0;
  return true;
}

// Centred over the owner (the desktop without one), then pushed back inside
// the work area of the owner's monitor.
void CAboutDlg::CentreOverOwner() {
  RECT box{};
  ::GetWindowRect(Handle(), &box);
  const HWND owner = ::GetWindow(Handle(), GW_OWNER);
  RECT around{};
  if (owner != nullptr && ::IsWindowVisible(owner) != FALSE && ::IsIconic(owner) == FALSE) {
    ::GetWindowRect(owner, &around);
  } else {
    ::GetWindowRect(::GetDesktopWindow(), &around);
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  const HMONITOR handle = ::MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST);
  RECT work{};
  if (::GetMonitorInfoW(handle, &monitor) != FALSE) {
    work = monitor.rcWork;
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  LONG left = around.left + (around.right - around.left - width) / 2;
  LONG top = around.top + (around.bottom - around.top - height) / 2;
  left = std::max(work.left, std::min(left, work.right - width));
  top = std::max(work.top, std::min(top, work.bottom - height));
  ::SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The driver's version as the driver info page reads it, beside the
// panel's own.
void CAboutDlg::ShowVersions() {
  WavbusCplClient& client = TheClient();
  const bool open = client.IsOpen();
  WAVBUS_DRIVER_INFO info{};
  const WavbusStatus status = open ? client.GetDriverInfo(&info) : WAVBUS_STATUS_NOT_OPENED;
  const auto values = [](const WAVBUS_DRIVER_INFO& read) {
    return DriverInfoValues{read.interfaceMajor, read.interfaceMinor,   read.driverMajor,
                            read.driverMinor,    read.driverSubVersion, read.buildFlags};
  };
  WAVBUS_DRIVER_INFO last{};
  const bool hasLast = client.LastDriverInfo(&last);
  const DriverInfoValues lastValues = values(last);
  const std::wstring copyright = LoadResourceString(::GetModuleHandleW(nullptr), IDS_ABOUT_COPYRIGHT);
  const std::wstring text =
      AboutText(PanelVersionText(), open, status, values(info), hasLast ? &lastValues : nullptr, copyright);
  ::SetDlgItemTextW(Handle(), IDC_ABOUT_TEXT, text.c_str());
}

// The template's static becomes a hyperlink control in the same place, with
// the same id and font, showing and targeting the web address.
void CAboutDlg::MakeLink() {
  const HWND placeholder = Item(IDC_ABOUT_LINK);
  if (placeholder == nullptr) return;
  UseCommonControls();
  const RECT rect = WindowView(placeholder).RectInParent();
  const std::wstring markup = std::wstring(L"<a href=\"") + kMakerWebAddress + L"\">" + kMakerWebAddress + L"</a>";
  const HWND link = ::CreateWindowExW(0, WC_LINK, markup.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | LWS_TRANSPARENT,
                                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Handle(),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ABOUT_LINK)),
                                      ::GetModuleHandleW(nullptr), nullptr);
  if (link == nullptr) return;
  ::SendMessageW(link, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(placeholder, WM_GETFONT, 0, 0)), FALSE);
  // Centred like the static it replaces: as wide as its text, in the middle.
  // (With a size record this message gives the ideal width too; its newer
  // name LM_GETIDEALSIZE is the same number.)
  SIZE ideal{};
  const LRESULT idealHeight = ::SendMessageW(link, LM_GETIDEALHEIGHT, static_cast<WPARAM>(rect.right - rect.left),
                                             reinterpret_cast<LPARAM>(&ideal));
  if (idealHeight > 0 && ideal.cx > 0 && ideal.cx < rect.right - rect.left) {
    ::SetWindowPos(link, placeholder, rect.left + (rect.right - rect.left - ideal.cx) / 2, rect.top, ideal.cx,
                   rect.bottom - rect.top, SWP_NOACTIVATE);
  } else {
    ::SetWindowPos(link, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ::DestroyWindow(placeholder);
}

void CAboutDlg::OpenAddress() {
  if (opener_) {
    opener_(Handle(), kMakerWebAddress);
    return;
  }
  // The address may be opened through shell extensions, which need COM.
  EnterComApartment();
  ::ShellExecuteW(Handle(), L"open", kMakerWebAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
