/*
 * Converts between keyboard places in the channel grid and the window's cell-and-crossing
 * numbering, clamping places into the grid. Moved applies a key and clamps again, so steps past an
 * edge stop at it.
 */
#include "mixer/CrosspointGrid.h"

#include <algorithm>

CrosspointGrid::CrosspointGrid(int sourcePairs, int columnPairs)
    : sourcePairs_(std::max(0, sourcePairs)), rows_(2 * sourcePairs_), columns_(2 * std::max(0, columnPairs)) {}

GridPlace CrosspointGrid::Clamped(GridPlace place) const {
  // An empty grid gives {0,0}, so std::clamp never gets an upper bound below its lower one.
  if (Empty()) return GridPlace{};
  return GridPlace{std::clamp(place.row, 0, rows_ - 1), std::clamp(place.column, 0, columns_ - 1)};
}

GridPlace CrosspointGrid::Moved(GridPlace place, GridKey key) const {
  place = Clamped(place);
  switch (key) {
    case GridKey::kLeft:
      --place.column;
      break;
    case GridKey::kRight:
      ++place.column;
      break;
    case GridKey::kUp:
      --place.row;
      break;
    case GridKey::kDown:
      ++place.row;
      break;
    case GridKey::kRowStart:
      place.column = 0;
      break;
    case GridKey::kRowEnd:
      place.column = columns_ - 1;
      break;
    case GridKey::kFirst:
      place = GridPlace{0, 0};
      break;
    case GridKey::kLast:
      place = GridPlace{rows_ - 1, columns_ - 1};
      break;
  }
  return Clamped(place);
}

GridCrossing CrosspointGrid::CrossingAt(GridPlace place) const {
  place = Clamped(place);
  // With 3 source pairs, row 5 column 2 gives cell 1*3+2 = 5 and index 1*2+0 = 2, the bottom left.
  return GridCrossing{(place.column / 2) * sourcePairs_ + place.row / 2, (place.row % 2) * 2 + place.column % 2};
}

GridPlace CrosspointGrid::PlaceOf(GridCrossing crossing) const {
  if (Empty() || crossing.cell < 0 || crossing.index < 0 || crossing.index > 3) return GridPlace{};
  // Empty() rules out a zero divisor here. Cell 5, index 2 with 3 source pairs maps back to row 5,
  // column 2.
  const int columnPair = crossing.cell / sourcePairs_;
  const int sourcePair = crossing.cell % sourcePairs_;
  return Clamped(GridPlace{2 * sourcePair + crossing.index / 2, 2 * columnPair + crossing.index % 2});
}
