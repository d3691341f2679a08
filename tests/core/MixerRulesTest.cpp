// The mixer's conversions and texts: faders, meters, gain labels, cell texts
// and the names of rows and columns.
#include <gtest/gtest.h>

#include <string>

#include "mixer/MixerRules.h"

namespace {

// The position is 600 minus the gain, so −650 gives 1250. Gains beyond 600 or −6000 stop at
// positions 0 and 6600, and positions beyond those ends give the end gains. The last loop checks
// the round trip at every 37th gain.
TEST(MixerRules, FaderPositionsAndGainsMirrorEachOtherAndClampAtTheEnds) {
  struct Case {
    int gain;
    int position;
  };
  const Case toPosition[] = {{600, 0}, {601, 0}, {32767, 0}, {0, 600}, {-650, 1250}, {-6000, 6600}, {-6001, 6600}};
  for (const Case& c : toPosition) EXPECT_EQ(GainToPosition(c.gain), c.position) << c.gain;
  const Case toGain[] = {{600, 0}, {600, -1}, {0, 600}, {-6000, 6600}, {-6000, 6601}, {-6000, 100000}};
  for (const Case& c : toGain) EXPECT_EQ(PositionToGain(c.position), c.gain) << c.position;
  for (int gain = kMinGain; gain <= kMaxGain; gain += 37) EXPECT_EQ(PositionToGain(GainToPosition(gain)), gain);
}

// The meter value is the level plus 6000, held to 0..6000, so −1200 reads 4800.
TEST(MixerRules, MetersSpanMinusSixtyToZeroDecibels) {
  struct Case {
    int level;
    int meter;
  };
  const Case cases[] = {{-9600, 0},    {-6001, 0}, {-6000, 0}, {-5999, 1},
                        {-1200, 4800}, {0, 6000},  {1, 6000},  {600, 6000}};
  for (const Case& c : cases) EXPECT_EQ(LevelToMeter(c.level), c.meter) << c.level;
}

// Pixels are meter × length / 6000 truncated: 44 gives 0.99 and so 0, 45 gives 1.01 and so 1, and
// 3000 gives 67.5 and so 67. Values out of range and a zero length are held at the ends.
TEST(MixerRules, AMeterIsRedrawnOnlyWhenItsBarChangesLength) {
  EXPECT_EQ(MeterPixels(0, 135), 0);
  EXPECT_EQ(MeterPixels(44, 135), 0);
  EXPECT_EQ(MeterPixels(45, 135), 1);
  EXPECT_EQ(MeterPixels(3000, 135), 67);
  EXPECT_EQ(MeterPixels(6000, 135), 135);
  EXPECT_EQ(MeterPixels(7000, 135), 135);
  EXPECT_EQ(MeterPixels(-5, 135), 0);
  EXPECT_EQ(MeterPixels(3000, 0), 0);
}

// (600 − 6000) / 2 = −2700; the halves −1.5 and 1.5 truncate toward zero, to −1 and 1.
TEST(MixerRules, LinkedFadersMeetAtTheMeanTowardZero) {
  EXPECT_EQ(LinkedGain(600, -6000), -2700);
  EXPECT_EQ(LinkedGain(-1, -2), -1);
  EXPECT_EQ(LinkedGain(1, 2), 1);
  EXPECT_EQ(LinkedGain(-300, -300), -300);
}

// Codes 0 to 7 count as moves; 8, the end of a move, and anything outside the range do not.
TEST(MixerRules, EveryMovementCodeOfAFaderSendsButTheEndOfAMoveDoesNot) {
  // Line and page up and down, thumb position and track, top and bottom.
  for (int code = 0; code <= 7; ++code) EXPECT_TRUE(IsFaderMove(code)) << code;
  for (const int code : {-1, 8, 9, 0xFFFF}) EXPECT_FALSE(IsFaderMove(code)) << code;
}

std::wstring StripText(std::uint8_t flags, std::int16_t volume) {
  MixerText text;
  StripGainText(WAVBUS_VOLUME_ITEM{0, 0, flags, volume}, text);
  return text;
}

std::wstring WeightText(int gain) {
  MixerText text;
  WeightGainText(gain, text);
  return text;
}

std::wstring Cell(std::uint16_t flags, std::int16_t weight) {
  MixerText text;
  CellText(WAVBUS_WEIGHT_ITEM{0, 0, weight, flags}, text);
  return text;
}

// Strip and cell labels show whole dB truncated toward zero, so −650 reads −6 and −99 reads 0. A
// muted strip shows M and an inactive crossing x, whatever the number; weight labels keep two
// decimals.
TEST(MixerRules, GainLabelsOfStripsPopUpAndCells) {
  EXPECT_EQ(StripText(0, -650), L"-6");
  EXPECT_EQ(StripText(0, 650), L"6");
  EXPECT_EQ(StripText(0, -99), L"0");
  EXPECT_EQ(StripText(kWavbusVolumeFlagMuted, -650), L"M");
  // Only the mute bit counts.
  EXPECT_EQ(StripText(0x2, -650), L"-6");

  EXPECT_EQ(WeightText(-1234), L"-12.34");
  EXPECT_EQ(WeightText(-5), L"-0.05");
  EXPECT_EQ(WeightText(600), L"6.00");
  EXPECT_EQ(WeightText(0), L"0.00");
  EXPECT_EQ(WeightText(-6000), L"-60.00");
  EXPECT_EQ(WeightText(-32768), L"-327.68");

  EXPECT_EQ(Cell(kWavbusWeightFlagActive, -650), L"-6");
  EXPECT_EQ(Cell(kWavbusWeightFlagActive, -50), L"0");
  EXPECT_EQ(Cell(0, -650), L"x");
  EXPECT_EQ(Cell(0x2, 0), L"x");
}

constexpr std::uint32_t Pin(std::uint32_t type, std::uint32_t channel) { return type | (channel << 8) | 0x10000; }

// Types 0 and 1 name both sides, 2 and 3 only sources, and 5 is a virtual input on both sides;
// every other type is unknown. Channel 2 is named 3.
TEST(MixerRules, PairAndPinNamesFollowThePinsTypeAndCountChannelsFromOne) {
  struct Case {
    std::uint32_t type;
    const wchar_t* source;
    const wchar_t* destination;
    const wchar_t* sourcePin;
    const wchar_t* destinationPin;
  };
  const Case cases[] = {
      {0, L"Analog In 3/4", L"Analog Out 3/4", L"Analog In 3", L"Analog Out 3"},
      {1, L"SPDIF In 3/4", L"SPDIF Out 3/4", L"SPDIF In 3", L"SPDIF Out 3"},
      {2, L"Out 3/4", L"unknown", L"Out 3", L"unknown"},
      {3, L"SPDIF 3/4", L"unknown", L"SPDIF 3", L"unknown"},
      {4, L"unknown", L"unknown", L"unknown", L"unknown"},
      {5, L"Virtual In 3/4", L"Virtual In 3/4", L"Virtual In 3", L"Virtual In 3"},
      {6, L"unknown", L"unknown", L"unknown", L"unknown"},
      {255, L"unknown", L"unknown", L"unknown", L"unknown"},
  };
  for (const Case& c : cases) {
    MixerText text;
    SourcePairName(Pin(c.type, 2), Pin(c.type, 3), text);
    EXPECT_EQ(std::wstring(text), c.source) << c.type;
    DestinationPairName(Pin(c.type, 2), Pin(c.type, 3), text);
    EXPECT_EQ(std::wstring(text), c.destination) << c.type;
    SourcePinName(Pin(c.type, 2), text);
    EXPECT_EQ(std::wstring(text), c.sourcePin) << c.type;
    DestinationPinName(Pin(c.type, 2), text);
    EXPECT_EQ(std::wstring(text), c.destinationPin) << c.type;
  }
  // The numbers are each pin's own channel; the right pin's type is not read.
  MixerText text;
  // The left pin's type and channel give "Analog In 1"; the right pin adds only its channel, 255 +
  // 1.
  SourcePairName(Pin(0, 0), Pin(7, 255), text);
  EXPECT_EQ(std::wstring(text), L"Analog In 1/256");
  // Only type 5 is a virtual input; Pin(0, 5) is analog channel 5.
  EXPECT_TRUE(IsVirtualInputPin(Pin(5, 0)));
  EXPECT_FALSE(IsVirtualInputPin(Pin(0, 5)));
}

}  // namespace
