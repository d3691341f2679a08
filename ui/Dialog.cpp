/*
 * Implements the Dialog lifecycle: each creation call passes the object as the creation parameter
 * to the single dialog procedure, which binds it to the window at WM_INITDIALOG by storing it in
 * DWLP_USER. After binding, every message goes to the virtual HandleMessage inside Guarded, so a
 * throwing handler falls back to default processing. After WM_NCDESTROY the procedure unbinds the
 * object and calls OnFinalMessage. Results leave either directly as the procedure's return value
 * or through DWLP_MSGRESULT, depending on the message.
 */
#include "ui/Dialog.h"

#include "ui/ControlNotification.h"
#include "ui/ExceptionBarrier.h"
#include "ui/ModalLoop.h"

namespace {

// A null instance means the executable's own module, so templates are looked up in the program's
// resources unless a module is given.
HINSTANCE OrModule(HINSTANCE instance) { return instance != nullptr ? instance : ::GetModuleHandleW(nullptr); }

// Dialog procedures return most results through DWLP_MSGRESULT; these
// messages return theirs directly.
bool ReturnsResultDirectly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      // The control-colour messages, as IsCtlColorMessage picks them, also return their brush as
      // the procedure's return value.
      return IsCtlColorMessage(message);
  }
}

}  // namespace

// A modeless dialog dies with its object; a modal one cannot outlive the
// DoModal call that runs it.
Dialog::~Dialog() {
  if (window_ != nullptr) {
    const HWND window = window_;
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    window_ = nullptr;
    // A modal window is left to its DialogBoxParamW loop; only a modeless one is destroyed here.
    if (!modal_) ::DestroyWindow(window);
  }
}

HWND Dialog::Create(HWND parent, int templateId, HINSTANCE instance) {
  // An object already bound to a window refuses a second one.
  if (window_ != nullptr) return nullptr;
  // modal_ is set before creation because WM_INITDIALOG arrives inside the creation call;
  // EndDialog and Destroy check it.
  modal_ = false;
  return ::CreateDialogParamW(OrModule(instance), MAKEINTRESOURCEW(templateId), parent, &Dialog::Procedure,
                              reinterpret_cast<LPARAM>(this));
}

HWND Dialog::CreateIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate, HINSTANCE instance) {
  if (window_ != nullptr || dialogTemplate == nullptr) return nullptr;
  modal_ = false;
  return ::CreateDialogIndirectParamW(OrModule(instance), dialogTemplate, parent, &Dialog::Procedure,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR Dialog::DoModal(HWND owner, int templateId, HINSTANCE instance) {
  if (window_ != nullptr) return -1;
  modal_ = true;
  // The scope object is held for the whole DialogBoxParamW call, which returns only when the
  // dialog ends.
  const ModalLoopScope loop;
  return ::DialogBoxParamW(OrModule(instance), MAKEINTRESOURCEW(templateId), owner, &Dialog::Procedure,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR Dialog::DoModalIndirect(HWND owner, const DLGTEMPLATE* dialogTemplate, HINSTANCE instance) {
  if (window_ != nullptr || dialogTemplate == nullptr) return -1;
  modal_ = true;
  const ModalLoopScope loop;
  return ::DialogBoxIndirectParamW(OrModule(instance), dialogTemplate, owner, &Dialog::Procedure,
                                   reinterpret_cast<LPARAM>(this));
}

bool Dialog::EndDialog(INT_PTR result) {
  // A call of the wrong kind for how the dialog was made returns false and leaves the window
  // alone.
  if (window_ == nullptr || !modal_) return false;
  return ::EndDialog(window_, result) != FALSE;
}

bool Dialog::Destroy() {
  if (window_ == nullptr || modal_) return false;
  return ::DestroyWindow(window_) != FALSE;
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Each case either sets handled from its handler or reaches the bottom, where it is reset to
  // false.
  handled = true;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND:
      // LOWORD is the control or command id, HIWORD the notification code.
      handled = OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      if (lParam != 0) {
        LRESULT result = 0;
        handled = OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
        return handled ? result : 0;
      }
      break;
    case WM_TIMER:
      handled = OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_SIZE:
      handled =
          OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Only a control's scroll: the dialog's own scroll bars come without one.
      if (lParam != 0) {
        handled = OnScroll(message == WM_VSCROLL, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
    case WM_DESTROY:
      // handled ends false, so the default processing still runs after OnDestroy.
      OnDestroy();
      break;
    default:
      if (IsCtlColorMessage(message)) {
        const HBRUSH brush = OnCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        // A null brush means unhandled, which gives the default colours.
        handled = brush != nullptr;
        return reinterpret_cast<INT_PTR>(brush);
      }
      break;
  }
  handled = false;
  return 0;
}

void Dialog::OnFinalMessage(HWND) {}

// The one dialog procedure of every Dialog. Messages before WM_INITDIALOG
// (WM_SETFONT, the creation messages) get the default processing.
INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) {
    // Messages before binding, or a WM_INITDIALOG without an object, return FALSE for the default
    // processing.
    if (message != WM_INITDIALOG || lParam == 0) return FALSE;
    self = reinterpret_cast<Dialog*>(lParam);
    // An object already bound elsewhere leaves this window unbound, so all of its messages get the
    // default processing.
    if (self->window_ != nullptr) return FALSE;
    self->window_ = window;
    ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  }

  // A handler that throws has not handled its message; the dialog is
  // unbound after WM_NCDESTROY all the same.
  bool handled = true;
  const INT_PTR result = Guarded([&] { return self->HandleMessage(message, wParam, lParam, handled); },
                                 [&] {
                                   handled = false;
                                   return INT_PTR{0};
                                 });
  // Unbinding comes after HandleMessage has seen WM_NCDESTROY; OnFinalMessage runs last, with
  // window_ already null, and anything it throws is swallowed.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    self->window_ = nullptr;
    Guarded([&] { self->OnFinalMessage(window); }, [] {});
    return FALSE;
  }
  // An unhandled WM_INITDIALOG still returns TRUE, so the dialog manager sets the default focus.
  if (!handled) return message == WM_INITDIALOG ? TRUE : FALSE;
  if (ReturnsResultDirectly(message)) return result;
  ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}
