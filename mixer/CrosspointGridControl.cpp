/*
 * Registers a window class once per module instance and makes zero-size child windows of it. Their
 * procedure hands focus changes, keys, the context menu and accessibility queries to the
 * CrosspointGridKeys pointer given at creation. The pointer travels in the creation parameters and
 * is stored in the window's user data on WM_NCCREATE. It is cleared on WM_NCDESTROY, and any
 * message that finds no pointer gets default processing. GridProc runs the handler through
 * Guarded, with the default procedure as its alternative.
 */
#include "mixer/CrosspointGridControl.h"

#include "ui/ExceptionBarrier.h"

namespace {

constexpr wchar_t kClassName[] = L"ZemiCrosspointGrid";

CrosspointGridKeys* KeysOf(HWND window) {
  return reinterpret_cast<CrosspointGridKeys*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The high bit of GetKeyState is set while the key is down, as of the message being handled.
bool Down(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

LRESULT GridMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  CrosspointGridKeys* keys = KeysOf(window);
  // There is no target before WM_NCCREATE stored the pointer or after WM_NCDESTROY cleared it.
  if (keys == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE: {
      // The arrows, Space and Enter are the grid's; Tab and Escape stay the
      // dialog manager's.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      // Without DLGC_WANTMESSAGE the dialog manager would handle Enter itself, and the key-down
      // would never reach this window.
      if (pending != nullptr && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      keys->OnGridKey(static_cast<UINT>(wParam), Down(VK_CONTROL), Down(VK_SHIFT));
      return 0;
    case WM_CONTEXTMENU:
      keys->OnGridContextMenu();
      return 0;
    case WM_SETFOCUS:
      keys->OnGridFocus(true);
      return 0;
    case WM_KILLFOCUS:
      keys->OnGridFocus(false);
      return 0;
    case WM_GETOBJECT:
      if (const LRESULT object = AccessibleProxyObject(window, wParam, lParam); object != 0) return object;
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      // lParam points to the query; a query message with a zero lParam gets default processing.
      if (message == AccessibleQueryMessage() && lParam != 0) {
        return keys->OnGridQuery(*reinterpret_cast<AccessibleQuery*>(lParam)) ? 1 : 0;
      }
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return Guarded([&] { return GridMessage(window, message, wParam, lParam); },
                 [&] { return ::DefWindowProcW(window, message, wParam, lParam); });
}

bool RegisterOnce(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A class of this name already registered for this instance is reused, so later calls succeed
  // without registering again.
  if (::GetClassInfoExW(instance, kClassName, &existing) != FALSE) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &GridProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  return ::RegisterClassExW(&windowClass) != 0;
}

}  // namespace

HWND CreateCrosspointGridControl(HWND parent, int id, CrosspointGridKeys* keys) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Null when there is no parent or keys to route to, or when registration failed.
  if (parent == nullptr || keys == nullptr || !RegisterOnce(instance)) return nullptr;
  // No size: the cells are what the user sees and clicks.
  return ::CreateWindowExW(0, kClassName, L"Crosspoints", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, keys);
}
