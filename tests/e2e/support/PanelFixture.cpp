/*
 * Drives the panel from outside its process and runs the fixture around each test. PageTree finds
 * the frame's tree view among its child windows, and PageTreeItemCount counts that tree's items
 * across the process boundary. SetUp and TearDown both close any copy and delete the saved
 * placement, so every test starts and ends with no window and no key. StartPanel waits in stages,
 * for the window, then the demo's devices in the tree, then input idle, then visibility, before it
 * hands the window to a test. Each started process is kept in processes_ until TearDown.
 */
#include "support/PanelFixture.h"

#include <commctrl.h>

#include <string_view>

namespace {

// The pages the tree has whenever the driver answers, devices or not.
constexpr LRESULT kFixedPageCount = 7;

}  // namespace

// Takes the first child whose class is the tree view's and stops the enumeration there; null when
// the frame has no such child yet.
HWND PageTree(HWND frame) {
  HWND tree = nullptr;
  ::EnumChildWindows(
      frame,
      [](HWND child, LPARAM found) -> BOOL {
        wchar_t name[32] = {};
        if (::GetClassNameW(child, name, 32) > 0 && std::wstring_view(name) == WC_TREEVIEWW) {
          *reinterpret_cast<HWND*>(found) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tree));
  return tree;
}

LRESULT PageTreeItemCount(HWND frame) {
  const HWND tree = PageTree(frame);
  DWORD_PTR count = 0;
  // A hung panel makes the call give up after 1 s instead of blocking the test. That case, and a
  // frame with no tree yet, both count as 0, which WaitUntil callers simply poll past.
  if (tree == nullptr || ::SendMessageTimeoutW(tree, TVM_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &count) == 0) {
    return 0;
  }
  return static_cast<LRESULT>(count);
}

void PanelFixture::SetUp() {
  CloseEveryPanel();
  // processes_ is empty at SetUp, so a window still found here belongs to a process this fixture
  // did not start.
  ASSERT_EQ(FindPanelWindow(), nullptr) << "a copy of the panel from elsewhere is still running";
  DeletePlacementKey();
}

void PanelFixture::TearDown() {
  CloseEveryPanel();
  // Destroying each PanelProcess terminates any that still runs and closes its handle.
  processes_.clear();
  DeletePlacementKey();
}

void PanelFixture::CloseEveryPanel() {
  // Posts WM_CLOSE every 10 ms until no panel window is found or 5 s pass. Any process of this
  // test still running 2 s later is then terminated with code 255.
  WaitUntil(
      [] {
        const HWND window = FindPanelWindow();
        if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
        return window == nullptr;
      },
      5000);
  for (const auto& process : processes_) {
    if (!process->WaitForExit(2000)) process->Terminate();
  }
}

PanelProcess* PanelFixture::Start(std::wstring_view arguments) {
  auto process = std::make_unique<PanelProcess>();
  if (!process->Start(arguments)) {
    ADD_FAILURE() << "zemicpl.exe did not start: " << ::GetLastError();
    return nullptr;
  }
  processes_.push_back(std::move(process));
  return processes_.back().get();
}

HWND PanelFixture::StartPanel(std::wstring_view arguments, PanelProcess** started) {
  PanelProcess* process = Start(arguments);
  if (started != nullptr) *started = process;
  if (process == nullptr) return nullptr;
  HWND window = nullptr;
  // The wait also stops if the process ends without a window; window stays null then, and that is
  // reported as a failure.
  if (!WaitUntil([&] { return (window = FindPanelWindow()) != nullptr || !process->IsRunning(); }, kStartTimeoutMs) ||
      window == nullptr) {
    ADD_FAILURE() << "the panel's window did not appear";
    return nullptr;
  }
  // The demo's devices are in the tree from the frame's first connection;
  // once the program waits for input, the start is over and the window has
  // its first state (shown or hidden).
  if (!WaitUntil([&] { return PageTreeItemCount(window) > kFixedPageCount; }, kStartTimeoutMs)) {
    ADD_FAILURE() << "the demo's devices did not appear in the page tree";
    return nullptr;
  }
  // Shown last, unless it starts hidden.
  const bool hidden = arguments.find(L"-hide") != std::wstring_view::npos;
  // WaitForInputIdle gives 0 once the panel waits for input. A start with -hide skips the
  // visibility wait, since its window stays hidden.
  if (!process->WaitForIdle(kStartTimeoutMs) ||
      (!hidden && !WaitUntil([&] { return ::IsWindowVisible(window) != FALSE; }, kStartTimeoutMs))) {
    ADD_FAILURE() << "the panel's start did not end";
    return nullptr;
  }
  return window;
}

std::optional<DWORD> PanelFixture::RunToEnd(std::wstring_view arguments) {
  PanelProcess* process = Start(arguments);
  // The process stays in processes_, so one that has not ended in time is still ended by TearDown.
  if (process == nullptr) return std::nullopt;
  return process->WaitForExit(kEndTimeoutMs);
}
