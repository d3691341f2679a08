#include "shell/FrameCommands.h"

#include "diagnostics/DiagnosticsCommands.h"
#include "res/resource.h"
#include "settings/DeviceSettingsCommands.h"
#include "shell/DeviceWindows.h"
#include "shell/PanelVersion.h"
#include "shell/SimulationMode.h"

namespace {

DiagnosticsPanel ThisPanel() { return DiagnosticsPanel{PanelVersionText(), SimulationMode::Active()}; }

}  // namespace

void RunDeviceSettingsCommand(HWND owner, UINT command, const DeviceWindows& devices, const FormBase* currentPage) {
  const DeviceWindows::Entry* entry = devices.FindByPage(currentPage);
  const WAVBUS_DEVICE_ID device = entry != nullptr ? entry->id : WAVBUS_DEVICE_ID{};
  if (command == ID_FILE_SAVE_DEVICE_SETTINGS) {
    SaveDeviceSettingsCommand(owner, device);
  } else if (command == ID_FILE_LOAD_DEVICE_SETTINGS) {
    // The driver tells of mixer and bypass changes but not of echo ones:
    // the device's echo page reads them again itself. Looked up afresh, as
    // the boxes may have let a rebuild run.
    const WAVBUS_DEVICE_ID loaded = LoadDeviceSettingsCommand(owner, device);
    const DeviceWindows::Entry* target = (loaded.low | loaded.high) != 0 ? devices.Find(loaded) : nullptr;
    if (target != nullptr && target->plugin) target->plugin->Refresh();
  }
}

std::wstring CurrentDiagnosticsReport() { return CurrentDiagnosticsReport(ThisPanel()); }

bool CopyDiagnostics(HWND owner) { return CopyDiagnostics(owner, ThisPanel()); }

bool SaveDiagnostics(HWND owner) { return SaveDiagnostics(owner, ThisPanel()); }
