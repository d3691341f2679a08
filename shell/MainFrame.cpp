#include "shell/MainFrame.h"

#include <commctrl.h>
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "driver/TheClient.h"
#include "driver/TheNotifyThread.h"
#include "driver/WavbusDevice.h"
#include "pages/ShowStatusError.h"
#include "res/resource.h"
#include "shell/AboutDlg.h"
#include "shell/AppModule.h"
#include "shell/CommandLine.h"
#include "shell/FrameCommands.h"
#include "shell/TrayTooltipText.h"
#include "ui/CommonControls.h"
#include "ui/DpiScale.h"
#include "ui/ModalLoop.h"
#include "ui/PaneFocus.h"
#include "ui/ResourceString.h"

namespace {

// Pixel sizes at 96 DPI, scaled with the frame's DPI.
constexpr int kStatusPaneWidths[] = {220, 190};
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | SBARS_SIZEGRIP;
static_assert(kStatusBarStyle == 0x56000100);
constexpr DWORD kRebarStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_AUTOSIZE | CCS_NODIVIDER;
constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr int kInitialSplitterPosition = 150;
// Posted when the last running modal loop of ours has ended.
constexpr UINT kModalLoopsEndedMessage = WM_APP + 21;

HINSTANCE Module() { return AppModule::Get().Instance(); }

// The list keeps a copy: the icon, loaded at the list's size (a shared
// icon would be the first size loaded), goes at once.
int AddIcon(HIMAGELIST list, int iconId, int size) {
  const auto icon = static_cast<HICON>(::LoadImageW(Module(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, 0));
  if (icon == nullptr) return -1;
  const int index = ::ImageList_AddIcon(list, icon);
  ::DestroyIcon(icon);
  return index;
}

// A device-interface arrival that names an interface. Other broadcasts
// (volumes, ports) carry other records, shorter than this one may be.
bool IsNamedInterfaceArrival(LPARAM record) {
  if (record == 0) return false;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
  if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + sizeof(wchar_t)) {
    return false;
  }
  return reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record)->dbcc_name[0] != L'\0';
}

}  // namespace

MainFrame::MainFrame(std::wstring placementKeyPath)
    : WtlMinMaxTrackSize(550, 420, kNotLimited, kNotLimited),
      WtlRegistrySetting(placementKeyPath),
      mixerPlacement_(placementKeyPath),
      connection_(TheClient(), TheNotifyThread()),
      notifications_(TheClient(), *this) {}

// The window goes first, while every member its destruction uses is alive.
MainFrame::~MainFrame() {
  if (Handle() != nullptr) ::DestroyWindow(Handle());
}

HWND MainFrame::CreateFrame(const RECT& rect) {
  WindowClassOptions options;
  options.name = kFrameWindowClassName;
  options.instance = Module();
  options.background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  options.cursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  options.icon = ::LoadIconW(Module(), MAKEINTRESOURCEW(IDI_APP));
  options.smallIcon =
      static_cast<HICON>(::LoadImageW(Module(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                      ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  options.menuName = MAKEINTRESOURCEW(IDM_MAINFRAME);
  if (!RegisterWindowClass(options)) return nullptr;
  return Window::Create(kFrameWindowClassName, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, rect, ApplicationTitle(), nullptr, Module());
}

bool MainFrame::OnCreate() {
  const HWND frame = Handle();
  mixerPlacement_.SetFrame(frame);
  const HINSTANCE instance = Module();

  // The menu lives in the menu bar, not as the frame's classic menu.
  UseCommonControls();
  rebar_ = ::CreateWindowExW(0, REBARCLASSNAMEW, nullptr, kRebarStyle, 0, 0, 0, 0, frame,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDW_REBAR)), instance, nullptr);
  if (rebar_ == nullptr || !menuBar_.Create(rebar_, frame, instance, IDM_MAINFRAME, IDR_MAINFRAME, IDB_TOOLBAR)) {
    return false;
  }
  if (const HMENU classMenu = ::GetMenu(frame); classMenu != nullptr) {
    ::SetMenu(frame, nullptr);
    ::DestroyMenu(classMenu);
  }

  // The frame cannot be maximised, and its children draw over no gap.
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_STYLE));
  ::SetWindowLongPtrW(frame, GWL_STYLE,
                      static_cast<LONG_PTR>(style & ~static_cast<DWORD>(WS_MAXIMIZEBOX | WS_CLIPCHILDREN)));
  ::SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  const std::wstring ready = LoadResourceString(Module(), IDS_READY);
  if (statusBar_.Create(frame, IDW_STATUS_BAR, kStatusBarStyle, ready.c_str()) == nullptr) return false;
  SetStatusPanes(static_cast<int>(::GetDpiForWindow(frame)));
  statusBar_.SetText(0, ready.c_str());

  if (splitter_.Create(frame, RECT{0, 0, 0, 0}, kSplitterStyle) == nullptr) return false;
  splitter_.SetProportional(true);
  UpdateLayout();
  splitter_.SetSplitterPos(ScaledForDpi(kInitialSplitterPosition, static_cast<int>(::GetDpiForWindow(frame))));

  images_ = MakePageImages(static_cast<int>(::GetDpiForWindow(frame)));
  selection_.SetImageList(images_.Get());
  const HWND splitter = splitter_.Handle();
  if (selection_.CreatePage(splitter) == nullptr) return false;
  // The template makes the pane visible; it stays hidden until placed.
  ::ShowWindow(selection_.Handle(), SW_HIDE);
  notice_.CreatePageLater(splitter);
  // A page's window is made when it is first shown.
  for (const FixedPageInfo& info : kFixedPageTable) pages_[info.which]->CreatePageLater(splitter);

  if (!HasCommandLineOption(AppModule::Get().CommandLine(), L"-notray", true)) {
    InstallIconWhenIdle(frame, ApplicationTitle(), ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP)), IDM_TRAY);
  }
  deviceNotifications_.Register(frame, kDriverInterfaceClass);
  notifications_.SetFrame(frame);
  connection_.Start(notifications_);  // the tree is built next, with whatever devices it found
  RebuildPageTree();
  RestorePlacement(frame, true);

  ::ShowWindow(selection_.Handle(), SW_SHOW);
  splitter_.SetPane(SplitterWindow::kLeftPane, selection_.Handle());
  splitter_.UpdateLayout();
  UpdateStatusBar();

  SetModalLoopEndNotify(frame, kModalLoopsEndedMessage);
  accelerators_ = ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
  loop_ = AppModule::Get().GetMessageLoop();
  if (loop_ != nullptr) {
    loop_->AddMessageFilter(this);
    loop_->AddIdleHandler(this);
  }
  return true;
}

void MainFrame::OnDestroy() {
  SetModalLoopEndNotify(nullptr, 0);
  if (loop_ != nullptr) {
    loop_->RemoveMessageFilter(this);
    loop_->RemoveIdleHandler(this);
    loop_ = nullptr;
  }
  Stop();
  deviceNotifications_.UnregisterAll();
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE));
  if ((style & (WS_CHILD | WS_POPUP)) == 0) ::PostQuitMessage(1);
}

// Rebar on top, status bar at the bottom, the splitter in between.
void MainFrame::UpdateLayout() {
  const HWND frame = Handle();
  RECT client{};
  ::GetClientRect(frame, &client);
  int top = 0;
  int bottom = client.bottom;
  if (rebar_ != nullptr) {
    ::SendMessageW(rebar_, WM_SIZE, 0, 0);
    RECT rect{};
    ::GetWindowRect(rebar_, &rect);
    top = rect.bottom - rect.top;
  }
  // By the bar's own style: no child of a hidden frame is visible, and the
  // frame is laid out while hidden too (-hide, a restored placement).
  const HWND statusBar = statusBar_.Handle();
  if (statusBar != nullptr && (::GetWindowLongPtrW(statusBar, GWL_STYLE) & WS_VISIBLE) != 0) {
    ::SendMessageW(statusBar_.Handle(), WM_SIZE, 0, 0);
    statusBar_.UpdateLayout();
    RECT rect{};
    ::GetWindowRect(statusBar_.Handle(), &rect);
    bottom -= rect.bottom - rect.top;
  }
  if (splitter_.Handle() != nullptr) {
    ::SetWindowPos(splitter_.Handle(), nullptr, 0, top, client.right, std::max(0, bottom - top),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainFrame::Start() { AfterConnect(connection_.Start(notifications_)); }

// A connection made now has read the devices the driver already has; the
// tree follows when they changed.
void MainFrame::AfterConnect(bool devicesChanged) {
  if (connection_.IsConnected()) ConnectObserverIfShown();
  if (devicesChanged) ShowChangedDeviceList();
}

void MainFrame::Stop() { connection_.Stop(&observer_); }

void MainFrame::ShowPage(FormBase* page) {
  if (page == nullptr || page->GetPageWindow() == nullptr) return;
  if (currentPage_ != nullptr) currentPage_->Hide();
  if (pageInView_) page->Show();
  currentPage_ = page;
  splitter_.SetPane(SplitterWindow::kRightPane, page->GetPageWindow());
  splitter_.UpdateLayout();
  page->OnLayout();
}

void MainFrame::RebuildPageTree() {
  ClearDevicePages();
  // A removed selected item selects the next one: no page is shown (nor
  // made) for that.
  emptyingTree_ = true;
  for (const FixedPageInfo& info : kFixedPageTable) selection_.RemovePage(pages_[info.which]);
  emptyingTree_ = false;
  ::EnableWindow(selection_.Handle(), FALSE);
  // With a driver the first page replaces the old one at once; the notice
  // is made only when there is none.
  if (!TheClient().IsOpen()) {
    ShowPage(&notice_);
    return;
  }

  for (const FixedPageInfo& info : kFixedPageTable) {
    selection_.AddPage(info.caption, pages_[info.which], nullptr, Image(info.image));
    if (info.which == FixedPage::kDevices) AddDevicePages();
  }
  ::EnableWindow(selection_.Handle(), TRUE);
  if (selection_.SelectedPage() == nullptr) selection_.SelectFirstPage();
}

// One device page per device in the client's list, each followed by its
// echo page when the device has the effect; two mixer windows per device.
void MainFrame::AddDevicePages() {
  WavbusCplClient& client = TheClient();
  if (!client.IsOpen()) return;
  ClearDevicePages();
  for (std::size_t i = 0; i < client.DeviceCount(); ++i) {
    const WavbusDevice* device = client.DeviceAt(i);
    if (device == nullptr) continue;
    const DeviceWindows::Entry& entry = devices_.Add(Handle(), splitter_.Handle(), *device, &mixerPlacement_);
    FormBase* const parent = pages_[FixedPage::kDevices];
    selection_.AddPage(L"Zemi", entry.page.get(), parent, Image(PageImage::kDevice));
    if (entry.plugin) {
      wchar_t caption[32];
      std::swprintf(caption, sizeof(caption) / sizeof(caption[0]), L"Plugin%u", static_cast<unsigned>(i));
      selection_.AddPage(caption, entry.plugin.get(), parent, Image(PageImage::kDevice));
    }
  }
}

void MainFrame::ClearDevicePages() {
  const bool emptying = std::exchange(emptyingTree_, true);
  devices_.Clear([this](FormBase* page) {
    // The pane must not keep a window that is about to go.
    if (currentPage_ == page) {
      currentPage_ = nullptr;
      splitter_.SetPane(SplitterWindow::kRightPane, nullptr);
    }
    selection_.RemovePage(page);
  });
  emptyingTree_ = emptying;
}

FormBase* MainFrame::DevicePage(WAVBUS_DEVICE_ID device) const {
  const DeviceWindows::Entry* entry = devices_.Find(device);
  return entry != nullptr ? entry->page.get() : nullptr;
}

// The tree's images at the DPI's small-icon size; each one's index is kept.
ImageList MainFrame::MakePageImages(int dpi) {
  static constexpr int kIcons[] = {IDI_SETTINGS_PAGE, IDI_INFO_PAGE, IDI_CHANNEL_PAGE, IDI_DEVICE_PAGE};
  static_assert(std::size(kIcons) == static_cast<std::size_t>(PageImage::kCount));
  const int size = ScaledForDpi(16, dpi);
  ImageList list(::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 8, 2));
  for (std::size_t i = 0; i < std::size(kIcons); ++i) imageIndex_[i] = AddIcon(list.Get(), kIcons[i], size);
  return list;
}

// Moved to a monitor of another scale. The pages and the tree are dialogs,
// which the system scales; the frame's own children are the status bar
// (its font and panes) and the tree's images.
void MainFrame::OnDpiChanged(int dpi, const RECT* suggested) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi)) !=
      FALSE) {
    GdiFont font(::CreateFontIndirectW(&metrics.lfStatusFont));
    if (font.Get() != nullptr) {
      ::SendMessageW(statusBar_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
      statusFont_ = std::move(font);
    }
  }
  SetStatusPanes(dpi);
  ImageList images = MakePageImages(dpi);
  selection_.ReplaceImageList(images.Get());
  images_ = std::move(images);
  // The size the system suggests (nothing else resizes a per-monitor aware
  // window); the splitter keeps its proportion.
  if (suggested != nullptr) {
    ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainFrame::SetStatusPanes(int dpi) {
  const int widths[] = {ScaledForDpi(kStatusPaneWidths[0], dpi), ScaledForDpi(kStatusPaneWidths[1], dpi)};
  statusBar_.SetPanes(widths);
}

void MainFrame::UpdateStatusBar() {
  WavbusCplClient& client = TheClient();
  const bool open = client.IsOpen();
  WavbusStatus readStatus = WAVBUS_STATUS_SUCCESS;
  StreamingStatusValues values;
  if (open) {
    WAVBUS_STREAMING_STATUS status{};
    readStatus = client.GetStreamingStatus(&status);
    values.state = status.state;
    values.currentRateHz = status.sampleRate;
  }
  statusTexts_ = NextStatusBarTexts(statusTexts_, open, readStatus, values);
  statusBar_.SetText(1, statusTexts_.streamingState.c_str());
  statusBar_.SetText(2, statusTexts_.samplingRate.c_str());
  SetTooltip(TrayTooltipText(ApplicationTitle(), open, client.DeviceCount(), readStatus, statusTexts_).c_str());
}

// What waited for the modal loops, in the order it came: the driver's
// arrival (which may make the connection again), then its notifications.
void MainFrame::RunDeferredWork() {
  if (ModalLoopRunning()) return;
  if (closeDeferred_) {
    closeDeferred_ = false;
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  if (deferredArrival_.TakeDeferred()) OnArrival();
  notifications_.AfterModalLoops();
  devices_.RebuildPendingMixers();
}

// A page never shown has no window yet: it reads the driver when it is made.
void MainFrame::RefreshIfMade(FormBase* page) {
  if (page != nullptr && page->IsPageMade()) page->Refresh();
}

void MainFrame::React(const NotificationAction& action) {
  switch (action.reaction) {
    case NotificationReaction::kIgnore:
      break;
    case NotificationReaction::kSampleRateChanged:
      RefreshIfMade(pages_[FixedPage::kSampleRate]);
      RefreshIfMade(pages_[FixedPage::kBufferSettings]);
      UpdateStatusBar();
      break;
    case NotificationReaction::kSampleRateOptionsChanged:
      RefreshIfMade(pages_[FixedPage::kSampleRate]);
      UpdateStatusBar();
      break;
    case NotificationReaction::kDeviceListChanged:
      OnDeviceListChanged();
      break;
    case NotificationReaction::kDeviceChanged:
      if (const DeviceWindows::Entry* entry = devices_.Find(action.device); entry != nullptr) {
        RefreshIfMade(entry->page.get());
      }
      UpdateStatusBar();
      break;
    case NotificationReaction::kUnnamedDeviceChanged:
      UpdateStatusBar();
      break;
    case NotificationReaction::kMixerPinsChanged:
    case NotificationReaction::kMixerVolumesChanged:
    case NotificationReaction::kMixerWeightsChanged:
      ReloadMixers(action.device, action.reaction);
      break;
  }
}

void MainFrame::ReloadMixers(WAVBUS_DEVICE_ID device, NotificationReaction reaction) {
  const DeviceWindows::Entry* entry = devices_.Find(device);
  if (entry == nullptr) return;
  // Software outputs first, then hardware inputs.
  for (FormMixer* mixer : {entry->softwareOutputs.get(), entry->hardwareInputs.get()}) {
    if (reaction == NotificationReaction::kMixerPinsChanged) {
      mixer->RebuildIfOpen();
    } else if (reaction == NotificationReaction::kMixerVolumesChanged) {
      mixer->ReloadVolumes();
    } else {
      mixer->ReloadWeights();
    }
  }
}

void MainFrame::OnDeviceListChanged() {
  ConnectObserverIfShown();
  bool changed = false;
  TheClient().UpdateDeviceList(&changed);
  if (changed) ShowChangedDeviceList();
  RefreshIfMade(selection_.SelectedPage());
}

// Without devices the driver connection ends; the tree follows the list.
void MainFrame::ShowChangedDeviceList() {
  if (TheClient().DeviceCount() == 0) Stop();
  RebuildPageTree();
  UpdateStatusBar();
}

void MainFrame::ConnectObserverIfShown() {
  if (::IsWindowVisible(Handle()) != FALSE && !observer_.IsOpen()) observer_.ConnectObserver(kWavbusDriverName);
}

// An arrival connects, and makes the connection again when the driver was
// restarted under it.
void MainFrame::OnDeviceChange(WPARAM event, LPARAM record) {
  if (event != DBT_DEVICEARRIVAL || !IsNamedInterfaceArrival(record)) return;
  // A reconnection drops every device: not under a modal loop.
  if (deferredArrival_.RunNowOrDefer(ModalLoopRunning())) OnArrival();
}

void MainFrame::OnArrival() { AfterConnect(connection_.OnArrival(notifications_, &observer_)); }

// Nothing polls while the frame cannot be seen: its page is hidden with it
// (which stops the status page's timer) and shown again, refreshed, when
// the frame comes back.
void MainFrame::SetPageInView(bool inView) {
  if (inView == pageInView_) return;
  pageInView_ = inView;
  if (currentPage_ == nullptr) return;
  if (inView) {
    currentPage_->Show();
    currentPage_->OnLayout();
  } else {
    currentPage_->Hide();
  }
}

void MainFrame::OnShowWindow(bool shown) {
  SetPageInView(shown && ::IsIconic(Handle()) == FALSE);
  if (!shown) {
    observer_.Disconnect();
  } else if (!observer_.IsOpen()) {
    observer_.ConnectObserver(kWavbusDriverName);
  }
}

bool MainFrame::OnCommand(UINT command) {
  switch (command) {
    case ID_TRAY_OPEN:
      ::ShowWindow(Handle(), SW_RESTORE);
      ::SetForegroundWindow(Handle());
      return true;
    case ID_APP_ABOUT:
      ShowAbout();
      return true;
    case ID_HELP_COPY_DIAGNOSTICS:
      CopyDiagnostics(Handle());
      return true;
    case ID_HELP_SAVE_DIAGNOSTICS:
      SaveDiagnostics(Handle());
      return true;
    case ID_APP_EXIT:
      ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
      return true;
    case ID_FILE_SAVE_DEVICE_SETTINGS:
    case ID_FILE_LOAD_DEVICE_SETTINGS:
      RunDeviceSettingsCommand(Handle(), command, devices_, currentPage_);
      return true;
    default:
      return false;
  }
}

void MainFrame::ShowAbout() {
  CAboutDlg about;
  about.DoModal(::GetActiveWindow());
}

// The menu bar's keys, the frame's accelerators, and the keyboard
// navigation of the pane that has the focus.
bool MainFrame::PreTranslateMessage(MSG& message) {
  if (devices_.TranslateDialogMessage(message)) return true;
  if (menuBar_.PreTranslateMessage(message)) return true;
  const HWND frame = Handle();
  if (frame == nullptr || message.hwnd == nullptr) return false;
  if (message.hwnd != frame && ::IsChild(frame, message.hwnd) == FALSE) return false;
  if (accelerators_ != nullptr && ::TranslateAcceleratorW(frame, accelerators_, &message) != 0) return true;
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (MoveFocusBetweenPanes(message, selection_.Tree(),
                            currentPage_ != nullptr ? currentPage_->GetPageWindow() : nullptr)) {
    return true;
  }
  for (const HWND pane : {selection_.Handle(), currentPage_ != nullptr ? currentPage_->GetPageWindow() : nullptr}) {
    if (pane != nullptr && (message.hwnd == pane || ::IsChild(pane, message.hwnd) != FALSE) &&
        ::IsDialogMessageW(pane, &message) != FALSE) {
      return true;
    }
  }
  return false;
}

LRESULT MainFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  const HWND frame = Handle();
  LRESULT result = 0;
  if (hook_ != nullptr && hook_->OnFrameMessage(frame, message, wParam, lParam, result)) return result;

  // An exit (File > Exit, the tray menu, -exit) under a running modal loop
  // would destroy what the loop's handler still uses: the loops are asked
  // to end, and the frame closes once the last one has.
  if (message == WM_CLOSE && ModalLoopRunning()) {
    closeDeferred_ = true;
    EndModalLoops();
    return 0;
  }

  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_DESTROY:
      OnDestroy();
      break;  // the mix-ins see it too
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) {
        SetPageInView(false);
      } else {
        UpdateLayout();
        if (::IsWindowVisible(frame) != FALSE) SetPageInView(true);
      }
      return 0;
    case WM_SETFOCUS:
      if (selection_.Tree() != nullptr && ::IsWindowVisible(selection_.Handle()) != FALSE) {
        ::SetFocus(selection_.Tree());
      }
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(wParam != FALSE);
      break;
    case kModalLoopsEndedMessage:
      RunDeferredWork();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == IDC_SELECTION_TREE && header->code == TVN_SELCHANGEDW) {
        if (!emptyingTree_) ShowPage(selection_.SelectedPage());
        return 0;
      }
      break;
    }
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam))) return 0;
      break;
    case WM_MENUSELECT:
      statusBar_.OnMenuSelect(Module(), wParam, lParam);
      return 0;
    case WM_DEVICECHANGE:
      OnDeviceChange(wParam, lParam);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }

  if (notifications_.ProcessMessage(message, wParam)) return 0;
  if (ProcessTrayMessage(frame, message, wParam, lParam, result)) return result;
  if (ProcessMinMaxMessage(frame, message, wParam, lParam, result)) return result;
  if (ProcessPlacementMessage(frame, message, wParam, lParam, result)) return result;
  handled = false;
  return 0;
}
