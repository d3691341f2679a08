#include "mixer/FormMixer.h"

#include <oleacc.h>

#include <algorithm>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/FormMixerConnection.h"
#include "mixer/FormStaticText.h"
#include "mixer/FormStereoInputCtrl.h"
#include "mixer/FormStereoOutputCtrl.h"
#include "mixer/MixerAccessNames.h"
#include "mixer/MixerLayout.h"
#include "mixer/MixerRules.h"
#include "pages/WideFieldText.h"
#include "res/resource.h"
#include "ui/ModalLoop.h"

namespace {

constexpr COLORREF kLabelColor = RGB(255, 255, 0);
// Posted to itself to run a rebuild that waited until the window is seen.
constexpr UINT kRebuildMessage = WM_APP + 30;
constexpr DWORD kBarStyle = WS_CHILD;
constexpr DWORD kLabelStyle = WS_CHILD | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX;

LayoutSize WindowSize(HWND window) {
  RECT rect{};
  if (window == nullptr || ::GetWindowRect(window, &rect) == FALSE) return {};
  return LayoutSize{rect.right - rect.left, rect.bottom - rect.top};
}

void Place(HWND window, const MixerRect& rect) {
  ::SetWindowPos(window, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the strips' and cells' objects out of their list; their windows go
// now, the objects when nothing can be running in them any more.
template <typename Page>
void Retire(std::vector<std::unique_ptr<Page>>& list, std::vector<std::unique_ptr<FormBase>>& retired) {
  for (std::unique_ptr<Page>& page : list) {
    page->DestroyPage();
    retired.push_back(std::move(page));
  }
  list.clear();
}

}  // namespace

FormMixer::FormMixer(WAVBUS_DEVICE_ID device, bool hardwareInputs)
    : device_(device), hardwareInputs_(hardwareInputs), labelBrush_(::CreateSolidBrush(kLabelColor)) {}

// The window goes first, while everything its destruction tears down is
// still there.
FormMixer::~FormMixer() {
  DestroyMixer();
  TearDown();
}

HWND FormMixer::CreateMixer(HWND owner) {
  owner_ = owner;
  return Dialog::Create(owner, IDD_MIXER);
}

void FormMixer::DestroyMixer() {
  if (Handle() != nullptr) Dialog::Destroy();
}

WavbusDevice* FormMixer::FindDevice() const { return TheClient().FindDevice(device_); }

void FormMixer::OpenMixer() {
  if (Handle() == nullptr && owner_ != nullptr) CreateMixer(owner_);
  const HWND window = Handle();
  if (window == nullptr) return;
  open_ = true;
  if (::IsWindowVisible(window) == FALSE) {
    rebuildPending_ = false;
    TearDown();
    Build();
    MoveToPlace();
    // The focus is shown however the window was opened: much of it is used
    // from the keyboard alone.
    ::SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::ShowWindow(window, SW_SHOW);
  } else if (::IsIconic(window) != FALSE) {
    ::ShowWindow(window, SW_RESTORE);
  }
  ::SetForegroundWindow(window);
}

// A window that cannot be seen now (minimised, or hidden with its owner)
// is rebuilt when it comes back, at its restored size; a closed one is
// built when it is opened again.
void FormMixer::RebuildIfOpen() {
  const HWND window = Handle();
  if (window == nullptr || !open_) return;
  if (::IsWindowVisible(window) == FALSE || ::IsIconic(window) != FALSE) {
    rebuildPending_ = true;
    StopPolling();
    return;
  }
  Rebuild();
}

void FormMixer::RebuildIfPending() {
  const HWND window = Handle();
  if (!rebuildPending_ || window == nullptr || ModalLoopRunning()) return;
  if (::IsWindowVisible(window) == FALSE || ::IsIconic(window) != FALSE) return;
  Rebuild();
}

// Hidden while it builds; shown again without taking the activation from
// another window, and active again only if it was.
void FormMixer::Rebuild() {
  const HWND window = Handle();
  rebuildPending_ = false;
  const bool wasActive = ::GetActiveWindow() == window;
  ::ShowWindow(window, SW_HIDE);
  TearDown();
  Build();
  ::ShowWindow(window, wasActive ? SW_SHOW : SW_SHOWNA);
}

// The children are made hidden and shown once they are in place; the
// window itself is hidden while it builds.
void FormMixer::Build() {
  const HWND window = Handle();
  if (window == nullptr) return;
  // A handler of the old contents can be on the stack only under a modal
  // loop (the weight pop-up of a cell).
  if (!ModalLoopRunning()) retired_.clear();
  ::SetWindowTextW(window, hardwareInputs_ ? L"Hardware Inputs Mixer" : L"Software Outputs Mixer");
  WavbusDevice* device = FindDevice();
  if (device == nullptr) return;

  ReadMixerPins(*device, hardwareInputs_, items_);
  if (items_.destinationPins.Empty() && items_.sourcePins.Empty()) {
    BuildNoPins();
    return;
  }
  if (!observer_.IsOpen()) observer_.ConnectObserver(kWavbusDriverName);
  if (!mixerObserver_.IsOpen()) mixerObserver_.ConnectMixerObserver(kWavbusDriverName);
  CreateMixerItems(items_);

  const std::uint32_t sourcePairs = items_.SourcePairs();
  const std::uint32_t destinationPairs = items_.DestinationPairs();
  const auto& sourcePins = items_.sourcePins.items;
  const auto& destinationPins = items_.destinationPins.items;
  MixerText name;

  for (std::uint32_t k = 0; k < sourcePairs; ++k) {
    SourcePairName(sourcePins[2 * k], sourcePins[2 * k + 1], name);
    auto strip = std::make_unique<FormStereoInputCtrl>(name, &items_.sourceLevels.items[2 * k],
                                                       &items_.sourceLevels.items[2 * k + 1]);
    if (strip->CreatePage(window) != nullptr) inputs_.push_back(std::move(strip));
  }
  int firstVirtualPair = -1;
  for (std::uint32_t i = 0; i < destinationPairs; ++i) {
    if (firstVirtualPair < 0 && IsVirtualInputPin(destinationPins[2 * i])) firstVirtualPair = static_cast<int>(i);
    const int column = MixerLayout::Column(static_cast<int>(i));
    if (column < 0) continue;
    for (std::uint32_t k = 0; k < sourcePairs; ++k) {
      WAVBUS_WEIGHT_ITEM* first = &items_.weights.items[CrossingWeightIndex(items_, column, k)];
      auto cell = std::make_unique<FormMixerConnection>(
          device_, std::array<WAVBUS_WEIGHT_ITEM*, 4>{first, first + 1, first + 2, first + 3});
      if (cell->CreatePage(window) != nullptr) cells_.push_back(std::move(cell));
    }
  }
  BuildGrid(sourcePairs);
  for (std::uint32_t i = 0; i < destinationPairs; ++i) {
    if (!MixerLayout::IsShown(static_cast<int>(i))) continue;
    DestinationPairName(destinationPins[2 * i], destinationPins[2 * i + 1], name);
    auto strip = std::make_unique<FormStereoOutputCtrl>(
        device_, name, &items_.volumes.items[2 * i], &items_.volumes.items[2 * i + 1],
        &items_.destinationLevels.items[2 * i], &items_.destinationLevels.items[2 * i + 1]);
    if (strip->CreatePage(window) != nullptr) outputs_.push_back(std::move(strip));
  }

  const MixerLayout layout(inputs_.empty() ? LayoutSize{} : WindowSize(inputs_.front()->Handle()),
                           cells_.empty() ? LayoutSize{} : WindowSize(cells_.front()->Handle()),
                           outputs_.empty() ? LayoutSize{} : WindowSize(outputs_.front()->Handle()),
                           static_cast<int>(items_.sourcePins.count), static_cast<int>(items_.destinationPins.count),
                           firstVirtualPair, static_cast<int>(::GetDpiForWindow(window)));

  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    const int row = static_cast<int>(k);
    Place(inputs_[k]->Handle(), layout.InputStrip(row));
    AddStatic(separators_, layout.RowLeftBar(row), kBarStyle, L"");
    AddStatic(separators_, layout.RowTopBar(row), kBarStyle, L"");
  }
  if (!inputs_.empty()) AddStatic(separators_, layout.BottomBar(), kBarStyle, L"");
  AddStatic(labels_, layout.Header(), kLabelStyle, hardwareInputs_ ? L"Hardware Inputs" : L"Software Outputs");
  std::size_t cell = 0;
  std::size_t output = 0;
  for (std::uint32_t i = 0; i < destinationPairs; ++i) {
    const int pair = static_cast<int>(i);
    if (!MixerLayout::IsShown(pair)) continue;
    for (std::uint32_t k = 0; k < sourcePairs && cell < cells_.size(); ++k) {
      Place(cells_[cell++]->Handle(), layout.Cell(pair, static_cast<int>(k)));
    }
    if (output < outputs_.size()) Place(outputs_[output++]->Handle(), layout.OutputStrip(pair));
    AddStatic(separators_, layout.ColumnBar(pair), kBarStyle, L"");
  }
  if (!items_.destinationPins.Empty()) {
    AddStatic(labels_, layout.HardwareFooter(), kLabelStyle, L"Hardware Outputs");
    AddStatic(labels_, layout.VirtualFooter(), kLabelStyle, L"Virtual Inputs");
  }
  SetClientSize(layout.Width(), layout.Height());

  for (const auto& strip : inputs_) ::ShowWindow(strip->Handle(), SW_SHOWNA);
  for (const auto& page : cells_) ::ShowWindow(page->Handle(), SW_SHOWNA);
  if (grid_.Get() != nullptr) ::ShowWindow(grid_.Get(), SW_SHOWNA);
  for (const auto& strip : outputs_) ::ShowWindow(strip->Handle(), SW_SHOWNA);
  for (const auto* list : {&separators_, &labels_}) {
    for (const OwnedWindow& child : *list) ::ShowWindow(child.Get(), SW_SHOWNA);
  }

  ReloadWeights();
  ReloadVolumes();
  built_ = true;
  StartPolling();
}

// No pins at all: a notice sized to its page, no timer, no observers.
void FormMixer::BuildNoPins() {
  auto page = std::make_unique<FormStaticText>(L"No mixer pins.");
  if (page->CreatePage(Handle()) == nullptr) return;
  const LayoutSize size = WindowSize(page->GetPageWindow());
  ::SetWindowPos(page->GetPageWindow(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(page->GetPageWindow(), SW_SHOWNA);
  textPages_.push_back(std::move(page));
  SetClientSize(size.width, size.height);
}

HWND FormMixer::AddStatic(std::vector<OwnedWindow>& list, const MixerRect& rect, DWORD style, const wchar_t* text) {
  const HWND child = ::CreateWindowExW(WS_EX_STATICEDGE, L"STATIC", text, style, rect.x, rect.y, rect.width,
                                       rect.height, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (child == nullptr) return nullptr;
  if (&list == &labels_) ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont()), FALSE);
  list.emplace_back(child);
  return child;
}

// The labels take the strips' dialog font, made for the window's DPI (the
// stock GUI font is the primary monitor's size).
HFONT FormMixer::LabelFont() const {
  for (const HWND page : {outputs_.empty() ? nullptr : outputs_.front()->Handle(),
                          inputs_.empty() ? nullptr : inputs_.front()->Handle()}) {
    if (page == nullptr) continue;
    if (const auto font = reinterpret_cast<HFONT>(::SendMessageW(page, WM_GETFONT, 0, 0)); font != nullptr) return font;
  }
  return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// The frame's size for the window's own DPI, not the primary monitor's.
void FormMixer::SetClientSize(int width, int height) {
  const HWND window = Handle();
  RECT rect{0, 0, width, height};
  ::AdjustWindowRectExForDpi(&rect, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), ::GetDpiForWindow(window));
  ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormMixer::TearDown() {
  StopPolling();
  built_ = false;
  Retire(outputs_, retired_);
  Retire(inputs_, retired_);
  Retire(cells_, retired_);
  grid_ = OwnedWindow();
  gridModel_ = CrosspointGrid(0, 0);
  separators_.clear();
  labels_.clear();
  Retire(textPages_, retired_);
  items_.Clear();
  observer_.Disconnect();
  mixerObserver_.Disconnect();
}

// The grid's tab stop comes after the input strips and before the output
// strips (the order the children are made in). Its focus keeps its place
// across rebuilds, inside the new grid.
void FormMixer::BuildGrid(std::uint32_t sourcePairs) {
  if (cells_.empty() || sourcePairs == 0) return;
  gridModel_ = CrosspointGrid(static_cast<int>(sourcePairs), static_cast<int>(cells_.size() / sourcePairs));
  gridPlace_ = gridModel_.Clamped(gridPlace_);
  grid_ = OwnedWindow(CreateCrosspointGridControl(Handle(), IDC_MIXER_GRID, this));
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i]->SetCrossingClicked([this, i](int index) {
      gridPlace_ = gridModel_.PlaceOf(GridCrossing{static_cast<int>(i), index});
      ShowGridFocus();
    });
  }
}

FormMixerConnection* FormMixer::GridCell(GridCrossing crossing) const {
  if (crossing.cell < 0 || static_cast<std::size_t>(crossing.cell) >= cells_.size()) return nullptr;
  return cells_[static_cast<std::size_t>(crossing.cell)].get();
}

// The focus rectangle on the focused crossing's cell while the grid has
// the keyboard, and a focus event for a screen reader (child ids count the
// crossings row by row from 1).
void FormMixer::ShowGridFocus() {
  const GridCrossing crossing = gridModel_.CrossingAt(gridPlace_);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i]->SetFocusedCrossing(gridFocused_ && static_cast<int>(i) == crossing.cell ? crossing.index : -1);
  }
  if (gridFocused_ && grid_.Get() != nullptr) {
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, grid_.Get(), OBJID_CLIENT,
                     gridPlace_.row * gridModel_.Columns() + gridPlace_.column + 1);
  }
}

void FormMixer::OnGridFocus(bool focused) {
  gridFocused_ = focused;
  ShowGridFocus();
}

void FormMixer::OnGridKey(UINT key, bool control, bool) {
  GridKey move = GridKey::kLeft;
  switch (key) {
    case VK_LEFT:
      move = GridKey::kLeft;
      break;
    case VK_RIGHT:
      move = GridKey::kRight;
      break;
    case VK_UP:
      move = GridKey::kUp;
      break;
    case VK_DOWN:
      move = GridKey::kDown;
      break;
    case VK_HOME:
      move = control ? GridKey::kFirst : GridKey::kRowStart;
      break;
    case VK_END:
      move = control ? GridKey::kLast : GridKey::kRowEnd;
      break;
    case VK_SPACE: {
      const GridCrossing crossing = gridModel_.CrossingAt(gridPlace_);
      if (FormMixerConnection* cell = GridCell(crossing); cell != nullptr) cell->ToggleCrossing(crossing.index);
      return;
    }
    case VK_RETURN:
    case VK_F2:
      EditGridCrossing();
      return;
    default:
      return;
  }
  gridPlace_ = gridModel_.Moved(gridPlace_, move);
  ShowGridFocus();
}

void FormMixer::OnGridContextMenu() { EditGridCrossing(); }

// The pop-up over the focused crossing; the keyboard comes back to the grid
// when it closes (nothing is rebuilt under the pop-up).
void FormMixer::EditGridCrossing() {
  const GridCrossing crossing = gridModel_.CrossingAt(gridPlace_);
  FormMixerConnection* cell = GridCell(crossing);
  if (cell == nullptr) return;
  const HWND grid = grid_.Get();
  cell->EditCell(crossing.index);
  if (grid != nullptr && ::IsWindow(grid) != FALSE) ::SetFocus(grid);
}

// The grid is a table of crossings for a screen reader: each a check
// button named "<source> to <destination>", its gain or "off" as its value,
// checked when on, focused where the grid's focus is.
bool FormMixer::OnGridQuery(AccessibleQuery& query) {
  const int count = gridModel_.Rows() * gridModel_.Columns();
  if (query.child == CHILDID_SELF) {
    switch (query.ask) {
      case AccessibleAsk::kRole:
        query.number = ROLE_SYSTEM_TABLE;
        return true;
      case AccessibleAsk::kChildCount:
        query.number = count;
        return true;
      case AccessibleAsk::kFocus:
        if (!gridFocused_ || count == 0) return false;
        query.number = gridPlace_.row * gridModel_.Columns() + gridPlace_.column + 1;
        return true;
      default:
        return false;
    }
  }
  if (query.child < 1 || query.child > count) return false;
  const GridPlace place{(query.child - 1) / gridModel_.Columns(), (query.child - 1) % gridModel_.Columns()};
  const GridCrossing crossing = gridModel_.CrossingAt(place);
  const FormMixerConnection* cell = GridCell(crossing);
  if (cell == nullptr) return false;
  const WAVBUS_WEIGHT_ITEM& item = cell->Crossing(crossing.index);
  AccessText text;
  switch (query.ask) {
    case AccessibleAsk::kName:
      CrossingName(item, text);
      SetQueryText(query, text);
      return true;
    case AccessibleAsk::kValue:
      CrossingValue(item, text);
      SetQueryText(query, text);
      return true;
    case AccessibleAsk::kRole:
      query.number = ROLE_SYSTEM_CHECKBUTTON;
      return true;
    case AccessibleAsk::kState: {
      long state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
      if ((item.flags & kWavbusWeightFlagActive) != 0) state |= STATE_SYSTEM_CHECKED;
      if (gridFocused_ && place == gridPlace_) state |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
      query.number = state;
      return true;
    }
    case AccessibleAsk::kLocation:
      return ::GetWindowRect(cell->CrossingWindow(crossing.index), &query.rect) != FALSE;
    default:
      return false;
  }
}

// Where the user left it, or cascaded from the frame the first time (the
// software outputs mixer one step, the hardware inputs mixer two), so the
// two windows of a device do not cover each other.
void FormMixer::MoveToPlace() {
  const HWND window = Handle();
  if (placement_ == nullptr || window == nullptr) return;
  if (WavbusDevice* device = FindDevice(); device != nullptr) {
    placementName_ = WideFieldText(device->Info().serialNumber);
    placementName_ += hardwareInputs_ ? L" Hardware Inputs" : L" Software Outputs";
  }
  if (placementName_.empty()) return;
  const LayoutSize size = WindowSize(window);
  const RECT place = placement_->Place(placementName_.c_str(), hardwareInputs_ ? 1 : 0, SIZE{size.width, size.height});
  ::SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A minimised window's rectangle is its icon's: the place it had before
// stays remembered.
void FormMixer::RememberPlace() {
  const HWND window = Handle();
  if (placement_ == nullptr || placementName_.empty() || window == nullptr || ::IsIconic(window) != FALSE) return;
  RECT rect{};
  if (::GetWindowRect(window, &rect) != FALSE) placement_->Remember(placementName_.c_str(), rect);
}

void FormMixer::Close() {
  if (open_) RememberPlace();
  open_ = false;
  rebuildPending_ = false;
  ::ShowWindow(Handle(), SW_HIDE);
  TearDown();
}

// Moved to a monitor of another scale: the strips, cells and meters are
// made again from their templates at the new DPI (the dialog manager sizes
// them for it), and the window keeps the place the system suggests. Under
// a modal loop the rebuild waits for it to end, as the driver's do.
void FormMixer::OnDpiChanged(const RECT* suggested) {
  const HWND window = Handle();
  if (suggested != nullptr) {
    ::SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!open_) return;
  if (ModalLoopRunning()) {
    rebuildPending_ = true;
    StopPolling();
    return;
  }
  RebuildIfOpen();
}

// Nothing to see while minimised, and stale pins while a rebuild waits.
void FormMixer::StartPolling() {
  if (!built_ || rebuildPending_ || timer_ != 0 || Handle() == nullptr || ::IsIconic(Handle()) != FALSE) return;
  timer_ = ::SetTimer(Handle(), kMixerTimerId, kMixerTimerMs, nullptr);
}

void FormMixer::StopPolling() {
  if (timer_ == 0) return;
  if (Handle() != nullptr) ::KillTimer(Handle(), timer_);
  timer_ = 0;
}

namespace {

// A side's strips after its level read: the levels, or empty meters when the
// read failed; nothing when the side was not asked.
template <typename Strip>
void ShowLevelRead(const std::vector<std::unique_ptr<Strip>>& strips, LevelRead read) {
  if (read == LevelRead::kNotAsked) return;
  for (const auto& strip : strips) {
    if (read == LevelRead::kRead) {
      strip->ShowLevels();
    } else {
      strip->ResetLevels();
    }
  }
}

}  // namespace

void FormMixer::PollLevels() {
  WavbusDevice* device = FindDevice();
  if (device == nullptr) return;
  const LevelPollResult result = ::PollLevels(*device, items_);
  ShowLevelRead(outputs_, result.destinations);
  ShowLevelRead(inputs_, result.sources);
}

void FormMixer::ReloadVolumes() {
  WavbusDevice* device = FindDevice();
  if (device == nullptr || items_.volumes.Empty()) return;
  const bool read = device->GetMixerVolumes(items_.volumes.Data(), items_.volumes.count) == WAVBUS_STATUS_SUCCESS;
  for (const auto& strip : outputs_) {
    if (read) {
      strip->ShowVolumes();
    } else {
      strip->ShowVolumesUnavailable();
    }
  }
}

void FormMixer::ReloadWeights() {
  WavbusDevice* device = FindDevice();
  if (device == nullptr || items_.weights.Empty()) return;
  const bool read = device->GetMixerWeights(items_.weights.Data(), items_.weights.count) == WAVBUS_STATUS_SUCCESS;
  for (const auto& cell : cells_) {
    if (read) {
      cell->ShowWeights();
    } else {
      cell->ShowWeightsUnavailable();
    }
  }
}

namespace {

bool IsButton(HWND window) {
  wchar_t className[8] = {};
  return ::GetClassNameW(window, className, 8) == 6 && _wcsicmp(className, L"Button") == 0;
}

template <typename Page>
HWND WindowAt(const std::vector<std::unique_ptr<Page>>& list, std::size_t i) {
  return i < list.size() ? list[i]->Handle() : nullptr;
}

}  // namespace

HWND FormMixer::InputStripWindow(std::size_t i) const { return WindowAt(inputs_, i); }
HWND FormMixer::OutputStripWindow(std::size_t i) const { return WindowAt(outputs_, i); }
HWND FormMixer::CellWindow(std::size_t i) const { return WindowAt(cells_, i); }

void FormMixer::ResetPeaks() {
  for (const auto& strip : inputs_) strip->ResetPeaks();
  for (const auto& strip : outputs_) strip->ResetPeaks();
}

bool FormMixer::TranslateDialogMessage(MSG& message) {
  const HWND window = Handle();
  if (window == nullptr || message.hwnd == nullptr || ::IsWindowVisible(window) == FALSE) return false;
  if (message.hwnd != window && ::IsChild(window, message.hwnd) == FALSE) return false;
  // Enter presses the focused button (0 dB, Link, Mute): the dialog manager
  // would send its command to the mixer window, not to the strip that owns
  // the button, and would not toggle Link and Mute at all.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && IsButton(message.hwnd) &&
      ::IsWindowEnabled(message.hwnd) != FALSE) {
    ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == 'R' && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0) {
    ResetPeaks();
    return true;
  }
  return ::IsDialogMessageW(window, &message) != FALSE;
}

bool FormMixer::OnInit() {
  const HWND window = Handle();
  ::ShowWindow(window, SW_HIDE);
  const auto style = static_cast<LONG_PTR>(::GetWindowLongPtrW(window, GWL_STYLE));
  ::SetWindowLongPtrW(window, GWL_STYLE, style | WS_CLIPCHILDREN);
  const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
  if (icon != nullptr) ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (const HMENU menu = ::GetSystemMenu(window, FALSE); menu != nullptr) {
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kResetPeaksCommand, L"Reset &Peaks\tCtrl+R");
  }
  return false;
}

// Escape, through the dialog manager.
bool FormMixer::OnCommand(int controlId, int, HWND) {
  if (controlId != IDCANCEL) return false;
  Close();
  return true;
}

bool FormMixer::OnTimer(UINT_PTR) {
  PollLevels();
  return true;
}

// Nothing to see while minimised: the poll stops and starts again with the
// restore, after a rebuild that waited for it. The default processing
// follows.
bool FormMixer::OnSize(UINT type, int, int) {
  if (type == SIZE_MINIMIZED) {
    StopPolling();
  } else if (::IsWindowVisible(Handle()) != FALSE) {
    if (rebuildPending_) ::PostMessageW(Handle(), kRebuildMessage, 0, 0);
    StartPolling();
  }
  return false;
}

HBRUSH FormMixer::OnCtlColor(UINT message, HDC dc, HWND control) {
  if (message != WM_CTLCOLORSTATIC) return nullptr;
  for (const OwnedWindow& label : labels_) {
    if (label.Get() == control) {
      ::SetBkColor(dc, kLabelColor);
      return labelBrush_.Get();
    }
  }
  return nullptr;
}

void FormMixer::OnDestroy() { Close(); }

INT_PTR FormMixer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  const HWND window = Handle();
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kResetPeaksCommand) {
        ResetPeaks();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_SHOWWINDOW:
      // Also when the frame is minimised and its owned windows with it. The
      // message comes before the window shows: a waiting rebuild is posted.
      if (wParam != FALSE) {
        if (rebuildPending_) ::PostMessageW(window, kRebuildMessage, 0, 0);
        if (::IsIconic(window) == FALSE) StartPolling();
      } else {
        StopPolling();
      }
      break;
    case kRebuildMessage:
      RebuildIfPending();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    default:
      break;
  }
  return Dialog::HandleMessage(message, wParam, lParam, handled);
}
