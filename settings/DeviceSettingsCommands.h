#pragma once
// "Save Device Settings..." and "Load Device Settings..." of the File menu.
#include <windows.h>

#include "driver/WavbusRecords.h"

// On the device given, or, for {0, 0}, on the only device or the one the
// user picks. Every failure is shown in a box owned by owner.
void SaveDeviceSettingsCommand(HWND owner, WAVBUS_DEVICE_ID device);
// Load returns the device it sent settings to ({0, 0} when it sent none).
WAVBUS_DEVICE_ID LoadDeviceSettingsCommand(HWND owner, WAVBUS_DEVICE_ID device);

// Files above this size are not settings files; they are refused unread.
inline constexpr DWORD kSettingsFileMaxBytes = 4u << 20;
