#pragma once
// The level meter control: a registered window class that takes a progress
// bar's place in a dialog template (the same style bits, PBS_VERTICAL for a
// vertical meter, and the progress bar's range and position messages), and
// draws the level in green, yellow and red zones with a peak line that holds
// and falls and a clip light at the full-scale end that stays lit until
// reset.
//
// A new position paints the pixels that changed at once through the
// window's own DC (the class has CS_OWNDC), without invalidating: forty
// meters at 50 Hz through the invalidate and WM_PAINT cycle cost tens of
// percent of a core, painting the span at once a few.
#include <windows.h>

#include "mixer/MeterBallistics.h"

inline constexpr wchar_t kMeterControlClass[] = L"ZemiLevelMeter";

// Messages beyond the progress bar's: clear the clip light and bring the
// peak down to the level; the clip light (1 lit, 0 not); the peak position;
// how many positions the meter was given (for bench/meter-cost.sh); the
// level as a meter position (0 to kMeterRange, whatever the range).
inline constexpr UINT kMeterResetPeak = WM_USER + 0x100;
inline constexpr UINT kMeterGetClip = WM_USER + 0x101;
inline constexpr UINT kMeterGetPeak = WM_USER + 0x102;
inline constexpr UINT kMeterGetUpdates = WM_USER + 0x103;
inline constexpr UINT kMeterGetLevel = WM_USER + 0x104;

// The notification (in WM_COMMAND to the parent) of a click on a meter.
inline constexpr WORD kMeterClicked = 1;

// Registers the class once for the process; true when it is registered.
bool RegisterMeterControl();

class MeterControl {
 public:
  explicit MeterControl(HWND window);
  MeterControl(const MeterControl&) = delete;
  MeterControl& operator=(const MeterControl&) = delete;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int SetPosition(int position);
  void Repaint();
  void Announce(std::uint64_t nowMs);
  void Measure();
  void PaintAll(HDC dc);
  void PaintSpan(HDC dc, const MeterPixelState& state, int from, int to) const;
  void ReadColors();

  HWND window_;
  bool vertical_;
  int low_ = 0;
  int high_ = kMeterRange;
  int position_ = 0;  // in the range low_..high_
  int step_ = 10;
  LRESULT updates_ = 0;
  // What a screen reader was last told: the level in tenths of a dB (at
  // most twice a second) and the clip light.
  int announced_ = -1;
  std::uint64_t announcedAt_ = 0;
  bool announcedClip_ = false;
  MeterBallistics ballistics_;
  MeterGeometry geometry_;
  MeterPixelState drawn_;
  int thickness_ = 0;
  COLORREF colors_[7] = {};  // by MeterPaint
};
