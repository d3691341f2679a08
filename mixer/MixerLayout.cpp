#include "mixer/MixerLayout.h"

#include <algorithm>

MixerLayout::MixerLayout(LayoutSize inputStrip, LayoutSize cell, LayoutSize outputStrip, int sourcePins,
                         int destinationPins, int firstVirtualPair)
    : input_(inputStrip),
      cell_(cell),
      output_(outputStrip),
      sourcePairs_(std::max(0, sourcePins / 2)),
      footers_(destinationPins > 0) {
  const int destinationPairs = std::max(0, destinationPins / 2);
  columns_ = destinationPairs <= 1 ? destinationPairs : destinationPairs - 1;
  // Without rows the header and the rows take no width.
  if (sourcePairs_ == 0) input_.width = 0;
  // A virtual pair without a column of its own starts at the next column.
  firstVirtualColumn_ = firstVirtualPair < 0 ? -1 : Column(firstVirtualPair == 1 ? 2 : firstVirtualPair);
}

int MixerLayout::Column(int destinationPair) {
  if (destinationPair < 0 || destinationPair == 1) return -1;
  return destinationPair == 0 ? 0 : destinationPair - 1;
}

MixerRect MixerLayout::Header() const { return {0, 0, input_.width, kMixerLabelHeight}; }

MixerRect MixerLayout::RowLeftBar(int sourcePair) const {
  return {0, kMixerLabelHeight + sourcePair * input_.height, kMixerBarWidth, input_.height};
}

MixerRect MixerLayout::RowTopBar(int sourcePair) const {
  return {0, kMixerLabelHeight + sourcePair * input_.height, input_.width, kMixerBarWidth};
}

MixerRect MixerLayout::InputStrip(int sourcePair) const {
  return {kMixerBarWidth, kMixerLabelHeight + kMixerBarWidth + sourcePair * input_.height, input_.width, input_.height};
}

MixerRect MixerLayout::BottomBar() const { return {0, StripsTop(), input_.width, kMixerBarWidth}; }

MixerRect MixerLayout::Cell(int destinationPair, int sourcePair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + kMixerBarWidth + column * (cell_.width + kMixerBarWidth),
          kMixerLabelHeight + sourcePair * cell_.height, cell_.width, cell_.height};
}

MixerRect MixerLayout::OutputStrip(int destinationPair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + kMixerBarWidth + column * (output_.width + kMixerBarWidth), StripsTop(), output_.width,
          output_.height};
}

MixerRect MixerLayout::ColumnBar(int destinationPair) const {
  const int column = std::max(0, Column(destinationPair));
  return {input_.width + 1 + column * (output_.width + kMixerBarWidth), 0, kMixerBarWidth,
          StripsTop() + output_.height};
}

// One column splits in two halves; with more, "Virtual Inputs" starts at the
// first column of a virtual pair (or takes the last column) so that each
// label stays under the columns it names.
int MixerLayout::HardwareFooterWidth() const {
  const int columnsWidth = Width() - input_.width;
  if (columns_ <= 1) return columnsWidth / 2;
  const int split = firstVirtualColumn_ >= 1 ? std::min(firstVirtualColumn_, columns_ - 1) : columns_ - 1;
  return split * (output_.width + kMixerBarWidth);
}

MixerRect MixerLayout::HardwareFooter() const {
  return {input_.width + 2, FooterTop(), std::max(0, HardwareFooterWidth() - 2), kMixerLabelHeight};
}

MixerRect MixerLayout::VirtualFooter() const {
  const int hardware = HardwareFooterWidth();
  const int rest = columns_ <= 1 ? hardware : Width() - input_.width - hardware;
  return {input_.width + 2 + hardware, FooterTop(), std::max(0, rest - 2), kMixerLabelHeight};
}

int MixerLayout::Width() const { return input_.width + (output_.width + kMixerBarWidth) * columns_; }

int MixerLayout::Height() const { return footers_ ? FooterTop() + kMixerLabelHeight : StripsTop(); }

int MixerLayout::StripsTop() const { return kMixerLabelHeight + sourcePairs_ * input_.height; }

int MixerLayout::FooterTop() const { return columns_ > 0 ? StripsTop() + output_.height : StripsTop(); }
