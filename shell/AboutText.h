#pragma once
// The text of the about box: the panel's version, the driver's, the
// copyright.
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/DriverInfoText.h"

// Four lines at most, as the box has room for: "Version 1.0.0",
// "Driver 3.12.5 (release)", "Driver interface 2.4", the copyright. A
// closed driver (its interface goes with the last device) gives "No device
// connected" and, when lastRead holds the version read earlier, "Driver
// 3.12.5 (release), read while a device was connected"; a failed read
// (readStatus not 0) "Driver version unknown".
std::wstring AboutText(std::wstring_view panelVersion, bool driverOpen, std::uint32_t readStatus,
                       const DriverInfoValues& driver, const DriverInfoValues* lastRead, std::wstring_view copyright);
