/*
 * Checks that the device and channel list columns get truncated fractions of the list width: two
 * sevenths, a third and a fifth, and halves. So 331 gives 94, 110, 66 and 165. A width of zero or
 * below gives no widths, and the int maximum comes through without overflow.
 */
#include "pages/ListColumnWidths.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ListColumnWidths, FractionsOfTheListWidthTruncated) {
  struct Case {
    int width;
    std::optional<std::array<int, 3>> devices;
    std::optional<std::array<int, 2>> channels;
  } const cases[] = {
      {420, std::array{120, 140, 84}, std::array{210, 210}},
      {331, std::array{94, 110, 66}, std::array{165, 165}},
      {1, std::array{0, 0, 0}, std::array{0, 0}},
      {0, std::nullopt, std::nullopt},  // not laid out yet: keep the widths
      {-5, std::nullopt, std::nullopt},
      {std::numeric_limits<int>::max(), std::array{613566756, 715827882, 429496729},
       std::array{1073741823, 1073741823}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceListColumnWidths(c.width), c.devices) << c.width;
    EXPECT_EQ(ChannelListColumnWidths(c.width), c.channels) << c.width;
  }
}
