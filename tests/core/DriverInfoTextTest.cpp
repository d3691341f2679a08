/*
 * Checks the text built from driver info values: the first two values give the interface version,
 * the next three give the driver version, and bit 0 of the last picks debug over release; each
 * value prints in full decimal.
 */
#include "pages/DriverInfoText.h"

#include <gtest/gtest.h>

TEST(DriverInfoText, VersionsBuildTypeTabsAndLineFeeds) {
  struct Case {
    DriverInfoValues info;
    const wchar_t* text;
  } const cases[] = {
      {{2, 0, 2, 1, 7, 0}, L"\nDriver version: \t  2.1.7\nBuild type: \t  release \n\nInterface version: 2.0\n"},
      {{2, 0, 2, 1, 7, 1}, L"\nDriver version: \t  2.1.7\nBuild type: \t  debug \n\nInterface version: 2.0\n"},
      // Only bit 0 makes a debug build.
      {{1, 12, 3, 45, 678, 0xFFFFFFFEu},
       L"\nDriver version: \t  3.45.678\nBuild type: \t  release \n\nInterface version: 1.12\n"},
      {{4294967295u, 0, 0, 0, 4294967295u, 0x3u},
       L"\nDriver version: \t  0.0.4294967295\nBuild type: \t  debug \n\nInterface version: "
       L"4294967295.0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriverInfoText(c.info), c.text);
}
