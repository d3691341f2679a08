#pragma once
// The vertical track bars of the mixer: +6 dB at the top, -60 dB at the
// bottom, one position per hundredth of a dB.
#include <windows.h>

// Range, and the steps of the arrow and Page keys in positions.
void SetupFader(HWND fader, int lineSize, int pageSize);
