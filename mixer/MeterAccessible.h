#pragma once
// What a screen reader is told of a level meter: the system's own object
// for the meter's client area (its name is the window text, "<pair> left
// level"), with the role of a progress bar, the level in dB as its value
// and "Clipped" as its description while the clip light is lit.
#include <windows.h>

// The answer to the meter's WM_GETOBJECT; 0 when it has none to give (the
// system's default object then stands for the meter). The accessibility
// library is loaded with the first request, not at start-up.
LRESULT MeterAccessibleObject(HWND meter, WPARAM wParam, LPARAM lParam);

// The level as a screen reader hears it: "-12.5 dB" for a meter position
// (0 to kMeterRange), "-60.0 dB" for an empty meter.
void MeterValueText(int position, wchar_t (&text)[16]);
