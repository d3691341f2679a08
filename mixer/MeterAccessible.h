#pragma once
// What a screen reader is told of a level meter: the system's own object
// for the meter's client area (its name is the window text, "<pair> left
// level"), with the role of a progress bar, the level in dB as its value
// and "Clipped" as its description while the clip light is lit.
#include <windows.h>

struct AccessibleQuery;

// The meter's answer to a screen reader's query (see ui/AccessibleProxy.h);
// false where the system's object answers.
bool AnswerMeterQuery(HWND meter, AccessibleQuery& query);

// The level as a screen reader hears it: "-12.5 dB" for a meter position
// (0 to kMeterRange), "-60.0 dB" for an empty meter.
void MeterValueText(int position, wchar_t (&text)[16]);
