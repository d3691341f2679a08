#pragma once
// The one top-level window: a menu bar in a rebar, the page tree and the
// selected page in a splitter, the status bar. It owns every page, runs the
// driver connection's life on the user-interface side and carries out what
// the driver's notifications tell (their path to it: NotificationPath).
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/DriverConnection.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusInterface.h"
#include "driver/WavbusNotification.h"
#include "mixer/FormStaticText.h"
#include "pages/FormSelection.h"
#include "pages/StatusBarText.h"
#include "shell/AppIdentity.h"
#include "shell/DeviceNotificationList.h"
#include "shell/DeviceWindows.h"
#include "shell/FixedPages.h"
#include "shell/FrameMessageHook.h"
#include "shell/MessageLoop.h"
#include "shell/MixerPlacementStore.h"
#include "shell/NotificationPath.h"
#include "shell/WtlMinMaxTrackSize.h"
#include "shell/WtlRegistrySetting.h"
#include "shell/WtlTrayIcon.h"
#include "ui/GdiObject.h"
#include "ui/ImageList.h"
#include "ui/MenuBar.h"
#include "ui/ModalLoopCount.h"
#include "ui/SplitterWindow.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

inline constexpr wchar_t kNoDeviceNotice[] = L"There is no Calvex device connected.";

class MainFrame : public Window,
                  public MessageFilter,
                  public IdleHandler,
                  public NotificationReactor,
                  public WtlTrayIcon,
                  public WtlMinMaxTrackSize,
                  public WtlRegistrySetting {
 public:
  explicit MainFrame(std::wstring placementKeyPath = kPlacementKeyPath);
  ~MainFrame() override;

  // Registers the window class and creates the frame, hidden, with the
  // whole set-up of its creation. Null on failure.
  HWND CreateFrame(const RECT& rect);

  void SetMessageHook(FrameMessageHook* hook) { hook_ = hook; }

  void ShowPage(FormBase* page);
  void RebuildPageTree();
  void UpdateStatusBar();
  void SetStatusPanes(int dpi);
  ImageList MakePageImages(int dpi);
  void OnDpiChanged(int dpi, const RECT* suggested);
  void Start();
  void Stop();

  bool PreTranslateMessage(MSG& message) override;
  void OnIdle() override {}
  void React(const NotificationAction& action) override;

  // What the frame shows and holds, for its observers.
  FormSelection& Selection() { return selection_; }
  FormBase* CurrentPage() const { return currentPage_; }
  FormStaticText& NoticePage() { return notice_; }
  const FixedPages& Pages() const { return pages_; }
  FormBase* DevicePage(WAVBUS_DEVICE_ID device) const;
  std::size_t DevicePageCount() const { return devices_.PageCount(); }
  std::size_t PluginPageCount() const { return devices_.PluginCount(); }
  const DeviceWindows& Devices() const { return devices_; }
  HWND StatusBarWindow() const { return statusBar_.Handle(); }
  HWND Rebar() const { return rebar_; }
  SplitterWindow& Splitter() { return splitter_; }
  MenuBar& MenuBarControl() { return menuBar_; }
  WavbusCplClient& Observer() { return observer_; }
  std::size_t DeviceNotificationCount() { return deviceNotifications_.Count(); }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  bool OnCreate();
  void OnDestroy();
  void UpdateLayout();
  void AddDevicePages();
  void ClearDevicePages();
  void RunDeferredWork();
  void OnArrival();
  void RefreshIfMade(FormBase* page);
  int Image(PageImage image) const { return imageIndex_[static_cast<std::size_t>(image)]; }
  void ReloadMixers(WAVBUS_DEVICE_ID device, NotificationReaction reaction);
  void OnDeviceListChanged();
  void AfterConnect(bool devicesChanged);
  void ShowChangedDeviceList();
  void ConnectObserverIfShown();
  void OnDeviceChange(WPARAM event, LPARAM record);
  void OnShowWindow(bool shown);
  void SetPageInView(bool inView);
  bool OnCommand(UINT command);
  void ShowAbout();

  // Set only after a change of scale; freed after the bar (the window goes
  // first).
  GdiFont statusFont_;
  bool closeDeferred_ = false;
  StatusBar statusBar_;
  HWND rebar_ = nullptr;
  MenuBar menuBar_;
  SplitterWindow splitter_;
  FormSelection selection_;
  FormStaticText notice_{kNoDeviceNotice};
  FixedPages pages_;
  MixerPlacementStore mixerPlacement_;
  DeviceWindows devices_;
  ImageList images_;
  // Each PageImage's index in images_ (-1 when its icon did not load).
  std::array<int, static_cast<std::size_t>(PageImage::kCount)> imageIndex_{-1, -1, -1, -1};
  FormBase* currentPage_ = nullptr;
  DeviceNotificationList deviceNotifications_;
  WavbusCplClient observer_;
  DriverConnection connection_;
  StatusBarTexts statusTexts_;
  HACCEL accelerators_ = nullptr;
  MessageLoop* loop_ = nullptr;
  FrameMessageHook* hook_ = nullptr;
  NotificationPath notifications_;
  DeferredWork deferredArrival_;
  bool pageInView_ = true;  // false while the frame is hidden or minimised
  bool emptyingTree_ = false;
};
