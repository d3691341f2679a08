// One tick of a mixer window's level poll (both level batches through the
// transport, then the meter positions) beside its floor: the same two
// requests as direct dispatch calls of the simulated driver.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/BenchCheck.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "mixer/MixerItems.h"
#include "mixer/MixerRules.h"
#include "platform/DeviceIo.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDriver.h"

namespace {

// The demo's first device with a client that has listed it, its software-
// outputs mixer's items, and a raw handle bound to the device for the floor.
struct MixerBench {
  // The order matters: the simulated driver is installed as the current device I/O first, then the
  // client connects and lists devices, and only then can the demo's first device be found. The
  // mixer items are read and created only when that device exists, so a missing device leaves them
  // empty.
  MixerBench() {
    SetCurrentDeviceIo(&sim);
    LoadDemoScenario(sim, &demo);
    client.ConnectControl(kWavbusDriverName);
    bool changed = false;
    client.UpdateDeviceList(&changed);
    device = client.FindDevice(demo.first);
    if (device != nullptr) {
      // false selects the software-outputs mixer named in the struct's comment.
      ReadMixerPins(*device, false, items);
      CreateMixerItems(items);
    }
    wchar_t path[kWavbusDevicePathChars];
    FormatWavbusDevicePath(kWavbusDriverName, path);
    raw = sim.Open(path);
    std::uint32_t bytes = 0;
    // Binding the raw handle to the demo's first device lets the floor's level requests address it
    // without the client.
    sim.Dispatch(raw, IOCTL_WAVBUS_BIND_DEVICE, &demo.first, sizeof(demo.first), nullptr, 0, &bytes);
  }
  // Teardown reverses setup, and the current device I/O is cleared last because it still points at
  // this member.
  ~MixerBench() {
    sim.Close(raw);
    client.Disconnect();
    SetCurrentDeviceIo(nullptr);
  }

  SimDriver sim;
  SimDemoDevices demo;
  WavbusCplClient client;
  WavbusDevice* device = nullptr;
  MixerItems items;
  // Destination meters take the first kMixerDestinationRoom slots, and source meters follow at
  // that offset.
  std::array<MeterPosition, kMixerDestinationRoom + kMixerSourceRoom> meters{};
  HANDLE raw = nullptr;
};

void MixerPollTick(benchmark::State& state) {
  MixerBench bench;
  if (bench.device == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  MixerItems& items = bench.items;
  for (auto _ : state) {
    const LevelPollResult result = PollLevels(*bench.device, items);
    // Both batches must report kRead; any other outcome ends the run with an error.
    if (result.destinations != LevelRead::kRead || result.sources != LevelRead::kRead) {
      state.SkipWithError("a level read failed");
      break;
    }
    int changes = 0;
    for (std::uint32_t i = 0; i < items.destinationLevels.count; ++i) {
      changes += bench.meters[i].Change(LevelToMeter(items.destinationLevels.items[i].level)) ? 1 : 0;
    }
    for (std::uint32_t i = 0; i < items.sourceLevels.count; ++i) {
      changes +=
          bench.meters[kMixerDestinationRoom + i].Change(LevelToMeter(items.sourceLevels.items[i].level)) ? 1 : 0;
    }
    // Passing the change count to DoNotOptimize keeps the meter updates from being dropped as
    // unused.
    benchmark::DoNotOptimize(changes);
  }
}
BENCHMARK(MixerPollTick);

void MixerPollTickFloor(benchmark::State& state) {
  MixerBench bench;
  MixerItems& items = bench.items;
  // Each request sends and receives through the same buffer, so the pin ids go in and their levels
  // come back in place.
  const std::uint32_t outputs = items.destinationLevels.count * sizeof(WAVBUS_LEVEL_ITEM);
  const std::uint32_t inputs = items.sourceLevels.count * sizeof(WAVBUS_LEVEL_ITEM);
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    // The || stops at the first failure, so the input request is skipped when the output one
    // fails.
    if (Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_GET_OUTPUT_LEVELS, items.destinationLevels.Data(), outputs,
                                  items.destinationLevels.Data(), outputs, &bytes),
               "output levels") ||
        Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_GET_INPUT_LEVELS, items.sourceLevels.Data(), inputs,
                                  items.sourceLevels.Data(), inputs, &bytes),
               "input levels")) {
      break;
    }
  }
}
BENCHMARK(MixerPollTickFloor);

}  // namespace
