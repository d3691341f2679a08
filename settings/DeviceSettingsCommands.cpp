/*
 * Runs the save and load commands for device settings. Both first pick a device and a file path.
 * Only the device id is kept across each modal box, and the device is looked up again afterwards
 * because it may have gone meanwhile. Saving reads the device's settings, checks that they load
 * back, and writes the file. Loading reads and parses the file, plans it against the device, asks
 * for confirmation, plans again, and applies. Each failure is shown in a box and ends the command.
 */
#include "settings/DeviceSettingsCommands.h"

#include <string>
#include <string_view>
#include <vector>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusText.h"
#include "pages/ShowStatusError.h"
#include "pages/StatusErrorText.h"
#include "pages/WideFieldText.h"
#include "settings/DeviceChooserDlg.h"
#include "settings/DeviceSettingsTransfer.h"
#include "settings/LoadSettingsDlg.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLoadText.h"
#include "ui/FileDialog.h"
#include "ui/WholeFile.h"

namespace {

// Converts in two calls: the first measures the UTF-16 length and the second fills a string of
// that size. Empty input, or a failed measurement, gives an empty string.
std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The device to act on: the one given while it is connected, the only one,
// or the one the user picks; null (after saying why) when there is none.
WavbusDevice* ResolveDevice(HWND owner, WAVBUS_DEVICE_ID id, const wchar_t* failure) {
  WavbusCplClient& client = TheClient();
  if (!client.IsOpen()) {
    ShowStatusError(owner, failure, WAVBUS_STATUS_NOT_OPENED);
    return nullptr;
  }
  // The id must also be nonzero, so {0, 0} always falls through to the count checks even if
  // FindDevice returns a device for it.
  if (WavbusDevice* device = client.FindDevice(id); device != nullptr && (id.low | id.high) != 0) {
    return device;
  }
  if (client.DeviceCount() == 0) {
    ShowStatusError(owner, failure, WAVBUS_STATUS_NO_DEVICES);
    return nullptr;
  }
  // With exactly one device no box is shown, even when the given id was not found.
  if (client.DeviceCount() == 1) return client.DeviceAt(0);
  std::vector<std::wstring> entries;
  std::vector<WAVBUS_DEVICE_ID> ids;
  for (std::size_t i = 0; i < client.DeviceCount(); ++i) {
    const WAVBUS_DEVICE_INFO& info = client.DeviceAt(i)->Info();
    entries.push_back(WideFieldText(info.deviceName) + L" (" + WideFieldText(info.serialNumber) + L")");
    // ids is built in the same order as the list, so the chosen index picks the matching id.
    ids.push_back(WAVBUS_DEVICE_ID{info.deviceIdLow, info.deviceIdHigh});
  }
  DeviceChooserDlg chooser(std::move(entries));
  const int chosen = chooser.Choose(owner);
  // The list may have changed while the box was open: look the id up again.
  return chosen < 0 ? nullptr : client.FindDevice(ids[static_cast<std::size_t>(chosen)]);
}

// A name for the file from the device's, without the characters a file
// name cannot hold.
std::wstring SuggestedFileName(const WAVBUS_DEVICE_INFO& info) {
  std::wstring name = WideFieldText(info.deviceName) + L" " + WideFieldText(info.serialNumber);
  for (wchar_t& c : name) {
    // Characters below a space and those in this set become underscores. For example, name "A/B"
    // with serial "12" gives "A_B 12.zemi".
    if (c < L' ' || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) c = L'_';
  }
  return name + L".zemi";
}

// The device (its id, which outlives any modal box) and the file to act
// on; false when there is none or the user cancelled.
bool ChooseDeviceAndPath(HWND owner, WAVBUS_DEVICE_ID id, bool save, const wchar_t* failure, WAVBUS_DEVICE_ID* chosen,
                         std::wstring* path) {
  const WavbusDevice* device = ResolveDevice(owner, id, failure);
  if (device == nullptr) return false;
  *chosen = WAVBUS_DEVICE_ID{device->IdLow(), device->IdHigh()};
  FileDialogRequest request;
  request.save = save;
  request.filter = L"Zemi device settings (*.zemi)\0*.zemi\0All files (*.*)\0*.*\0";
  request.defaultExtension = L"zemi";
  // Only saving suggests a name; the open box starts with none.
  if (save) request.suggestedName = SuggestedFileName(device->Info());
  return AskFilePath(owner, request, path);
}

// The chosen device again after a modal box, or null (after saying so)
// when it went meanwhile.
WavbusDevice* FindAgain(HWND owner, WAVBUS_DEVICE_ID id, const wchar_t* failure) {
  WavbusDevice* device = TheClient().FindDevice(id);
  if (device == nullptr) ShowStatusError(owner, failure, WAVBUS_STATUS_DEVICE_REMOVED);
  return device;
}

}  // namespace

void SaveDeviceSettingsCommand(HWND owner, WAVBUS_DEVICE_ID id) {
  constexpr wchar_t kFailure[] = L"Saving the device settings failed.";
  WAVBUS_DEVICE_ID chosen{};
  std::wstring path;
  if (!ChooseDeviceAndPath(owner, id, true, kFailure, &chosen, &path)) return;
  WavbusDevice* device = FindAgain(owner, chosen, kFailure);
  if (device == nullptr) return;
  DeviceSettings settings;
  settings.serial = Utf8FromUtf16(WavbusFieldText(device->Info().serialNumber));
  settings.name = Utf8FromUtf16(WavbusFieldText(device->Info().deviceName));
  // Serial and name are filled first, then the device's values are read in. Any status other than
  // success stops the save and is shown.
  const WavbusStatus status = ReadDeviceSettings(*device, TheClient(), &settings);
  if (status != WAVBUS_STATUS_SUCCESS) {
    ShowStatusError(owner, kFailure, status);
    return;
  }
  SettingsProblem problem;
  // SettingsLoadBack must accept the settings before anything is written. When it refuses, no file
  // is written and its problem is shown.
  if (!SettingsLoadBack(settings, &problem)) {
    ShowErrorBox(owner, Widen(UnsavedFileText(problem)));
    return;
  }
  // A write error is shown with its code, because the command has no return value to report it.
  const DWORD error = WriteWholeFile(path, WriteSettingsFile(settings));
  if (error != ERROR_SUCCESS) ShowErrorBox(owner, FileErrorText(L"The settings file could not be written", error));
}

WAVBUS_DEVICE_ID LoadDeviceSettingsCommand(HWND owner, WAVBUS_DEVICE_ID id) {
  constexpr wchar_t kFailure[] = L"Loading the device settings failed.";
  WAVBUS_DEVICE_ID chosen{};
  std::wstring path;
  if (!ChooseDeviceAndPath(owner, id, false, kFailure, &chosen, &path)) return {};

  std::string bytes;
  const DWORD error = ReadWholeFile(path, kSettingsFileMaxBytes, &bytes);
  if (error == ERROR_FILE_TOO_LARGE) {
    ShowErrorBox(owner, Widen(RefusedFileText(SettingsProblem{0, "the file is too large for a settings file"})));
    return {};
  }
  if (error != ERROR_SUCCESS) {
    ShowErrorBox(owner, FileErrorText(L"The settings file could not be read", error));
    return {};
  }
  DeviceSettings settings;
  SettingsProblem problem;
  if (!ParseSettingsFile(bytes, &settings, &problem)) {
    ShowErrorBox(owner, Widen(RefusedFileText(problem)));
    return {};
  }

  WavbusCplClient& client = TheClient();
  SettingsPlan plan;
  WavbusDevice* device = nullptr;
  // check looks the device up again and plans the settings against it, storing the results in
  // device and plan. A refusal that carries a problem text is shown as a refused file; one without
  // is shown as a status error.
  const auto check = [&]() -> WavbusDevice* {
    device = FindAgain(owner, chosen, kFailure);
    if (device == nullptr) return nullptr;
    const WavbusStatus status = PlanDeviceSettings(settings, *device, client, &plan, &problem);
    if (status == WAVBUS_STATUS_SUCCESS) return device;
    if (!problem.what.empty()) {
      ShowErrorBox(owner, Widen(RefusedFileText(problem)));
    } else {
      ShowStatusError(owner, kFailure, status);
    }
    return nullptr;
  };
  // The first check gives the plan that the confirmation box summarises. The driver-wide choice is
  // offered only when the file holds any driver-wide value.
  if (check() == nullptr) return {};
  const std::string name = Utf8FromUtf16(WavbusFieldText(device->Info().deviceName));
  const std::string serial = Utf8FromUtf16(WavbusFieldText(device->Info().serialNumber));
  LoadSettingsDlg confirmation(Widen(LoadSummaryText(settings, name, serial, plan)),
                               Widen(SkippedItemsText(plan.skipped)), settings.driverWide.Any());
  if (!confirmation.Confirm(owner)) return {};

  // The device may have changed while the box was open: check again.
  if (check() == nullptr) return {};
  // Driver-wide values are applied only when the user chose them. In that case a driver-wide
  // problem in the plan refuses the whole load before ApplyDeviceSettings runs.
  if (confirmation.DriverWide() && !plan.driverWideProblem.what.empty()) {
    ShowErrorBox(owner, Widen(RefusedFileText(plan.driverWideProblem)));
    return {};
  }
  SettingsApplyReport report;
  // On failure the box names the status and lists the applied part from report. chosen is returned
  // either way.
  const WavbusStatus status = ApplyDeviceSettings(plan, *device, client, confirmation.DriverWide(), &report);
  if (status != WAVBUS_STATUS_SUCCESS) {
    ShowErrorBox(owner, StatusErrorText(L"Loading the device settings stopped part-way", status, StatusName(status)) +
                            L"\n" + Widen(AppliedPartText(report)));
  }
  return chosen;
}
