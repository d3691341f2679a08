#include "mixer/MeterControl.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "mixer/MeterAccessible.h"
#include "ui/ExceptionBarrier.h"
#include "ui/AccessibleProxy.h"

namespace {

// Not in every SDK's headers: a child's notice of its parent's new DPI
// (Windows 10 1703 and later), when its size may have changed too.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// A screen reader hears of a new level at most this often.
constexpr std::uint64_t kAnnounceMs = 500;

MeterControl* FromWindow(HWND window) { return reinterpret_cast<MeterControl*>(::GetWindowLongPtrW(window, 0)); }

bool HighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) != FALSE &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

bool RegisterMeterControl() {
  static const ATOM atom = [] {
    WNDCLASSEXW meterClass{};
    meterClass.cbSize = sizeof(meterClass);
    // A DC of its own keeps GetDC cheap for the painting at every new
    // value; global, so dialogs of any module of the process find it.
    meterClass.style = CS_OWNDC | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    meterClass.lpfnWndProc = &MeterControl::Procedure;
    meterClass.cbWndExtra = sizeof(MeterControl*);
    meterClass.hInstance = ::GetModuleHandleW(nullptr);
    meterClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    meterClass.lpszClassName = kMeterControlClass;
    const ATOM registered = ::RegisterClassExW(&meterClass);
    // Registered before, by a module that shares this code.
    if (registered == 0 && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return static_cast<ATOM>(1);
    return registered;
  }();
  return atom != 0;
}

MeterControl::MeterControl(HWND window)
    : window_(window), vertical_((::GetWindowLongPtrW(window, GWL_STYLE) & PBS_VERTICAL) != 0) {
  ReadColors();
}

// The object lives from WM_NCCREATE to WM_NCDESTROY; nothing unwinds into
// the system.
LRESULT CALLBACK MeterControl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* meter = new (std::nothrow) MeterControl(window);
    if (meter == nullptr) return FALSE;
    ::SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(meter));
  }
  MeterControl* meter = FromWindow(window);
  if (meter == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, 0, 0);
    delete meter;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return Guarded([&] { return meter->HandleMessage(message, wParam, lParam); },
                 [&] { return ::DefWindowProcW(window, message, wParam, lParam); });
}

LRESULT MeterControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
    case WM_SIZE:
    case kDpiChangedAfterParent:
      Measure();
      if (message != WM_CREATE) ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      if (const HDC dc = ::BeginPaint(window_, &paint); dc != nullptr) {
        PaintAll(dc);
        ::EndPaint(window_, &paint);
      }
      return 0;
    }
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      if (const HWND parent = ::GetParent(window_); parent != nullptr) {
        const auto id = static_cast<WORD>(::GetDlgCtrlID(window_));
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, kMeterClicked), reinterpret_cast<LPARAM>(window_));
      }
      return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT previous = MAKELONG(low_, high_);
      if (message == PBM_SETRANGE) {
        low_ = LOWORD(lParam);
        high_ = HIWORD(lParam);
      } else {
        low_ = static_cast<int>(wParam);
        high_ = static_cast<int>(lParam);
      }
      SetPosition(position_);
      return previous;
    }
    case PBM_GETRANGE:
      if (lParam != 0) {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        range->iLow = low_;
        range->iHigh = high_;
      }
      return wParam != 0 ? low_ : high_;
    case PBM_SETSTEP: {
      const int previous = step_;
      step_ = static_cast<int>(wParam);
      return previous;
    }
    case PBM_SETPOS:
      return SetPosition(static_cast<int>(wParam));
    case PBM_GETPOS:
      return position_;
    case kMeterResetPeak: {
      const std::uint64_t now = ::GetTickCount64();
      ballistics_.Reset(now);
      Repaint();
      Announce(now);
      return 0;
    }
    case kMeterGetClip:
      return ballistics_.Clipped() ? 1 : 0;
    case kMeterGetPeak:
      return ballistics_.Peak();
    case kMeterGetUpdates:
      return updates_;
    case kMeterGetLevel:
      return ballistics_.Position();
    case WM_GETOBJECT:
      if (const LRESULT object = AccessibleProxyObject(window_, wParam, lParam); object != 0) return object;
      return ::DefWindowProcW(window_, message, wParam, lParam);
    default:
      if (message == AccessibleQueryMessage()) {
        return AnswerMeterQuery(window_, *reinterpret_cast<AccessibleQuery*>(lParam)) ? 1 : 0;
      }
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

// The new position in the range, at once on the screen; the previous one.
// The same position again still moves the peak's fall on.
int MeterControl::SetPosition(int position) {
  const int previous = position_;
  ++updates_;
  position_ = high_ >= low_ ? std::clamp(position, low_, high_) : low_;
  const long long span = static_cast<long long>(high_) - low_;
  const int meter = span > 0 ? static_cast<int>((static_cast<long long>(position_) - low_) * kMeterRange / span) : 0;
  const std::uint64_t now = ::GetTickCount64();
  ballistics_.Show(meter, now);
  Repaint();
  Announce(now);
  return previous;
}

// Tells a screen reader, if one listens, of a new level and of the clip
// light; a level that changes every tick would flood it.
void MeterControl::Announce(std::uint64_t nowMs) {
  const int tenths = ballistics_.Position() / 10;
  // Only the window the user works in speaks: dozens of meters in windows
  // behind would talk over it.
  if (tenths != announced_ && nowMs - announcedAt_ >= kAnnounceMs &&
      ::GetForegroundWindow() == ::GetAncestor(window_, GA_ROOT)) {
    announced_ = tenths;
    announcedAt_ = nowMs;
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  }
  if (ballistics_.Clipped() != announcedClip_) {
    announcedClip_ = ballistics_.Clipped();
    ::NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  }
}

// Paints what changed since the last paint through the window's own DC,
// with no invalidation and no WM_PAINT.
void MeterControl::Repaint() {
  const MeterPixelState next = MeterPixelsOf(geometry_, ballistics_);
  if (next == drawn_) return;
  const HDC dc = ::GetDC(window_);
  if (dc == nullptr) return;  // tried again with the next value
  const MeterSpan span = ChangedSpan(geometry_, drawn_, next);
  if (!span.Empty()) PaintSpan(dc, next, span.from, span.to);
  if (next.clipped != drawn_.clipped) PaintSpan(dc, next, geometry_.clipStart, geometry_.length);
  ::ReleaseDC(window_, dc);
  drawn_ = next;
}

void MeterControl::Measure() {
  RECT client{};
  ::GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  geometry_ = vertical_ ? MeterGeometry(height, width) : MeterGeometry(width, height);
  thickness_ = vertical_ ? width : height;
}

// The colours are read again here: a child window is not told of a switch
// to high contrast, but every window is repainted after one.
void MeterControl::PaintAll(HDC dc) {
  ReadColors();
  drawn_ = MeterPixelsOf(geometry_, ballistics_);
  PaintSpan(dc, drawn_, 0, geometry_.length);
}

void MeterControl::PaintSpan(HDC dc, const MeterPixelState& state, int from, int to) const {
  MeterSegment segments[kMaxMeterSegments];
  const std::size_t count = MeterSegments(geometry_, state, from, to, segments);
  const auto brush = static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
  for (std::size_t i = 0; i < count; ++i) {
    const MeterSegment& s = segments[i];
    // Vertical meters fill from the bottom up, horizontal ones from the left.
    const RECT rect = vertical_ ? RECT{0, geometry_.length - s.end, thickness_, geometry_.length - s.start}
                                : RECT{s.start, 0, s.end, thickness_};
    ::SetDCBrushColor(dc, colors_[static_cast<int>(s.paint)]);
    ::FillRect(dc, &rect, brush);
  }
}

// In high contrast the meter takes the system's colours: the bar in the
// highlight colour on the window's, the peak and a lit clip light in the
// text colour.
void MeterControl::ReadColors() {
  if (HighContrast()) {
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF bar = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF colors[] = {window, bar, bar, bar, text, ::GetSysColor(COLOR_GRAYTEXT), text};
    std::copy(std::begin(colors), std::end(colors), colors_);
  } else {
    const COLORREF colors[] = {RGB(24, 24, 24),    RGB(0, 200, 60), RGB(240, 200, 0), RGB(235, 30, 30),
                               RGB(255, 255, 255), RGB(80, 16, 16), RGB(255, 40, 40)};
    std::copy(std::begin(colors), std::end(colors), colors_);
  }
}
