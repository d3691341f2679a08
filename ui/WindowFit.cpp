#include "ui/WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace {

// One axis: the start moved so that [start, start + length) lies in
// [low, high), or onto low when it cannot. In 64 bits, as stored positions
// may be anything.
int MovedStart(std::int64_t start, std::int64_t length, std::int64_t low, std::int64_t high) {
  start = std::min(start, high - length);
  return static_cast<int>(std::max(start, low));
}

}  // namespace

LayoutRect MovedInside(const LayoutRect& rect, const LayoutRect& area) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  const int left = MovedStart(rect.left, width, area.left, area.right);
  const int top = MovedStart(rect.top, height, area.top, area.bottom);
  return LayoutRect{left, top, static_cast<int>(left + width), static_cast<int>(top + height)};
}

LayoutRect Cascaded(const LayoutRect& anchor, int step, int place, LayoutSize size, const LayoutRect& area) {
  const int offset = step * (place + 1);
  const LayoutRect rect{anchor.left + offset, anchor.top + offset, anchor.left + offset + size.width,
                        anchor.top + offset + size.height};
  return MovedInside(rect, area);
}
