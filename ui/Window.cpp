#include "ui/Window.h"

#include "ui/ExceptionBarrier.h"

namespace {

// The object whose window this thread is creating. Top-level windows get
// WM_GETMINMAXINFO before WM_NCCREATE, so the binding cannot wait for the
// creation parameters.
thread_local Window* creatingWindow = nullptr;

}  // namespace

bool RegisterWindowClass(const WindowClassOptions& options) {
  if (options.name == nullptr) return false;
  const HINSTANCE instance = options.instance != nullptr ? options.instance : ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, options.name, &existing) != FALSE) {
    return existing.lpfnWndProc == &Window::Procedure;
  }

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = options.style;
  windowClass.lpfnWndProc = &Window::Procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = options.icon;
  windowClass.hCursor =
      options.cursor != nullptr ? options.cursor : ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = options.background;
  windowClass.lpszMenuName = options.menuName;
  windowClass.lpszClassName = options.name;
  windowClass.hIconSm = options.smallIcon;
  return ::RegisterClassExW(&windowClass) != 0;
}

// An object that outlives its window is the normal case; one that dies first
// takes its window along, unbound first so no message reaches the half-
// destroyed object.
Window::~Window() {
  if (window_ != nullptr) {
    const HWND window = window_;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    window_ = nullptr;
    ::DestroyWindow(window);
  }
}

HWND Window::Create(const wchar_t* className, HWND parent, DWORD style, DWORD exStyle, const RECT& rect,
                    const wchar_t* title, HMENU menuOrId, HINSTANCE instance) {
  if (window_ != nullptr) return nullptr;
  if (instance == nullptr) instance = ::GetModuleHandleW(nullptr);
  const bool useDefault = rect.left == CW_USEDEFAULT;
  Window* const outer = creatingWindow;
  creatingWindow = this;
  const HWND window = ::CreateWindowExW(
      exStyle, className, title, style, rect.left, rect.top, useDefault ? CW_USEDEFAULT : rect.right - rect.left,
      useDefault ? CW_USEDEFAULT : rect.bottom - rect.top, parent, menuOrId, instance, this);
  creatingWindow = outer;
  // A failed creation may already have bound and unbound the object.
  if (window == nullptr) window_ = nullptr;
  return window;
}

bool Window::Destroy() {
  if (window_ == nullptr) return false;
  return ::DestroyWindow(window_) != FALSE;
}

Window* Window::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)) != &Window::Procedure) return nullptr;
  return reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Window::HandleMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

void Window::OnFinalMessage(HWND) {}

// The one window procedure of every Window. The object is bound on the first
// message of its creation and unbound after WM_NCDESTROY; messages outside
// that span get the default processing.
LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      self = static_cast<Window*>(create->lpCreateParams);
    } else if (creatingWindow != nullptr && creatingWindow->window_ == nullptr) {
      self = creatingWindow;
    }
    if (self == nullptr || self->window_ != nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }

  // A handler that throws has not handled its message; the window is
  // unbound after WM_NCDESTROY all the same.
  bool handled = true;
  LRESULT result = Guarded([&] { return self->HandleMessage(message, wParam, lParam, handled); },
                           [&] {
                             handled = false;
                             return LRESULT{0};
                           });
  if (!handled) result = ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    Guarded([&] { self->OnFinalMessage(window); }, [] {});
  }
  return result;
}
