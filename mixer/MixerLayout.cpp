/*
 * Computes each child rectangle of the mixer window from the template sizes, the pin counts and
 * the DPI. The constructor fixes the scaled label height and bar width, the row and column counts
 * and the first virtual column, and the rectangle methods derive everything from those. Rows stack
 * under the header label, output strips go under the rows, and footers go under the strips.
 */
#include "mixer/MixerLayout.h"

#include <algorithm>

#include "ui/DpiScale.h"

MixerLayout::MixerLayout(LayoutSize inputStrip, LayoutSize cell, LayoutSize outputStrip, int sourcePins,
                         int destinationPins, int firstVirtualPair, int dpi)
    : input_(inputStrip),
      cell_(cell),
      output_(outputStrip),
      label_(ScaledForDpi(kMixerLabelHeight, dpi)),
      bar_(ScaledForDpi(kMixerBarWidth, dpi)),
      sourcePairs_(std::max(0, sourcePins / 2)),
      footers_(destinationPins > 0) {
  const int destinationPairs = std::max(0, destinationPins / 2);
  // Pair 1 has no column, so from two pairs on there is one column fewer than pairs: 6 destination
  // pins give 3 pairs and 2 columns, while 4 pins give 2 pairs but only 1 column.
  columns_ = destinationPairs <= 1 ? destinationPairs : destinationPairs - 1;
  // Without rows the header and the rows take no width.
  if (sourcePairs_ == 0) input_.width = 0;
  // A virtual pair without a column of its own starts at the next column.
  firstVirtualColumn_ = firstVirtualPair < 0 ? -1 : Column(firstVirtualPair == 1 ? 2 : firstVirtualPair);
}

// Pair 3 lands in column 2; negative pairs and pair 1 give -1.
int MixerLayout::Column(int destinationPair) {
  if (destinationPair < 0 || destinationPair == 1) return -1;
  return destinationPair == 0 ? 0 : destinationPair - 1;
}

MixerRect MixerLayout::Header() const { return {0, 0, input_.width, label_}; }

MixerRect MixerLayout::RowLeftBar(int sourcePair) const {
  return {0, label_ + sourcePair * input_.height, bar_, input_.height};
}

MixerRect MixerLayout::RowTopBar(int sourcePair) const {
  return {0, label_ + sourcePair * input_.height, input_.width, bar_};
}

MixerRect MixerLayout::InputStrip(int sourcePair) const {
  return {bar_, label_ + bar_ + sourcePair * input_.height, input_.width, input_.height};
}

MixerRect MixerLayout::BottomBar() const { return {0, StripsTop(), input_.width, bar_}; }

MixerRect MixerLayout::Cell(int destinationPair, int sourcePair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + bar_ + column * (cell_.width + bar_), label_ + sourcePair * cell_.height, cell_.width,
          cell_.height};
}

MixerRect MixerLayout::OutputStrip(int destinationPair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + bar_ + column * (output_.width + bar_), StripsTop(), output_.width, output_.height};
}

MixerRect MixerLayout::ColumnBar(int destinationPair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + 1 + column * (output_.width + bar_), 0, bar_, StripsTop() + output_.height};
}

// One column splits in two halves; with more, "Virtual Inputs" starts at the
// first column of a virtual pair (or takes the last column) so that each
// label stays under the columns it names.
int MixerLayout::HardwareFooterWidth() const {
  const int columnsWidth = Width() - input_.width;
  // With 4 columns of strip width 100 and bar 4, a first virtual column 2 gives 2 * 104 = 208. No
  // virtual column, or column 0, gives 3 * 104 = 312, which leaves the last column to the virtual
  // label.
  if (columns_ <= 1) return columnsWidth / 2;
  const int split = firstVirtualColumn_ >= 1 ? std::min(firstVirtualColumn_, columns_ - 1) : columns_ - 1;
  return split * (output_.width + bar_);
}

MixerRect MixerLayout::HardwareFooter() const {
  return {input_.width + 2, FooterTop(), std::max(0, HardwareFooterWidth() - 2), label_};
}

MixerRect MixerLayout::VirtualFooter() const {
  const int hardware = HardwareFooterWidth();
  // With at most one column both labels get the same width; otherwise the virtual label takes what
  // the hardware label leaves.
  const int rest = columns_ <= 1 ? hardware : Width() - input_.width - hardware;
  return {input_.width + 2 + hardware, FooterTop(), std::max(0, rest - 2), label_};
}

int MixerLayout::Width() const { return input_.width + (output_.width + bar_) * columns_; }

int MixerLayout::Height() const { return footers_ ? FooterTop() + label_ : StripsTop(); }

// Example: label 20 and 3 source pairs of height 50 put the strips at 170.
int MixerLayout::StripsTop() const { return label_ + sourcePairs_ * input_.height; }

int MixerLayout::FooterTop() const { return columns_ > 0 ? StripsTop() + output_.height : StripsTop(); }
