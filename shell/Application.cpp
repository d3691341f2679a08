#include "shell/Application.h"

#include <memory>
#include <optional>
#include <string>

#include "driver/WnHandle.h"
#include "shell/AppModule.h"
#include "shell/CommandLine.h"
#include "shell/InitialWindowRect.h"
#include "shell/MainFrame.h"
#include "shell/MessageLoop.h"
#include "shell/ShellLaunch.h"
#include "shell/SimulationMode.h"
#include "shell/TreePaintMark.h"

namespace {

// Held from start to the end of the process and never released: its
// existence alone tells a second copy that this one runs.
WnMutex singleInstanceMutex;

std::optional<ScreenRect> DesktopRect() {
  RECT rect{};
  if (::GetWindowRect(::GetDesktopWindow(), &rect) == FALSE) return std::nullopt;
  return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

// -restart, from the elevated setup after an upgrade: the panel again, as it
// starts at log-on, but started by the desktop's shell so that it runs with
// the user's rights, not the setup's. 0 when the shell took the request.
int RestartAsUser() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  std::wstring directory(path, length);
  directory.erase(directory.find_last_of(L'\\') + 1);
  const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool started = StartThroughShell(path, L"-hide", directory);
  if (SUCCEEDED(initialised)) ::CoUninitialize();
  return started ? 0 : 1;
}

}  // namespace

int ExitOtherInstance(DWORD budgetMs, DWORD stepMs) {
  HWND window = ::FindWindowW(kFrameWindowClassName, nullptr);
  if (window == nullptr) return 0;
  auto budget = static_cast<long long>(budgetMs);
  for (;;) {
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ::Sleep(stepMs);
    budget -= static_cast<long long>(stepMs);
    if (budget <= 0) return 1;
    window = ::FindWindowW(kFrameWindowClassName, nullptr);
    if (window == nullptr) return 0;
  }
}

void ActivateOtherInstance() {
  const HWND frame = ::FindWindowW(kFrameWindowClassName, nullptr);
  if (frame == nullptr) return;
  HWND popup = ::GetLastActivePopup(frame);
  if (popup == nullptr) popup = frame;
  // The frame comes back from the tray also when the window last active is
  // one it owns (a mixer window stays open when the frame hides).
  ::ShowWindow(frame, ::IsIconic(frame) != FALSE ? SW_RESTORE : SW_SHOW);
  ::ShowWindow(popup, SW_SHOW);
  ::SetForegroundWindow(popup);
}

int RunApplication(const wchar_t* commandLine) {
  const std::wstring_view options = commandLine != nullptr ? commandLine : L"";
  if (HasCommandLineOption(options, L"-exit", true)) return ExitOtherInstance();
  if (HasCommandLineOption(options, L"-restart", true)) return RestartAsUser();

  const DWORD mutexError = singleInstanceMutex.Create(nullptr, true, kSingleInstanceMutexName);
  if (singleInstanceMutex.Get() == nullptr || mutexError == ERROR_ALREADY_EXISTS) {
    ActivateOtherInstance();
    return 1;
  }

  // The simulated driver answers every connection from before the frame's
  // first one to after its last.
  std::unique_ptr<SimulationMode> simulation;
  if (HasCommandLineOption(options, L"-simulate", true)) simulation = std::make_unique<SimulationMode>();

  auto loop = std::make_unique<MessageLoop>();
  AppModule::Get().AddMessageLoop(loop.get());

  // The frame opens on the primary monitor, at its scale.
  const ScreenRect initial = InitialWindowRect(DesktopRect(), static_cast<int>(::GetDpiForSystem()));
  auto frame = std::make_unique<MainFrame>();
  if (frame->CreateFrame(RECT{initial.left, initial.top, initial.right, initial.bottom}) == nullptr) {
    frame.reset();
    AppModule::Get().RemoveMessageLoop();
    return 1;
  }
  if (simulation) simulation->Attach(*frame);
  MarkTreePaints(frame->Selection().Tree());
  ::ShowWindow(frame->Handle(), HasCommandLineOption(options, L"-hide", true) ? SW_HIDE : SW_SHOW);

  const int result = loop->Run();

  AppModule::Get().RemoveMessageLoop();
  frame.reset();
  loop.reset();
  return result;
}
