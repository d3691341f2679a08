#include "mixer/FormMixerConnection.h"

#include <windowsx.h>

#include <commctrl.h>

#include "mixer/FormWeightCtrl.h"
#include "mixer/MixerRules.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

bool IsActive(const WAVBUS_WEIGHT_ITEM& item) { return (item.flags & kWavbusWeightFlagActive) != 0; }

}  // namespace

FormMixerConnection::FormMixerConnection(WAVBUS_DEVICE_ID device, std::array<WAVBUS_WEIGHT_ITEM*, kCells> items)
    : device_(device),
      items_(items),
      whiteBrush_(::CreateSolidBrush(kWhite)),
      greenBrush_(::CreateSolidBrush(kGreen)) {}

bool FormMixerConnection::OnInit() {
  for (int i = 0; i < kCells; ++i) {
    ::SetWindowSubclass(Item(kCellIds[static_cast<std::size_t>(i)]), &CellProc, static_cast<UINT_PTR>(i),
                        reinterpret_cast<DWORD_PTR>(this));
  }
  Refresh();
  return false;
}

// A cell paints as a static does; the grid's focused crossing gets a focus
// rectangle inside its border on top. Only system calls: nothing throws.
LRESULT CALLBACK FormMixerConnection::CellProc(HWND cell, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                               DWORD_PTR self) noexcept {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(cell, &CellProc, id);
    return ::DefSubclassProc(cell, message, wParam, lParam);
  }
  const LRESULT result = ::DefSubclassProc(cell, message, wParam, lParam);
  if (message == WM_PAINT && reinterpret_cast<const FormMixerConnection*>(self)->focused_ == static_cast<int>(id)) {
    RECT rect{};
    ::GetClientRect(cell, &rect);
    ::InflateRect(&rect, -1, -1);
    const HDC dc = ::GetDC(cell);
    ::DrawFocusRect(dc, &rect);
    ::ReleaseDC(cell, dc);
  }
  return result;
}

void FormMixerConnection::SetFocusedCrossing(int index) {
  if (index < -1 || index >= kCells) index = -1;
  if (index == focused_) return;
  for (const int changed : {focused_, index}) {
    if (changed >= 0) ::InvalidateRect(Item(kCellIds[static_cast<std::size_t>(changed)]), nullptr, TRUE);
  }
  focused_ = index;
}

void FormMixerConnection::ToggleCrossing(int index) {
  if (index < 0 || index >= kCells) return;
  WAVBUS_WEIGHT_ITEM& item = *items_[static_cast<std::size_t>(index)];
  const WAVBUS_WEIGHT_ITEM before = item;
  SetCrosspointActive(item, !IsActive(item));
  SendWeightChange(device_, item, before);
  ShowCell(index);
}

void FormMixerConnection::ShowWeights() {
  for (int i = 0; i < kCells; ++i) ShowCell(i);
}

void FormMixerConnection::ShowWeightsUnavailable() {
  for (const int id : kCellIds) Item(id).SetTextIfChanged(L"n/a");
}

// A cell is repainted for its colour only when its active state flipped;
// a new text repaints it anyway.
void FormMixerConnection::ShowCell(int index) {
  const WAVBUS_WEIGHT_ITEM& item = *items_[static_cast<std::size_t>(index)];
  const WindowView cell = Item(kCellIds[static_cast<std::size_t>(index)]);
  MixerText text;
  CellText(item, text);
  cell.SetTextIfChanged(text);
  const int active = IsActive(item) ? 1 : 0;
  int& shown = shownActive_[static_cast<std::size_t>(index)];
  if (shown != active) {
    shown = active;
    ::InvalidateRect(cell, nullptr, TRUE);
  }
}

int FormMixerConnection::CellIndex(HWND control) const {
  for (int i = 0; i < kCells; ++i) {
    if (control != nullptr && control == Item(kCellIds[static_cast<std::size_t>(i)]).Handle()) return i;
  }
  return -1;
}

bool FormMixerConnection::OnCommand(int controlId, int notifyCode, HWND control) {
  const int index = CellIndex(control);
  if (index < 0 || controlId != kCellIds[static_cast<std::size_t>(index)]) return false;
  if (notifyCode == STN_CLICKED) OnClick(index);
  return true;
}

HBRUSH FormMixerConnection::OnCtlColor(UINT message, HDC dc, HWND control) {
  if (message != WM_CTLCOLORSTATIC) return nullptr;
  const int index = CellIndex(control);
  if (index < 0) return nullptr;
  const bool active = IsActive(*items_[static_cast<std::size_t>(index)]);
  ::SetBkColor(dc, active ? kGreen : kWhite);
  return active ? greenBrush_.Get() : whiteBrush_.Get();
}

void FormMixerConnection::OnClick(int index) {
  if (clicked_) clicked_(index);
  EditCell(index);
}

void FormMixerConnection::EditCell(int index) {
  if (index < 0 || index >= kCells) return;
  RECT rect{};
  ::GetWindowRect(Item(kCellIds[static_cast<std::size_t>(index)]), &rect);
  // Owned by the mixer window (the active one when its cell is clicked),
  // which stays disabled while the pop-up runs; the mixer keeps its
  // contents alive until then.
  const HWND owner = ::GetAncestor(Handle(), GA_ROOT);
  FormWeightCtrl popup(device_, rect.left, rect.top, items_[static_cast<std::size_t>(index)]);
  popup.Run(owner);
  // The cell may be gone with its mixer window while the pop-up ran.
  if (Handle() != nullptr) ShowCell(index);
}

// The page's own area between the cells: the press counts for a cell only
// inside that cell's rectangle.
void FormMixerConnection::OnRightButton(POINT client) {
  for (int i = 0; i < kCells; ++i) {
    const RECT rect = Item(kCellIds[static_cast<std::size_t>(i)]).RectInParent();
    if (::PtInRect(&rect, client) != FALSE) {
      OnClick(i);
      return;
    }
  }
}

INT_PTR FormMixerConnection::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  switch (message) {
    case WM_RBUTTONDOWN:
      OnRightButton(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      handled = true;
      return 0;
    case WM_CONTEXTMENU:
      // A right click on a cell reaches the page as the cell's context menu
      // (a cell that reports clicks takes the press itself).
      if (const int index = CellIndex(reinterpret_cast<HWND>(wParam)); index >= 0) {
        OnClick(index);
        handled = true;
        return 0;
      }
      break;
    default:
      break;
  }
  return FormBaseImpl<FormMixerConnection>::HandleMessage(message, wParam, lParam, handled);
}
