#pragma once
// The texts of loading a settings file, in UTF-8: what the confirmation
// says will be applied, the count of skipped items, and why a file was
// refused.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/DeviceSettingsTransfer.h"

// Whose settings the file holds, the device they go to and what of them.
std::string LoadSummaryText(const DeviceSettings& file, const std::string& deviceName, const std::string& deviceSerial,
                            const SettingsPlan& plan);
std::string SkippedItemsText(std::uint32_t skipped);
// "The settings file was not loaded.\nLine 4: <what>." (no line for 0).
std::string RefusedFileText(const SettingsProblem& problem);
// Why Save refused: the value a file could not load back.
std::string UnsavedFileText(const SettingsProblem& problem);
// What an apply that stopped part-way left in force and what not:
// "Applied and in force: the volumes, ....\nNot applied: ...."
std::string AppliedPartText(const SettingsApplyReport& report);
