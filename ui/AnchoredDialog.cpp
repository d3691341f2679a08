#include "ui/AnchoredDialog.h"

#include <vector>

INT_PTR AnchoredDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  switch (message) {
    case WM_INITDIALOG: {
      RecordAnchors();
      handled = true;
      return OnAnchoredInit(message, wParam, lParam, handled);
    }
    case WM_TIMER:
      OnAnchoredTimer(static_cast<UINT_PTR>(wParam));
      handled = true;
      return 0;
    case WM_SIZE:
      ArrangeAnchors(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      OnAnchoredLayout();
      handled = true;
      return 0;
    default:
      handled = false;
      return 0;
  }
}

INT_PTR AnchoredDialog::OnAnchoredInit(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return 0;
}

void AnchoredDialog::OnAnchoredLayout() {}

void AnchoredDialog::OnAnchoredTimer(UINT_PTR) {}

// The template layout is what the client area shows right after creation.
// The sizes are taken before the client edge is added: the edge makes the
// client area smaller, and the page would otherwise count its own border as
// growth. Anchors naming a missing control are skipped.
void AnchoredDialog::RecordAnchors() {
  const WindowView dialog = View();
  const RECT client = dialog.ClientRect();
  templateSize_ = LayoutSize{client.right - client.left, client.bottom - client.top};
  layout_ = AnchorLayout();
  layout_.SetTemplateSize(templateSize_);
  for (const AnchorRule& rule : anchors_) {
    const WindowView control = dialog.Item(rule.controlId);
    if (control.Handle() == nullptr) continue;
    const RECT rect = control.RectInParent();
    layout_.Add(rule.controlId, rule.flags, LayoutRect{rect.left, rect.top, rect.right, rect.bottom});
  }
  recorded_ = true;

  const LONG_PTR exStyle = dialog.ExStyle();
  if ((exStyle & WS_EX_CLIENTEDGE) == 0) {
    ::SetWindowLongPtrW(dialog, GWL_EXSTYLE, exStyle | WS_EX_CLIENTEDGE);
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// All controls move in one deferred batch. A visible page also stops
// drawing meanwhile and repaints once afterwards, so the controls never show
// half moved; a hidden page must not get WM_SETREDRAW, which would show it.
void AnchoredDialog::ArrangeAnchors(int width, int height) {
  if (!recorded_) return;
  const std::vector<AnchorLayout::Placement> placements = layout_.Arrange(LayoutSize{width, height});
  if (placements.empty()) return;

  const WindowView dialog = View();
  const bool visible = dialog.IsVisible();
  if (visible) dialog.Send(WM_SETREDRAW, FALSE);

  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(placements.size()));
  for (const AnchorLayout::Placement& placement : placements) {
    if (batch == nullptr) break;
    const HWND control = ::GetDlgItem(dialog, placement.controlId);
    if (control == nullptr) continue;
    const LayoutRect& rect = placement.rect;
    batch = ::DeferWindowPos(batch, control, nullptr, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, flags);
  }
  // A failed batch is gone with its moves; place the controls one by one.
  if (batch == nullptr || ::EndDeferWindowPos(batch) == FALSE) {
    for (const AnchorLayout::Placement& placement : placements) {
      const HWND control = ::GetDlgItem(dialog, placement.controlId);
      if (control == nullptr) continue;
      const LayoutRect& rect = placement.rect;
      ::SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
    }
  }

  if (visible) {
    dialog.Send(WM_SETREDRAW, TRUE);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}
