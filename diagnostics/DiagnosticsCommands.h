#pragma once
// The Help menu's diagnostics: the report of this moment on the clipboard,
// or in a text file of the user's choice. A failure is told in a message
// box; nothing is sent anywhere.
#include <windows.h>

#include <string>

// What the report tells of the panel itself.
struct DiagnosticsPanel {
  std::wstring version;    // "1.0.0"
  bool simulated = false;  // -simulate
};

// Gathered from the one driver client now.
std::wstring CurrentDiagnosticsReport(const DiagnosticsPanel& panel);

// True when the report is on the clipboard.
bool CopyDiagnostics(HWND owner, const DiagnosticsPanel& panel);
// True when the report was written (whole, or not at all); false also when
// the user cancelled.
bool SaveDiagnostics(HWND owner, const DiagnosticsPanel& panel);
