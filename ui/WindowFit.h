#pragma once
// Where a window of ours goes on the screen: moved inside a work area, and
// cascaded from another window. Window-free, tested natively.
#include "ui/AnchorLayout.h"

// rect moved (not resized) so that it lies inside area; a rectangle wider or
// higher than the area keeps its left or top edge on the area's.
LayoutRect MovedInside(const LayoutRect& rect, const LayoutRect& area);

// A window of the given size cascaded from anchor's top-left corner: step
// pixels right and down for each place (the first place is one step in),
// then moved inside area.
LayoutRect Cascaded(const LayoutRect& anchor, int step, int place, LayoutSize size, const LayoutRect& area);
