#pragma once
// What a level meter shows besides the level, without a window: the peak
// that holds for a moment and then falls, the clip light that stays lit
// until it is reset, and which pixels of the bar show what. Positions are
// the meter's (0 is -60 dB, kMeterRange is full scale); the clock is in
// milliseconds and given by the caller, so tests set it. Nothing allocates.
#include <cstddef>
#include <cstdint>

#include "mixer/MixerRules.h"

// The peak holds this long, then falls this fast (20 dB a second) until it
// meets the level.
inline constexpr std::uint64_t kPeakHoldMs = 1500;
inline constexpr int kPeakFallPerSecond = 2000;

// Where the zones start: yellow from -18 dB, red from -6 dB.
inline constexpr int kMeterYellowFrom = kMeterRange - 1800;
inline constexpr int kMeterRedFrom = kMeterRange - 600;

class MeterBallistics {
 public:
  // A new position at nowMs. Full scale (a level of 0 dB or more) lights
  // the clip light.
  void Show(int position, std::uint64_t nowMs);
  // The clip light off, and the peak back down to the level.
  void Reset(std::uint64_t nowMs);

  int Position() const { return position_; }
  int Peak() const { return peak_; }
  bool Clipped() const { return clipped_; }

 private:
  int position_ = 0;
  int peak_ = 0;
  int held_ = 0;  // the peak as it was caught, before any fall
  std::uint64_t heldSince_ = 0;
  bool clipped_ = false;
};

// What each pixel along a meter shows, counted from its empty end.
enum class MeterPaint : std::uint8_t { kBackground, kGreen, kYellow, kRed, kPeak, kClipOff, kClipOn };

// The pixels along a meter of the given length and thickness across:
// the bar [0, barExtent), a gap, and the clip light [clipStart, length).
struct MeterGeometry {
  MeterGeometry() = default;
  MeterGeometry(int pixels, int thickness);

  int length = 0;
  int barExtent = 0;
  int clipStart = 0;
  int peakWidth = 1;
  int yellowFrom = 0;  // the first pixel of the yellow zone
  int redFrom = 0;

  int Pixels(int position) const { return MeterPixels(position, barExtent); }
};

// One run of pixels [start, end) in one paint.
struct MeterSegment {
  int start;
  int end;
  MeterPaint paint;

  bool operator==(const MeterSegment&) const = default;
};

// Room for the most a bar's range can split into: background, three zones
// and the peak line, the gap and the clip light.
inline constexpr std::size_t kMaxMeterSegments = 8;

// What the bar shows: its filled length and the peak's end, in pixels.
struct MeterPixelState {
  int bar = 0;
  int peak = 0;
  bool clipped = false;

  bool operator==(const MeterPixelState&) const = default;
};

MeterPixelState MeterPixelsOf(const MeterGeometry& geometry, const MeterBallistics& meter);

// The runs that paint the pixels [from, to) of the bar (clamped to the
// meter) in state; returns how many were written.
std::size_t MeterSegments(const MeterGeometry& geometry, const MeterPixelState& state, int from, int to,
                          MeterSegment (&out)[kMaxMeterSegments]);

// The pixels that differ between what is drawn and what is to be drawn, as
// one span [from, to) of the bar (empty when only the clip light changed,
// or nothing did). The clip light is painted on its own.
struct MeterSpan {
  int from = 0;
  int to = 0;
  bool Empty() const { return from >= to; }
};
MeterSpan ChangedSpan(const MeterGeometry& geometry, const MeterPixelState& drawn, const MeterPixelState& next);
