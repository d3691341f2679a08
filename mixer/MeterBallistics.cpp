/*
 * Works out, without a window, what a meter shows. A MeterBallistics keeps its peak for
 * kPeakHoldMs and then lets it fall. MeterGeometry splits the meter's length into the bar, a
 * one-pixel gap and the clip light. MeterSegments turns a pixel state into runs of one paint each,
 * and ChangedSpan finds the part of the bar that a new state repaints.
 */
#include "mixer/MeterBallistics.h"

#include <algorithm>
#include <iterator>

namespace {

// Longer than any fall takes, so the fall's arithmetic cannot overflow.
constexpr std::uint64_t kLongestFallMs = 60000;

}  // namespace

void MeterBallistics::Show(int position, std::uint64_t nowMs) {
  position_ = std::clamp(position, 0, kMeterRange);
  if (position_ >= kMeterRange) clipped_ = true;
  // A clock that went back counts as no time passed.
  const std::uint64_t held = nowMs > heldSince_ ? nowMs - heldSince_ : 0;
  int fallen = held_;
  // For example, 2000 ms after a catch the peak has fallen for 500 ms, at 2000 positions a second,
  // so it sits 1000 positions under held_, and never below 0.
  if (held > kPeakHoldMs) {
    const std::uint64_t falling = std::min(held - kPeakHoldMs, kLongestFallMs);
    fallen = std::max(0, held_ - static_cast<int>(falling * kPeakFallPerSecond / 1000));
  }
  // A tie also counts as a catch, so a steady level keeps the peak on the bar and restarts the
  // hold.
  if (position_ >= fallen) {
    held_ = position_;
    heldSince_ = nowMs;
    peak_ = position_;
  } else {
    peak_ = fallen;
  }
}

// The peak is caught again at the current position, with a fresh hold, so it does not start
// falling at once.
void MeterBallistics::Reset(std::uint64_t nowMs) {
  clipped_ = false;
  held_ = position_;
  heldSince_ = nowMs;
  peak_ = position_;
}

MeterGeometry::MeterGeometry(int pixels, int thickness) {
  // A zero or negative length keeps the default geometry, whose zero extents paint nothing.
  if (pixels <= 0) return;
  length = pixels;
  // The clip light is about as long as the meter is thick, at most an
  // eighth of it, and one pixel apart from the bar.
  const int clip = std::min(std::max(thickness, 2), length / 8);
  const int gap = clip > 0 ? 1 : 0;
  barExtent = std::max(0, length - clip - gap);
  clipStart = length - clip;
  peakWidth = std::min(std::max(thickness / 4, 2), std::max(barExtent, 1));
  yellowFrom = Pixels(kMeterYellowFrom);
  redFrom = Pixels(kMeterRedFrom);
}

MeterPixelState MeterPixelsOf(const MeterGeometry& geometry, const MeterBallistics& meter) {
  return MeterPixelState{geometry.Pixels(meter.Position()), geometry.Pixels(meter.Peak()), meter.Clipped()};
}

namespace {

// The order of the checks is the order of priority: the clip light first, then the gap, then the
// peak line over both the bar and the background, then the zone colours.
MeterPaint PaintAt(const MeterGeometry& geometry, const MeterPixelState& state, int x) {
  if (x >= geometry.clipStart) return state.clipped ? MeterPaint::kClipOn : MeterPaint::kClipOff;
  if (x >= geometry.barExtent) return MeterPaint::kBackground;
  // A peak of 0 draws no line.
  if (state.peak > 0 && x >= state.peak - geometry.peakWidth && x < state.peak) return MeterPaint::kPeak;
  if (x >= state.bar) return MeterPaint::kBackground;
  if (x >= geometry.redFrom) return MeterPaint::kRed;
  if (x >= geometry.yellowFrom) return MeterPaint::kYellow;
  return MeterPaint::kGreen;
}

}  // namespace

std::size_t MeterSegments(const MeterGeometry& geometry, const MeterPixelState& state, int from, int to,
                          MeterSegment (&out)[kMaxMeterSegments]) {
  from = std::max(from, 0);
  to = std::min(to, geometry.length);
  if (from >= to) return 0;
  // Every pixel where the paint may change, in order.
  int cuts[] = {geometry.yellowFrom, geometry.redFrom,   state.bar,         state.peak - geometry.peakWidth,
                state.peak,          geometry.barExtent, geometry.clipStart};
  std::sort(std::begin(cuts), std::end(cuts));
  std::size_t count = 0;
  int start = from;
  for (const int cut : cuts) {
    // Between two cuts the paint cannot change, so each run takes the paint of its first pixel.
    // Cuts outside (start, to) are skipped, and a run with the same paint as the one before it
    // lengthens that run.
    if (cut <= start || cut >= to) continue;
    const MeterPaint paint = PaintAt(geometry, state, start);
    if (count > 0 && out[count - 1].paint == paint) {
      out[count - 1].end = cut;
    } else {
      out[count++] = MeterSegment{start, cut, paint};
    }
    start = cut;
  }
  const MeterPaint paint = PaintAt(geometry, state, start);
  if (count > 0 && out[count - 1].paint == paint) {
    out[count - 1].end = to;
  } else {
    out[count++] = MeterSegment{start, to, paint};
  }
  return count;
}

MeterSpan ChangedSpan(const MeterGeometry& geometry, const MeterPixelState& drawn, const MeterPixelState& next) {
  // The span starts inverted, so the first add sets both of its ends. If nothing is added it stays
  // empty, and a zeroed span is returned instead.
  MeterSpan span{geometry.length, 0};
  const auto add = [&span](int from, int to) {
    if (from >= to) return;
    span.from = std::min(span.from, from);
    span.to = std::max(span.to, to);
  };
  add(std::min(drawn.bar, next.bar), std::max(drawn.bar, next.bar));
  // When the peak moves, both the old and the new peak line are repainted.
  if (drawn.peak != next.peak) {
    for (const int peak : {drawn.peak, next.peak}) {
      if (peak > 0) add(std::max(0, peak - geometry.peakWidth), peak);
    }
  }
  if (span.Empty()) return MeterSpan{};
  return span;
}
