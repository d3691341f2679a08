// The frame with each device's page and two mixer windows: opened from the
// page, kept in step by the driver's notifications, rebuilt only when no
// weight pop-up of theirs is open, and gone with a rebuild of the tree.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "mixer/FormMixerConnection.h"
#include "mixer/FormStereoOutputCtrl.h"
#include "pages/FormStatusInfo.h"
#include "res/resource.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "support/MixerFixture.h"
#include "ui/ModalLoop.h"

namespace {

class FrameMixers : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    MakeFrame();
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
  }

  const DeviceWindows::Entry& First() const { return *frame_->Devices().Find(demo_.first); }
  // Opens both mixer windows from the device page, as its buttons do.
  void OpenBoth() {
    const HWND page = First().page->GetPageWindow();
    for (const int button : {IDC_DEVICE_SW_OUTPUTS_MIXER, IDC_DEVICE_HW_INPUTS_MIXER}) {
      SendClick(page, button);
    }
    PumpUntilIdle();
  }

  SimDemoDevices demo_;
};

TEST_F(FrameMixers, TheDevicePageOpensItsDevicesMixerWindowsOwnedByTheFrame) {
  OpenBoth();
  for (const FormMixer* mixer : {First().softwareOutputs.get(), First().hardwareInputs.get()}) {
    EXPECT_TRUE(::IsWindowVisible(mixer->Handle()));
    EXPECT_EQ(::GetWindow(mixer->Handle(), GW_OWNER), frame_->Handle());
    EXPECT_EQ(mixer->Device().low, demo_.first.low);
  }
  EXPECT_EQ(WindowText(First().softwareOutputs->Handle()), L"Software Outputs Mixer");
  EXPECT_EQ(WindowText(First().hardwareInputs->Handle()), L"Hardware Inputs Mixer");
  // The other device's windows stay closed.
  EXPECT_FALSE(::IsWindowVisible(frame_->Devices().Find(demo_.second)->softwareOutputs->Handle()));
}

TEST_F(FrameMixers, TwoOpenMixersOfADeviceStayInStep) {
  OpenBoth();
  const HWND software = First().softwareOutputs->OutputStripWindow(0);
  const HWND hardware = First().hardwareInputs->OutputStripWindow(0);
  MoveTrack(software, IDC_OUTPUT_LEFT_FADER, 1800);
  // 3051 from the driver reloads the volumes of both windows.
  ASSERT_TRUE(PumpUntil([&] { return ItemText(hardware, IDC_OUTPUT_LEFT_GAIN) == L"-12"; }))
      << ItemText(hardware, IDC_OUTPUT_LEFT_GAIN);
  EXPECT_EQ(TrackPosition(hardware, IDC_OUTPUT_RIGHT_FADER), 1800);

  // 3052 after another client's weight change reloads the cells.
  const std::uint32_t analogOut = SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 0);
  const std::uint32_t analogIn = SimPinId(kWavbusPinKindHardwareInputs, kWavbusConnectorAnalog, 0);
  ASSERT_EQ(sim_.OtherClientSetWeight(demo_.first, WAVBUS_WEIGHT_ITEM{analogOut, analogIn, -900, 1}),
            WAVBUS_STATUS_SUCCESS);
  const HWND cell = First().hardwareInputs->CellWindow(0);
  EXPECT_TRUE(PumpUntil([&] { return ItemText(cell, IDC_CONNECTION_TOP_LEFT) == L"-9"; }));
}

TEST_F(FrameMixers, NewPinsRebuildTheOpenWindowsOnly) {
  const HWND page = First().page->GetPageWindow();
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_SW_OUTPUTS_MIXER, BN_CLICKED), 0);
  PumpUntilIdle();
  const std::uint32_t pins[] = {SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 0),
                                SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 1)};
  ASSERT_TRUE(sim_.ChangeMixerPins(demo_.first, kWavbusPinKindHardwareOutputs, pins, 2));
  EXPECT_TRUE(PumpUntil([&] { return First().softwareOutputs->OutputStripCount() == 1; }));
  EXPECT_TRUE(::IsWindowVisible(First().softwareOutputs->Handle()));
  EXPECT_EQ(First().hardwareInputs->OutputStripCount(), 0u);
}

TEST_F(FrameMixers, ARebuildWaitsForAnOpenWeightPopUp) {
  OpenBoth();
  FormMixer& mixer = *First().softwareOutputs;
  const HWND cell = mixer.CellWindow(0);
  const std::uint32_t pins[] = {SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 0),
                                SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 1)};
  std::size_t cellsWhileOpen = 0;
  bool acted = false;
  static std::function<void()> act;
  act = [&] {
    if (acted) return;
    HWND popup = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
          if (::IsWindowVisible(window) == FALSE || ::GetDlgItem(window, IDC_WEIGHT_FADER) == nullptr) return TRUE;
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&popup));
    if (popup == nullptr) return;
    acted = true;
    sim_.ChangeMixerPins(demo_.first, kWavbusPinKindHardwareOutputs, pins, 2);
    // Long enough for the notify thread's message to arrive and be held.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 300) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (!::IsDialogMessageW(popup, &message)) {
          ::TranslateMessage(&message);
          ::DispatchMessageW(&message);
        }
      }
      ::Sleep(5);
    }
    cellsWhileOpen = mixer.CellCount();
    ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
  };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (act) act();
  });
  ::SendMessageW(cell, WM_COMMAND, MAKEWPARAM(IDC_CONNECTION_TOP_LEFT, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(cell, IDC_CONNECTION_TOP_LEFT)));
  ::KillTimer(nullptr, timer);
  act = nullptr;
  EXPECT_EQ(cellsWhileOpen, 4u);
  // Once it has closed, the held notification rebuilds the window.
  EXPECT_TRUE(PumpUntil([&] { return mixer.OutputStripCount() == 1; }));
}

TEST_F(FrameMixers, TheKeyboardReachesTheDevicePageFromTheTreeAndComesBack) {
  const HWND tree = frame_->Selection().Tree();
  const HTREEITEM devices = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
  ASSERT_TRUE(TreeView_SelectItem(tree, TreeView_GetChild(tree, devices)));
  PumpUntilIdle();
  ASSERT_EQ(frame_->CurrentPage(), First().page.get());
  ASSERT_TRUE(TakeFocus(tree));
  const HWND page = First().page->GetPageWindow();
  auto press = [&](WPARAM key) {
    MSG message{::GetFocus(), WM_KEYDOWN, key, 0x00000001, 0, {}};
    const bool handled = frame_->PreTranslateMessage(message);
    PumpUntilIdle();
    return handled;
  };
  EXPECT_TRUE(press(VK_TAB));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(page, IDC_DEVICE_HW_INPUTS_MIXER));
  EXPECT_TRUE(press(VK_F6));
  EXPECT_EQ(::GetFocus(), tree);
  EXPECT_TRUE(press(VK_TAB));
  // Tab past the page's last control returns to the tree.
  ::SetFocus(::GetDlgItem(page, IDC_DEVICE_FORBID_RATE_CHANGE));
  EXPECT_TRUE(press(VK_TAB));
  EXPECT_EQ(::GetFocus(), tree);
}

TEST_F(FrameMixers, NothingPollsWhileTheFrameIsHiddenOrMinimised) {
  auto& page = dynamic_cast<FormStatusInfo&>(*frame_->Pages()[FixedPage::kStatusInfo]);
  FormStatusInfo* const status = &page;
  frame_->ShowPage(status);
  PumpUntilIdle();
  ASSERT_NE(status->TimerId(), 0u);
  ::ShowWindow(frame_->Handle(), SW_HIDE);
  PumpUntilIdle();
  EXPECT_EQ(status->TimerId(), 0u);
  ::ShowWindow(frame_->Handle(), SW_SHOW);
  PumpUntilIdle();
  EXPECT_NE(status->TimerId(), 0u);
  EXPECT_TRUE(::IsWindowVisible(status->Handle()));
  ::ShowWindow(frame_->Handle(), SW_MINIMIZE);
  PumpUntilIdle();
  EXPECT_EQ(status->TimerId(), 0u);
  ::ShowWindow(frame_->Handle(), SW_RESTORE);
  PumpUntilIdle();
  EXPECT_NE(status->TimerId(), 0u);

  // The same for an open mixer window's level poll.
  OpenBoth();
  FormMixer& mixer = *First().softwareOutputs;
  ASSERT_TRUE(mixer.IsPolling());
  ::ShowWindow(mixer.Handle(), SW_MINIMIZE);
  PumpUntilIdle();
  EXPECT_FALSE(mixer.IsPolling());
}

TEST_F(FrameMixers, ATreeRebuildClosesTheMixerWindows) {
  OpenBoth();
  const HWND window = First().softwareOutputs->Handle();
  ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
  ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 1; }));
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsWindowVisible(First().softwareOutputs->Handle()));
}

// New pins for a mixer window that cannot be seen now: rebuilt when it is
// seen again, at its restored size, without a poll while minimised; a
// rebuild of a window in view takes the activation from no other window.
TEST_F(FrameMixers, ARebuildWaitsUntilTheWindowIsSeenAndActivatesNothing) {
  OpenBoth();
  FormMixer& mixer = *First().softwareOutputs;
  const SIZE fourColumns = ClientSize(mixer.Handle());
  const auto changePins = [this](std::initializer_list<std::uint32_t> channels) {
    std::vector<std::uint32_t> pins;
    for (const std::uint32_t c : channels) pins.push_back(SimPinId(kWavbusPinKindHardwareOutputs, 0, c));
    ASSERT_TRUE(sim_.ChangeMixerPins(demo_.first, kWavbusPinKindHardwareOutputs, pins.data(), pins.size()));
    PumpUntil([] { return false; }, 300);
  };

  ::ShowWindow(mixer.Handle(), SW_MINIMIZE);
  PumpUntilIdle();
  changePins({0, 1});
  EXPECT_FALSE(mixer.IsPolling());
  ::ShowWindow(mixer.Handle(), SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return mixer.OutputStripCount() == 1; }));
  EXPECT_TRUE(mixer.IsPolling());
  EXPECT_LT(ClientSize(mixer.Handle()).cx, fourColumns.cx);

  // Hidden with the minimised frame (Windows hides the owned windows then,
  // as ShowOwnedPopups does; Wine leaves them): the old strips do not come
  // back.
  ::ShowWindow(frame_->Handle(), SW_MINIMIZE);
  ::ShowOwnedPopups(frame_->Handle(), FALSE);
  PumpUntilIdle();
  ASSERT_FALSE(::IsWindowVisible(mixer.Handle()));
  changePins({0, 1, 2, 3, 4, 5});
  ::ShowWindow(frame_->Handle(), SW_RESTORE);
  ::ShowOwnedPopups(frame_->Handle(), TRUE);
  ASSERT_TRUE(PumpUntil([&] { return mixer.OutputStripCount() == 2; }));
  EXPECT_TRUE(::IsWindowVisible(mixer.Handle()));
  EXPECT_TRUE(mixer.IsPolling());

  ASSERT_TRUE(TakeFocus(frame_->Selection().Tree()));
  changePins({0, 1});
  ASSERT_TRUE(PumpUntil([&] { return mixer.OutputStripCount() == 1; }));
  EXPECT_EQ(::GetActiveWindow(), frame_->Handle());
  EXPECT_EQ(::GetFocus(), frame_->Selection().Tree());
}

// The first time, the two windows of a device open cascaded from the frame
// and not on top of each other; then each opens where it was left, and a
// place off the screen is brought back onto it.
TEST_F(FrameMixers, EachMixerWindowOpensWhereItWasLeft) {
  OpenBoth();
  const HWND software = First().softwareOutputs->Handle();
  const HWND hardware = First().hardwareInputs->Handle();
  const RECT frame = WindowScreenRect(frame_->Handle());
  const RECT first = WindowScreenRect(software);
  const RECT second = WindowScreenRect(hardware);
  EXPECT_GT(first.left, frame.left);
  EXPECT_GT(first.top, frame.top);
  EXPECT_GT(second.left, first.left);
  EXPECT_GT(second.top, first.top);
  EXPECT_TRUE(InsideWorkArea(first));
  EXPECT_TRUE(InsideWorkArea(second));

  ::SetWindowPos(software, nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(software, WM_CLOSE, 0, 0);
  // Far off the screen, as a monitor that is gone would leave it.
  ::SetWindowPos(hardware, nullptr, 30000, 20000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(hardware, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  ASSERT_FALSE(::IsWindowVisible(software));

  OpenBoth();
  EXPECT_EQ(WindowScreenRect(software).left, 230);
  EXPECT_EQ(WindowScreenRect(software).top, 170);
  EXPECT_TRUE(InsideWorkArea(WindowScreenRect(hardware)));

  // Kept with the frame's placement: a new frame opens them there too.
  ::SendMessageW(software, WM_CLOSE, 0, 0);
  frame_.reset();
  PumpUntilIdle();
  MakeFrame();
  ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
  OpenBoth();
  EXPECT_EQ(WindowScreenRect(First().softwareOutputs->Handle()).left, 230);
  EXPECT_EQ(WindowScreenRect(First().softwareOutputs->Handle()).top, 170);
}

// Moved to a monitor of another scale: built again from the templates at
// the new DPI, where the system suggests; not under a running modal loop,
// but as soon as it has ended.
TEST_F(FrameMixers, AScaleChangeBuildsTheWindowAgainWhereTheSystemSuggests) {
  OpenBoth();
  FormMixer& mixer = *First().softwareOutputs;
  const HWND window = mixer.Handle();
  const int dpi = static_cast<int>(::GetDpiForWindow(window));
  const auto scaleChange = [&](int left, int top) {
    RECT suggested{left, top, left + 600, top + 500};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  HWND strip = mixer.OutputStripWindow(0);
  scaleChange(210, 160);
  PumpUntilIdle();
  EXPECT_EQ(WindowScreenRect(window).left, 210);
  EXPECT_EQ(WindowScreenRect(window).top, 160);
  EXPECT_NE(mixer.OutputStripWindow(0), strip);
  EXPECT_EQ(mixer.OutputStripCount(), 2u);
  EXPECT_TRUE(mixer.IsPolling());

  strip = mixer.OutputStripWindow(0);
  {
    ModalLoopScope loop;
    scaleChange(220, 170);
    PumpUntilIdle();
    EXPECT_EQ(mixer.OutputStripWindow(0), strip);
    EXPECT_EQ(WindowScreenRect(window).left, 220);
  }
  ASSERT_TRUE(PumpUntil([&] { return mixer.OutputStripWindow(0) != strip; }));
  EXPECT_EQ(mixer.OutputStripCount(), 2u);
  EXPECT_TRUE(mixer.IsPolling());
}

}  // namespace
