#include "sim/SimSettings.h"

namespace {

// The USB buffer of each step, in microseconds; it does not depend on the
// rate because the bus runs in fixed micro-frames.
constexpr std::uint32_t kDriverBufferUs[kSimDriverBufferSteps] = {1000, 2000, 4000, 6000, 8000, 16000};

// ASIO sizes are 64 << step samples at the base rates; higher rates (DSD
// included) scale by their multiple of 44.1 kHz, so the duration stays put.
constexpr std::uint32_t kAsioBaseSamples = 64;
constexpr std::uint32_t kBaseRate = 44100;

}  // namespace

bool IsSimDsdRate(std::uint32_t rate) { return rate == kWavbusDsdRate64 || rate == kWavbusDsdRate128; }

bool SimSettings::Supports(std::uint32_t rate) const {
  for (std::uint32_t i = 0; i < rateCount && i < rates.size(); ++i) {
    if (rates[i] == rate) return true;
  }
  return false;
}

WAVBUS_BUFFER_SIZES SimSettings::BufferSizes() const {
  WAVBUS_BUFFER_SIZES record{};
  record.driverBufferStep = driverBufferStep;
  record.asioBufferStep = asioBufferStep;
  record.thirdSetting = thirdSetting;
  record.driverLatencyUs = driverBufferStep < kSimDriverBufferSteps ? kDriverBufferUs[driverBufferStep] : 0;
  std::uint32_t multiple = currentRate / kBaseRate != 0 ? currentRate / kBaseRate : 1;
  std::uint32_t step = asioBufferStep < kSimAsioBufferSteps ? asioBufferStep : 0;
  record.asioBufferSamples = (kAsioBaseSamples << step) * multiple;
  record.asioLatencyUs =
      currentRate != 0 ? static_cast<std::uint32_t>(std::uint64_t{record.asioBufferSamples} * 1000000u / currentRate)
                       : 0;
  if (driverStepOverride != kSimNoOverride) record.driverBufferStep = driverStepOverride;
  if (asioStepOverride != kSimNoOverride) record.asioBufferStep = asioStepOverride;
  return record;
}
