#include "mixer/MeterAccessible.h"

#include <oleacc.h>

#include <cwchar>

#include "mixer/MeterControl.h"
#include "ui/AccessibleProxy.h"

// The meter's own answers: a progress bar with the level in dB as its value
// and "Clipped" as its description while the clip light is lit; its name is
// the window text.
bool AnswerMeterQuery(HWND meter, AccessibleQuery& query) {
  if (query.child != CHILDID_SELF) return false;
  switch (query.ask) {
    case AccessibleAsk::kRole:
      query.number = ROLE_SYSTEM_PROGRESSBAR;
      return true;
    case AccessibleAsk::kValue: {
      wchar_t text[16];
      MeterValueText(static_cast<int>(::SendMessageW(meter, kMeterGetLevel, 0, 0)), text);
      SetQueryText(query, text);
      return true;
    }
    case AccessibleAsk::kDescription:
      SetQueryText(query, ::SendMessageW(meter, kMeterGetClip, 0, 0) != 0 ? L"Clipped" : L"");
      return true;
    default:
      return false;
  }
}

void MeterValueText(int position, wchar_t (&text)[16]) {
  if (position < 0) position = 0;
  if (position > kMeterRange) position = kMeterRange;
  const int tenths = (position - kMeterRange) / 10;  // toward zero: -12.35 dB reads -12.3
  const int magnitude = tenths < 0 ? -tenths : tenths;
  if (std::swprintf(text, 16, L"%ls%d.%d dB", tenths < 0 ? L"-" : L"", magnitude / 10, magnitude % 10) < 0) {
    text[0] = L'\0';
  }
}
