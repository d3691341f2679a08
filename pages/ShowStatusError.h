#pragma once
// The one way a page reports a failed driver request: an error box owned by
// the page, captioned with the application title, text "<text> (Status=
// <name>)." and for some statuses a line that explains it.
#include <windows.h>

#include <string>

#include "driver/WavbusStatus.h"

void ShowStatusError(HWND page, const wchar_t* text, WavbusStatus status);

// A warning without a status suffix (the DSD-rate notice); the status only
// chooses the explanation line.
void ShowStatusNotice(HWND page, const wchar_t* text, WavbusStatus status);

// An error box with a text of its own: a failure that has no driver status
// (a file that could not be written, a refused settings file).
void ShowErrorBox(HWND owner, const std::wstring& text);

// String 128, the application title; also the tray tooltip.
const wchar_t* ApplicationTitle();
