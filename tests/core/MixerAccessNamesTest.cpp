// The names and values a screen reader is told of the mixer's controls.
#include "mixer/MixerAccessNames.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/SimDevice.h"

namespace {

// Builds pins the way the simulated driver numbers them, from kind, connector and channel.
std::uint32_t Pin(std::uint32_t kind, std::uint32_t connector, std::uint32_t channel) {
  return SimPinId(kind, connector, channel);
}

TEST(MixerAccessNames, FadersAndButtonsSayWhichPair) {
  AccessText text;
  FaderName(L"Analog Out 1/2", false, text);
  EXPECT_STREQ(text, L"Analog Out 1/2 left gain");
  FaderName(L"Virtual In 1/2", true, text);
  EXPECT_STREQ(text, L"Virtual In 1/2 right gain");
  StripButtonName(StripButton::kLink, L"Analog Out 1/2", text);
  EXPECT_STREQ(text, L"Link Analog Out 1/2");
  StripButtonName(StripButton::kMute, L"SPDIF Out 1/2", text);
  EXPECT_STREQ(text, L"Mute SPDIF Out 1/2");
  StripButtonName(StripButton::kZeroDecibels, L"Analog Out 1/2", text);
  EXPECT_STREQ(text, L"0 dB Analog Out 1/2");

  // Volumes are hundredths of a dB printed with two decimals; with the mute flag set the value is
  // "muted" whatever the volume, and the int16 floor prints whole as −327.68.
  const struct {
    WAVBUS_VOLUME_ITEM item;
    const wchar_t* value;
  } values[] = {{{0, 0, 0, -300}, L"-3.00 dB"},   {{0, 0, 0, 600}, L"6.00 dB"}, {{0, 0, 0, -5}, L"-0.05 dB"},
                {{0, 0, 0, -6000}, L"-60.00 dB"}, {{0, 0, 1, -300}, L"muted"},  {{0, 0, 0, -32768}, L"-327.68 dB"}};
  for (const auto& v : values) {
    FaderValue(v.item, text);
    EXPECT_STREQ(text, v.value) << v.item.volume;
  }
}

TEST(MixerAccessNames, ACrossingIsItsSourceToItsDestination) {
  AccessText text;
  const std::uint32_t out1 = Pin(kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 0);
  const std::uint32_t analogOut2 = Pin(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 1);
  // The item holds the destination first and the source second, yet the name reads source to
  // destination; channel indexes count from 0, names from 1.
  const WAVBUS_WEIGHT_ITEM on{analogOut2, out1, -600, kWavbusWeightFlagActive};
  CrossingName(on, text);
  EXPECT_STREQ(text, L"Out 1 to Analog Out 2");
  CrossingValue(on, text);
  EXPECT_STREQ(text, L"-6.00 dB");
  CrossingValue(WAVBUS_WEIGHT_ITEM{analogOut2, out1, -600, 0}, text);
  EXPECT_STREQ(text, L"off");
  CrossingPartName(on, L"gain", text);
  EXPECT_STREQ(text, L"Out 1 to Analog Out 2 gain");
  // A pin type without a name still names the crossing.
  CrossingName(WAVBUS_WEIGHT_ITEM{0x7F000000u, out1, 0, 0}, text);
  // Only the source half and the joining word are checked; rfind at position 0 tests for a prefix.
  EXPECT_EQ(std::wstring(text).rfind(L"Out 1 to ", 0), 0u);
}

}  // namespace
