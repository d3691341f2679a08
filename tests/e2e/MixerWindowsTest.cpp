// A device's two mixer windows opened from its page in a running panel:
// they show, built, owned by the panel's window, and end with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>

#include "support/PanelFixture.h"

namespace {

constexpr int kHardwareInputsButton = 1052;
constexpr int kSoftwareOutputsButton = 1055;

// Selects the first device's item in the panel's tree ("Devices", the third
// item, then its first child), as a user does: the page is made when first
// shown.
void SelectFirstDevice(HWND frame) {
  const HWND tree = PageTree(frame);
  HTREEITEM item = TreeView_GetRoot(tree);
  for (int i = 0; i < 2 && item != nullptr; ++i) item = TreeView_GetNextSibling(tree, item);
  if (item != nullptr) item = TreeView_GetChild(tree, item);
  if (item != nullptr) TreeView_SelectItem(tree, item);
}

// A device page of the panel: the parent of its mixer buttons.
HWND FindDevicePage(HWND frame) {
  HWND found = nullptr;
  ::EnumChildWindows(
      frame,
      [](HWND child, LPARAM result) {
        if (::GetDlgCtrlID(child) != kHardwareInputsButton ||
            ::GetDlgItem(::GetParent(child), kSoftwareOutputsButton) == nullptr) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(result) = ::GetParent(child);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

int ChildCount(HWND window) {
  int count = 0;
  ::EnumChildWindows(
      window,
      [](HWND, LPARAM counted) {
        ++*reinterpret_cast<int*>(counted);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

class MixerWindowsTest : public PanelFixture {};

TEST_F(MixerWindowsTest, TheDevicePageOpensBothMixersOfItsDevice) {
  PanelProcess* process = nullptr;
  const HWND frame = StartPanel(L"-simulate", &process);
  ASSERT_NE(frame, nullptr);
  SelectFirstDevice(frame);
  HWND page = nullptr;
  WaitUntil([&] { return (page = FindDevicePage(frame)) != nullptr; }, kStartTimeoutMs);
  ASSERT_NE(page, nullptr);

  for (const int button : {kHardwareInputsButton, kSoftwareOutputsButton}) {
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, button)));
  }
  for (const wchar_t* title : {L"Hardware Inputs Mixer", L"Software Outputs Mixer"}) {
    HWND mixer = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          mixer = ::FindWindowW(L"#32770", title);
          return mixer != nullptr && ::IsWindowVisible(mixer) != FALSE;
        },
        kStartTimeoutMs))
        << "a mixer window did not show";
    EXPECT_EQ(::GetWindow(mixer, GW_OWNER), frame);
    // Strips, cells, bars and labels: the demo's mixer is built.
    EXPECT_GT(ChildCount(mixer), 10);
  }

  ASSERT_EQ(RunToEnd(L"-exit"), 0u);
  EXPECT_EQ(process->WaitForExit(kEndTimeoutMs), 1u);
  EXPECT_EQ(::FindWindowW(L"#32770", L"Software Outputs Mixer"), nullptr);
}

// A key pressed and let go, as the keyboard (or a screen reader) sends it.
void Press(WORD key) {
  INPUT input[2] = {};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = key;
  input[1] = input[0];
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, input, sizeof(INPUT));
}

// Keys from another process reach every output strip and the crosspoint
// grid of a mixer window, and Space on the grid switches a crossing.
TEST_F(MixerWindowsTest, KeysFromOutsideReachEveryStripAndTheGrid) {
  const HWND frame = StartPanel(L"-simulate");
  ASSERT_NE(frame, nullptr);
  SelectFirstDevice(frame);
  HWND page = nullptr;
  WaitUntil([&] { return (page = FindDevicePage(frame)) != nullptr; }, kStartTimeoutMs);
  ASSERT_NE(page, nullptr);
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(kSoftwareOutputsButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page, kSoftwareOutputsButton)));
  HWND mixer = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        mixer = ::FindWindowW(L"#32770", L"Software Outputs Mixer");
        return mixer != nullptr && ::IsWindowVisible(mixer) != FALSE;
      },
      kStartTimeoutMs));
  ::SetForegroundWindow(mixer);
  const DWORD thread = ::GetWindowThreadProcessId(mixer, nullptr);
  const auto focus = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(thread, &info) != FALSE ? info.hwndFocus : nullptr;
  };
  ASSERT_TRUE(WaitUntil([&] { return focus() != nullptr; }, kStartTimeoutMs));

  HWND grid = nullptr;
  std::set<HWND> strips;
  for (int i = 0; i < 12; ++i) {
    const HWND before = focus();
    Press(VK_TAB);
    WaitUntil([&] { return focus() != before; }, 2000);
    const HWND now = focus();
    wchar_t className[32] = {};
    ::GetClassNameW(now, className, 32);
    if (std::wstring(className) == L"ZemiCrosspointGrid") grid = now;
    if (::GetParent(now) != mixer) strips.insert(::GetParent(now));
  }
  ASSERT_NE(grid, nullptr) << "Tab never reached the grid";
  EXPECT_GE(strips.size(), 2u) << "Tab stayed in one strip";

  // The grid's first crossing, Out 1 to Analog Out 1, on in the demo.
  while (focus() != grid) {
    const HWND before = focus();
    Press(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return focus() != before; }, 2000));
  }
  Press(VK_HOME);
  Press(VK_UP);
  HWND cell = nullptr;
  ::EnumChildWindows(
      mixer,
      [](HWND child, LPARAM result) {
        if (::GetDlgCtrlID(child) != 1069) return TRUE;  // the first cell's top-left crossing
        *reinterpret_cast<HWND*>(result) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&cell));
  ASSERT_NE(cell, nullptr);
  wchar_t before[16] = {};
  ::GetWindowTextW(cell, before, 16);
  Press(VK_SPACE);
  EXPECT_TRUE(WaitUntil(
      [&] {
        wchar_t now[16] = {};
        ::GetWindowTextW(cell, now, 16);
        return std::wstring(now) != before;
      },
      2000))
      << "Space did not switch the crossing";

  ASSERT_EQ(RunToEnd(L"-exit"), 0u);
}

}  // namespace
