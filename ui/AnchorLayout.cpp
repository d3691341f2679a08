#include "ui/AnchorLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int SaturatedAdd(int a, long long b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The growth is measured from the template size and never negative, so a
// dialog smaller than its template clips its controls instead of crushing
// them. Sums saturate; real dialog sizes are far from the limits.
LayoutRect AnchoredRect(const LayoutRect& templateRect, std::uint32_t flags, const LayoutSize& templateSize,
                        const LayoutSize& clientSize) {
  const long long dx = std::max<long long>(clientSize.width, templateSize.width) - templateSize.width;
  const long long dy = std::max<long long>(clientSize.height, templateSize.height) - templateSize.height;
  LayoutRect rect = templateRect;
  if ((flags & kAnchorWidth) != 0) rect.right = SaturatedAdd(rect.right, dx);
  if ((flags & kAnchorHeight) != 0) rect.bottom = SaturatedAdd(rect.bottom, dy);
  if ((flags & kAnchorMoveDown) != 0) {
    rect.top = SaturatedAdd(rect.top, dy);
    rect.bottom = SaturatedAdd(rect.bottom, dy);
  }
  return rect;
}

void AnchorLayout::Add(int controlId, std::uint32_t flags, const LayoutRect& templateRect) {
  controls_.push_back(Control{controlId, flags, templateRect});
}

std::vector<AnchorLayout::Placement> AnchorLayout::Arrange(const LayoutSize& clientSize) const {
  std::vector<Placement> placements;
  placements.reserve(controls_.size());
  for (const Control& control : controls_) {
    placements.push_back(
        Placement{control.controlId, AnchoredRect(control.templateRect, control.flags, templateSize_, clientSize)});
  }
  return placements;
}
