#pragma once
// Arithmetic of the splitter and the status bar, apart from any window.
#include <span>
#include <vector>

// The splitter's bar position as a fraction of the room it moves in, in
// parts of kSplitterProportionScale.
inline constexpr int kSplitterProportionScale = 10000;

// The fraction of span at which position lies, rounded; 0 for no room.
int SplitterProportion(int position, int span);
// The position at proportion of span, rounded and kept within [0, span].
int SplitterPosition(int proportion, int span);

// The right edges of a status bar's panes for a bar of the given width:
// the panes after the first have the fixed widths, the first takes what they
// leave (down to nothing). Edges never decrease.
std::vector<int> StatusBarPaneEdges(int barWidth, std::span<const int> fixedWidths);
