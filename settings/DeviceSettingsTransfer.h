#pragma once
// Reading a device's settings from the driver for a settings file, and
// applying a file's settings to a device: the whole file is checked
// against the device first, then each mixer kind goes in one batch request
// and the echo values pair by pair.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "settings/DeviceSettings.h"

// Pins read of each kind; above any mixer the driver serves.
inline constexpr std::uint32_t kSettingsPinRoom = 64;

// Everything of the device: volumes of its destination pins, every
// crosspoint, the volume bypass, the echo values of every channel when it
// has the effect; and the driver-wide values from client (a DSD rate is
// left out: only an ASIO host may choose it). The first failed read's
// status, with settings then incomplete.
WavbusStatus ReadDeviceSettings(WavbusDevice& device, WavbusClient& client, DeviceSettings* settings);

// What a checked file sends to one device.
struct SettingsPlan {
  std::vector<WAVBUS_VOLUME_ITEM> volumes;
  std::vector<WAVBUS_WEIGHT_ITEM> weights;
  SettingsOptional<bool> volumeBypass;
  // Echo writes, each a pair of channels (count 2) or a last odd channel
  // alone: delays, then amplifications.
  std::vector<WAVBUS_PLUGIN_PARAMS> echo;
  std::uint32_t echoValues = 0;  // of the file, in those writes
  DriverWideSettings driverWide;
  std::uint32_t skipped = 0;  // items for pins or echo channels the device does not have
  // Why the driver would refuse the driver-wide part (a rate it does not
  // offer, or one the ban on rate changes keeps out); empty when it takes
  // it. The device part loads either way.
  SettingsProblem driverWideProblem;
};

// Checks settings against the device: items for pins or echo channels it
// does not have are skipped and counted; a delay above the effect's maximum
// refuses the whole file, with INVALID_PARAMETER and the line in problem. A
// driver-wide part the driver would refuse is kept in the plan's
// driverWideProblem. Any other failure is the status of a failed read.
WavbusStatus PlanDeviceSettings(const DeviceSettings& settings, WavbusDevice& device, WavbusClient& client,
                                SettingsPlan* plan, SettingsProblem* problem);

// What an apply sent, by name in order: the requests that succeeded, and
// the failed one followed by those never sent.
struct SettingsApplyReport {
  std::vector<std::string> applied;
  std::vector<std::string> notApplied;
};

// Sends the plan: volumes, weights, bypass (one request each where there is
// something to send), the echo pairs; then, when driverWide is set, the
// buffer sizes, the rate and the policy that differ from the driver's.
// Sends nothing when driverWide is set and the plan has a driverWideProblem
// (INVALID_PARAMETER). Stops at the first failure and returns its status.
WavbusStatus ApplyDeviceSettings(SettingsPlan& plan, WavbusDevice& device, WavbusClient& client, bool driverWide,
                                 SettingsApplyReport* report = nullptr);
