// A meter's peak hold and fall, its clip latch, and which pixels show what.
#include <gtest/gtest.h>

#include <vector>

#include "mixer/MeterBallistics.h"

namespace {

// Far outside every real position, so Play can take it as a call to Reset rather than Show.
constexpr int kReset = -100000;  // a step that resets instead of showing a position

// One call to the meter at clock ms, and what Peak and Clipped must read right after it.
struct Step {
  std::uint64_t ms;
  int position;
  int peak;
  bool clipped;
};

// All steps of a case go through one meter in order, so each expectation builds on the steps
// before it; the last check holds at every step that the peak never sits below the position shown.
void Play(const std::vector<Step>& steps, const char* name) {
  MeterBallistics meter;
  for (const Step& s : steps) {
    if (s.position == kReset) {
      meter.Reset(s.ms);
    } else {
      meter.Show(s.position, s.ms);
    }
    EXPECT_EQ(meter.Peak(), s.peak) << name << " at " << s.ms;
    EXPECT_EQ(meter.Clipped(), s.clipped) << name << " at " << s.ms;
    EXPECT_GE(meter.Peak(), meter.Position()) << name << " at " << s.ms;
  }
}

// Positions are hundredths of a dB: a peak of 5000 holds until 2500 ms, then drops 40 in 20 ms
// (2000 a second), reaching 4000 at 3000 ms and the level of 1000 at 4500. In the backward-clock
// case the hold still runs from 5000 ms, so by 7000 the peak has fallen 1000 to 3000.
TEST(MeterBallistics, ThePeakHoldsThenFallsToTheLevelAndTheClipLatchesUntilReset) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"holds for 1.5 s, then falls 20 dB a second",
       {{1000, 5000, 5000, false},
        {1020, 1000, 5000, false},
        {2500, 1000, 5000, false},
        {2520, 1000, 4960, false},
        {3000, 1000, 4000, false},
        {4500, 1000, 1000, false}}},
      {"a fall never goes below the level",
       {{0, 3000, 3000, false}, {1600, 2700, 2800, false}, {1700, 2700, 2700, false}}},
      {"a higher level catches the peak again, and its hold starts anew",
       {{0, 3000, 3000, false}, {1000, 4000, 4000, false}, {2400, 0, 4000, false}, {2600, 0, 3800, false}}},
      {"full scale lights the clip, which stays after the level falls",
       {{0, 5999, 5999, false}, {20, 6000, 6000, true}, {40, 0, 6000, true}, {10000, 0, 0, true}}},
      {"positions beyond the range are clamped, above it clipping", {{0, 9000, 6000, true}, {20, -5, 6000, true}}},
      {"a reset clears the clip and brings the peak down to the level",
       {{0, 6000, 6000, true},
        {20, 2000, 6000, true},
        {40, kReset, 2000, false},
        {60, 1500, 2000, false},
        {1540, 1500, 2000, false},
        {1600, 1500, 1880, false}}},
      {"a clock that goes back counts as no time passed",
       {{5000, 4000, 4000, false}, {100, 1000, 4000, false}, {7000, 1000, 3000, false}}},
      {"a clock far ahead does not overflow the fall", {{0, 6000, 6000, true}, {~0ull, 10, 10, true}}},
  };
  for (const auto& c : cases) Play(c.steps, c.name);
}

// MeterSegments fills a fixed array of kMaxMeterSegments runs and returns how many it used; only
// those are copied out.
std::vector<MeterSegment> Segments(const MeterGeometry& geometry, const MeterPixelState& state, int from, int to) {
  MeterSegment out[kMaxMeterSegments];
  const std::size_t count = MeterSegments(geometry, state, from, to, out);
  return std::vector<MeterSegment>(out, out + count);
}

TEST(MeterBallistics, TheMeterSplitsIntoBarGapAndClipLight) {
  // 135 pixels long, 10 across: a 10-pixel clip light, a gap, 124 of bar.
  const MeterGeometry g(135, 10);
  // The clip light starts at 125 = 135 − 10, and the bar ends one gap pixel before it.
  EXPECT_EQ(g.barExtent, 124);
  EXPECT_EQ(g.clipStart, 125);
  EXPECT_EQ(g.peakWidth, 2);
  // Zones are cut from the bar's 124 pixels and truncated: 42/60 of it is 86.8, giving 86, and
  // 54/60 is 111.6, giving 111.
  EXPECT_EQ(g.yellowFrom, 86);  // -18 dB
  EXPECT_EQ(g.redFrom, 111);    // -6 dB

  // Short or thin meters keep a bar; a meter of no size has nothing.
  EXPECT_EQ(MeterGeometry(16, 10).clipStart, 14);
  EXPECT_EQ(MeterGeometry(16, 10).barExtent, 13);
  // At 7 pixels there is no room for the clip light, so the bar takes the whole length and the
  // clip starts at its end.
  EXPECT_EQ(MeterGeometry(7, 9).barExtent, 7);
  EXPECT_EQ(MeterGeometry(7, 9).clipStart, 7);
  EXPECT_EQ(MeterGeometry(0, 9).barExtent, 0);
  EXPECT_EQ(MeterGeometry(-3, 9).length, 0);
}

// Runs cover [from, to) clamped to the meter. The bar up to the position takes its zone colours,
// and the peakWidth pixels ending at the peak take kPeak, even over the bar. The rest up to the
// clip start is background, and the clip area shows on or off, so a peak of 100 paints 98 to 100.
TEST(MeterBallistics, EachPixelRunGetsTheZonePeakOrBackgroundItShows) {
  const MeterGeometry g(135, 10);
  using P = MeterPaint;
  const struct {
    const char* name;
    MeterPixelState state;
    int from, to;
    std::vector<MeterSegment> expected;
  } cases[] = {
      {"empty", {0, 0, false}, 0, 135, {{0, 125, P::kBackground}, {125, 135, P::kClipOff}}},
      {"all zones, the peak over the bar's top, clip lit",
       {124, 124, true},
       0,
       135,
       {{0, 86, P::kGreen},
        {86, 111, P::kYellow},
        {111, 122, P::kRed},
        {122, 124, P::kPeak},
        {124, 125, P::kBackground},
        {125, 135, P::kClipOn}}},
      {"a peak held above a low bar",
       {40, 100, false},
       30,
       110,
       {{30, 40, P::kGreen}, {40, 98, P::kBackground}, {98, 100, P::kPeak}, {100, 110, P::kBackground}}},
      {"a span inside one zone is one run", {60, 60, false}, 50, 57, {{50, 57, P::kGreen}}},
      {"a span is clamped to the meter", {0, 0, false}, -10, 5, {{0, 5, P::kBackground}}},
      {"an empty span paints nothing", {50, 50, false}, 60, 60, {}},
  };
  for (const auto& c : cases) {
    const std::vector<MeterSegment> got = Segments(g, c.state, c.from, c.to);
    EXPECT_TRUE(got == c.expected) << c.name;
  }
}

// The changed span joins the bar pixels that differ with the peak's pixels in both states: a peak
// falling from 80 to 79 repaints 77 to 80, the old 78–80 and the new 77–79. A change of the clip
// light alone leaves the span empty.
TEST(MeterBallistics, OnlyThePixelsThatChangedArePainted) {
  const MeterGeometry g(135, 10);
  const struct {
    const char* name;
    MeterPixelState drawn, next;
    int from, to;  // from == to: nothing
  } cases[] = {
      {"nothing changed", {50, 80, false}, {50, 80, false}, 0, 0},
      {"only the clip light", {50, 80, false}, {50, 80, true}, 0, 0},
      {"the bar grows", {50, 80, false}, {60, 80, false}, 50, 60},
      {"the bar shrinks", {60, 80, false}, {50, 80, false}, 50, 60},
      {"the peak falls a pixel", {20, 80, false}, {20, 79, false}, 77, 80},
      {"bar and peak rise together", {50, 50, false}, {70, 70, false}, 48, 70},
      {"a peak from nothing", {0, 0, false}, {0, 1, false}, 0, 1},
  };
  for (const auto& c : cases) {
    const MeterSpan span = ChangedSpan(g, c.drawn, c.next);
    if (c.from == c.to) {
      EXPECT_TRUE(span.Empty()) << c.name;
    } else {
      EXPECT_EQ(span.from, c.from) << c.name;
      EXPECT_EQ(span.to, c.to) << c.name;
    }
  }
}

}  // namespace
