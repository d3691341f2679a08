#include "shell/AboutText.h"

namespace {

// Bit 0 of buildFlags picks the label: driver 3.12.5 with flags 1 gives "Driver 3.12.5 (debug)",
// with flags 0 "(release)".
std::wstring DriverVersion(const DriverInfoValues& driver) {
  return L"Driver " + std::to_wstring(driver.driverMajor) + L'.' + std::to_wstring(driver.driverMinor) + L'.' +
         std::to_wstring(driver.driverSubVersion) + ((driver.buildFlags & 1u) != 0 ? L" (debug)" : L" (release)");
}

}  // namespace

std::wstring AboutText(std::wstring_view panelVersion, bool driverOpen, std::uint32_t readStatus,
                       const DriverInfoValues& driver, const DriverInfoValues* lastRead, std::wstring_view copyright) {
  std::wstring text = L"Version ";
  text += panelVersion;
  text += L'\n';
  // When the driver is closed, readStatus and driver are not read; the earlier version is shown
  // only if lastRead is given.
  if (!driverOpen) {
    text += L"No device connected\n";
    if (lastRead != nullptr) text += DriverVersion(*lastRead) + L", read while a device was connected\n";
  } else if (readStatus != 0) {
    text += L"Driver version unknown\n";
  } else {
    text += DriverVersion(driver) + L'\n';
    text += L"Driver interface " + std::to_wstring(driver.interfaceMajor) + L'.' +
            std::to_wstring(driver.interfaceMinor) + L'\n';
  }
  text += copyright;
  return text;
}
