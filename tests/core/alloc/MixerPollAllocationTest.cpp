// The mixer window's 20 ms tick allocates nothing: both level batches, the
// meter positions and the meters' peaks, clip lights and painted spans, over
// a burst of ticks.
#include <gtest/gtest.h>

#include <array>

#include "alloc/AllocationCounter.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/MeterBallistics.h"
#include "mixer/MixerItems.h"
#include "mixer/MixerRules.h"
#include "sim/SimDemoScenario.h"
#include "support/SimFixture.h"

namespace {

class MixerPollAllocation : public SimFixture {};

TEST_F(MixerPollAllocation, ABurstOfLevelPollsAllocatesNothing) {
  SimDemoDevices demo;
  ASSERT_EQ(LoadDemoScenario(sim_, &demo), WAVBUS_STATUS_SUCCESS);
  WavbusCplClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  bool changed = false;
  ASSERT_EQ(client.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  WavbusDevice* device = client.FindDevice(demo.first);
  ASSERT_NE(device, nullptr);
  MixerItems items;
  // Pins and items are set up before any counter exists, so their allocations are not counted;
  // empty level lists would leave the loops below measuring nothing.
  ReadMixerPins(*device, true, items);
  CreateMixerItems(items);
  ASSERT_FALSE(items.destinationLevels.Empty());
  ASSERT_FALSE(items.sourceLevels.Empty());
  // Source meters start at index kMixerDestinationRoom, so destination index i and source index i
  // never share a slot.
  std::array<MeterPosition, kMixerDestinationRoom + kMixerSourceRoom> meters{};
  std::array<MeterBallistics, kMixerDestinationRoom + kMixerSourceRoom> ballistics{};
  std::array<MeterPixelState, kMixerDestinationRoom + kMixerSourceRoom> drawn{};
  const MeterGeometry geometry(135, 10);
  // One poll before counting, so the counted ticks start from levels already read once.
  PollLevels(*device, items);
  int painted = 0;
  // What a meter control does with a new level, short of the drawing.
  const auto showOnMeter = [&](std::size_t meter, int level, std::uint64_t ms) {
    ballistics[meter].Show(LevelToMeter(level), ms);
    const MeterPixelState next = MeterPixelsOf(geometry, ballistics[meter]);
    // ChangedSpan compares against the last drawn state, and storing next into drawn afterwards
    // makes the following tick compare against this one.
    const MeterSpan span = ChangedSpan(geometry, drawn[meter], next);
    // Segments go into a fixed stack array of kMaxMeterSegments, and only their count is kept.
    MeterSegment segments[kMaxMeterSegments];
    painted += static_cast<int>(MeterSegments(geometry, next, span.from, span.to, segments));
    drawn[meter] = next;
  };

  int read = 0;
  int changes = 0;
  std::uint64_t allocations = 0;
  {
    AllocationCounter counter;
    for (int tick = 0; tick < 200; ++tick) {
      const LevelPollResult result = PollLevels(*device, items);
      read += result.destinations == LevelRead::kRead && result.sources == LevelRead::kRead ? 1 : 0;
      for (std::uint32_t i = 0; i < items.destinationLevels.count; ++i) {
        changes += meters[i].Change(LevelToMeter(items.destinationLevels.items[i].level)) ? 1 : 0;
        // Time advances 20 ms per tick, so tick 3 shows at 60 ms.
        showOnMeter(i, items.destinationLevels.items[i].level, 20u * static_cast<std::uint64_t>(tick));
      }
      for (std::uint32_t i = 0; i < items.sourceLevels.count; ++i) {
        changes += meters[kMixerDestinationRoom + i].Change(LevelToMeter(items.sourceLevels.items[i].level)) ? 1 : 0;
        showOnMeter(kMixerDestinationRoom + i, items.sourceLevels.items[i].level,
                    20u * static_cast<std::uint64_t>(tick));
      }
    }
    // Read while the counter is still alive: its destructor turns counting off.
    allocations = counter.Count();
  }
  EXPECT_EQ(read, 200);
  // Nonzero changes and painted segments show the meters really moved, so the zero allocation
  // count covers real work.
  EXPECT_GT(changes, 0);
  EXPECT_GT(painted, 0);
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
