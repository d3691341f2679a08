#pragma once
// The Help menu's diagnostics: the report of this moment on the clipboard,
// or in a text file of the user's choice. A failure is told in a message
// box; nothing is sent anywhere.
#include <windows.h>

#include <string>

// Gathered from the one driver client now.
std::wstring CurrentDiagnosticsReport();

// True when the report is on the clipboard.
bool CopyDiagnostics(HWND owner);
// True when the report was written; false also when the user cancelled.
bool SaveDiagnostics(HWND owner);
