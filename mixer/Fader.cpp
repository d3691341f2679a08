/*
 * Sets a track bar's range and key steps, and checks at compile time the track-bar codes that
 * IsFaderMove counts on.
 */
#include "mixer/Fader.h"

#include <commctrl.h>

#include "mixer/MixerRules.h"

void SetupFader(HWND fader, int lineSize, int pageSize) {
  if (fader == nullptr) return;
  ::SendMessageW(fader, TBM_SETRANGEMIN, FALSE, 0);
  ::SendMessageW(fader, TBM_SETRANGEMAX, TRUE, kFaderRange);
  ::SendMessageW(fader, TBM_SETLINESIZE, 0, lineSize);
  ::SendMessageW(fader, TBM_SETPAGESIZE, 0, pageSize);
}

static_assert(TB_LINEUP == 0 && TB_BOTTOM == 7 && TB_ENDTRACK == 8, "IsFaderMove counts on the track bar's codes");
