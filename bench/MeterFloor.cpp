// The floor of bench/meter-cost.sh: what 40 level meters at 50 Hz cost a
// bare program drawn the cheapest way measured here. Four windows of ten
// vertical meters of 10 x 135 pixels, a 20 ms timer each; every tick gives
// every meter a new level (a moving signal, so nearly every bar changes
// length) and paints only the pixels that changed at once, through the
// meter's own DC (CS_OWNDC, GetDC, FillRect, ReleaseDC), without
// invalidating. Runs for the seconds given (default 30), then prints the
// meter updates per second it reached.
//   zemi_meter_floor.exe [seconds]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cstdlib>

namespace {

constexpr int kWindows = 4;
constexpr int kMetersPerWindow = 10;
constexpr int kMeterWidth = 10;
constexpr int kMeterHeight = 135;
constexpr UINT kTickMs = 20;
constexpr wchar_t kMeterClass[] = L"ZemiFloorMeter";
constexpr wchar_t kWindowClass[] = L"ZemiFloorWindow";

struct Meter {
  HWND window = nullptr;
  int drawn = 0;  // the bar's length in pixels as painted
};

Meter gMeters[kWindows][kMetersPerWindow];
HWND gWindows[kWindows] = {};
unsigned long long gUpdates = 0;
unsigned long long gTicks = 0;
HBRUSH gBar = nullptr;
HBRUSH gBack = nullptr;

// A level in pixels: a slow swell with a faster flicker, different per meter.
int LevelAt(int window, int meter, double seconds) {
  const double phase = (window * kMetersPerWindow + meter) * 0.37;
  const double level =
      0.55 + 0.3 * std::sin(6.2832 * (0.7 * seconds + phase)) + 0.12 * std::sin(6.2832 * (5.3 * seconds + 2.0 * phase));
  const int pixels = static_cast<int>(level * kMeterHeight);
  return pixels < 0 ? 0 : (pixels > kMeterHeight ? kMeterHeight : pixels);
}

void PaintSpan(HDC dc, int from, int to, HBRUSH brush) {
  const RECT rect{0, kMeterHeight - to, kMeterWidth, kMeterHeight - from};
  ::FillRect(dc, &rect, brush);
}

void Show(Meter& meter, int pixels) {
  ++gUpdates;
  if (pixels == meter.drawn) return;
  const HDC dc = ::GetDC(meter.window);
  if (dc == nullptr) return;
  if (pixels > meter.drawn) {
    PaintSpan(dc, meter.drawn, pixels, gBar);
  } else {
    PaintSpan(dc, pixels, meter.drawn, gBack);
  }
  ::ReleaseDC(meter.window, dc);
  meter.drawn = pixels;
}

LRESULT CALLBACK MeterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(window, &paint);
    int drawn = 0;
    for (const auto& row : gMeters) {
      for (const Meter& meter : row) drawn = meter.window == window ? meter.drawn : drawn;
    }
    PaintSpan(dc, 0, drawn, gBar);
    PaintSpan(dc, drawn, kMeterHeight, gBack);
    ::EndPaint(window, &paint);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    const double seconds = static_cast<double>(::GetTickCount64()) / 1000.0;
    for (int w = 0; w < kWindows; ++w) {
      if (gWindows[w] != window) continue;
      for (int m = 0; m < kMetersPerWindow; ++m) {
        Show(gMeters[w][m], LevelAt(w, m, seconds));
      }
    }
    ++gTicks;
    return 0;
  }
  if (message == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const int seconds = commandLine != nullptr && *commandLine != L'\0' ? std::max(1, _wtoi(commandLine)) : 30;
  gBar = ::CreateSolidBrush(RGB(0, 200, 60));
  gBack = ::CreateSolidBrush(RGB(24, 24, 24));

  WNDCLASSEXW meterClass{};
  meterClass.cbSize = sizeof(meterClass);
  meterClass.style = CS_OWNDC;
  meterClass.lpfnWndProc = MeterProcedure;
  meterClass.hInstance = instance;
  meterClass.lpszClassName = kMeterClass;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (::RegisterClassExW(&meterClass) == 0 || ::RegisterClassExW(&windowClass) == 0) return 1;

  for (int w = 0; w < kWindows; ++w) {
    RECT rect{0, 0, kMetersPerWindow * (kMeterWidth + 10) + 10, kMeterHeight + 20};
    ::AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE);
    gWindows[w] =
        ::CreateWindowExW(0, kWindowClass, L"Meter floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40 + w * 260, 40,
                          rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (gWindows[w] == nullptr) return 1;
    for (int m = 0; m < kMetersPerWindow; ++m) {
      gMeters[w][m].window = ::CreateWindowExW(0, kMeterClass, L"", WS_CHILD | WS_VISIBLE, 10 + m * (kMeterWidth + 10),
                                               10, kMeterWidth, kMeterHeight, gWindows[w], nullptr, instance, nullptr);
      if (gMeters[w][m].window == nullptr) return 1;
    }
    ::ShowWindow(gWindows[w], SW_SHOWNOACTIVATE);
    ::SetTimer(gWindows[w], 1, kTickMs, nullptr);
  }

  const ULONGLONG start = ::GetTickCount64();
  const ULONGLONG end = start + static_cast<ULONGLONG>(seconds) * 1000;
  MSG message{};
  while (::GetTickCount64() < end) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    ::DispatchMessageW(&message);
  }
  const double elapsed = static_cast<double>(::GetTickCount64() - start) / 1000.0;
  std::printf("meter updates per second: %.0f (%d meters, %.1f ticks per second per window)\n",
              static_cast<double>(gUpdates) / elapsed, kWindows * kMetersPerWindow,
              static_cast<double>(gTicks) / elapsed / kWindows);
  std::fflush(stdout);
  for (const HWND window : gWindows) ::DestroyWindow(window);
  ::DeleteObject(gBar);
  ::DeleteObject(gBack);
  return 0;
}
