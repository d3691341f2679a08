#pragma once
// The settings file of one device: plain UTF-8 text, a version line, then
// one line per item, so a person can read and compare two of them. The
// writer and the strict parser; docs/settings-file.md describes the format.
#include <string>
#include <string_view>

#include "settings/DeviceSettings.h"

inline constexpr std::string_view kSettingsFileVersionLine = "zemi-settings 1";

// The whole file, lines ended with CR LF.
std::string WriteSettingsFile(const DeviceSettings& settings);

// Whether the file written from settings loads back as it is: gains from
// -60.00 to 6.00 dB, echo amplifications up to 1.000 and delays up to the
// effect's maximum. False with the first value that could not be kept, its
// pin or channel and why, in problem (line 0).
bool SettingsLoadBack(const DeviceSettings& settings, SettingsProblem* problem);

// Parses a whole file. On any fault nothing is kept: false, with the line
// and what was wrong in problem. Refused: text that is not UTF-8, a missing
// or other version line, unknown keys, malformed or missing values, values
// out of range, names that do not match their pins, items given twice.
bool ParseSettingsFile(std::string_view text, DeviceSettings* settings, SettingsProblem* problem);

// UTF-16 (a device's serial and name) as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
