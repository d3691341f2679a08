/*
 * Tests the text shown for a sample rate, which rates count as DSD, and finding the current rate's
 * text among the offered items through FindItemByPrefix. Only 2822400 and 5644800 are DSD; their
 * neighbours by one hertz and other multiples are not.
 */
#include "pages/ItemPrefixMatch.h"
#include "pages/SampleRateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The whole part is the rate divided by 1000 and the decimals its remainder padded to three
// digits, so 10 gives 0.010 and the uint32 maximum gives 4294967.295.
TEST(SampleRateText, CutsToWholeHertzWithThreeDigits) {
  struct Case {
    std::uint32_t rateHz;
    const wchar_t* text;
  } const cases[] = {
      {44100, L"44.100 kHz"},
      {48000, L"48.000 kHz"},
      {0, L"0.000 kHz"},
      {1, L"0.001 kHz"},
      {10, L"0.010 kHz"},
      {999, L"0.999 kHz"},
      {1000, L"1.000 kHz"},
      {2822400, L"2822.400 kHz"},
      {5644800, L"5644.800 kHz"},
      {352800, L"352.800 kHz"},
      {4294967295u, L"4294967.295 kHz"},
  };
  for (const Case& c : cases) EXPECT_EQ(SampleRateText(c.rateHz), c.text) << c.rateHz;
}

TEST(SampleRateText, DsdRatesAreExactlyTheTwoMultiples) {
  EXPECT_TRUE(IsDsdSampleRate(2822400));
  EXPECT_TRUE(IsDsdSampleRate(5644800));
  for (const std::uint32_t rate : {0u, 44100u, 176400u, 352800u, 2822399u, 2822401u, 11289600u}) {
    EXPECT_FALSE(IsDsdSampleRate(rate)) << rate;
  }
}

TEST(CurrentSampleRateItem, SelectsTheCurrentRateAmongTheOffered) {
  std::vector<std::wstring> items;
  for (const std::uint32_t rate : {44100u, 48000u, 88200u, 96000u, 2822400u, 5644800u}) {
    items.push_back(SampleRateText(rate));
  }
  EXPECT_EQ(CurrentSampleRateItem(items, 44100), 0);  // the first item is found last, not missed
  EXPECT_EQ(CurrentSampleRateItem(items, 96000), 3);
  EXPECT_EQ(CurrentSampleRateItem(items, 5644800), 5);
  EXPECT_EQ(CurrentSampleRateItem(items, 32000), kNoItem);
  EXPECT_EQ(CurrentSampleRateItem(items, 4800), kNoItem);  // "4.800 kHz" is no prefix of "48.000"
  EXPECT_EQ(CurrentSampleRateItem({}, 44100), kNoItem);
  // A rate listed twice: the search starts after the first item.
  const std::vector<std::wstring> twice = {L"48.000 kHz", L"44.100 kHz", L"48.000 kHz"};
  // The match at index 2 is reached before the one at index 0, which the wrapped search visits
  // last.
  EXPECT_EQ(CurrentSampleRateItem(twice, 48000), 2);
}
