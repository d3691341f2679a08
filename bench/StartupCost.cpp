// Starts a program and tells how long it took until its top-level window of
// the given class was visible, and (with a tree-item count) until a tree
// view in that window held that many items; keeps it running for a while
// (so its memory can be read from outside) and ends it. For
// bench/startup-cost.sh. Prints "visible_ms tree_ms" (tree_ms 0 when not
// asked); exit code 0 when both were reached.
//   zemi_startup_cost.exe "command line" window-class tree-items keep-ms
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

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

double MillisecondsSince(LARGE_INTEGER start) {
  LARGE_INTEGER now{};
  LARGE_INTEGER frequency{};
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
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
  if (::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ==
      FALSE) {
    std::fputs("could not start the program\n", stderr);
    return 2;
  }
  double visibleMs = -1;
  double treeMs = treeItems > 0 ? -1 : 0;
  for (int polls = 0; polls < 30000 && (visibleMs < 0 || treeMs < 0); ++polls) {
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
  std::printf("%.1f %.1f\n", visibleMs, treeMs);
  std::fflush(stdout);
  const double left = static_cast<double>(keepMs) - MillisecondsSince(start);
  if (left > 0) ::Sleep(static_cast<DWORD>(left));
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return visibleMs >= 0 && treeMs >= 0 ? 0 : 1;
}
