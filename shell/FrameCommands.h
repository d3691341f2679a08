#pragma once
// The frame's device-settings and diagnostics commands, with what only the
// frame knows: which device's page is shown, the panel's version and
// whether it runs simulated.
#include <windows.h>

#include <string>

class DeviceWindows;
class FormBase;

// "Save/Load Device Settings...": on the device whose page or echo page is
// shown, else on the only device or the one the user picks.
void RunDeviceSettingsCommand(HWND owner, UINT command, const DeviceWindows& devices, const FormBase* currentPage);

// The Help menu's diagnostics of this panel.
std::wstring CurrentDiagnosticsReport();
bool CopyDiagnostics(HWND owner);
bool SaveDiagnostics(HWND owner);
