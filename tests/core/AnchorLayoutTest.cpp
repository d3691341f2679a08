#include "pages/PageAnchors.h"
#include "ui/AnchorLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

namespace {

constexpr LayoutSize kTemplate{300, 200};
constexpr LayoutRect kControl{10, 20, 110, 70};

}  // namespace

TEST(AnchoredRect, FollowsGrowthBeyondTemplateOnly) {
  struct Case {
    std::uint32_t flags;
    LayoutSize client;
    LayoutRect expected;
  } const cases[] = {
      {kAnchorNone, {500, 400}, kControl},
      {kAnchorWidth, {350, 260}, {10, 20, 160, 70}},
      {kAnchorHeight, {350, 260}, {10, 20, 110, 130}},
      {kAnchorWidth | kAnchorHeight, {350, 260}, {10, 20, 160, 130}},
      {kAnchorMoveDown, {350, 260}, {10, 80, 110, 130}},
      {kAnchorWidth | kAnchorMoveDown, {350, 260}, {10, 80, 160, 130}},
      // Exactly the template size and anything smaller keep the template layout.
      {kAnchorWidth | kAnchorHeight, {300, 200}, kControl},
      {kAnchorWidth | kAnchorMoveDown, {100, 50}, kControl},
      {kAnchorWidth | kAnchorHeight, {0, 0}, kControl},
      // Each axis is clamped on its own: wider but lower only stretches.
      {kAnchorWidth | kAnchorHeight, {400, 150}, {10, 20, 210, 70}},
      {kAnchorWidth | kAnchorMoveDown, {250, 230}, {10, 50, 110, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnchoredRect(kControl, c.flags, kTemplate, c.client), c.expected)
        << "flags " << c.flags << " client " << c.client.width << "x" << c.client.height;
  }
}

TEST(AnchoredRect, HugeClientSaturatesInsteadOfOverflowing) {
  const LayoutRect rect = AnchoredRect(kControl, kAnchorWidth | kAnchorMoveDown, {0, 0},
                                       {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
  EXPECT_EQ(rect.right, std::numeric_limits<int>::max());
  EXPECT_EQ(rect.bottom, std::numeric_limits<int>::max());
}

// The status info page: a list that grows both ways above a description box
// that widens and moves down, laid out from the page's own anchor table.
TEST(AnchorLayout, ArrangesPageFromItsAnchorTable) {
  AnchorLayout layout;
  layout.SetTemplateSize({387, 265});
  const LayoutRect list{10, 11, 376, 122};
  const LayoutRect group{10, 133, 376, 253};
  const LayoutRect text{28, 154, 355, 237};
  const LayoutRect templateRects[] = {list, group, text};
  const std::span<const AnchorRule> rules = kStatusInfoPageAnchors;
  ASSERT_EQ(rules.size(), 3u);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    layout.Add(rules[i].controlId, rules[i].flags, templateRects[i]);
  }

  const std::vector<AnchorLayout::Placement> grown = layout.Arrange({487, 305});
  ASSERT_EQ(grown.size(), 3u);
  EXPECT_EQ(grown[0].controlId, IDC_STATUSINFO_LIST);
  EXPECT_EQ(grown[0].rect, (LayoutRect{10, 11, 476, 162}));
  EXPECT_EQ(grown[1].controlId, IDC_STATUSINFO_GROUP);
  EXPECT_EQ(grown[1].rect, (LayoutRect{10, 173, 476, 293}));
  EXPECT_EQ(grown[2].controlId, IDC_STATUSINFO_DESCRIPTION);
  EXPECT_EQ(grown[2].rect, (LayoutRect{28, 194, 455, 277}));

  // Shrinking back below the template restores the template rectangles.
  const std::vector<AnchorLayout::Placement> shrunk = layout.Arrange({200, 100});
  ASSERT_EQ(shrunk.size(), 3u);
  for (std::size_t i = 0; i < shrunk.size(); ++i) EXPECT_EQ(shrunk[i].rect, templateRects[i]);
}
