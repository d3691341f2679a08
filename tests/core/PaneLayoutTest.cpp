/*
 * Tests the conversion between a splitter's pixel position and a proportion scaled by
 * kSplitterProportionScale, and the pane edges of a status bar. Round trips must land back on the
 * same pixel, even after twenty rescalings between 396 and 796. Every out-of-range input is pulled
 * into range.
 */
#include "ui/PaneLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SplitterProportion, RoundTripsWithoutDrift) {
  for (int span : {1, 7, 146, 396, 1019, 4096}) {
    for (int position = 0; position <= span; position += (span / 37) + 1) {
      EXPECT_EQ(SplitterPosition(SplitterProportion(position, span), span), position)
          << "span " << span << " position " << position;
    }
  }
  // Growing and shrinking back lands on the same pixel.
  int position = 150;
  for (int round = 0; round < 20; ++round) {
    position = SplitterPosition(SplitterProportion(position, 396), 796);
    position = SplitterPosition(SplitterProportion(position, 796), 396);
  }
  EXPECT_EQ(position, 150);
}

TEST(SplitterProportion, OutOfRangeInputsStayInside) {
  EXPECT_EQ(SplitterProportion(-5, 100), 0);
  EXPECT_EQ(SplitterProportion(500, 100), kSplitterProportionScale);
  EXPECT_EQ(SplitterProportion(10, 0), 0);
  EXPECT_EQ(SplitterProportion(10, -3), 0);
  EXPECT_EQ(SplitterPosition(-1, 100), 0);
  EXPECT_EQ(SplitterPosition(kSplitterProportionScale * 3, 100), 100);
  EXPECT_EQ(SplitterPosition(5000, 0), 0);
  EXPECT_EQ(SplitterPosition(kSplitterProportionScale, 2000000000), 2000000000) << "no overflow";
}

// Edges run leftward from the total width, each fixed pane taking its frame width, so 800 gives
// 610 and then 390. An edge below zero becomes 0, as at 300, where 110 − 220 would be negative. A
// negative frame width pushes an edge past the total, and it is cut back to 100.
TEST(StatusBarPaneEdges, FirstPaneTakesTheRest) {
  const int frame[] = {220, 190};
  struct Case {
    int width;
    std::vector<int> edges;
  };
  const Case cases[] = {
      {800, {390, 610, 800}},
      {410, {0, 220, 410}},
      {300, {0, 110, 300}},  // too narrow: the first pane vanishes, the others shrink from the left
      {100, {0, 0, 100}},
      {0, {0, 0, 0}},
      {-20, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusBarPaneEdges(c.width, frame), c.edges) << "width " << c.width;
  EXPECT_EQ(StatusBarPaneEdges(100, {}), (std::vector<int>{100}));
  const int negative[] = {-50};
  EXPECT_EQ(StatusBarPaneEdges(100, negative), (std::vector<int>{100, 100}));
}
