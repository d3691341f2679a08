#pragma once
// Helpers of the in-process window tests: pumping the message queue, dialog
// templates built in memory, and a plain top-level window to parent things.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Dispatches every queued message, posted ones that handlers post in turn
// included, until the queue stays empty.
inline void PumpUntilIdle() {
  for (int round = 0; round < 1000; ++round) {
    MSG message;
    bool any = false;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      any = true;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (!any) return;
  }
}

// Activates the top-level window of control and gives control the keyboard
// focus. A window that a process has just created is not always active yet
// on Wine's desktop, so this pumps until the focus has arrived or the time
// is up; false then.
inline bool TakeFocus(HWND control, DWORD timeoutMs = 3000) {
  const HWND root = ::GetAncestor(control, GA_ROOT);
  const DWORD start = ::GetTickCount();
  for (;;) {
    ::SetForegroundWindow(root);
    ::SetActiveWindow(root);
    ::SetFocus(control);
    PumpUntilIdle();
    if (::GetFocus() == control) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(10);
  }
}

// A DLGTEMPLATE with its items, in dialog units. The items are atoms of the
// predefined classes (0x0080 button, 0x0081 edit, 0x0082 static, 0x0085
// combo box) or class names.
class DialogTemplate {
 public:
  static constexpr WORD kButton = 0x0080;
  static constexpr WORD kEdit = 0x0081;
  static constexpr WORD kStatic = 0x0082;

  DialogTemplate(DWORD style, short width, short height) {
    AppendDword(style | DS_SETFONT);
    AppendDword(0);
    countAt_ = words_.size();
    words_.push_back(0);
    AppendShorts({0, 0, width, height});
    words_.push_back(0);  // no menu
    words_.push_back(0);  // default class
    AppendString(L"");    // no title
    words_.push_back(8);
    AppendString(L"MS Shell Dlg");
  }

  DialogTemplate& Add(WORD classAtom, int id, DWORD style, short x, short y, short width, short height,
                      const wchar_t* text = L"") {
    BeginItem(id, style, x, y, width, height);
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    FinishItem(text);
    return *this;
  }

  DialogTemplate& Add(const wchar_t* className, int id, DWORD style, short x, short y, short width, short height,
                      const wchar_t* text = L"") {
    BeginItem(id, style, x, y, width, height);
    AppendString(className);
    FinishItem(text);
    return *this;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AppendDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void AppendShorts(std::initializer_list<short> values) {
    for (short value : values) words_.push_back(static_cast<WORD>(value));
  }
  void AppendString(const wchar_t* text) {
    for (; *text != L'\0'; ++text) words_.push_back(static_cast<WORD>(*text));
    words_.push_back(0);
  }
  void BeginItem(int id, DWORD style, short x, short y, short width, short height) {
    if (words_.size() % 2 != 0) words_.push_back(0);  // items start on a DWORD
    AppendDword(style | WS_CHILD | WS_VISIBLE);
    AppendDword(0);
    AppendShorts({x, y, width, height});
    words_.push_back(static_cast<WORD>(id));
  }
  void FinishItem(const wchar_t* text) {
    AppendString(text);
    words_.push_back(0);  // no creation data
    ++words_[countAt_];
  }

  std::vector<WORD> words_;
  std::size_t countAt_ = 0;
};

// A visible top-level window of a plain class, destroyed with the object.
class TestTopWindow {
 public:
  explicit TestTopWindow(WNDPROC procedure = &DefWindowProcW, int width = 640, int height = 480) {
    const std::wstring className = L"ZemiGuiTestTop" + std::to_wstring(reinterpret_cast<std::uintptr_t>(procedure));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className.c_str();
    ::RegisterClassW(&windowClass);
    window_ = ::CreateWindowExW(0, className.c_str(), L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50,
                                50, width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetForegroundWindow(window_);
    PumpUntilIdle();
  }
  TestTopWindow(const TestTopWindow&) = delete;
  TestTopWindow& operator=(const TestTopWindow&) = delete;
  ~TestTopWindow() {
    if (::IsWindow(window_) != FALSE) ::DestroyWindow(window_);
    PumpUntilIdle();
  }

  HWND Get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

inline RECT ChildRect(HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline RECT WindowScreenRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

// Whether rect lies whole in the work area of the primary monitor (the
// only one on the test display).
inline bool InsideWorkArea(const RECT& rect) {
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}
