// Request paths allocate nothing: requests and replies are fixed records owned
// by the caller, and the simulated driver keeps fixed storage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusNotification.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDevice.h"
#include "alloc/AllocationCounter.h"
#include "support/SimFixture.h"

// Defines the globals AllocationCounter reads; counting starts off.
std::atomic<bool> gCountAllocations{false};
std::atomic<std::uint64_t> gAllocations{0};

// Counts each call while counting is on; a zero size asks malloc for one byte, since malloc(0) may
// return null and operator new must not.
void* operator new(std::size_t size) {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The array form forwards to the counting scalar form, so each new[] counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every delete form frees with std::free to match the malloc above; frees are never counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class RequestAllocation : public SimFixture {};

// Storing into a volatile global keeps the compiler from removing the new in the test below.
int* volatile gSink = nullptr;

}  // namespace

// One new while the counter lives must count exactly 1, read before the delete, which shows the
// replacement operators are in use.
TEST(AllocationCounter, SeesAnAllocation) {
  AllocationCounter counter;
  gSink = new int(1);
  std::uint64_t seen = counter.Count();
  delete gSink;
  EXPECT_EQ(seen, 1u);
}

TEST_F(RequestAllocation, ABurstOfRequestsAllocatesNothing) {
  // Every request is answered with result 0.
  sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = 0; });
  WavbusCplClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  // Warm up: the first requests may size the driver's storage.
  WAVBUS_DRIVER_INFO info{};
  ASSERT_EQ(client.GetDriverInfo(&info), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(client.SetSampleRate(48000, 2000), WAVBUS_STATUS_SUCCESS);

  // Statuses are ORed together, so failures stays 0 only if every call returned 0.
  WavbusStatus failures = 0;
  std::uint64_t allocations = 0;
  {
    AllocationCounter counter;
    for (int i = 0; i < 200; ++i) {
      failures |= client.GetDriverInfo(&info);
      failures |= client.SetSampleRate(44100, 2000);
      WAVBUS_MESSAGE notification;
      // With nothing queued, each read must report no more items; any other result sets a failure
      // bit.
      if (client.ReadNotification(&notification) != WAVBUS_STATUS_NO_MORE_ITEMS) failures |= 1;
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_EQ(allocations, 0u);
}

TEST_F(RequestAllocation, PendedRequestsAllocateNothingEither) {
  // The same completion applies to every request code, so each GetDriverInfo in the loop gets it.
  sim_.SetCompletion(kSimAnyCode, SimCompletion{true, 0});
  WavbusCplClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  WAVBUS_DRIVER_INFO info{};
  ASSERT_EQ(client.GetDriverInfo(&info), WAVBUS_STATUS_SUCCESS);

  WavbusStatus failures = 0;
  std::uint64_t allocations = 0;
  {
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i) failures |= client.GetDriverInfo(&info);
    allocations = counter.Count();
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_EQ(allocations, 0u);
}

TEST_F(RequestAllocation, TheLevelPollTheDrainAndAnUnchangedDeviceListAllocateNothing) {
  SimDemoDevices demo;
  ASSERT_EQ(LoadDemoScenario(sim_, &demo), WAVBUS_STATUS_SUCCESS);
  std::uint32_t pins[26];
  // Pin ids for 26 hardware outputs, indices 0 to 25; the next line makes them the first demo
  // device's output pins.
  for (std::uint32_t i = 0; i < 26; ++i) pins[i] = SimPinId(kWavbusPinKindHardwareOutputs, 0, i);
  ASSERT_TRUE(sim_.ChangeMixerPins(demo.first, kWavbusPinKindHardwareOutputs, pins, 26));
  WavbusCplClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  bool changed = false;
  ASSERT_EQ(client.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  WavbusDevice* device = client.FindDevice(demo.first);
  ASSERT_NE(device, nullptr);
  // Two sources routed to every destination, so that each level is a mix.
  WAVBUS_WEIGHT_ITEM weights[52];
  const std::uint32_t analogIn = SimPinId(kWavbusPinKindHardwareInputs, kWavbusConnectorAnalog, 0);
  const std::uint32_t playback = SimPinId(kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 0);
  for (std::uint32_t i = 0; i < 26; ++i) {
    // For pin i, weights[2i] adds the analog input at -600 and weights[2i+1] the playback at 0;
    // for i = 3 these are weights[6] and weights[7].
    weights[2 * i] = {pins[i], analogIn, -600, kWavbusWeightFlagActive};
    weights[2 * i + 1] = {pins[i], playback, 0, kWavbusWeightFlagActive};
  }
  ASSERT_EQ(device->SetMixerWeights(weights, 52), WAVBUS_STATUS_SUCCESS);
  WAVBUS_LEVEL_ITEM levels[26];
  for (std::uint32_t i = 0; i < 26; ++i) levels[i] = {pins[i], 0, 0};
  ASSERT_EQ(device->GetOutputLevels(levels, 26), WAVBUS_STATUS_SUCCESS);
  ASSERT_GT(levels[25].level, kSimMinGain);  // a new pin, not one of the demo's muted pair
  // Notifications raised by the setup are drained here, so the counted loop starts with an empty
  // queue.
  DrainNotifications(client, [](const NotificationAction&) {});

  WavbusStatus failures = 0;
  int drained = 0;
  std::uint64_t allocations = 0;
  {
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
      failures |= device->GetOutputLevels(levels, 26);
      failures |= client.UpdateDeviceList(&changed);
      // A changed device list counts as a failure, since the test covers only the unchanged case.
      if (changed) failures |= 1;
      sim_.RaiseCounter(0, 1);
      // Raising a counter and switching the host rate between 44100 (even i) and 48000 (odd i) on
      // each iteration gives the drain something to read.
      sim_.AsioHostSetSampleRate(i % 2 == 0 ? 44100 : 48000);
      drained += DrainNotifications(client, [](const NotificationAction&) {});
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(failures, 0u);
  // A positive total shows notifications really went through the counted drain.
  EXPECT_GT(drained, 0);
  EXPECT_EQ(allocations, 0u);
}
