#pragma once
// The contract between the frame and every page: create, show, hide,
// refresh and layout. FormBaseImpl gives each page its dialog window from
// the page's template, its anchoring, its sunken edge, and the defaults; the
// page handles its messages through Dialog's typed handlers.
#include <windows.h>

#include <span>

#include "ui/Dialog.h"
#include "ui/DialogAnchors.h"

class FormBase {
 public:
  virtual ~FormBase() = default;

  // Makes the page window, hidden, as a child of parent; null on failure.
  virtual HWND CreatePage(HWND parent) = 0;
  // Leaves the window to be made, as CreatePage would, when it is first
  // asked for (GetPageWindow, Show): a page never opened costs nothing.
  virtual void CreatePageLater(HWND parent) = 0;
  virtual void DestroyPage() = 0;

  // The page window, made now when it was left for later; null when it
  // cannot be made.
  virtual HWND GetPageWindow() = 0;
  virtual bool IsPageMade() const = 0;
  // Refreshes, then shows the window.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // After every size change, and after the frame has placed the page.
  virtual void OnLayout() = 0;
  // Rebuilds the controls from the driver. May be called while hidden.
  virtual void Refresh() = 0;
};

// Page is the concrete page: it names its template (kTemplateId), may name
// its anchors (static Anchors()), supplies Refresh and handles its own
// controls' messages (OnInit, OnCommand, OnNotify, OnScroll, OnCtlColor,
// OnTimer).
template <typename Page>
class FormBaseImpl : public Dialog, public FormBase {
 public:
  FormBaseImpl() : anchors_(Page::Anchors()) {}

  HWND CreatePage(HWND parent) override { return Dialog::Create(parent, Page::kTemplateId); }
  void CreatePageLater(HWND parent) override { laterParent_ = parent; }
  void DestroyPage() override {
    laterParent_ = nullptr;
    Dialog::Destroy();
  }

  HWND GetPageWindow() override {
    if (Handle() == nullptr && laterParent_ != nullptr) CreatePage(laterParent_);
    return Handle();
  }
  bool IsPageMade() const override { return Handle() != nullptr; }
  void Show() override {
    if (GetPageWindow() == nullptr) return;
    Refresh();
    ::ShowWindow(Handle(), SW_SHOW);
  }
  void Hide() override { ::ShowWindow(Handle(), SW_HIDE); }
  void OnLayout() override {}

  // Pages without anchors keep their template layout.
  static std::span<const AnchorRule> Anchors() { return {}; }

  // The client size the template gave the page, before its sunken edge.
  LayoutSize TemplateClientSize() const { return anchors_.TemplateClientSize(); }

 protected:
  // A page is a pane of a window that sets the focus itself.
  bool OnInit() override { return false; }

  // The anchored controls follow the new size, then the page lays out the
  // rest.
  bool OnSize(UINT, int width, int height) final {
    anchors_.Arrange(Handle(), width, height);
    OnLayout();
    return true;
  }

  // Before the page's own OnInit the anchors are recorded and the page takes
  // a sunken client edge. The sizes are taken before the edge is added: the
  // edge makes the client area smaller, and the page would otherwise count
  // its own border as growth.
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    if (message == WM_INITDIALOG) {
      anchors_.Record(Handle());
      TakeClientEdge();
    }
    return Dialog::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  void TakeClientEdge() {
    const LONG_PTR exStyle = View().ExStyle();
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) return;
    ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE, exStyle | WS_EX_CLIENTEDGE);
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  DialogAnchors anchors_;
  HWND laterParent_ = nullptr;  // set while the window waits to be made
};
