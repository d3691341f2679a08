/*
 * Implements a menu bar hosted in a rebar band: a child window holding a flat, text-only toolbar
 * whose buttons are the top-level items of a loaded menu. A button's drop-down, a mnemonic or
 * keyboard navigation opens its popup through RunMenuLoop, which shows one popup at a time with
 * TrackPopupMenuEx. A thread message-filter hook reaches the bar through activeBar and switches
 * between neighbouring popups. PreTranslateMessage turns Alt alone or F10 into keyboard mode, in
 * which the subclassed toolbar holds the focus and handles the arrows, Enter and mnemonics. Menu
 * notifications and commands are forwarded to the owner window.
 */
#include "ui/MenuBar.h"

#include <commctrl.h>

#include <cstdint>

#include "ui/CommonControls.h"
#include "ui/ExceptionBarrier.h"
#include "ui/ModalLoop.h"

namespace {

constexpr wchar_t kClassName[] = L"ZemiMenuBar";
// Posted to the bar itself, so the popup opens only after the toolbar has finished with the click.
constexpr UINT kOpenPopupMessage = WM_USER + 1;  // wParam: button index
// Button i has command i + 1: the second button, index 1, has command 2, and subtracting the base
// gives the index back.
constexpr int kFirstButtonCommand = 1;
// The same id is used to add and to remove the toolbar's subclass.
constexpr UINT_PTR kSubclassId = 1;

// The bar whose menu is open on this thread, for the message-filter hook.
thread_local MenuBar* activeBar = nullptr;

// Goes through a one-character buffer so that mnemonics compare without regard to case.
wchar_t LowerCase(wchar_t character) {
  wchar_t buffer[2] = {character, L'\0'};
  ::CharLowerBuffW(buffer, 1);
  return buffer[0];
}

// The character after the first single '&'; "&&" is a literal ampersand.
wchar_t MnemonicOf(const std::wstring& text) {
  // Stopping at size - 1 means a trailing '&' gives no mnemonic. For "&&Save &As", the "&&" is
  // skipped and 'a' is returned.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return LowerCase(text[i + 1]);
  }
  // A button without a mnemonic gets '\0', which FindMnemonic never matches.
  return L'\0';
}

// Bit 30 of a keystroke's lParam is the previous key state; when it is set, the key was already
// down, so this is an auto-repeat.
bool IsKeyRepeat(LPARAM lParam) { return (static_cast<std::uint64_t>(lParam) & (1u << 30)) != 0; }

}  // namespace

MenuBar::~MenuBar() {
  // Clearing activeBar keeps the hook from reaching a destroyed bar.
  if (activeBar == this) activeBar = nullptr;
  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  // The subclass is removed only while the toolbar window still exists; at WM_NCDESTROY,
  // ToolBarMessage removes it itself and nulls toolBar_.
  if (toolBar_ != nullptr && ::IsWindow(toolBar_) != FALSE) {
    ::RemoveWindowSubclass(toolBar_, &MenuBar::ToolBarProcedure, kSubclassId);
  }
}

bool MenuBar::Create(HWND rebar, HWND owner, HINSTANCE instance, UINT menuId, UINT toolbarId, UINT bitmapId) {
  if (Handle() != nullptr || rebar == nullptr) return false;
  if (instance == nullptr) instance = ::GetModuleHandleW(nullptr);
  UseCommonControls();

  // menu_ owns the loaded menu, and a failed load fails Create.
  menu_.Reset(::LoadMenuW(instance, MAKEINTRESOURCEW(menuId)));
  if (!menu_) return false;

  WindowClassOptions options;
  options.name = kClassName;
  if (!RegisterWindowClass(options)) return false;
  owner_ = owner;
  // The bar starts with a zero size and is sized once its buttons exist.
  if (Window::Create(kClassName, rebar, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                     RECT{0, 0, 0, 0}) == nullptr) {
    return false;
  }

  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the toolbar from sizing itself, because the bar's
  // WM_SIZE sizes it. Being transparent, it shows the background the bar erases.
  toolBar_ = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST |
                                   TBSTYLE_TRANSPARENT | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                               0, 0, 0, 0, Handle(), nullptr, instance, nullptr);
  if (toolBar_ == nullptr) return false;
  ::SetWindowSubclass(toolBar_, &MenuBar::ToolBarProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  if (!CreateButtons()) return false;
  images_ = LoadMenuImages(menu_.Get(), instance, toolbarId, bitmapId);

  const SIZE size = IdealSize();
  ::SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  return AddBand(rebar);
}

bool MenuBar::CreateButtons() {
  ::SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(toolBar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  const int count = ::GetMenuItemCount(menu_.Get());
  // GetMenuItemCount gives -1 on failure.
  if (count < 0) return false;
  buttons_.clear();
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING | MIIM_STATE;
    item.dwTypeData = text;
    item.cch = sizeof(text) / sizeof(text[0]) - 1;
    // A failed read leaves the button with empty text; a longer text is cut to fit the 127
    // characters.
    if (::GetMenuItemInfoW(menu_.Get(), static_cast<UINT>(i), TRUE, &item) == FALSE) text[0] = L'\0';
    buttons_.push_back(Button{text, MnemonicOf(text), (item.fState & MFS_DISABLED) == 0});
  }
  // The buttons are added only after buttons_ is complete, because each iString points into a
  // button's text, and a push_back that reallocates would move those strings.
  for (int i = 0; i < count; ++i) {
    Button& button = buttons_[static_cast<std::size_t>(i)];
    TBBUTTON tb{};
    tb.iBitmap = I_IMAGENONE;
    tb.idCommand = kFirstButtonCommand + i;
    tb.fsState = static_cast<BYTE>(button.enabled ? TBSTATE_ENABLED : 0);
    // BTNS_DROPDOWN makes a press send TBN_DROPDOWN, which HandleMessage turns into an open popup.
    tb.fsStyle = static_cast<BYTE>(BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT);
    tb.iString = reinterpret_cast<INT_PTR>(button.text.c_str());
    // Any failed add fails Create.
    if (::SendMessageW(toolBar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb)) == FALSE) return false;
  }
  ::SendMessageW(toolBar_, TB_AUTOSIZE, 0, 0);
  return true;
}

SIZE MenuBar::IdealSize() const {
  SIZE size{0, 0};
  if (toolBar_ == nullptr) return size;
  ::SendMessageW(toolBar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
  // When TB_GETMAXSIZE gives no height, the height of one button, in the high word of
  // TB_GETBUTTONSIZE, is used instead.
  if (size.cy <= 0) size.cy = HIWORD(::SendMessageW(toolBar_, TB_GETBUTTONSIZE, 0, 0));
  return size;
}

int MenuBar::HotItem() const {
  return toolBar_ != nullptr ? static_cast<int>(::SendMessageW(toolBar_, TB_GETHOTITEM, 0, 0)) : -1;
}

bool MenuBar::AddBand(HWND rebar) {
  const SIZE size = IdealSize();
  REBARBANDINFOW band{};
  band.cbSize = sizeof(band);
  // The minimum, current and ideal widths all equal the buttons' total width; -1 inserts the band
  // last.
  band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE | RBBIM_IDEALSIZE;
  band.fStyle = RBBS_NOGRIPPER | RBBS_CHILDEDGE;
  band.hwndChild = Handle();
  band.cxMinChild = static_cast<UINT>(size.cx);
  band.cyMinChild = static_cast<UINT>(size.cy);
  band.cx = static_cast<UINT>(size.cx);
  band.cxIdeal = static_cast<UINT>(size.cx);
  return ::SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) != FALSE;
}

int MenuBar::FindMnemonic(WPARAM character) const {
  // Zero, and values outside one UTF-16 unit, never match.
  if (character == 0 || character > 0xFFFF) return -1;
  const wchar_t wanted = LowerCase(static_cast<wchar_t>(character));
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Disabled buttons are skipped, and when mnemonics repeat, the first button wins.
    if (buttons_[i].enabled && buttons_[i].mnemonic == wanted) return static_cast<int>(i);
  }
  return -1;
}

// The next enabled button from `from` in direction step, wrapping around;
// -1 when none is enabled.
int MenuBar::NextEnabled(int from, int step) const {
  const int count = ButtonCount();
  for (int n = 1; n <= count; ++n) {
    // The double modulo wraps negative sums: from 0 with step -1 and 4 buttons, n = 1 gives ((-1 %
    // 4) + 4) % 4 = 3. From -1 with step 1, it gives the first enabled button. At n = count the
    // index is from itself, so a single enabled button finds itself.
    const int index = ((from + step * n) % count + count) % count;
    if (buttons_[static_cast<std::size_t>(index)].enabled) return index;
  }
  return -1;
}

bool MenuBar::PreTranslateMessage(MSG& message) {
  if (Handle() == nullptr || message.hwnd == nullptr) return false;
  // Only messages for windows under the bar's own top-level window are considered.
  if (::GetAncestor(message.hwnd, GA_ROOT) != ::GetAncestor(Handle(), GA_ROOT)) return false;
  switch (message.message) {
    case WM_SYSKEYDOWN:
      if (message.wParam == VK_MENU) {
        // Alt going down starts an "Alt alone" press; its repeats change nothing. The key still
        // goes on to the default processing.
        if (!IsKeyRepeat(message.lParam)) altAlone_ = true;
        return false;
      }
      altAlone_ = false;
      // GetKeyState is negative while Shift is down, so Shift+F10 is left alone.
      if (message.wParam == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0) {
        if (keyboardMode_) {
          LeaveKeyboardMode(true);
        } else {
          EnterKeyboardMode(NextEnabled(-1, 1));
        }
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      if (message.wParam == VK_MENU && altAlone_) {
        altAlone_ = false;
        if (keyboardMode_) {
          LeaveKeyboardMode(true);
        } else {
          EnterKeyboardMode(NextEnabled(-1, 1));
        }
        return true;
      }
      // The default processing would start the system menu's keyboard loop.
      return message.wParam == VK_F10;
    case WM_SYSCHAR: {
      // In keyboard mode the focused toolbar gets the characters itself.
      if (keyboardMode_) return false;
      const int index = FindMnemonic(message.wParam);
      if (index < 0) return false;
      OpenPopup(index, true);
      return true;
    }
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      // Any key or click between Alt's down and up cancels the Alt-alone toggle.
      altAlone_ = false;
      return false;
    default:
      return false;
  }
}

// Keyboard mode takes the focus so the bar's keys reach the toolbar; the
// window that had it gets it back when the mode ends.
void MenuBar::EnterKeyboardMode(int hotIndex) {
  // A negative index, meaning no enabled button, leaves keyboard mode unchanged.
  if (hotIndex < 0 || toolBar_ == nullptr) return;
  if (!keyboardMode_) {
    const HWND focus = ::GetFocus();
    // The earlier focus is recorded only when the mode is entered, and never as the toolbar
    // itself, so entering again keeps the first window.
    if (focus != toolBar_) focusBefore_ = focus;
    keyboardMode_ = true;
  }
  ::SetFocus(toolBar_);
  ::SendMessageW(toolBar_, TB_SETHOTITEM, static_cast<WPARAM>(hotIndex), 0);
}

void MenuBar::LeaveKeyboardMode(bool restoreFocus) {
  const bool wasKeyboardMode = keyboardMode_;
  keyboardMode_ = false;
  if (toolBar_ != nullptr) ::SendMessageW(toolBar_, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
  const HWND focusBefore = focusBefore_;
  focusBefore_ = nullptr;
  // The focus is given back only when the mode was on, a restore was asked for, and the toolbar
  // still has the focus. An earlier window that has been destroyed falls back to owner_.
  if (wasKeyboardMode && restoreFocus && ::GetFocus() == toolBar_) {
    ::SetFocus(focusBefore != nullptr && ::IsWindow(focusBefore) != FALSE ? focusBefore : owner_);
  }
}

// Keys that reach the toolbar while it has the keyboard. Every key is
// consumed: the toolbar itself has nothing to do with them.
bool MenuBar::HandleKeyboardModeKey(UINT message, WPARAM key) {
  const int hot = HotItem();
  // In keyboard mode a mnemonic works without Alt.
  if (message == WM_CHAR || message == WM_SYSCHAR) {
    const int index = FindMnemonic(key);
    if (index >= 0) OpenPopup(index, true);
    return true;
  }
  // Key-up messages are consumed and do nothing.
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return true;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      // With no hot item the search starts from 0, so Right goes to the next enabled button after
      // the first.
      const int next = NextEnabled(hot < 0 ? 0 : hot, key == VK_LEFT ? -1 : 1);
      if (next >= 0) ::SendMessageW(toolBar_, TB_SETHOTITEM, static_cast<WPARAM>(next), 0);
      return true;
    }
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN:
    case VK_SPACE:
      if (hot >= 0) OpenPopup(hot, true);
      return true;
    case VK_ESCAPE:
      LeaveKeyboardMode(true);
      return true;
    default:
      return true;
  }
}

void MenuBar::OpenPopup(int index, bool byKeyboard) {
  // menuOpen_ keeps a second loop from starting while one runs.
  if (index < 0 || index >= ButtonCount() || menuOpen_ || Handle() == nullptr) return;
  RunMenuLoop(index, byKeyboard);
}

// One TrackPopupMenuEx per popup shown. The hook ends the current popup to
// move to a neighbour (Left/Right, or the mouse over another button); the
// loop then opens that one. Commands arrive posted to this window after the
// loop has ended.
void MenuBar::RunMenuLoop(int index, bool byKeyboard) {
  // Remembered so that the end of the loop can decide how keyboard mode and the focus end up.
  const bool fromKeyboardMode = keyboardMode_;
  if (byKeyboard && !keyboardMode_) {
    const HWND focus = ::GetFocus();
    if (focus != toolBar_) focusBefore_ = focus;
  }
  // While a popup is open, its keys go to the menu's loop, not to HandleKeyboardModeKey.
  keyboardMode_ = false;
  menuOpen_ = true;
  // The previous bar is kept and put back at the end, so a loop started while another bar's loop
  // runs gives activeBar back to that bar.
  MenuBar* const outerBar = activeBar;
  activeBar = this;
  // A thread WH_MSGFILTER hook sees the messages of the popup's modal loop with code MSGF_MENU.
  hook_ = ::SetWindowsHookExW(WH_MSGFILTER, &MenuBar::MessageFilterHook, nullptr, ::GetCurrentThreadId());

  bool lastByKeyboard = byKeyboard;
  const ModalLoopScope loop;
  // The loop runs again only when the filter has chosen another popup in nextIndex_.
  while (index >= 0 && Handle() != nullptr) {
    const HMENU popup = ::GetSubMenu(menu_.Get(), index);
    currentIndex_ = index;
    nextIndex_ = -1;
    escapedToBar_ = false;
    currentMenu_ = popup;
    currentIsPopup_ = false;
    lastByKeyboard = byKeyboard;
    if (popup == nullptr) {
      // A top-level command without a popup acts at once.
      const UINT command = ::GetMenuItemID(menu_.Get(), index);
      // GetMenuItemID gives -1 for an item without a command, which posts nothing.
      if (command != static_cast<UINT>(-1)) ::PostMessageW(Handle(), WM_COMMAND, command, 0);
      break;
    }
    const int buttonCommand = kFirstButtonCommand + index;
    ::SendMessageW(toolBar_, TB_SETHOTITEM, static_cast<WPARAM>(index), 0);
    ::SendMessageW(toolBar_, TB_PRESSBUTTON, static_cast<WPARAM>(buttonCommand), MAKELPARAM(TRUE, 0));
    RECT button{};
    ::SendMessageW(toolBar_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    ::MapWindowPoints(toolBar_, HWND_DESKTOP, reinterpret_cast<POINT*>(&button), 2);
    TPMPARAMS params{};
    params.cbSize = sizeof(params);
    params.rcExclude = button;
    // A menu opened from the keyboard starts with its first item selected.
    if (byKeyboard) ::PostMessageW(Handle(), WM_KEYDOWN, VK_DOWN, 0);
    ::TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_LEFTBUTTON, button.left, button.bottom,
                       Handle(), &params);
    // A toolbar destroyed during the menu ends the loop.
    if (toolBar_ == nullptr || ::IsWindow(toolBar_) == FALSE) break;
    ::SendMessageW(toolBar_, TB_PRESSBUTTON, static_cast<WPARAM>(buttonCommand), MAKELPARAM(FALSE, 0));
    // nextIndex_ stays -1 unless the filter picked a neighbour, which ends the loop.
    index = nextIndex_;
    byKeyboard = nextByKeyboard_;
  }

  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  activeBar = outerBar;
  menuOpen_ = false;
  currentMenu_ = nullptr;
  if (escapedToBar_ && lastByKeyboard && Handle() != nullptr) {
    // Escape from a popup opened by keyboard goes back to the bar, as with a
    // window's own menu.
    EnterKeyboardMode(currentIndex_);
  } else {
    // keyboardMode_ is set true only so that LeaveKeyboardMode gives the focus back when any part
    // of the loop was keyboard-driven; after a mouse-only loop it restores nothing.
    keyboardMode_ = fromKeyboardMode || byKeyboard || lastByKeyboard;
    LeaveKeyboardMode(true);
  }
  escapedToBar_ = false;
}

int MenuBar::ButtonAt(POINT screenPoint) const {
  if (toolBar_ == nullptr) return -1;
  POINT point = screenPoint;
  ::ScreenToClient(toolBar_, &point);
  RECT client{};
  ::GetClientRect(toolBar_, &client);
  // Points outside the toolbar's client area, and hits that are not a button, give -1.
  if (::PtInRect(&client, point) == FALSE) return -1;
  const int index = static_cast<int>(::SendMessageW(toolBar_, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
  return index >= 0 && index < ButtonCount() ? index : -1;
}

// Messages of the open menu's loop. True consumes the message.
bool MenuBar::FilterMenuMessage(const MSG& message) {
  // The popup of the current button; its submenus are other menus, which the Left and Right checks
  // exclude.
  const HMENU topPopup = ::GetSubMenu(menu_.Get(), currentIndex_);
  switch (message.message) {
    case WM_KEYDOWN:
      if (message.wParam == VK_LEFT && currentMenu_ == topPopup) {
        nextIndex_ = NextEnabled(currentIndex_, -1);
      } else if (message.wParam == VK_RIGHT && currentMenu_ == topPopup && !currentIsPopup_) {
        nextIndex_ = NextEnabled(currentIndex_, 1);
      } else {
        // Escape in the top popup lets the menu close and marks a return to the bar.
        if (message.wParam == VK_ESCAPE && currentMenu_ == topPopup) escapedToBar_ = true;
        return false;
      }
      // With a single enabled button the neighbour is the current one, so the key is consumed and
      // nothing switches.
      if (nextIndex_ == currentIndex_) nextIndex_ = -1;
      if (nextIndex_ < 0) return true;
      nextByKeyboard_ = true;
      ::EndMenu();
      return true;
    case WM_MOUSEMOVE: {
      const int index = ButtonAt(message.pt);
      // A mouse over the same button, a disabled one or no button passes on to the menu.
      if (index < 0 || index == currentIndex_ || !buttons_[static_cast<std::size_t>(index)].enabled) return false;
      nextIndex_ = index;
      nextByKeyboard_ = false;
      ::EndMenu();
      return true;
    }
    case WM_LBUTTONDOWN:
      // A click on the open popup's own button closes it; the toolbar must
      // not see the click, or it would open the popup again.
      if (ButtonAt(message.pt) != currentIndex_) return false;
      // -1 ends the loop, so the popup closes without another one opening.
      nextIndex_ = -1;
      ::EndMenu();
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK MenuBar::MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  const bool filtered = Guarded(
      [&] {
        // The filter is asked only about menu-loop messages, and only while a bar's menu is open.
        return code == MSGF_MENU && activeBar != nullptr && lParam != 0 &&
               activeBar->FilterMenuMessage(*reinterpret_cast<const MSG*>(lParam));
      },
      [] { return false; });
  // TRUE consumes the message; everything else goes on to the next hook.
  if (filtered) return TRUE;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MenuBar::ToolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) noexcept {
  // A throwing handler gets the toolbar's own processing.
  return Guarded([&] { return ToolBarMessage(window, message, wParam, lParam, reinterpret_cast<MenuBar*>(data)); },
                 [&] { return ::DefSubclassProc(window, message, wParam, lParam); });
}

LRESULT MenuBar::ToolBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MenuBar* self) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Keys are taken only in keyboard mode; otherwise the toolbar handles them.
      if (self->keyboardMode_ && self->HandleKeyboardModeKey(message, wParam)) return 0;
      break;
    case WM_KILLFOCUS:
      // Losing the focus outside a menu ends keyboard mode without taking the focus back.
      if (self->keyboardMode_ && !self->menuOpen_) self->LeaveKeyboardMode(false);
      break;
    case WM_GETDLGCODE:
      // Asks for all keys, so inside a dialog the arrows, Enter and Escape reach the toolbar.
      return DLGC_WANTALLKEYS;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, &MenuBar::ToolBarProcedure, kSubclassId);
      // Nulled so that the destructor and RunMenuLoop do not use the destroyed handle.
      self->toolBar_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT MenuBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  switch (message) {
    case WM_SIZE:
      if (toolBar_ != nullptr) {
        ::SetWindowPos(toolBar_, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_ERASEBKGND: {
      // The bar shows the rebar's background through the transparent
      // toolbar: the rebar paints it, shifted to this window's place.
      const HWND parent = ::GetParent(Handle());
      const HDC dc = reinterpret_cast<HDC>(wParam);
      if (parent == nullptr || dc == nullptr) {
        handled = false;
        return 0;
      }
      POINT origin{0, 0};
      ::MapWindowPoints(Handle(), parent, &origin, 1);
      POINT previous{};
      ::OffsetWindowOrgEx(dc, origin.x, origin.y, &previous);
      const LRESULT erased = ::SendMessageW(parent, WM_ERASEBKGND, wParam, 0);
      ::SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
      return erased;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == toolBar_ && header->code == TBN_DROPDOWN) {
        const auto* dropDown = reinterpret_cast<const NMTOOLBARW*>(lParam);
        // Opened after the toolbar has finished with the click.
        ::PostMessageW(Handle(), kOpenPopupMessage, static_cast<WPARAM>(dropDown->iItem - kFirstButtonCommand), 0);
        return TBDDRET_DEFAULT;
      }
      handled = false;
      return 0;
    }
    case kOpenPopupMessage:
      OpenPopup(static_cast<int>(wParam), false);
      return 0;
    case WM_MENUSELECT:
      currentMenu_ = reinterpret_cast<HMENU>(lParam);
      // A high word of 0xFFFF means the menu has closed. MF_POPUP means the selected item opens a
      // submenu, which stops Right from switching popups.
      currentIsPopup_ = HIWORD(wParam) != 0xFFFF && (HIWORD(wParam) & MF_POPUP) != 0;
      if (owner_ != nullptr) ::SendMessageW(owner_, message, wParam, lParam);
      return 0;
    case WM_INITMENUPOPUP:
    case WM_UNINITMENUPOPUP:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      // The owner's result is returned; without an owner, the default processing runs.
      if (owner_ != nullptr) return ::SendMessageW(owner_, message, wParam, lParam);
      handled = false;
      return 0;
    case WM_COMMAND:
      // Commands from the popups, which are posted to this window, go on to the owner. Without an
      // owner they are dropped.
      if (owner_ != nullptr) return ::SendMessageW(owner_, message, wParam, lParam);
      return 0;
    default:
      handled = false;
      return 0;
  }
}
