/*
 * Pins down the echo page's rules: the texts of a stored value, the channel pairs a count offers
 * and their names, the delay fader's range and ticks, and the mapping between values and inverted
 * fader positions.
 */
#include "mixer/EchoRules.h"

#include <gtest/gtest.h>

#include <cstdint>

// The amplification shows the value in thousandths with the hundredths cut, so 750 reads 0.75 and
// 4294967295 reads 4294967.29.
TEST(EchoRules, Texts) {
  struct Case {
    std::uint32_t value;
    const wchar_t* delay;
    const wchar_t* amplification;
  } const cases[] = {
      {0, L"0 ms", L"0.00"},
      {5, L"5 ms", L"0.00"},  // hundredths are cut, not rounded
      {120, L"120 ms", L"0.12"},
      {400, L"400 ms", L"0.40"},
      {750, L"750 ms", L"0.75"},
      {999, L"999 ms", L"0.99"},
      {1000, L"1000 ms", L"1.00"},
      {1005, L"1005 ms", L"1.00"},
      {4294967295u, L"4294967295 ms", L"4294967.29"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EchoDelayText(c.value), c.delay) << c.value;
    EXPECT_EQ(EchoAmplificationText(c.value), c.amplification) << c.value;
  }
}

// Pairs are half the channels, capped at 32; a pair's text names channels index+1 and index+2,
// padded to two digits, so index 8 names 09/10.
TEST(EchoRules, PairsOfTheChannelCount) {
  struct Case {
    std::uint32_t channels;
    std::uint32_t pairs;
  } const cases[] = {
      {0, 0}, {1, 0}, {4, 2}, {5, 2}, {64, 32}, {65, 32}, {0xFFFFFFFFu, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(EchoPairCount(c.channels), c.pairs) << c.channels;

  EXPECT_EQ(EchoPairText(0), L"Channel 01/02");
  EXPECT_EQ(EchoPairText(2), L"Channel 03/04");
  EXPECT_EQ(EchoPairText(8), L"Channel 09/10");
  EXPECT_EQ(EchoPairText(62), L"Channel 63/64");
  EXPECT_EQ(EchoPairText(98), L"Channel 99/100");
}

// The maximum follows the largest delay up to the signed 32-bit limit; the tick is a tenth of it
// but at least 1, so 65536 gives 6553.
TEST(EchoRules, DelayFaderRangeAndTicks) {
  struct Case {
    std::uint32_t maxDelayMs;
    std::uint32_t maximum;
    std::uint32_t tick;
  } const cases[] = {
      {0, 0, 1},
      {9, 9, 1},  // a tenth of less than 10 would be no tick frequency at all
      {10, 10, 1},
      {100, 100, 10},
      {500, 500, 50},
      {65536, 65536, 6553},  // the range is not cut to 16 bits
      {100000, 100000, 10000},
      {0x80000000u, 0x7FFFFFFFu, 0x0CCCCCCCu},  // beyond a track bar's positions
  };
  for (const Case& c : cases) {
    const std::uint32_t maximum = EchoDelayFaderMaximum(c.maxDelayMs);
    EXPECT_EQ(maximum, c.maximum) << c.maxDelayMs;
    EXPECT_EQ(EchoDelayTickFrequency(maximum), c.tick) << c.maxDelayMs;
  }
}

// Positions run upside down: the maximum minus the value, with values above the maximum pinned to
// 0, so 400 of 1000 sits at 600.
TEST(EchoRules, InvertedFadersPositionAndValue) {
  struct Case {
    std::uint32_t value;
    std::uint32_t maximum;
    std::int32_t position;
  } const cases[] = {
      {0, 1000, 1000}, {1000, 1000, 0},       {400, 1000, 600},       {1005, 1000, 0},  // above the maximum: top
      {120, 500, 380}, {0xFFFFFFFFu, 500, 0}, {70000, 100000, 30000}, {0, 0, 0},       {5, 0x7FFFFFFFu, 0x7FFFFFFA},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EchoFaderPosition(c.value, c.maximum), c.position) << c.value << " of " << c.maximum;
    if (c.value <= c.maximum) {
      EXPECT_EQ(EchoFaderValue(c.position, c.maximum), c.value) << "back from " << c.position;
    }
  }

  // Going back, a position clamps into 0..maximum first, and a maximum beyond the signed range
  // acts as 0x7FFFFFFF.
  struct Clamp {
    std::int32_t position;
    std::uint32_t maximum;
    std::uint32_t value;
  } const clamps[] = {
      {-1, 500, 500}, {-2147483647 - 1, 500, 500}, {501, 500, 0}, {2147483647, 1000, 0}, {0, 0xFFFFFFFFu, 0x7FFFFFFFu},
  };
  for (const Clamp& c : clamps) {
    EXPECT_EQ(EchoFaderValue(c.position, c.maximum), c.value) << c.position << " of " << c.maximum;
  }
}
