#include "mixer/LevelMeter.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "mixer/MixerRules.h"

void LevelMeter::Attach(HWND meter) {
  meter_ = meter;
  drawn_.Forget();
  if (meter_ == nullptr) return;
  // The classic bar draws a new position at once; smooth, it shows a level
  // rather than blocks.
  ::SetWindowTheme(meter_, L"", L"");
  const LONG_PTR style = ::GetWindowLongPtrW(meter_, GWL_STYLE);
  ::SetWindowLongPtrW(meter_, GWL_STYLE, style | PBS_SMOOTH);
  ::SendMessageW(meter_, PBM_SETRANGE32, 0, kMeterRange);
  ::SendMessageW(meter_, PBM_SETSTEP, 1, 0);
  RECT client{};
  ::GetClientRect(meter_, &client);
  extent_ = (style & PBS_VERTICAL) != 0 ? client.bottom - client.top : client.right - client.left;
  SetPosition(0);
}

void LevelMeter::ShowLevel(int level) { SetPosition(LevelToMeter(level)); }

void LevelMeter::Reset() { SetPosition(0); }

void LevelMeter::SetPosition(int position) {
  if (meter_ != nullptr && drawn_.Change(MeterPixels(position, extent_))) {
    ::SendMessageW(meter_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
}
