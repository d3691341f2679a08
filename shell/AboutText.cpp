#include "shell/AboutText.h"

std::wstring AboutText(std::wstring_view panelVersion, bool driverOpen, std::uint32_t readStatus,
                       const DriverInfoValues& driver, std::wstring_view copyright) {
  std::wstring text = L"Version ";
  text += panelVersion;
  text += L'\n';
  if (!driverOpen) {
    text += L"No driver\n";
  } else if (readStatus != 0) {
    text += L"Driver version unknown\n";
  } else {
    text += L"Driver " + std::to_wstring(driver.driverMajor) + L'.' + std::to_wstring(driver.driverMinor) + L'.' +
            std::to_wstring(driver.driverSubVersion);
    text += (driver.buildFlags & 1u) != 0 ? L" (debug)\n" : L" (release)\n";
    text += L"Driver interface " + std::to_wstring(driver.interfaceMajor) + L'.' +
            std::to_wstring(driver.interfaceMinor) + L'\n';
  }
  text += copyright;
  return text;
}
