// The notification drain, the device-list update and the mixer's level poll
// (with nothing routed and with every crosspoint routed), each beside its
// floor: the same driver work by direct dispatch calls.
#include <benchmark/benchmark.h>

#include <array>
#include <limits>

#include "bench/BenchCheck.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusNotification.h"
#include "platform/DeviceIo.h"
#include "sim/SimDevice.h"
#include "sim/SimDriver.h"
#include "sim/SimMessageQueue.h"

namespace {

constexpr std::uint32_t kLevelItems = 26;  // the mixer window's room for destinations

// Eight devices, the first with 26 destinations; a connected client that
// has listed them, and a raw handle of the driver's own for the floors.
struct Bench {
  Bench() {
    SetCurrentDeviceIo(&sim);
    for (int i = 0; i < 8; ++i) {
      SimDeviceDescription description;
      char16_t serial[] = u"ZMB0000";
      serial[6] = static_cast<char16_t>(u'0' + i);
      description.serial = serial;
      ids[static_cast<std::size_t>(i)] = sim.PlugDevice(description);
    }
    for (std::uint32_t i = 0; i < kLevelItems; ++i) pins[i] = SimPinId(kWavbusPinKindHardwareOutputs, 0, i);
    sim.ChangeMixerPins(ids[0], kWavbusPinKindHardwareOutputs, pins.data(), kLevelItems);
    client.ConnectControl(kWavbusDriverName);
    bool changed = false;
    client.UpdateDeviceList(&changed);
    wchar_t path[kWavbusDevicePathChars];
    FormatWavbusDevicePath(kWavbusDriverName, path);
    raw = sim.Open(path);
    std::uint32_t bytes = 0;
    sim.Dispatch(raw, IOCTL_WAVBUS_BIND_DEVICE, &ids[0], sizeof(ids[0]), nullptr, 0, &bytes);
    for (std::uint32_t i = 0; i < kLevelItems; ++i) levels[i] = {pins[i], 0, 0};
    control = sim.Inspect([](const SimDriverState& state) {
      for (const SimHandle& handle : state.handles) {
        if (handle.open && handle.clientMode == kWavbusClientModeControl) return reinterpret_cast<HANDLE>(handle.value);
      }
      return HANDLE{};
    });
    Drain();
  }
  ~Bench() {
    sim.Close(raw);
    client.Disconnect();
    SetCurrentDeviceIo(nullptr);
  }
  void Queue(int count) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceChanged);
    message.SetPayload(&ids[1], sizeof(ids[1]));
    for (int i = 0; i < count; ++i) sim.QueueNotification(control, message, i + 1 == count);
  }
  // The whole queue, as the floor reads it (the frame reads it in bounded drains).
  int Drain() {
    return DrainNotifications(
        client, [](const NotificationAction& action) { benchmark::DoNotOptimize(action); },
        std::numeric_limits<int>::max());
  }

  SimDriver sim;
  WavbusCplClient client;
  std::array<WAVBUS_DEVICE_ID, 8> ids{};
  std::array<std::uint32_t, kLevelItems> pins{};
  std::array<WAVBUS_LEVEL_ITEM, kLevelItems> levels{};
  HANDLE raw = nullptr;
  HANDLE control = nullptr;
};

// The heaviest mix a poll can meet: the first device with 32 hardware inputs
// and 32 playback pins, every one routed to each of the 26 destinations.
void RouteEverything(Bench& bench) {
  std::array<std::uint32_t, kSimMaxPins> sources{};
  for (std::uint32_t kind : {kWavbusPinKindHardwareInputs, kWavbusPinKindSoftwareOutputs}) {
    for (std::uint32_t i = 0; i < kSimMaxPins; ++i) sources[i] = SimPinId(kind, 0, i);
    bench.sim.ChangeMixerPins(bench.ids[0], kind, sources.data(), kSimMaxPins);
  }
  std::array<WAVBUS_WEIGHT_ITEM, kSimMaxSources> row{};
  const auto size = static_cast<std::uint32_t>(sizeof(row));
  std::uint32_t bytes = 0;
  for (std::uint32_t pin : bench.pins) {
    for (std::uint32_t s = 0; s < kSimMaxSources; ++s) {
      std::uint32_t kind = s < kSimMaxPins ? kWavbusPinKindHardwareInputs : kWavbusPinKindSoftwareOutputs;
      row[s] = {pin, SimPinId(kind, 0, s % kSimMaxPins), -600, kWavbusWeightFlagActive};
    }
    bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_SET_MIXER_WEIGHTS, row.data(), size, row.data(), size, &bytes);
  }
  bench.Drain();
}

// The queuing is not timed; each drain must read exactly what was queued
// (at most a full queue: the driver drops what does not fit).
void NotificationDrain(benchmark::State& state) {
  Bench bench;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bench.Queue(count);
    state.ResumeTiming();
    if (bench.Drain() != count) {
      state.SkipWithError("the drain did not read what was queued");
      break;
    }
  }
}
BENCHMARK(NotificationDrain)->Arg(1)->Arg(SimMessageQueue::kCapacity);

void NotificationDrainFloor(benchmark::State& state) {
  Bench bench;
  const int count = static_cast<int>(state.range(0));
  WAVBUS_MESSAGE message;
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Queue(count);
    state.ResumeTiming();
    int read = 0;
    while (bench.sim.Dispatch(bench.control, IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, nullptr, 0, &message, sizeof(message),
                              &bytes) == WAVBUS_STATUS_SUCCESS) {
      benchmark::DoNotOptimize(DecideNotification(message));
      ++read;
    }
    if (read != count) {
      state.SkipWithError("the floor did not read what was queued");
      break;
    }
  }
}
BENCHMARK(NotificationDrainFloor)->Arg(1)->Arg(SimMessageQueue::kCapacity);

void UpdateDeviceListOfEight(benchmark::State& state) {
  Bench bench;
  bool changed = false;
  for (auto _ : state) {
    if (Failed(state, bench.client.UpdateDeviceList(&changed), "UpdateDeviceList")) break;
  }
}
BENCHMARK(UpdateDeviceListOfEight);

void UpdateDeviceListOfEightFloor(benchmark::State& state) {
  Bench bench;
  WAVBUS_DEVICE_LIST list;
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    if (Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_ENUMERATE_DEVICES, nullptr, 0, &list, sizeof(list), &bytes),
               "enumerate")) {
      break;
    }
  }
}
BENCHMARK(UpdateDeviceListOfEightFloor);

// Argument 1 routes every crosspoint first; 0 leaves the destinations empty.
void LevelRead26(benchmark::State& state) {
  Bench bench;
  if (state.range(0) != 0) RouteEverything(bench);
  WavbusDevice* device = bench.client.FindDevice(bench.ids[0]);
  if (device == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) {
    if (Failed(state, device->GetOutputLevels(bench.levels.data(), kLevelItems), "GetOutputLevels")) break;
  }
}
BENCHMARK(LevelRead26)->ArgName("routed")->Arg(0)->Arg(1);

void LevelRead26Floor(benchmark::State& state) {
  Bench bench;
  if (state.range(0) != 0) RouteEverything(bench);
  const std::uint32_t size = kLevelItems * sizeof(WAVBUS_LEVEL_ITEM);
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    if (Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_GET_OUTPUT_LEVELS, bench.levels.data(), size,
                                  bench.levels.data(), size, &bytes),
               "dispatch")) {
      break;
    }
  }
}
BENCHMARK(LevelRead26Floor)->ArgName("routed")->Arg(0)->Arg(1);

}  // namespace
