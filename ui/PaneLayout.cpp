#include "ui/PaneLayout.h"

#include <algorithm>

// Rounded, not truncated: a position converted to a fraction and back lands
// where it was, so repeated resizing does not creep the bar leftwards.
int SplitterProportion(int position, int span) {
  if (span <= 0) return 0;
  const long long clamped = std::clamp(position, 0, span);
  return static_cast<int>((clamped * kSplitterProportionScale + span / 2) / span);
}

int SplitterPosition(int proportion, int span) {
  if (span <= 0) return 0;
  const long long clamped = std::clamp(proportion, 0, kSplitterProportionScale);
  return static_cast<int>((clamped * span + kSplitterProportionScale / 2) / kSplitterProportionScale);
}

std::vector<int> StatusBarPaneEdges(int barWidth, std::span<const int> fixedWidths) {
  std::vector<int> edges(fixedWidths.size() + 1);
  long long right = std::max(0, barWidth);
  for (std::size_t pane = fixedWidths.size(); pane > 0; --pane) {
    edges[pane] = static_cast<int>(std::max(0LL, right));
    right -= std::max(0, fixedWidths[pane - 1]);
  }
  edges[0] = static_cast<int>(std::max(0LL, right));
  for (std::size_t pane = 1; pane < edges.size(); ++pane) edges[pane] = std::max(edges[pane], edges[pane - 1]);
  return edges;
}
