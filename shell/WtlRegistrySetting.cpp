#include "shell/WtlRegistrySetting.h"

#include <array>
#include <cstddef>
#include <utility>

#include "shell/PlacementClamp.h"
#include "shell/RegistryKey.h"

namespace {

constexpr std::array<const wchar_t*, 4> kValueNames{L"PosX", L"PosY", L"Width", L"Height"};

ScreenRect WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

WtlRegistrySetting::WtlRegistrySetting(std::wstring keyPath) : keyPath_(std::move(keyPath)) {}

WtlRegistrySetting::~WtlRegistrySetting() = default;

// The screen is the primary one only: a window left on a second monitor comes
// back onto the primary screen.
void WtlRegistrySetting::RestorePlacement(HWND frame, bool keepHidden) const {
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, keyPath_.c_str()) != 0) return;
  StoredPlacement stored;
  for (std::size_t i = 0; i < kValueNames.size(); ++i) stored[i] = key.QueryDword(kValueNames[i]);
  key.Close();
  const auto rect = RestoredPlacement(stored, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  if (!rect) return;
  // Kept hidden, it is not activated either: that would take the keyboard
  // from the window the user is in.
  ::SetWindowPos(frame, HWND_TOP, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 keepHidden ? SWP_HIDEWINDOW | SWP_NOACTIVATE : SWP_SHOWWINDOW);
}

// A minimised window's rectangle is its icon's, not the one to come back to,
// so nothing is stored then; the values saved when it was minimised stay.
void WtlRegistrySetting::SavePlacement(HWND frame) const {
  if (::IsIconic(frame)) return;
  const auto values =
      PlacementToStore(WindowRect(frame), ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, keyPath_.c_str()) != 0) return;
  for (std::size_t i = 0; i < kValueNames.size(); ++i) {
    if (key.SetDword(kValueNames[i], values[i]) != 0) return;
  }
}

// SC_MINIMIZE arrives before the window is minimised, so the saved rectangle
// is the normal one. The system's low four bits of the command are masked off
// as for every system command. Hiding to the notification area is a
// WM_SYSCOMMAND that the tray icon handles first, so it never saves.
bool WtlRegistrySetting::ProcessPlacementMessage(HWND frame, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  if ((message == WM_SYSCOMMAND && (wParam & 0xFFF0u) == SC_MINIMIZE) || message == WM_CLOSE) {
    SavePlacement(frame);
  }
  return false;
}
