#pragma once
// The system's own text for a Win32 error code, as a user reads it.
#include <windows.h>

#include <string>

// FormatMessage's text without its line end; "Error <n>." when the system
// has none.
std::wstring SystemErrorText(DWORD error);
