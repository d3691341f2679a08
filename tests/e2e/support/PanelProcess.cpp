/*
 * Starts the panel's executable from the test program's folder, watches it through its process
 * handle, and reads and writes the window placement that the panel keeps under kPlacementKey in
 * the current user's registry. A PanelProcess owns one process handle for its whole life. Start
 * succeeds at most once, and the destructor terminates a still-running process before closing that
 * handle. WaitUntil polls a condition every 10 ms and is the waiting step the fixture builds on.
 */
#include "support/PanelProcess.h"

#include <vector>

namespace {

// The test program's folder, with its trailing separator.
std::wstring ModuleFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    // A returned length equal to the buffer size means the path was cut short, so the buffer
    // doubles (260, 520, …) until the length fits. A length of 0 means failure and gives an empty
    // folder.
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      std::wstring folder(path.data(), length);
      // Keeps everything up to and including the last separator. With no separator, npos + 1 wraps
      // to 0 and the folder is empty.
      return folder.substr(0, folder.find_last_of(L"\\/") + 1);
    }
    path.resize(path.size() * 2);
  }
}

// Indexed like Placement: left, top, width and height, in that order.
constexpr const wchar_t* kPlacementNames[] = {L"PosX", L"PosY", L"Width", L"Height"};

}  // namespace

std::wstring BuildTreePath(const char* relativePath) {
  std::wstring path = ModuleFolder();
  for (const char* c = relativePath; *c != '\0'; ++c)
    path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  return path;
}

std::wstring PanelPath() { return BuildTreePath(ZEMI_PANEL_RELATIVE_PATH); }

HWND FindPanelWindow() { return ::FindWindowW(kPanelWindowClass, nullptr); }

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  // The condition is checked once before the deadline test, so a timeout of 0 still gives it one
  // try.
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(10);
  }
}

std::optional<Placement> StoredPlacement() {
  Placement placement{};
  // Any of the four values that is missing or not a REG_DWORD, such as a Width stored as text,
  // makes the whole result nullopt.
  for (std::size_t i = 0; i < placement.size(); ++i) {
    DWORD size = sizeof(placement[i]);
    if (::RegGetValueW(HKEY_CURRENT_USER, kPlacementKey, kPlacementNames[i], RRF_RT_REG_DWORD, nullptr, &placement[i],
                       &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
  }
  return placement;
}

void StorePlacement(const Placement& placement) {
  // RegSetKeyValueW creates the key if it is absent; failures are not reported.
  for (std::size_t i = 0; i < placement.size(); ++i) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kPlacementKey, kPlacementNames[i], REG_DWORD, &placement[i],
                      sizeof(placement[i]));
  }
}

// Removes the key and everything under it; an absent key is not an error here.
void DeletePlacementKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kPlacementKey); }

PanelProcess::~PanelProcess() {
  Terminate();
  if (process_ != nullptr) ::CloseHandle(process_);
}

bool PanelProcess::Start(std::wstring_view arguments) { return Start(PanelPath(), arguments); }

bool PanelProcess::Start(const std::wstring& path, std::wstring_view arguments) {
  // A second Start on the same object fails, so the owned handle is never replaced.
  if (process_ != nullptr) return false;
  // The path is quoted, so a folder with spaces still reaches the panel as its first argument.
  std::wstring commandLine = L"\"" + path + L"\" ";
  commandLine.append(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // Wine's process start now and then fails at once with ERROR_INTERNAL_ERROR
  // on a busy machine; that is the harness's trouble, not the panel's, so a
  // start is tried up to three times.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && started == FALSE; ++attempt) {
    if (attempt > 0) ::Sleep(200);
    started = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info);
  }
  if (started == FALSE) return false;
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  return true;
}

bool PanelProcess::IsRunning() const {
  // A zero-time wait that times out means the process has not ended yet.
  return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> PanelProcess::WaitForExit(DWORD timeoutMs) const {
  // The exit code is read only once the process has ended, so a running process gives nullopt,
  // never a code.
  if (process_ == nullptr || ::WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (::GetExitCodeProcess(process_, &code) == FALSE) return std::nullopt;
  return code;
}

void PanelProcess::Terminate() {
  // Exit code 255 marks a forced end, and the wait of up to 5 s lets the handle become signalled
  // before callers check it.
  if (!IsRunning()) return;
  ::TerminateProcess(process_, 255);
  ::WaitForSingleObject(process_, 5000);
}

bool PanelProcess::WaitForIdle(DWORD timeoutMs) const {
  // WaitForInputIdle returns 0 once the process waits for input; a timeout or failure gives false.
  return process_ != nullptr && ::WaitForInputIdle(process_, timeoutMs) == 0;
}
