#pragma once
// The settings of one device, and the driver-wide ones, as a settings file
// holds them: read from the driver when saving, parsed from the file when
// loading. Each item keeps the line it came from, so a check of the file
// against a device can say where a refused value stands.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/WavbusRecords.h"

struct SettingsVolume {
  std::uint32_t pin = 0;    // a destination pin
  std::int16_t volume = 0;  // hundredths of a dB
  bool muted = false;
  int line = 0;
};

struct SettingsWeight {
  std::uint32_t outputPin = 0;
  std::uint32_t inputPin = 0;
  std::int16_t weight = 0;  // hundredths of a dB
  bool active = false;
  int line = 0;
};

struct SettingsEchoValue {
  std::uint32_t parameter = kWavbusEchoDelayMs;  // or kWavbusEchoAmplification
  std::uint32_t channel = 0;
  std::uint32_t value = 0;  // milliseconds, or thousandths
  int line = 0;
};

// One optional value of the driver-wide section.
template <typename T>
struct SettingsOptional {
  bool present = false;
  T value{};
  int line = 0;
};

struct DriverWideSettings {
  SettingsOptional<std::uint32_t> sampleRate;  // Hz
  SettingsOptional<std::uint32_t> driverBufferStep;
  SettingsOptional<std::uint32_t> asioBufferStep;
  SettingsOptional<bool> forbidRateChange;

  bool Any() const {
    return sampleRate.present || driverBufferStep.present || asioBufferStep.present || forbidRateChange.present;
  }
};

struct DeviceSettings {
  std::string serial;  // UTF-8, information only
  std::string name;    // UTF-8, information only
  std::vector<SettingsVolume> volumes;
  std::vector<SettingsWeight> weights;
  SettingsOptional<bool> volumeBypass;
  std::vector<SettingsEchoValue> echo;
  DriverWideSettings driverWide;
  // The effect's maximum delay, read with the echo values when saving; not
  // in the file.
  std::uint32_t echoMaxDelayMs = 0;
};

// Why a file, or a file on a device, was refused: the line (from 1; 0 when
// the whole file is meant) and what was wrong, in UTF-8.
struct SettingsProblem {
  int line = 0;
  std::string what;
};

inline constexpr std::uint32_t kSettingsMaxAmplification = 1000;  // thousandths
inline constexpr int kSettingsMinGain = -6000;                    // hundredths of a dB
inline constexpr int kSettingsMaxGain = 600;
inline constexpr std::uint32_t kSettingsDriverBufferSteps = 6;
inline constexpr std::uint32_t kSettingsAsioBufferSteps = 4;
