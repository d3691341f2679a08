/*
 * Tests the names of the USB and ASIO buffer steps, the lookup that maps a step name back to its
 * combo item, and the latency text built from microseconds and samples. Items builds the combo
 * list the way the page does, so BufferStepItem is checked against that same list.
 */
#include "pages/BufferStepNames.h"
#include "pages/ItemPrefixMatch.h"
#include "pages/LatencyText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The combo items as the page makes them: every step of the table in order.
template <typename NameOf>
std::vector<std::wstring> Items(std::uint32_t count, NameOf nameOf) {
  std::vector<std::wstring> items;
  // Each vector index equals its step, which is what the lookups below must return.
  for (std::uint32_t step = 0; step < count; ++step) items.emplace_back(nameOf(step));
  return items;
}

}  // namespace

TEST(BufferStepNames, EveryStepSelectsItsOwnItem) {
  // Names that are suffixes of other names ("Small" in "ExtraSmall") must
  // still pick their own item.
  const std::vector<std::wstring> usb = Items(kUsbBufferStepCount, UsbBufferStepName);
  const std::vector<std::wstring> asio = Items(kAsioBufferStepCount, AsioBufferStepName);
  EXPECT_EQ(usb, (std::vector<std::wstring>{L"Minimum", L"ExtraSmall", L"Small", L"Large", L"ExtraLarge", L"Safe"}));
  EXPECT_EQ(asio, (std::vector<std::wstring>{L"Minimum", L"Small", L"Large", L"Maximum"}));
  // Each step's own name must give back its own index: step 2, Small, yields 2 and not the
  // ExtraSmall item at 1.
  for (std::uint32_t step = 0; step < kUsbBufferStepCount; ++step) {
    EXPECT_EQ(BufferStepItem(usb, UsbBufferStepName(step)), static_cast<int>(step)) << step;
  }
  for (std::uint32_t step = 0; step < kAsioBufferStepCount; ++step) {
    EXPECT_EQ(BufferStepItem(asio, AsioBufferStepName(step)), static_cast<int>(step)) << step;
  }
}

TEST(BufferStepNames, OutOfRangeStepIsUnknownAndSelectsNothing) {
  const std::vector<std::wstring> usb = Items(kUsbBufferStepCount, UsbBufferStepName);
  const std::vector<std::wstring> asio = Items(kAsioBufferStepCount, AsioBufferStepName);
  // There are six USB steps, 0 to 5, so 6 is the first one out of range; 0xFFFFFFFF checks the top
  // of the type.
  for (const std::uint32_t step : {6u, 7u, 0xFFFFFFFFu}) {
    EXPECT_EQ(UsbBufferStepName(step), L"unknown") << step;
    // The word unknown is no item of the list, so nothing is selected.
    EXPECT_EQ(BufferStepItem(usb, UsbBufferStepName(step)), kNoItem) << step;
  }
  for (const std::uint32_t step : {4u, 5u, 7u, 0xFFFFFFFFu}) {
    EXPECT_EQ(AsioBufferStepName(step), L"unknown") << step;
    EXPECT_EQ(BufferStepItem(asio, AsioBufferStepName(step)), kNoItem) << step;
  }
}

TEST(LatencyText, TenthsAreCutNotRounded) {
  struct Case {
    std::uint32_t microseconds;
    std::uint32_t samples;
    const wchar_t* usb;
    const wchar_t* asio;
  } const cases[] = {
      {5805, 256, L"5.8 millisecs\n", L"5.8 millisecs\n256 samples"},
      {10999, 480, L"10.9 millisecs\n", L"10.9 millisecs\n480 samples"},
      {999, 32, L"0.9 millisecs\n", L"0.9 millisecs\n32 samples"},
      {0, 0, L"0.0 millisecs\n", L"0.0 millisecs\n0 samples"},
      {99, 1, L"0.0 millisecs\n", L"0.0 millisecs\n1 samples"},
      {1000, 48, L"1.0 millisecs\n", L"1.0 millisecs\n48 samples"},
      {4294967295u, 4294967295u, L"4294967.2 millisecs\n", L"4294967.2 millisecs\n4294967295 samples"},
  };
  // Tenths are cut: 10999 gives 10.9 where rounding would give 11.0, 99 gives 0.0, and 4294967295
  // microseconds is 4294967.295 ms, shown as 4294967.2. The USB text ends in a newline with
  // nothing after it, and the ASIO text puts the sample count there, with no singular for 1.
  for (const Case& c : cases) {
    EXPECT_EQ(UsbLatencyText(c.microseconds), c.usb) << c.microseconds;
    EXPECT_EQ(AsioLatencyText(c.microseconds, c.samples), c.asio) << c.microseconds;
  }
}
