// Starts a program and tells how long it took until its top-level window of
// the given class was visible, and (with a tree-item count) until a tree
// view in that window held that many items, and until the program said
// (through debug output, "zemi: tree painted with N items") that its tree
// painted at least that many; keeps it running for a while (so its memory
// can be read from outside) and ends it. For bench/startup-cost.sh. Prints
// "visible_ms tree_ms paint_ms" (the last two 0 when not asked); exit code 0
// when all were reached.
//   zemi_startup_cost.exe "command line" window-class tree-items keep-ms
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

double MillisecondsSince(LARGE_INTEGER start) {
  LARGE_INTEGER now{};
  LARGE_INTEGER frequency{};
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The system's debug-output monitor protocol: the writer waits for
// "buffer ready", fills the shared buffer (its process id, then the text)
// and sets "data ready". One monitor per session.
class DebugOutputMonitor {
 public:
  DebugOutputMonitor(LARGE_INTEGER start, long treeItems) : start_(start), treeItems_(treeItems) {
    bufferReady_ = ::CreateEventW(nullptr, FALSE, TRUE, L"DBWIN_BUFFER_READY");
    dataReady_ = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, L"DBWIN_BUFFER");
    if (mapping_ != nullptr) buffer_ = static_cast<char*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, kBufferSize));
    stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (bufferReady_ != nullptr && dataReady_ != nullptr && buffer_ != nullptr && stop_ != nullptr) {
      thread_ = ::CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    }
  }
  DebugOutputMonitor(const DebugOutputMonitor&) = delete;
  DebugOutputMonitor& operator=(const DebugOutputMonitor&) = delete;
  ~DebugOutputMonitor() {
    if (thread_ != nullptr) {
      ::SetEvent(stop_);
      ::WaitForSingleObject(thread_, INFINITE);
      ::CloseHandle(thread_);
    }
    if (buffer_ != nullptr) ::UnmapViewOfFile(buffer_);
    for (const HANDLE handle : {mapping_, bufferReady_, dataReady_, stop_}) {
      if (handle != nullptr) ::CloseHandle(handle);
    }
  }

  bool Running() const { return thread_ != nullptr; }
  void Watch(DWORD processId) { processId_ = processId; }
  // Milliseconds from the start to the first paint of a filled tree; -1
  // while none was reported.
  double PaintMs() const { return paintMs_.load(); }

 private:
  static constexpr DWORD kBufferSize = 4096;

  static DWORD WINAPI Run(void* argument) {
    auto& self = *static_cast<DebugOutputMonitor*>(argument);
    const HANDLE handles[2] = {self.stop_, self.dataReady_};
    while (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      self.Read();
      ::SetEvent(self.bufferReady_);
    }
    return 0;
  }

  void Read() {
    DWORD processId = 0;
    std::memcpy(&processId, buffer_, sizeof(processId));
    char text[kBufferSize] = {};
    std::memcpy(text, buffer_ + sizeof(processId), kBufferSize - sizeof(processId) - 1);
    unsigned items = 0;
    if (processId != processId_.load() || paintMs_.load() >= 0 ||
        std::sscanf(text, "zemi: tree painted with %u items", &items) != 1 || static_cast<long>(items) < treeItems_) {
      return;
    }
    paintMs_ = MillisecondsSince(start_);
  }

  LARGE_INTEGER start_;
  long treeItems_;
  std::atomic<DWORD> processId_{0};
  std::atomic<double> paintMs_{-1};
  HANDLE bufferReady_ = nullptr;
  HANDLE dataReady_ = nullptr;
  HANDLE mapping_ = nullptr;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
  char* buffer_ = nullptr;
};

HWND FindTree(HWND window) {
  HWND tree = nullptr;
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM found) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        if (std::wcscmp(name, WC_TREEVIEWW) != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tree));
  return tree;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: zemi_startup_cost \"command line\" window-class tree-items keep-ms\n", stderr);
    return 2;
  }
  const wchar_t* windowClass = argv[2];
  const long treeItems = std::wcstol(argv[3], nullptr, 10);
  const DWORD keepMs = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
  wchar_t commandLine[1024] = {};
  std::wcsncpy(commandLine, argv[1], 1023);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start{};
  ::QueryPerformanceCounter(&start);
  DebugOutputMonitor monitor(start, treeItems);
  if (treeItems > 0 && !monitor.Running()) {
    std::fputs("could not watch the debug output\n", stderr);
    return 2;
  }
  if (::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ==
      FALSE) {
    std::fputs("could not start the program\n", stderr);
    return 2;
  }
  // The program's first lines come after its window exists, long after this.
  monitor.Watch(process.dwProcessId);
  double visibleMs = -1;
  double treeMs = treeItems > 0 ? -1 : 0;
  const auto paintMs = [&] { return treeItems > 0 ? monitor.PaintMs() : 0.0; };
  for (int polls = 0; polls < 30000 && (visibleMs < 0 || treeMs < 0 || paintMs() < 0); ++polls) {
    const HWND window = ::FindWindowW(windowClass, nullptr);
    if (window != nullptr && visibleMs < 0 && ::IsWindowVisible(window) != FALSE) visibleMs = MillisecondsSince(start);
    if (window != nullptr && treeMs < 0) {
      const HWND tree = FindTree(window);
      if (tree != nullptr && static_cast<long>(::SendMessageW(tree, TVM_GETCOUNT, 0, 0)) >= treeItems) {
        treeMs = MillisecondsSince(start);
      }
    }
    if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  const double paint = paintMs();
  std::printf("%.1f %.1f %.1f\n", visibleMs, treeMs, paint);
  std::fflush(stdout);
  const double left = static_cast<double>(keepMs) - MillisecondsSince(start);
  if (left > 0) ::Sleep(static_cast<DWORD>(left));
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return visibleMs >= 0 && treeMs >= 0 && paint >= 0 ? 0 : 1;
}
