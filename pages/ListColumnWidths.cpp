#include "pages/ListColumnWidths.h"

// The three columns take 2/7, 1/3 and 1/5 of the width, each truncated; the
// rest stays empty at the right. A width of zero or less (a list not laid out
// yet) changes nothing, which also keeps the columns from going negative.
std::optional<std::array<int, 3>> DeviceListColumnWidths(int listClientWidth) {
  if (listClientWidth <= 0) return std::nullopt;
  const long long w = listClientWidth;
  return std::array<int, 3>{static_cast<int>(2 * w / 7), static_cast<int>(2 * w / 6), static_cast<int>(w / 5)};
}

std::optional<std::array<int, 2>> ChannelListColumnWidths(int listClientWidth) {
  if (listClientWidth <= 0) return std::nullopt;
  return std::array<int, 2>{listClientWidth / 2, listClientWidth / 2};
}
