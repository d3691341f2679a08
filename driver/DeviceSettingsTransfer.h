#pragma once
// Reading a device's settings from the driver for a settings file, and
// applying a file's settings to a device: the whole file is checked
// against the device first, then each kind goes in one batch request.
#include <cstdint>
#include <vector>

#include "driver/DeviceSettings.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"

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
  WAVBUS_PLUGIN_PARAMS delays{};          // parameter and entries; count 0 sends nothing
  WAVBUS_PLUGIN_PARAMS amplifications{};  // the same
  DriverWideSettings driverWide;
  std::uint32_t skipped = 0;  // items for pins or echo channels the device does not have
};

// Checks settings against the device: items for pins or echo channels it
// does not have are skipped and counted; a delay above the effect's maximum
// or a sample rate the driver does not offer (DSD rates included) refuses
// the whole file, with INVALID_PARAMETER and the line in problem. Any other
// failure is the status of a failed read.
WavbusStatus PlanDeviceSettings(const DeviceSettings& settings, WavbusDevice& device, WavbusClient& client,
                                SettingsPlan* plan, SettingsProblem* problem);

// Sends the plan: volumes, weights, bypass, delays and amplifications, one
// request each where there is something to send; then, when driverWide is
// set, the buffer sizes, the rate and the policy that differ from the
// driver's. Stops at the first failure and returns its status.
WavbusStatus ApplyDeviceSettings(SettingsPlan& plan, WavbusDevice& device, WavbusClient& client, bool driverWide);
