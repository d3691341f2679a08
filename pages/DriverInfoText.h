#pragma once
// The text of the driver info page.
#include <cstdint>
#include <string>

// The values of the driver's info record that the page shows.
struct DriverInfoValues {
  std::uint32_t interfaceMajor = 0;
  std::uint32_t interfaceMinor = 0;
  std::uint32_t driverMajor = 0;
  std::uint32_t driverMinor = 0;
  std::uint32_t driverSubVersion = 0;
  std::uint32_t buildFlags = 0;  // bit 0: debug build
};

// Starts with a line feed; tabs line the values up in the static control.
std::wstring DriverInfoText(const DriverInfoValues& info);
