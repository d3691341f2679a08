#pragma once
// Texts of the message boxes that report a failed driver request.
#include "driver/WavbusStatus.h"

#include <string>
#include <string_view>

// "<text> (Status=<statusName>)." and, for the statuses that have one, a line
// feed and a line that explains the status. A null statusName shows the
// placeholder of an unnamed status.
std::wstring StatusErrorText(std::wstring_view text, WavbusStatus status, const char* statusName);

// A notice without status suffix: the text and, only for an unsupported
// sample rate, its explanation line.
std::wstring StatusNoticeText(std::wstring_view text, WavbusStatus status);

// The notice shown instead of asking the driver for a DSD rate.
std::wstring DsdRateNoticeText();
