#include "mixer/FormMixerConnection.h"

#include <windowsx.h>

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

INT_PTR FormMixerConnection::OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
  Refresh();
  return 0;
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
  if (notifyCode == STN_CLICKED) EditCell(index);
  return true;
}

HBRUSH FormMixerConnection::OnStaticColor(HDC dc, HWND control) {
  const int index = CellIndex(control);
  if (index < 0) return nullptr;
  const bool active = IsActive(*items_[static_cast<std::size_t>(index)]);
  ::SetBkColor(dc, active ? kGreen : kWhite);
  return active ? greenBrush_.Get() : whiteBrush_.Get();
}

void FormMixerConnection::EditCell(int index) {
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
      EditCell(i);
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
        EditCell(index);
        handled = true;
        return 0;
      }
      break;
    default:
      break;
  }
  return FormBaseImpl<FormMixerConnection>::HandleMessage(message, wParam, lParam, handled);
}
