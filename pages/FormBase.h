#pragma once
// The contract between the frame and every page: create, show, hide,
// refresh, layout and timer hooks. FormBaseImpl gives each page its dialog
// window from the page's template, the page's anchoring, and the defaults.
#include <windows.h>

#include <span>

#include "ui/AnchoredDialog.h"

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
  // Once, when the window has been made from the template.
  virtual INT_PTR OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
  // Refreshes, then shows the window.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // After every size change, and after the frame has placed the page.
  virtual void OnLayout() = 0;
  virtual void OnTimer(UINT_PTR timerId) = 0;
  // Rebuilds the controls from the driver. May be called while hidden.
  virtual void Refresh() = 0;
};

// Page is the concrete page: it names its template (kTemplateId), may name
// its anchors (static Anchors()), supplies Refresh and handles its own
// commands and notifications.
template <typename Page>
class FormBaseImpl : public AnchoredDialog, public FormBase {
 public:
  FormBaseImpl() : AnchoredDialog(Page::Anchors()) {}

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
  INT_PTR OnInitDialog(UINT, WPARAM, LPARAM, bool&) override { return 0; }
  void Show() override {
    if (GetPageWindow() == nullptr) return;
    Refresh();
    ::ShowWindow(Handle(), SW_SHOW);
  }
  void Hide() override { ::ShowWindow(Handle(), SW_HIDE); }
  void OnLayout() override {}
  void OnTimer(UINT_PTR) override {}

  // Pages without anchors keep their template layout.
  static std::span<const AnchorRule> Anchors() { return {}; }

 protected:
  // A command of the page's own controls; true when handled.
  virtual bool OnCommand(int /*controlId*/, int /*notifyCode*/, HWND /*control*/) { return false; }
  // A notification of the page's own controls; true when handled, with the
  // result in result.
  virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
  // A scroll notification of one of the page's own controls (a track bar
  // moved); true when handled.
  virtual bool OnScroll(bool /*vertical*/, int /*code*/, HWND /*control*/) { return false; }
  // The colours of one of the page's static controls: the brush to paint
  // its background with, after setting dc's colours, or null for the
  // default.
  virtual HBRUSH OnStaticColor(HDC /*dc*/, HWND /*control*/) { return nullptr; }

  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    if (message == WM_COMMAND && OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) {
      handled = true;
      return 0;
    }
    if ((message == WM_VSCROLL || message == WM_HSCROLL) && lParam != 0 &&
        OnScroll(message == WM_VSCROLL, LOWORD(wParam), reinterpret_cast<HWND>(lParam))) {
      handled = true;
      return 0;
    }
    if (message == WM_CTLCOLORSTATIC) {
      if (const HBRUSH brush = OnStaticColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        // The dialog procedure hands a colour message's result back as is.
        handled = true;
        return reinterpret_cast<INT_PTR>(brush);
      }
    }
    if (message == WM_NOTIFY && lParam != 0) {
      LRESULT result = 0;
      if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) {
        // The dialog procedure stores it as the message's result.
        handled = true;
        return result;
      }
    }
    return AnchoredDialog::HandleMessage(message, wParam, lParam, handled);
  }

  INT_PTR OnAnchoredInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    handled = true;
    return OnInitDialog(message, wParam, lParam, handled);
  }
  void OnAnchoredLayout() override { OnLayout(); }
  void OnAnchoredTimer(UINT_PTR timerId) override { OnTimer(timerId); }

 private:
  HWND laterParent_ = nullptr;  // set while the window waits to be made
};
