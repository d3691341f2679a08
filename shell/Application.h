#pragma once
// The program's run: the command line's decision, the single instance, the
// frame and the message loop.
#include <windows.h>

// Asks a running copy to close and waits for its window to go, one
// WM_CLOSE every stepMs within budgetMs. 0 when there was none or it went,
// 1 when it was still there at the end.
int ExitOtherInstance(DWORD budgetMs = 10000, DWORD stepMs = 200);

// Brings the running copy's window (or the box it shows) to the front.
void ActivateOtherInstance();

// Everything from the command line to the end of the message loop; the
// process exit code.
int RunApplication(const wchar_t* commandLine);
