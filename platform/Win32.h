#pragma once
// The one include through which portable code reaches the Win32 kernel API:
// the real <windows.h> on Windows, the small POSIX stand-in elsewhere.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <process.h>
#else
#include "platform/posix/Win32Posix.h"
#endif
