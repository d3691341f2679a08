#include "ui/DialogAnchors.h"

#include <vector>

#include "ui/WindowView.h"

// The template layout is what the client area shows right after creation.
// Anchors naming a missing control are skipped.
void DialogAnchors::Record(HWND dialog) {
  const WindowView view(dialog);
  const RECT client = view.ClientRect();
  templateSize_ = LayoutSize{client.right - client.left, client.bottom - client.top};
  layout_ = AnchorLayout();
  layout_.SetTemplateSize(templateSize_);
  for (const AnchorRule& rule : rules_) {
    const WindowView control = view.Item(rule.controlId);
    if (control.Handle() == nullptr) continue;
    const RECT rect = control.RectInParent();
    layout_.Add(rule.controlId, rule.flags, LayoutRect{rect.left, rect.top, rect.right, rect.bottom});
  }
  recorded_ = true;
}

// All controls move in one deferred batch. A visible dialog also stops
// drawing meanwhile and repaints once afterwards, so the controls never show
// half moved; a hidden one must not get WM_SETREDRAW, which would show it.
void DialogAnchors::Arrange(HWND dialog, int width, int height) const {
  if (!recorded_) return;
  const std::vector<AnchorLayout::Placement> placements = layout_.Arrange(LayoutSize{width, height});
  if (placements.empty()) return;

  const WindowView view(dialog);
  const bool visible = view.IsVisible();
  if (visible) view.Send(WM_SETREDRAW, FALSE);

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
    view.Send(WM_SETREDRAW, TRUE);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}
