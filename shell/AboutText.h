#pragma once
// The text of the about box: the panel's version, the driver's, the
// copyright.
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/DriverInfoText.h"

// Four lines at most, as the box has room for: "Version 1.0.0",
// "Driver 3.12.5 (release)", "Driver interface 2.4", the copyright. A closed
// driver gives "No driver" and a failed read (readStatus not 0) "Driver
// version unknown", each in place of the two driver lines.
std::wstring AboutText(std::wstring_view panelVersion, bool driverOpen, std::uint32_t readStatus,
                       const DriverInfoValues& driver, std::wstring_view copyright);
