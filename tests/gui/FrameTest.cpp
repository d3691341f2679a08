// The main frame against the simulated driver: the page tree through the
// driver's life, the notifications, the status bar, the observer
// connection, the menu help and the about box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusMessage.h"
#include "res/resource.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "ui/DpiScale.h"
#include "ui/ModalLoop.h"

namespace {

std::vector<TreeEntry> FixedTree(std::vector<TreeEntry> devices = {}) {
  std::vector<TreeEntry> entries;
  for (const wchar_t* caption : kFixedCaptions) {
    entries.push_back(TreeEntry{0, caption});
    if (std::wstring(caption) == L"Devices") entries.insert(entries.end(), devices.begin(), devices.end());
  }
  return entries;
}

constexpr wchar_t kInterfaceName[] = L"\\\\?\\ROOT#ZEMI#0000#{92d905aa-53e4-45e2-a45f-8a7929cc1c90}";

const std::vector<TreeEntry> kDemoDevices = {{1, L"Zemi"}, {1, L"Zemi"}, {1, L"Plugin1"}};

class Frame : public FrameFixture {
 protected:
  // The demo's devices, after the first device-list notification rebuilt
  // the tree.
  void LoadDemo() {
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(PumpUntil([this] { return Tree().size() == 10; })) << Tree().size();
  }

  bool NoticeShown() {
    return frame_->CurrentPage() == &frame_->NoticePage() &&
           ::IsWindowVisible(frame_->NoticePage().GetPageWindow()) != FALSE &&
           frame_->Splitter().GetPane(SplitterWindow::kRightPane) == frame_->NoticePage().GetPageWindow();
  }

  void QueueNotification(std::uint32_t code, const void* payload = nullptr, std::uint32_t length = 0) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, code);
    if (payload != nullptr) {
      ASSERT_EQ(message.SetPayload(payload, length), WAVBUS_STATUS_SUCCESS);
    }
    ASSERT_TRUE(sim_.QueueNotification(ControlHandle(), message));
  }

  SimDemoDevices demo_;
};

TEST_F(Frame, WithoutDriverTheTreeIsEmptyAndDisabledAndTheNoticeShows) {
  sim_.Unload();
  MainFrame& frame = MakeFrame();
  EXPECT_TRUE(Tree().empty());
  EXPECT_FALSE(::IsWindowEnabled(frame.Selection().Handle()));
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(WindowView(frame.NoticePage().GetPageWindow()).Item(IDC_STATICTEXT_TEXT).Text(),
            L"There is no Calvex device connected.");
  EXPECT_FALSE(TheClient().IsOpen());
  EXPECT_FALSE(TheNotifyThread().IsRunning());
  EXPECT_EQ(Pane(0), L"Ready");
  EXPECT_EQ(Pane(1), L"Driver not available.");
  EXPECT_EQ(Pane(2), L"");
  EXPECT_EQ(frame.DeviceNotificationCount(), 1u);
}

TEST_F(Frame, FramesStyleSizeAndBars) {
  MainFrame& frame = MakeFrame();
  const WindowView view(frame.Handle());
  EXPECT_EQ(view.Style() & (WS_MAXIMIZEBOX | WS_CLIPCHILDREN), 0);
  EXPECT_NE(view.Style() & WS_CLIPSIBLINGS, 0);
  EXPECT_NE(view.ExStyle() & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(::GetMenu(frame.Handle()), nullptr);
  RECT rect{};
  ::GetWindowRect(frame.Handle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 550);
  EXPECT_EQ(rect.bottom - rect.top, 420);
  EXPECT_EQ(::GetDlgCtrlID(frame.StatusBarWindow()), IDW_STATUS_BAR);
  EXPECT_EQ(static_cast<DWORD>(WindowView(frame.StatusBarWindow()).Style()), 0x56000100u);
  EXPECT_EQ(::GetDlgCtrlID(frame.Rebar()), IDW_REBAR);
  EXPECT_EQ(frame.MenuBarControl().ButtonCount(), 2);
  // The tree on the left of the bar, the page on its right, both filling
  // the room between the rebar and the status bar.
  EXPECT_EQ(frame.Splitter().GetPane(SplitterWindow::kLeftPane), frame.Selection().Handle());
  EXPECT_TRUE(::IsWindowVisible(frame.Selection().Handle()));
  const RECT splitter = ChildRect(frame.Splitter().Handle());
  EXPECT_EQ(splitter.top, ChildRect(frame.Rebar()).bottom);
  EXPECT_EQ(splitter.bottom, ChildRect(frame.StatusBarWindow()).top);
  EXPECT_EQ(ChildRect(frame.Selection().Handle()).right, 150);
}

// Laid out while hidden (-hide, a restored placement of another size), the
// splitter still ends where the status bar begins and its panes follow the
// frame's width; and so after it is shown.
TEST_F(Frame, LayoutWhileHiddenLeavesTheStatusBarItsRoom) {
  const auto expectLayout = [this](const char* when) {
    MainFrame& frame = *frame_;
    RECT client{};
    ::GetClientRect(frame.Handle(), &client);
    const RECT splitter = ChildRect(frame.Splitter().Handle());
    const RECT status = ChildRect(frame.StatusBarWindow());
    EXPECT_EQ(splitter.bottom, status.top) << when;
    EXPECT_EQ(status.bottom, client.bottom) << when;
    EXPECT_EQ(splitter.right, client.right) << when;
    RECT inside{};
    ::GetClientRect(frame.Splitter().Handle(), &inside);
    EXPECT_EQ(ChildRect(frame.CurrentPage()->GetPageWindow()).right, inside.right) << when;
    EXPECT_EQ(ChildRect(frame.Selection().Handle()).bottom, inside.bottom) << when;
  };
  for (bool placed : {false, true}) {
    if (placed) {
      const std::pair<const wchar_t*, DWORD> values[] = {
          {L"PosX", 60}, {L"PosY", 50}, {L"Width", 700}, {L"Height", 560}};
      for (const auto& [name, value] : values) {
        ASSERT_EQ(
            ::RegSetKeyValueW(HKEY_CURRENT_USER, ScratchKeyPath().c_str(), name, REG_DWORD, &value, sizeof(value)),
            ERROR_SUCCESS);
      }
    }
    MainFrame& frame = MakeFrame(false);
    ASSERT_FALSE(::IsWindowVisible(frame.Handle()));
    RECT window{};
    ::GetWindowRect(frame.Handle(), &window);
    EXPECT_EQ(window.right - window.left, placed ? 700 : 550);
    expectLayout(placed ? "hidden, placed" : "hidden");
    ::ShowWindow(frame.Handle(), SW_SHOW);
    PumpUntilIdle();
    expectLayout(placed ? "shown, placed" : "shown");
    frame_.reset();
  }
}

TEST_F(Frame, DriverPresentShowsFixedItemsThenTheDevicesAfterTheFirstListChange) {
  MainFrame& frame = MakeFrame();
  ASSERT_TRUE(TheClient().IsOpen());
  EXPECT_TRUE(TheNotifyThread().IsRunning());
  EXPECT_EQ(Tree(), FixedTree());
  EXPECT_TRUE(::IsWindowEnabled(frame.Selection().Handle()));
  EXPECT_EQ(frame.Selection().SelectedPage(), frame.Pages()[FixedPage::kSampleRate]);
  EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);

  LoadDemo();
  EXPECT_EQ(Tree(), FixedTree(kDemoDevices));
  EXPECT_EQ(frame.Selection().SelectedPage(), frame.Pages()[FixedPage::kSampleRate]);
  EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);
  EXPECT_TRUE(::IsWindowVisible(frame.Pages()[FixedPage::kSampleRate]->GetPageWindow()));
  EXPECT_FALSE(::IsWindowVisible(frame.NoticePage().GetPageWindow()));
  EXPECT_EQ(frame.DevicePageCount(), 2u);
  EXPECT_EQ(frame.PluginPageCount(), 1u);
  EXPECT_NE(frame.DevicePage(demo_.first), nullptr);
  EXPECT_NE(frame.DevicePage(demo_.second), nullptr);
  EXPECT_NE(frame.DevicePage(demo_.first), frame.DevicePage(demo_.second));
  EXPECT_EQ(Pane(1), L"Streaming state: Running");
  EXPECT_EQ(Pane(2), L"Current sampling rate: 48.000 kHz");
}

// Interfaces connected before the panel starts (the usual case at log-on)
// show at once, whether or not the driver announces them to a new client;
// its announcement then rebuilds nothing.
TEST_F(Frame, DevicesPresentAtStartShowWithOrWithoutTheDriversAnnouncement) {
  ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
  for (bool announced : {false, true}) {
    sim_.AnnounceDevicesToNewClients(announced);
    MainFrame& frame = MakeFrame();
    EXPECT_EQ(Tree(), FixedTree(kDemoDevices)) << announced;
    EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);
    const FormBase* page = frame.DevicePage(demo_.second);
    ASSERT_NE(page, nullptr);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(frame.DevicePage(demo_.second), page);
    EXPECT_EQ(Pane(1), L"Streaming state: Running");
    frame_.reset();
  }
}

TEST_F(Frame, SelectingAnItemShowsItsPageAndHidesTheOneBefore) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  const HWND tree = frame.Selection().Tree();
  const HTREEITEM devices = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
  const HTREEITEM second = TreeView_GetNextSibling(tree, TreeView_GetChild(tree, devices));
  ASSERT_TRUE(TreeView_SelectItem(tree, second));
  PumpUntilIdle();
  EXPECT_EQ(frame.CurrentPage(), frame.DevicePage(demo_.second));
  EXPECT_TRUE(::IsWindowVisible(frame.CurrentPage()->GetPageWindow()));
  EXPECT_FALSE(::IsWindowVisible(frame.Pages()[FixedPage::kSampleRate]->GetPageWindow()));
  EXPECT_EQ(frame.Splitter().GetPane(SplitterWindow::kRightPane), frame.CurrentPage()->GetPageWindow());

  // A device page that goes with a rebuild leaves neither the pane nor the
  // current page behind.
  ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
  ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 1; }));
  EXPECT_EQ(Tree(), FixedTree({{1, L"Zemi"}}));
  EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);
  EXPECT_EQ(frame.Splitter().GetPane(SplitterWindow::kRightPane),
            frame.Pages()[FixedPage::kSampleRate]->GetPageWindow());
}

// Start-up makes the tree and only the page it shows (with a driver there,
// not the notice either); every other page is made when first shown, reading the driver then, and from then on follows
// the notifications.
TEST_F(Frame, APageIsMadeWhenFirstShownAndFollowsTheDriverFromThen) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  for (const FixedPageInfo& info : kFixedPageTable) {
    EXPECT_EQ(frame.Pages()[info.which]->IsPageMade(), info.which == FixedPage::kSampleRate) << info.caption;
  }
  EXPECT_FALSE(frame.DevicePage(demo_.first)->IsPageMade());
  EXPECT_FALSE(frame.DevicePage(demo_.second)->IsPageMade());
  EXPECT_FALSE(frame.NoticePage().IsPageMade());

  // A notification for a page not yet made leaves it unmade.
  FormBase& buffer = *frame.Pages()[FixedPage::kBufferSettings];
  ASSERT_EQ(sim_.AsioHostSetSampleRate(44100), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([this] { return Pane(2) == L"Current sampling rate: 44.100 kHz"; })) << Pane(2);
  EXPECT_FALSE(buffer.IsPageMade());

  const HWND tree = frame.Selection().Tree();
  ASSERT_TRUE(TreeView_SelectItem(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree))));
  PumpUntilIdle();
  ASSERT_TRUE(buffer.IsPageMade());
  EXPECT_EQ(frame.CurrentPage(), &buffer);
  EXPECT_TRUE(::IsWindowVisible(buffer.GetPageWindow()));
  const HWND latency = ::GetDlgItem(buffer.GetPageWindow(), IDC_BUFFER_ASIO_LATENCY);
  const std::wstring at44 = WindowView(latency).Text();
  EXPECT_FALSE(at44.empty());
  ASSERT_EQ(sim_.AsioHostSetSampleRate(96000), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return WindowView(latency).Text() != at44; })) << "the made page missed the rate";
}

TEST_F(Frame, UnpluggingTheLastDeviceStopsAndAnArrivalStartsAgain) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  for (const WAVBUS_DEVICE_ID& id : SimDevices()) ASSERT_TRUE(sim_.UnplugDevice(id));
  ASSERT_TRUE(PumpUntil([] { return !TheClient().IsOpen(); }));
  EXPECT_FALSE(TheNotifyThread().IsRunning());
  EXPECT_FALSE(frame.Observer().IsOpen());
  EXPECT_TRUE(Tree().empty());
  EXPECT_FALSE(::IsWindowEnabled(frame.Selection().Handle()));
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(frame.DevicePageCount(), 0u);
  EXPECT_EQ(Pane(1), L"Driver not available.");

  // Broadcasts that are not a named interface's arrival change nothing.
  const ArrivalRecord named(kInterfaceName);
  const ArrivalRecord unnamed(L"");
  DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, unnamed.Get());
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, named.Get());
  EXPECT_FALSE(TheClient().IsOpen());

  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, named.Get());
  EXPECT_TRUE(TheClient().IsOpen());
  EXPECT_TRUE(TheNotifyThread().IsRunning());
  // The arrival only connects; the driver's list change rebuilds.
  EXPECT_TRUE(Tree().empty());
  SimDeviceDescription device;
  device.serial = u"ZM30001";
  sim_.PlugDevice(device);
  ASSERT_TRUE(PumpUntil([this] { return Tree().size() == 8; }));
  EXPECT_EQ(Tree(), FixedTree({{1, L"Zemi"}}));
  EXPECT_TRUE(::IsWindowEnabled(frame.Selection().Handle()));
  EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);
  EXPECT_TRUE(frame.Observer().IsOpen());

  // A second arrival while connected keeps the same connection.
  const HANDLE before = ControlHandle();
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, named.Get());
  EXPECT_EQ(ControlHandle(), before);
}

// A driver restarted without a 3030 leaves the open connection dead; the
// arrival of its interface finds that, connects again and shows the
// devices, which answer, as do the driver's notifications.
TEST_F(Frame, AnArrivalAfterADriverRestartConnectsAgain) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  const HANDLE before = ControlHandle();
  sim_.Restart();
  const ArrivalRecord named(kInterfaceName);
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, named.Get());
  ASSERT_NE(ControlHandle(), nullptr);
  EXPECT_NE(ControlHandle(), before);
  EXPECT_TRUE(TheNotifyThread().IsRunning());
  EXPECT_TRUE(frame.Observer().IsOpen());
  EXPECT_EQ(Tree(), FixedTree(kDemoDevices));
  EXPECT_EQ(Pane(1), L"Streaming state: Running");
  WavbusDevice* device = TheClient().FindDevice(demo_.second);
  ASSERT_NE(device, nullptr);
  bool bypass = true;
  EXPECT_EQ(device->GetVolumeBypass(&bypass), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(sim_.AsioHostSetSampleRate(96000), WAVBUS_STATUS_SUCCESS);
  EXPECT_TRUE(PumpUntil([this] { return Pane(2) == L"Current sampling rate: 96.000 kHz"; })) << Pane(2);
}

// Building the tree puts the keyboard on it only inside an active frame:
// focusing a child of an inactive one would activate it, a hidden frame at
// start (from log-on, -hide) or the frame behind another window of the
// panel when a driver restart rebuilds the tree. Activated later, the
// frame gives the tree the focus itself.
TEST_F(Frame, BuildingTheTreeTakesNoActivationFromAnotherWindow) {
  TestTopWindow other;
  ASSERT_TRUE(TakeFocus(other.Get()));
  MainFrame& frame = MakeFrame(false);
  LoadDemo();
  EXPECT_EQ(::GetActiveWindow(), other.Get());

  ::ShowWindow(frame.Handle(), SW_SHOW);
  EXPECT_TRUE(PumpUntil([&frame] {
    ::SetForegroundWindow(frame.Handle());
    return ::GetFocus() == frame.Selection().Tree();
  }));

  ASSERT_TRUE(TakeFocus(other.Get()));
  sim_.Restart();
  const ArrivalRecord named(kInterfaceName);
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, named.Get());
  ASSERT_TRUE(PumpUntil([this] { return Tree() == FixedTree(kDemoDevices); }));
  EXPECT_EQ(::GetActiveWindow(), other.Get());
  EXPECT_EQ(::GetFocus(), other.Get());

  // Active, the rebuilt tree has the keyboard again.
  ASSERT_TRUE(TakeFocus(frame.Selection().Tree()));
  sim_.Restart();
  ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, named.Get());
  ASSERT_TRUE(PumpUntil([this] { return Tree() == FixedTree(kDemoDevices); }));
  EXPECT_EQ(::GetFocus(), frame.Selection().Tree());
}

TEST_F(Frame, NotificationsUpdateTheStatusBarAlsoForAnUnknownDevice) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  // The rate an ASIO host picks arrives through the driver's notification.
  ASSERT_EQ(sim_.AsioHostSetSampleRate(44100), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([this] { return Pane(2) == L"Current sampling rate: 44.100 kHz"; })) << Pane(2);

  const WAVBUS_DEVICE_ID unknown{0x1234, 0x5678};
  sim_.SetStreamingStateOverride(5);
  QueueNotification(kWavbusNotifyDeviceChanged, &unknown, sizeof(unknown));
  ASSERT_TRUE(PumpUntil([this] { return Pane(1) == L"Streaming state: Error"; })) << Pane(1);

  // A device notification whose payload is no device id still updates it.
  sim_.SetStreamingStateOverride(2);
  const std::uint32_t shortPayload = 7;
  QueueNotification(kWavbusNotifyDeviceChanged, &shortPayload, sizeof(shortPayload));
  ASSERT_TRUE(PumpUntil([this] { return Pane(1) == L"Streaming state: Ready"; })) << Pane(1);

  // Mixer notifications for a device without mixer windows, and unknown
  // codes, change nothing and leave the queue drained.
  for (std::uint32_t code :
       {kWavbusNotifyMixerPinsChanged, kWavbusNotifyMixerVolumesChanged, kWavbusNotifyMixerWeightsChanged, 3999u}) {
    QueueNotification(code, &demo_.first, sizeof(demo_.first));
  }
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Tree(), FixedTree(kDemoDevices));
  const HANDLE control = ControlHandle();
  EXPECT_EQ(sim_.Inspect([control](const SimDriverState& state) {
    const SimHandle* handle = state.FindHandle(control);
    return handle != nullptr ? handle->notifications.Size() : 99u;
  }),
            0u);
  EXPECT_EQ(frame.CurrentPage(), frame.Pages()[FixedPage::kSampleRate]);
}

// While a modal box is up (the frame disabled), a page that opened it must
// not be destroyed under it by a rebuild: the queue waits for the frame.
TEST_F(Frame, NotificationsAndArrivalsWaitWhileAModalLoopRuns) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  const FormBase* before = frame.DevicePage(demo_.second);
  {
    const ModalLoopScope box;
    ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
    sim_.Restart();
    const ArrivalRecord arrival(L"\\\\?\\ROOT#ZEMI#0000");
    ::SendMessageW(frame.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.Get());
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(frame.DevicePage(demo_.second), before);
    EXPECT_EQ(Tree(), FixedTree(kDemoDevices));
  }
  ASSERT_TRUE(PumpUntil([this] { return Tree() == FixedTree({{1, L"Zemi"}}); }));
  EXPECT_EQ(frame.DevicePage(demo_.second), nullptr);
}

// A driver that keeps queuing: each drain reads a bounded number and leaves
// the rest to a later one, so the user-interface thread gets back to input
// and painting in between.
TEST_F(Frame, ANotificationStormIsReadInBoundedDrains) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  constexpr std::uint32_t kStorm = 1000;
  ASSERT_TRUE(sim_.InterposeMessages(IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, kWavbusNotifySampleRatePageChanged, kStorm));
  const auto left = [this] {
    return sim_.Inspect([](const SimDriverState& state) {
      std::uint32_t remaining = 0;
      for (const SimFaultRule& rule : state.faults.Rules()) {
        if (rule.kind == SimFaultKind::kInterpose) remaining += rule.remaining;
      }
      return remaining;
    });
  };
  ::SendMessageW(frame.Handle(), kDriverSignalledMessage, 0, 0);
  EXPECT_EQ(left(), kStorm - kWavbusNotificationsPerDrain);
  // A window made invalid now is painted before the next drain: the later
  // drains do not come ahead of painting (nor of input, which goes first).
  const HWND bar = frame.StatusBarWindow();
  ::InvalidateRect(bar, nullptr, FALSE);
  MSG message;
  while (::GetUpdateRect(bar, nullptr, FALSE) != FALSE && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  EXPECT_EQ(::GetUpdateRect(bar, nullptr, FALSE), FALSE);
  EXPECT_GE(left(), kStorm - 2 * kWavbusNotificationsPerDrain);
  ASSERT_TRUE(PumpUntil([&] { return left() == 0; }, 20000)) << left();
  EXPECT_EQ(Tree(), FixedTree(kDemoDevices));
}

struct StatusCase {
  std::uint32_t state;
  const wchar_t* text;
};

TEST_F(Frame, StatusBarTextsForEveryStateAFailedReadAndNoDriver) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  const StatusCase cases[] = {
      {0, L"Streaming state: Undefined"},
      {1, L"Streaming state: Down"},
      {2, L"Streaming state: Ready"},
      {3, L"Streaming state: Prepared"},
      {4, L"Streaming state: Running"},
      {5, L"Streaming state: Error"},
      {6, L"Streaming not supported on USB 1.1 port."},
  };
  for (const StatusCase& test : cases) {
    sim_.SetStreamingStateOverride(test.state);
    frame.UpdateStatusBar();
    EXPECT_EQ(Pane(1), test.text) << test.state;
    EXPECT_EQ(Pane(2), L"Current sampling rate: 48.000 kHz");
  }
  // A state the table does not know keeps the text; the rate still changes.
  ASSERT_EQ(sim_.AsioHostSetSampleRate(96000), WAVBUS_STATUS_SUCCESS);
  sim_.SetStreamingStateOverride(9);
  frame.UpdateStatusBar();
  EXPECT_EQ(Pane(1), L"Streaming not supported on USB 1.1 port.");
  EXPECT_EQ(Pane(2), L"Current sampling rate: 96.000 kHz");

  ASSERT_TRUE(sim_.FailControl(IOCTL_WAVBUS_GET_STREAMING_STATUS, WAVBUS_STATUS_DEVICE_REMOVED));
  frame.UpdateStatusBar();
  EXPECT_EQ(Pane(1), L"Streaming state unknown");
  EXPECT_EQ(Pane(2), L"Current sampling rate: unknown");

  frame.Stop();
  frame.UpdateStatusBar();
  EXPECT_EQ(Pane(1), L"Driver not available.");
  EXPECT_EQ(Pane(2), L"");
  EXPECT_EQ(Pane(0), L"Ready");
}

TEST_F(Frame, HidingDisconnectsTheObserverConnectionAndShowingReconnects) {
  MainFrame& frame = MakeFrame();
  const auto observers = [this] {
    return sim_.Inspect([](const SimDriverState& state) {
      int count = 0;
      for (const SimHandle& handle : state.handles) {
        if (handle.open && handle.clientMode == kWavbusClientModeObserver) ++count;
      }
      return count;
    });
  };
  EXPECT_TRUE(frame.Observer().IsOpen());
  EXPECT_EQ(observers(), 1);
  ::ShowWindow(frame.Handle(), SW_HIDE);
  EXPECT_FALSE(frame.Observer().IsOpen());
  EXPECT_EQ(observers(), 0);
  ::ShowWindow(frame.Handle(), SW_SHOW);
  EXPECT_TRUE(frame.Observer().IsOpen());
  EXPECT_EQ(observers(), 1);
}

TEST_F(Frame, HighlightedMenuItemsShowTheirHelpInTheStatusBar) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  const HMENU menu = frame.MenuBarControl().Menu();
  ::SendMessageW(frame.Handle(), WM_MENUSELECT, MAKEWPARAM(ID_APP_EXIT, MF_HILITE),
                 reinterpret_cast<LPARAM>(::GetSubMenu(menu, 0)));
  EXPECT_TRUE(::SendMessageW(frame.StatusBarWindow(), SB_ISSIMPLE, 0, 0));
  // In simple mode the bar answers every pane index with the one text.
  EXPECT_EQ(StatusText(frame.StatusBarWindow(), 0), L"Quit the application");
  ::SendMessageW(frame.Handle(), WM_MENUSELECT, MAKEWPARAM(ID_APP_ABOUT, MF_HILITE),
                 reinterpret_cast<LPARAM>(::GetSubMenu(menu, 1)));
  EXPECT_EQ(StatusText(frame.StatusBarWindow(), 0), L"Display program information, version number and copyright");
  ::SendMessageW(frame.Handle(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(::SendMessageW(frame.StatusBarWindow(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Pane(1), L"Streaming state: Running");
  EXPECT_EQ(Pane(2), L"Current sampling rate: 48.000 kHz");
}

TEST_F(Frame, ExitPostsCloseAndTheDestroyedFrameStopsAndPostsQuit) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  ::SendMessageW(frame.Handle(), WM_COMMAND, ID_APP_EXIT, 0);
  int quitCode = -1;
  const DWORD start = ::GetTickCount();
  MSG message{};
  while (quitCode < 0 && ::GetTickCount() - start < 5000) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (message.message == WM_QUIT) {
        quitCode = static_cast<int>(message.wParam);
        break;
      }
      ::DispatchMessageW(&message);
    }
    ::Sleep(5);
  }
  EXPECT_EQ(quitCode, 1);
  EXPECT_EQ(frame.Handle(), nullptr);
  EXPECT_FALSE(TheClient().IsOpen());
  EXPECT_FALSE(TheNotifyThread().IsRunning());
}

}  // namespace

// Every rebuild destroys and recreates the device pages: many plug cycles
// must leave as many windows, kernel handles and GDI/USER objects as before.
TEST_F(Frame, PlugCyclesLeaveNoWindowsHandlesOrObjectsBehind) {
  MainFrame& frame = MakeFrame();
  LoadDemo();
  auto windows = [&] {
    int count = 0;
    ::EnumChildWindows(
        frame.Handle(),
        [](HWND, LPARAM counter) -> BOOL {
          ++*reinterpret_cast<int*>(counter);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
  };
  auto handles = [] {
    DWORD count = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &count);
    return count;
  };
  // One cycle first: lazily made things (classes, fonts) are made by then.
  auto cycle = [&] {
    SimDeviceDescription description;
    description.serial = u"ZM10002";
    description.name = u"Zemi 2";
    description.flags = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho;
    ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
    ASSERT_TRUE(PumpUntil([&] { return frame.DevicePageCount() == 1; }));
    demo_.second = sim_.PlugDevice(description);
    ASSERT_TRUE(PumpUntil([&] { return frame.DevicePageCount() == 2 && frame.PluginPageCount() == 1; }));
  };
  cycle();
  const int windowsBefore = windows();
  const DWORD handlesBefore = handles();
  const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userBefore = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  // A leak of one object per cycle shows well above the slack below.
  for (int i = 0; i < 25; ++i) {
    cycle();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(windows(), windowsBefore);
  EXPECT_LE(handles(), handlesBefore + 4);  // Wine's own threads may hold a few more
  EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 4);
  EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), userBefore + 4);
  EXPECT_EQ(Tree().size(), 10u);
}

// Moved to a monitor at 150 %: the suggested rectangle, and the status bar
// and the tree's images at the new scale.
TEST_F(Frame, AScaleChangeTakesTheSuggestedRectangleAndScalesTheBarAndImages) {
  MainFrame& frame = MakeFrame();
  const auto fontHeight = [&] {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(frame.StatusBarWindow(), WM_GETFONT, 0, 0));
    LOGFONTW data{};
    ::GetObjectW(font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(data),
                 &data);
    return std::abs(data.lfHeight);
  };
  const auto paneEdges = [&] {
    int edges[3] = {};
    ::SendMessageW(frame.StatusBarWindow(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    return std::pair{edges[0], edges[1]};
  };
  const int dpi = static_cast<int>(::GetDpiForWindow(frame.Handle()));
  const int heightBefore = fontHeight();
  RECT suggested{120, 90, 120 + 825, 90 + 630};  // 150 % of 550 x 420
  ::SendMessageW(frame.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
                 reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  ::GetWindowRect(frame.Handle(), &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(now.right - now.left, 825);
  EXPECT_EQ(now.bottom - now.top, 630);

  const auto [first, second] = paneEdges();
  EXPECT_EQ(second - first, ScaledForDpi(220, dpi * 3 / 2));
  EXPECT_GT(fontHeight(), heightBefore);
  const auto images =
      reinterpret_cast<HIMAGELIST>(::SendMessageW(frame.Selection().Tree(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(::ImageList_GetIconSize(images, &cx, &cy));
  EXPECT_EQ(cx, ScaledForDpi(16, dpi * 3 / 2));
  EXPECT_EQ(::ImageList_GetImageCount(images), 4);
}
