// Where the mixer window puts its rows, columns, cells, bars and labels.
#include <gtest/gtest.h>

#include "mixer/MixerLayout.h"
#include "ui/DpiScale.h"

namespace {

constexpr LayoutSize kInput{243, 44};
constexpr LayoutSize kCell{107, 44};
constexpr LayoutSize kOutput{107, 233};
constexpr int kColumn = 107 + 4;

TEST(MixerLayout, TheDemoMixerHasTwoRowsAndTwoColumnsWithPairOneHidden) {
  // Two source pairs; destination pairs 0 (hardware), 1 (hidden), 2 (virtual).
  const MixerLayout layout(kInput, kCell, kOutput, 4, 6, 2);
  EXPECT_EQ(layout.ColumnCount(), 2);
  EXPECT_EQ(MixerLayout::Column(0), 0);
  EXPECT_EQ(MixerLayout::Column(1), -1);
  EXPECT_EQ(MixerLayout::Column(2), 1);
  EXPECT_FALSE(MixerLayout::IsShown(1));

  EXPECT_EQ(layout.Header(), (MixerRect{0, 0, 243, 20}));
  EXPECT_EQ(layout.RowLeftBar(1), (MixerRect{0, 64, 4, 44}));
  EXPECT_EQ(layout.RowTopBar(1), (MixerRect{0, 64, 243, 4}));
  EXPECT_EQ(layout.InputStrip(0), (MixerRect{4, 24, 243, 44}));
  EXPECT_EQ(layout.InputStrip(1), (MixerRect{4, 68, 243, 44}));
  EXPECT_EQ(layout.BottomBar(), (MixerRect{0, 108, 243, 4}));
  EXPECT_EQ(layout.Cell(0, 1), (MixerRect{247, 64, 107, 44}));
  EXPECT_EQ(layout.Cell(2, 0), (MixerRect{247 + kColumn, 20, 107, 44}));
  EXPECT_EQ(layout.OutputStrip(0), (MixerRect{247, 108, 107, 233}));
  EXPECT_EQ(layout.OutputStrip(2), (MixerRect{247 + kColumn, 108, 107, 233}));
  EXPECT_EQ(layout.ColumnBar(2), (MixerRect{244 + kColumn, 0, 4, 341}));

  EXPECT_EQ(layout.Width(), 243 + 2 * kColumn);
  EXPECT_EQ(layout.Height(), 341 + 20);
  // Two columns: the labels split the width in halves, one over each.
  EXPECT_EQ(layout.HardwareFooter(), (MixerRect{245, 341, kColumn - 2, 20}));
  EXPECT_EQ(layout.VirtualFooter(), (MixerRect{245 + kColumn, 341, kColumn - 2, 20}));
}

TEST(MixerLayout, OneDestinationPairGivesOneColumnWithTheLabelsInHalves) {
  const MixerLayout layout(kInput, kCell, kOutput, 2, 2);
  EXPECT_EQ(layout.ColumnCount(), 1);
  EXPECT_EQ(layout.Width(), 243 + kColumn);
  const int half = kColumn / 2;
  EXPECT_EQ(layout.HardwareFooter(), (MixerRect{245, 64 + 233, half - 2, 20}));
  EXPECT_EQ(layout.VirtualFooter(), (MixerRect{245 + half, 64 + 233, half - 2, 20}));
}

TEST(MixerLayout, FurtherPairsTakeTheNextColumnsAndTheLabelsFollowTheVirtualPair) {
  // Pairs 0, 2, 3 hardware, 4 virtual; pair 1 hidden: four columns, no gap.
  const MixerLayout layout(kInput, kCell, kOutput, 2, 10, 4);
  EXPECT_EQ(layout.ColumnCount(), 4);
  EXPECT_EQ(MixerLayout::Column(3), 2);
  EXPECT_EQ(MixerLayout::Column(4), 3);
  EXPECT_EQ(layout.OutputStrip(4).x, 247 + 3 * kColumn);
  EXPECT_EQ(layout.Cell(3, 0).x, 247 + 2 * kColumn);
  EXPECT_EQ(layout.Width(), 243 + 4 * kColumn);
  EXPECT_EQ(layout.HardwareFooter(), (MixerRect{245, 64 + 233, 3 * kColumn - 2, 20}));
  EXPECT_EQ(layout.VirtualFooter(), (MixerRect{245 + 3 * kColumn, 64 + 233, kColumn - 2, 20}));

  // Without a virtual pair the last column carries the second label.
  const MixerLayout noVirtual(kInput, kCell, kOutput, 2, 8);
  EXPECT_EQ(noVirtual.VirtualFooter(), (MixerRect{245 + 2 * kColumn, 64 + 233, kColumn - 2, 20}));
  // A virtual pair 1 has no column: its label starts with pair 2's.
  const MixerLayout virtualPairOne(kInput, kCell, kOutput, 2, 8, 1);
  EXPECT_EQ(virtualPairOne.VirtualFooter(), (MixerRect{245 + kColumn, 64 + 233, 2 * kColumn - 2, 20}));
}

TEST(MixerLayout, EmptySidesTakeNoRoom) {
  // No source pair: the rows take no width, the strips start under the header.
  const MixerLayout noSources(kInput, kCell, kOutput, 1, 6, 2);
  EXPECT_EQ(noSources.Header(), (MixerRect{0, 0, 0, 20}));
  EXPECT_EQ(noSources.OutputStrip(0), (MixerRect{4, 20, 107, 233}));
  EXPECT_EQ(noSources.Width(), 2 * kColumn);

  // No destination pin: no columns and no footer.
  const MixerLayout noDestinations(kInput, kCell, kOutput, 4, 0);
  EXPECT_EQ(noDestinations.Width(), 243);
  EXPECT_EQ(noDestinations.Height(), 108);

  // One destination pin has no pair but still gets the footer labels, with
  // no width to split.
  const MixerLayout onePin(kInput, kCell, kOutput, 4, 1);
  EXPECT_EQ(onePin.Width(), 243);
  EXPECT_EQ(onePin.Height(), 128);
  EXPECT_EQ(onePin.HardwareFooter(), (MixerRect{245, 108, 0, 20}));
  EXPECT_EQ(onePin.VirtualFooter().width, 0);
}

// At 150 % the labels and bars grow with the strips (which come sized for
// the window's DPI); the cells of a column still start at its strip.
TEST(MixerLayout, LabelsAndBarsScaleWithTheDpi) {
  constexpr LayoutSize input{365, 66};
  constexpr LayoutSize cell{161, 66};
  constexpr LayoutSize output{161, 350};
  const MixerLayout layout(input, cell, output, 4, 6, 2, 144);
  EXPECT_EQ(layout.Header(), (MixerRect{0, 0, 365, 30}));
  EXPECT_EQ(layout.InputStrip(1), (MixerRect{6, 30 + 6 + 66, 365, 66}));
  EXPECT_EQ(layout.ColumnBar(0).width, 6);
  EXPECT_EQ(layout.Cell(2, 0).x, layout.OutputStrip(2).x);
  EXPECT_EQ(layout.OutputStrip(2).x, 365 + 6 + 161 + 6);
  EXPECT_EQ(layout.Height(), 30 + 2 * 66 + 350 + 30);
}

TEST(DpiScale, RoundsLikeMulDivAndLeavesAnUnknownDpiAlone) {
  const struct {
    int px, dpi, scaled;
  } cases[] = {{20, 96, 20}, {20, 144, 30}, {4, 120, 5}, {1, 144, 2}, {150, 192, 300}, {-3, 144, -5}, {7, 0, 7}};
  for (const auto& c : cases) EXPECT_EQ(ScaledForDpi(c.px, c.dpi), c.scaled) << c.px << " at " << c.dpi;
}

}  // namespace
