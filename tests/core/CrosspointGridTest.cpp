// The keyboard's moves in the crosspoint grid, and the crossing each place
// stands for in the window's cells.
#include "mixer/CrosspointGrid.h"

#include <gtest/gtest.h>

namespace {

// Two source pairs (rows 0-3) and three column pairs (columns 0-5).
const CrosspointGrid kGrid(2, 3);

TEST(CrosspointGrid, KeysMoveWithinTheGridAndStopAtItsEdges) {
  const struct {
    GridPlace from;
    GridKey key;
    GridPlace to;
  } cases[] = {
      {{1, 1}, GridKey::kRight, {1, 2}},    {{1, 1}, GridKey::kDown, {2, 1}},   {{0, 0}, GridKey::kLeft, {0, 0}},
      {{0, 0}, GridKey::kUp, {0, 0}},       {{3, 5}, GridKey::kRight, {3, 5}},  {{3, 5}, GridKey::kDown, {3, 5}},
      {{2, 3}, GridKey::kRowStart, {2, 0}}, {{2, 3}, GridKey::kRowEnd, {2, 5}}, {{2, 3}, GridKey::kFirst, {0, 0}},
      {{2, 3}, GridKey::kLast, {3, 5}},     {{9, -4}, GridKey::kRight, {3, 1}},
  };
  for (const auto& c : cases) {
    const GridPlace to = kGrid.Moved(c.from, c.key);
    EXPECT_EQ(to, c.to) << c.from.row << "," << c.from.column << " key " << static_cast<int>(c.key);
  }
}

TEST(CrosspointGrid, EachPlaceIsOneCrossingOfTheCellsAndBack) {
  // Cells come column pair by column pair, source pair by source pair.
  EXPECT_EQ(kGrid.CrossingAt({0, 0}), (GridCrossing{0, 0}));
  EXPECT_EQ(kGrid.CrossingAt({1, 1}), (GridCrossing{0, 3}));
  EXPECT_EQ(kGrid.CrossingAt({2, 1}), (GridCrossing{1, 1}));
  EXPECT_EQ(kGrid.CrossingAt({3, 4}), (GridCrossing{5, 2}));
  for (int row = 0; row < kGrid.Rows(); ++row) {
    for (int column = 0; column < kGrid.Columns(); ++column) {
      EXPECT_EQ(kGrid.PlaceOf(kGrid.CrossingAt({row, column})), (GridPlace{row, column}));
    }
  }
}

TEST(CrosspointGrid, AnEmptyGridHasOnlyItsOrigin) {
  const CrosspointGrid empty(0, 3);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Moved({2, 2}, GridKey::kLast), (GridPlace{0, 0}));
  EXPECT_EQ(empty.PlaceOf({4, 1}), (GridPlace{0, 0}));
  EXPECT_EQ(kGrid.PlaceOf({0, 7}), (GridPlace{0, 0}));
}

}  // namespace
