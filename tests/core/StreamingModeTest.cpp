/*
 * Checks that driver mode 0 selects the single-device index, mode 1 the all-devices index, and any
 * other mode keeps the previous index, and that the streaming mark is "X" or empty.
 */
#include "pages/StreamingMode.h"

#include <gtest/gtest.h>

TEST(StreamingModeIndex, TakesKnownDriverModesAndKeepsTheRest) {
  struct Case {
    int previous;
    std::uint32_t driverMode;
    int expected;
  } const cases[] = {
      {kAllDevicesStreaming, 0, kSingleDeviceStreaming},
      {kSingleDeviceStreaming, 1, kAllDevicesStreaming},
      {kAllDevicesStreaming, 2, kAllDevicesStreaming},
      {kSingleDeviceStreaming, 0xFFFFFFFFu, kSingleDeviceStreaming},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamingModeIndex(c.previous, c.driverMode), c.expected) << c.driverMode;
  }
  EXPECT_EQ(StreamingMarkText(true), L"X");
  EXPECT_EQ(StreamingMarkText(false), L"");
}
