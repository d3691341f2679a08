#pragma once
// The keyboard's place in a mixer window's crosspoint grid, apart from any
// window: a row per source channel and a column per destination channel of
// the shown pairs. The window's cells each hold four crossings (a source
// pair to a destination pair) and come column pair by column pair, source
// pair by source pair within each.

enum class GridKey { kLeft, kRight, kUp, kDown, kRowStart, kRowEnd, kFirst, kLast };

struct GridPlace {
  int row = 0;
  int column = 0;
  bool operator==(const GridPlace&) const = default;
};

// A crossing as the window holds it: the cell's index and the crossing's
// index in it (top left, top right, bottom left, bottom right).
struct GridCrossing {
  int cell = 0;
  int index = 0;
  bool operator==(const GridCrossing&) const = default;
};

class CrosspointGrid {
 public:
  // An odd last channel has no pair, and no crossings.
  CrosspointGrid(int sourcePairs, int columnPairs);

  bool Empty() const { return rows_ == 0 || columns_ == 0; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // The place after a key: arrows by one (stopping at the edges), Home and
  // End to the row's ends, Ctrl+Home and Ctrl+End to the grid's corners.
  GridPlace Moved(GridPlace place, GridKey key) const;
  // A place kept inside the grid (after the grid shrank).
  GridPlace Clamped(GridPlace place) const;

  GridCrossing CrossingAt(GridPlace place) const;
  GridPlace PlaceOf(GridCrossing crossing) const;

 private:
  int sourcePairs_;
  int rows_;
  int columns_;
};
