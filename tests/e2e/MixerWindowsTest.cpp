// A device's two mixer windows opened from its page in a running panel:
// they show, built, owned by the panel's window, and end with it.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/PanelFixture.h"

namespace {

constexpr int kHardwareInputsButton = 1052;
constexpr int kSoftwareOutputsButton = 1055;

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
  const HWND page = FindDevicePage(frame);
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

}  // namespace
