#pragma once
// The driver-wide settings of the simulated driver, as plain data, and the
// values that follow from them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "driver/WavbusRecords.h"

inline constexpr std::size_t kSimDriverBufferSteps = 6;  // 0 Minimum .. 5 Safe
inline constexpr std::size_t kSimAsioBufferSteps = 4;    // 0 Minimum .. 3 Maximum
inline constexpr std::uint32_t kSimNoStateOverride = 0xFFFFFFFFu;
// Leaves a reported mode or buffer step to the settings.
inline constexpr std::uint32_t kSimNoOverride = 0xFFFFFFFFu;

struct SimSettings {
  std::array<std::uint32_t, kWavbusMaxSampleRates> rates{
      44100, 48000, 88200, 96000, 176400, 192000, kWavbusDsdRate64, kWavbusDsdRate128};
  std::uint32_t rateCount = 8;
  std::uint32_t currentRate = 48000;
  std::uint32_t driverBufferStep = 2;
  std::uint32_t asioBufferStep = 1;
  std::uint32_t thirdSetting = 0x00000024;  // the driver's own word, kept as last sent
  std::uint32_t streamingMode = kWavbusStreamingModeSingle;
  WAVBUS_DEVICE_ID streamingDevice{};  // the device of mode 0; {0, 0} when there is none
  std::uint32_t stateOverride = kSimNoStateOverride;
  std::uint32_t modeOverride = kSimNoOverride;
  std::uint32_t driverStepOverride = kSimNoOverride;
  std::uint32_t asioStepOverride = kSimNoOverride;
  std::uint32_t policy = 0;
  std::array<std::uint32_t, kWavbusCounterCount> counters{};

  bool Supports(std::uint32_t rate) const;

  // The record of GetBufferSizes: the steps (or their overrides), the third
  // word, and the latencies and ASIO size that follow from the real steps
  // and the current rate.
  WAVBUS_BUFFER_SIZES BufferSizes() const;
};

bool IsSimDsdRate(std::uint32_t rate);
