#include "shell/WtlTrayIcon.h"

#include <cstddef>
#include <cwchar>

#include "shell/ShellNotifyIcon.h"
#include "ui/MenuHandle.h"
#include "ui/ModalLoop.h"

namespace {

// The record is handed over in the layout that has the 128-character tooltip
// and nothing newer (936 bytes in a 32-bit build, 952 in a 64-bit one): every
// field we fill is in it, and every shell since Windows 2000 takes it.
constexpr DWORD kIconDataSize = NOTIFYICONDATAW_V2_SIZE;
static_assert(kIconDataSize == (sizeof(void*) == 4 ? 936u : 952u));
static_assert(kIconDataSize <= sizeof(NOTIFYICONDATAW));

constexpr UINT kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
static_assert(kIconFlags == 7);

// Copies text into the tooltip field, cut to what fits beside the terminator.
void CopyTooltip(const wchar_t* text, wchar_t (&tip)[128]) {
  std::size_t length = 0;
  if (text != nullptr) {
    for (; length + 1 < sizeof(tip) / sizeof(tip[0]) && text[length] != L'\0'; ++length) {
      tip[length] = text[length];
    }
  }
  tip[length] = L'\0';
}

}  // namespace

// The shell broadcasts the registered message "TaskbarCreated" to every
// top-level window, hidden ones too, when the taskbar (Explorer) starts.
WtlTrayIcon::WtlTrayIcon() : taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {
  data_.cbSize = kIconDataSize;
  data_.uCallbackMessage = kTrayIconMessage;
}

// The icon normally goes with the frame's WM_DESTROY; this catches an object
// whose window was never destroyed, and does nothing otherwise.
WtlTrayIcon::~WtlTrayIcon() { RemoveIcon(); }

// A second install replaces the first icon rather than leaving it orphaned in
// the notification area.
bool WtlTrayIcon::InstallIcon(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier) {
  Ask(frame, tooltip, icon, identifier);
  installed_ = CallShellNotifyIcon(NIM_ADD, data_) != FALSE;
  RetryUnlessInstalled();
  return installed_;
}

// The retry timer, due at once, makes the first add.
void WtlTrayIcon::InstallIconWhenIdle(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier) {
  Ask(frame, tooltip, icon, identifier);
  addPending_ = true;
  ::SetTimer(frame, kTrayRetryTimer, USER_TIMER_MINIMUM, nullptr);
}

void WtlTrayIcon::Ask(HWND frame, const wchar_t* tooltip, HICON icon, UINT identifier) {
  RemoveIcon();
  data_.hWnd = frame;
  data_.uID = identifier;
  data_.uFlags = kIconFlags;
  data_.uCallbackMessage = kTrayIconMessage;
  data_.hIcon = icon;
  CopyTooltip(tooltip, data_.szTip);
  wanted_ = true;
  // An elevated panel would not hear the taskbar's message from Explorer,
  // which runs with less privilege, unless it lets it through.
  if (taskbarCreated_ != 0) ::ChangeWindowMessageFilterEx(frame, taskbarCreated_, MSGFLT_ALLOW, nullptr);
}

void WtlTrayIcon::RetryUnlessInstalled() const {
  if (data_.hWnd == nullptr) return;
  if (installed_ || !wanted_) {
    ::KillTimer(data_.hWnd, kTrayRetryTimer);
  } else {
    ::SetTimer(data_.hWnd, kTrayRetryTimer, kTrayRetryMs, nullptr);
  }
}

void WtlTrayIcon::RemoveIcon() {
  wanted_ = false;
  addPending_ = false;
  RetryUnlessInstalled();
  if (!installed_) return;
  data_.uFlags = 0;
  CallShellNotifyIcon(NIM_DELETE, data_);
  installed_ = false;
}

// Without an icon the text is only kept, for the next add. The flags of the
// modify name the tooltip alone, so nothing else is sent again.
bool WtlTrayIcon::SetTooltip(const wchar_t* tooltip) {
  wchar_t next[sizeof(data_.szTip) / sizeof(data_.szTip[0])];
  CopyTooltip(tooltip, next);
  if (std::wcscmp(next, data_.szTip) == 0) return false;
  CopyTooltip(next, data_.szTip);
  if (installed_) {
    NOTIFYICONDATAW modify = data_;
    modify.uFlags = NIF_TIP;
    CallShellNotifyIcon(NIM_MODIFY, modify);
  }
  return true;
}

// A new taskbar has none of the old icons, so the icon is added with the
// record it had. The shell may also send the message while it still shows
// the icon; the add then fails, and a modify with the whole record tells
// whether the icon is there.
void WtlTrayIcon::AddAgain() {
  addPending_ = false;
  data_.uFlags = kIconFlags;
  installed_ = CallShellNotifyIcon(NIM_ADD, data_) != FALSE || CallShellNotifyIcon(NIM_MODIFY, data_) != FALSE;
  RetryUnlessInstalled();
}

// Everything but WM_DESTROY is left alone without an icon: the close box then
// closes the frame the normal way. The close box, Alt+F4 and the system menu
// all arrive as SC_CLOSE (its low four bits are the system's); a WM_CLOSE sent
// or posted by the program itself is not touched, so it still ends it.
bool WtlTrayIcon::ProcessTrayMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DESTROY) {
    RemoveIcon();
    return false;
  }
  if (taskbarCreated_ != 0 && message == taskbarCreated_ && wanted_) {
    AddAgain();
    result = 0;
    return true;
  }
  if (message == WM_TIMER && wParam == kTrayRetryTimer) {
    if (wanted_ && !installed_) {
      AddAgain();
    } else {
      RetryUnlessInstalled();
    }
    result = 0;
    return true;
  }
  const bool closeBox = message == WM_SYSCOMMAND && (LOWORD(wParam) & 0xFFF0u) == SC_CLOSE;
  if (closeBox && addPending_) AddAgain();
  if (!installed_) return false;
  if (message == data_.uCallbackMessage) {
    if (wParam == data_.uID) {
      const UINT mouseMessage = LOWORD(lParam);
      if (mouseMessage == WM_RBUTTONUP) {
        ShowTrayMenu(frame);
      } else if (mouseMessage == WM_LBUTTONDBLCLK) {
        ShowFrame(frame);
      }
    }
    result = 0;
    return true;
  }
  if (closeBox) {
    ::ShowWindow(frame, SW_HIDE);
    result = 0;
    return true;
  }
  return false;
}

// The frame must be the foreground window while the menu is open, or the menu
// does not close when the user clicks elsewhere; the WM_NULL afterwards lets
// a second right click open it again at once. Without TPM_RETURNCMD the chosen
// item reaches the frame as WM_COMMAND. The first item (show the frame) is the
// default, as a double-click on the icon does the same.
void WtlTrayIcon::ShowTrayMenu(HWND frame) const {
  const MenuHandle menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(data_.uID)));
  if (!menu) return;
  const HMENU popup = ::GetSubMenu(menu.Get(), 0);
  if (popup == nullptr) return;
  ::SetMenuDefaultItem(popup, 0, TRUE);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::SetForegroundWindow(frame);
  const ModalLoopScope loop;
  ::TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, frame, nullptr);
  ::PostMessageW(frame, WM_NULL, 0, 0);
}

void WtlTrayIcon::ShowFrame(HWND frame) {
  if (::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
  ::ShowWindow(frame, SW_SHOW);
  ::SetForegroundWindow(frame);
}
