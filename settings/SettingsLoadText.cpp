/*
 * Builds the English texts shown when a settings file is loaded or saved: a summary of what a plan
 * will apply, the count of skipped items, why a load or save was refused, and what a stopped apply
 * left in force. LoadSummaryText takes only the non-empty parts of the plan and joins them as a
 * spoken list. ListText joins names with commas only. Two local helpers add singular or plural
 * counts and quote a device with its serial.
 */
#include "settings/SettingsLoadText.h"

#include <vector>

namespace {

// Picks the word by the count: 1 gives "1 volume", any other count "2 volumes", and zero reads "0
// volumes".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An empty serial reads "unknown", so the text never shows a bare "(serial )".
std::string Device(const std::string& name, const std::string& serial) {
  return "\"" + name + "\" (serial " + (serial.empty() ? "unknown" : serial) + ")";
}

}  // namespace

std::string LoadSummaryText(const DeviceSettings& file, const std::string& deviceName, const std::string& deviceSerial,
                            const SettingsPlan& plan) {
  std::vector<std::string> parts;
  if (!plan.volumes.empty()) parts.push_back(Counted(plan.volumes.size(), "volume", "volumes"));
  if (!plan.weights.empty()) parts.push_back(Counted(plan.weights.size(), "crosspoint", "crosspoints"));
  if (plan.volumeBypass.present) parts.push_back("the volume bypass");
  const std::size_t echo = plan.echoValues;
  if (echo != 0) parts.push_back(Counted(echo, "echo value", "echo values"));
  std::string what;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Only the last join is " and ": three parts give "A, B and C", two give "A and B", one stays
    // alone.
    if (i != 0) what += i + 1 == parts.size() ? " and " : ", ";
    what += parts[i];
  }
  // The file's own device comes first, then the device it is loaded into; a plan with no parts
  // reads "nothing to apply".
  std::string text = "The file holds the settings of " + Device(file.name, file.serial) + ".\n" + "For " +
                     Device(deviceName, deviceSerial) + ": " + (what.empty() ? "nothing to apply" : what) + ".";
  // The driver-wide note is added only when its problem carries text, as a third line.
  if (!plan.driverWideProblem.what.empty()) {
    text += "\nThe driver-wide settings cannot be applied: " + plan.driverWideProblem.what + ".";
  }
  return text;
}

std::string ListText(const std::vector<std::string>& items) {
  std::string text;
  // Unlike the summary there is no " and "; an empty list reads "nothing".
  for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i];
  return text.empty() ? "nothing" : text;
}

std::string SkippedItemsText(std::uint32_t skipped) {
  // Otherwise Counted gives the sentence: 1 gives "1 item ... was skipped.", 3 gives "3 items ...
  // were skipped."
  if (skipped == 0) return "Every item of the file fits this device.";
  return Counted(skipped, "item for pins or echo channels this device does not have was skipped.",
                 "items for pins or echo channels this device does not have were skipped.");
}

std::string RefusedFileText(const SettingsProblem& problem) {
  std::string text = "The settings file was not loaded; nothing was changed.\n";
  // A line of 0 adds no "Line" prefix, so the reason follows the first sentence directly.
  if (problem.line > 0) text += "Line " + std::to_string(problem.line) + ": ";
  return text + problem.what + ".";
}

std::string UnsavedFileText(const SettingsProblem& problem) {
  return "The settings file was not saved: a file could not load back what the driver holds.\n" + problem.what +
         ". Set it within range and save again.";
}

std::string AppliedPartText(const SettingsApplyReport& report) {
  return "Applied and in force: " + ListText(report.applied) + ".\nNot applied: " + ListText(report.notApplied) + ".";
}
