#pragma once
// Where the mixer window puts its children, in client pixels: a header
// label, one row per source pair (bars and an input strip), one column per
// shown destination pair (cells, an output strip and a bar), two footer
// labels under the columns. Destination pair 1 has no column; pairs 0 and 2
// take columns 0 and 1 and every further pair the next column.
#include "ui/AnchorLayout.h"

struct MixerRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const MixerRect&) const = default;
};

// At 96 DPI; scaled with the window's DPI.
inline constexpr int kMixerLabelHeight = 20;
inline constexpr int kMixerBarWidth = 4;

class MixerLayout {
 public:
  // Window sizes of an input strip, a cell and an output strip as made from
  // their templates, and the pin counts (an odd last pin has no pair).
  // firstVirtualPair is the first destination pair that feeds virtual
  // inputs, or -1. dpi is the window's: the labels' height and the bars'
  // width scale with it (the strips and cells come sized for it).
  MixerLayout(LayoutSize inputStrip, LayoutSize cell, LayoutSize outputStrip, int sourcePins, int destinationPins,
              int firstVirtualPair = -1, int dpi = 96);

  // The column of a destination pair, or -1 for the pair without one.
  static int Column(int destinationPair);
  static bool IsShown(int destinationPair) { return Column(destinationPair) >= 0; }
  int ColumnCount() const { return columns_; }

  MixerRect Header() const;
  MixerRect RowLeftBar(int sourcePair) const;
  MixerRect RowTopBar(int sourcePair) const;
  MixerRect InputStrip(int sourcePair) const;
  MixerRect BottomBar() const;
  MixerRect Cell(int destinationPair, int sourcePair) const;
  MixerRect OutputStrip(int destinationPair) const;
  MixerRect ColumnBar(int destinationPair) const;
  MixerRect HardwareFooter() const;
  MixerRect VirtualFooter() const;

  // Client size of the whole window (E and H).
  int Width() const;
  int Height() const;

 private:
  int StripsTop() const;
  int FooterTop() const;
  // Width under the "Hardware Outputs" label.
  int HardwareFooterWidth() const;

  LayoutSize input_;
  LayoutSize cell_;
  LayoutSize output_;
  int label_;
  int bar_;
  int sourcePairs_;
  bool footers_;
  int columns_;
  int firstVirtualColumn_;
};
