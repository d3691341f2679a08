/*
 * Tests how a window rectangle is fitted to a 1280 × 960 primary screen, and how it is restored
 * from and turned into four stored values: x, y, width and height. A rectangle under 50 pixels on
 * either side, or inverted, becomes a 50-pixel square at the screen's centre. Otherwise each edge
 * is pulled in on its own: left and top into [0, size − 50], right and bottom into [50, size].
 * RestoredPlacement rebuilds the rectangle before clamping and gives nothing if any value is
 * unusable.
 */
#include "shell/PlacementClamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 960;
// Half of each screen side, minus and plus 25: 640 ± 25 and 480 ± 25.
constexpr ScreenRect kCentreSquare{615, 455, 665, 505};

// A value as a successful read of a four-byte DWORD gives it; negative numbers keep their bits
// through the cast.
StoredValue Dword(std::int32_t value) {
  return StoredValue{true, kStoredDwordType, 4, static_cast<std::uint32_t>(value)};
}

StoredPlacement Stored(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  return {Dword(x), Dword(y), Dword(width), Dword(height)};
}

}  // namespace

TEST(ClampToScreen, PullsRectangleOntoPrimaryScreen) {
  struct Case {
    ScreenRect in;
    ScreenRect out;
  } const cases[] = {
      {{100, 100, 650, 520}, {100, 100, 650, 520}},        // already inside
      {{-3000, 100, -2450, 520}, {0, 100, 50, 520}},       // left of the screen
      {{2000, 100, 2550, 520}, {1230, 100, 1280, 520}},    // second monitor to the right
      {{1300, 1000, 1850, 1420}, {1230, 910, 1280, 960}},  // beyond both edges
      {{100, -500, 650, -80}, {100, 0, 650, 50}},          // above the screen
      {{0, 0, 10, 10}, kCentreSquare},                     // too small: centre square
      {{0, 0, 50, 50}, {0, 0, 50, 50}},                    // exactly the minimum
      {{0, 0, 49, 400}, kCentreSquare},                    // one pixel too narrow
      {{500, 500, 400, 600}, kCentreSquare},               // right left of left
      {{-100, -100, 2000, 2000}, {0, 0, 1280, 960}},       // larger than the screen
      {{1260, 100, 1900, 500}, {1230, 100, 1280, 500}},    // left pulled in, 50 wide
      {{-1000, 0, -960, 400}, kCentreSquare},              // 40 wide, though 50 once pulled in
  };
  for (const Case& c : cases) {
    ScreenRect rect = c.in;
    ClampToScreen(rect, kScreenWidth, kScreenHeight);
    EXPECT_EQ(rect, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

// 1025 / 2 = 512 and 769 / 2 = 384, so the square spans 487–537 and 359–409.
TEST(ClampToScreen, OddScreenCentresWithTruncatedHalves) {
  ScreenRect rect{0, 0, 10, 10};
  ClampToScreen(rect, 1025, 769);
  EXPECT_EQ(rect, (ScreenRect{487, 359, 537, 409}));
}

// Every size of zero or below gives the same square ending at the origin, as a size of 0 does.
TEST(ClampToScreen, UnreadableScreenSizeGivesSmallSquareNotGarbage) {
  // A failed size query reports 0 (or worse); the result must still be a
  // 50 x 50 rectangle, not an inverted one.
  for (const std::int32_t size : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    ScreenRect rect{100, 100, 650, 520};
    ClampToScreen(rect, size, size);
    EXPECT_EQ(rect, (ScreenRect{-50, -50, 0, 0})) << size;
  }
}

// Before clamping the rectangle is x, y, x + width, y + height, so 200, 150, 600, 500 gives 800,
// 650. A negative size inverts it and ends in the centre square. INT_MAX plus 600 stays far right
// and is pulled to 1230–1280.
TEST(RestoredPlacement, ClampsStoredRectangle) {
  struct Case {
    StoredPlacement stored;
    ScreenRect expected;
  } const cases[] = {
      {Stored(200, 150, 600, 500), {200, 150, 800, 650}},
      {Stored(-3000, 100, 600, 500), {0, 100, 50, 600}},
      {Stored(5000, 100, 600, 500), {1230, 100, 1280, 600}},
      {Stored(0, 0, 10, 10), kCentreSquare},
      {Stored(100, 100, -600, -500), kCentreSquare},
      // Position plus size beyond 32 bits must not wrap round to a small value.
      {Stored(std::numeric_limits<std::int32_t>::max(), 100, 600, 500), {1230, 100, 1280, 600}},
      {Stored(std::numeric_limits<std::int32_t>::min(), 0, -10, 400), kCentreSquare},
  };
  for (const Case& c : cases) {
    const std::optional<ScreenRect> rect = RestoredPlacement(c.stored, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(rect.has_value());
    // The first stored value is cast back to signed so the message shows x as it was stored.
    EXPECT_EQ(*rect, c.expected) << static_cast<std::int32_t>(c.stored[0].data);
  }
}

// A value counts only if it was read, has the DWORD type and is exactly four bytes; one bad value
// in any of the four places gives no placement at all.
TEST(RestoredPlacement, AnyUnusableValueDiscardsAllFour) {
  constexpr std::uint32_t kRegSz = 1;
  constexpr std::uint32_t kRegBinary = 3;
  constexpr std::uint32_t kRegDwordBigEndian = 5;
  const StoredValue unusable[] = {
      StoredValue{false, kStoredDwordType, 4, 600},  // missing
      StoredValue{true, kRegSz, 8, 600},
      StoredValue{true, kRegBinary, 8, 600},
      StoredValue{true, kRegBinary, 4, 600},
      StoredValue{true, kRegDwordBigEndian, 4, 600},
      StoredValue{true, kStoredDwordType, 2, 600},  // truncated DWORD
      StoredValue{true, kStoredDwordType, 0, 0},
  };
  for (std::size_t which = 0; which < 4; ++which) {
    for (const StoredValue& bad : unusable) {
      StoredPlacement stored = Stored(200, 150, 600, 500);
      stored[which] = bad;
      EXPECT_FALSE(RestoredPlacement(stored, kScreenWidth, kScreenHeight).has_value())
          << "value " << which << " type " << bad.type << " size " << bad.size;
    }
  }
}

// The rectangle is clamped first and then stored as position and size, so −3000..−2450 becomes 0,
// 100 with width 50 and height 420.
TEST(PlacementToStore, StoresClampedPositionAndSize) {
  EXPECT_EQ(PlacementToStore({200, 150, 800, 650}, kScreenWidth, kScreenHeight),
            (std::array<std::uint32_t, 4>{200, 150, 600, 500}));
  EXPECT_EQ(PlacementToStore({-3000, 100, -2450, 520}, kScreenWidth, kScreenHeight),
            (std::array<std::uint32_t, 4>{0, 100, 50, 420}));
  EXPECT_EQ(PlacementToStore({2000, 100, 2550, 520}, kScreenWidth, kScreenHeight),
            (std::array<std::uint32_t, 4>{1230, 100, 50, 420}));
  // A stored placement reads back as the rectangle it came from.
  const ScreenRect window{300, 200, 850, 620};
  const std::array<std::uint32_t, 4> values = PlacementToStore(window, kScreenWidth, kScreenHeight);
  StoredPlacement stored;
  for (std::size_t i = 0; i < 4; ++i) stored[i] = StoredValue{true, kStoredDwordType, 4, values[i]};
  EXPECT_EQ(RestoredPlacement(stored, kScreenWidth, kScreenHeight), window);
}
