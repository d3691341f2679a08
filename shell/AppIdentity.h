#pragma once
// The names by which the panel finds itself and the driver. The mutex and
// the frame's window class have the same value, which older panels look
// for, but are two names: one says "already running", the other finds the
// window to hand the command line to.
#include <windows.h>

#include "driver/WavbusInterface.h"

inline constexpr wchar_t kSingleInstanceMutexName[] = L"{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}";
inline constexpr wchar_t kFrameWindowClassName[] = L"{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}";
inline constexpr wchar_t kPlacementKeyPath[] = L"Software\\CALVEX\\zemi\\cpl";
// The device-interface class of the driver's control device.
inline constexpr GUID kDriverInterfaceClass = WavbusInterfaceClass<GUID>();
