#pragma once
// One zemicpl.exe process started by a test, and what the tests look at from
// outside: its window, its exit code, the placement it keeps in the registry.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The class name of the panel's main window (also its mutex name).
inline constexpr wchar_t kPanelWindowClass[] = L"{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}";
inline constexpr wchar_t kPlacementKey[] = L"Software\\CALVEX\\zemi\\cpl";

// The full path of a file of the same build tree, given relative to the test
// program's folder with forward slashes.
std::wstring BuildTreePath(const char* relativePath);
// The full path of zemicpl.exe of the same build tree.
std::wstring PanelPath();

// The panel's main window, whichever copy owns it; null when there is none.
HWND FindPanelWindow();

// Polls condition every 10 ms until it holds or timeoutMs has passed.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// PosX, PosY, Width, Height as stored; nullopt unless all four are DWORDs.
using Placement = std::array<std::int32_t, 4>;
std::optional<Placement> StoredPlacement();
void StorePlacement(const Placement& placement);
void DeletePlacementKey();

class PanelProcess {
 public:
  PanelProcess() = default;
  // Ends the process if it still runs (a failed test's backstop).
  ~PanelProcess();
  PanelProcess(const PanelProcess&) = delete;
  PanelProcess& operator=(const PanelProcess&) = delete;

  // Starts zemicpl.exe with these arguments; false if it did not start.
  bool Start(std::wstring_view arguments);
  // The same with another copy of the program (an installed one).
  bool Start(const std::wstring& path, std::wstring_view arguments);
  bool IsRunning() const;
  // The exit code once the process has ended, or nullopt after timeoutMs.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs) const;
  void Terminate();
  // Until the program waits in its message loop with nothing to do: its
  // start is over. False after timeoutMs.
  bool WaitForIdle(DWORD timeoutMs) const;

 private:
  HANDLE process_ = nullptr;
};
