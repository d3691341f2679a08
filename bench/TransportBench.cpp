// Requests through the transport, each beside its floor: the same work done
// by a direct call of the simulated driver's dispatch, without the seam.
#include <benchmark/benchmark.h>

#include "bench/BenchCheck.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusIoctl.h"
#include "platform/DeviceIo.h"
#include "sim/SimDriver.h"

namespace {

// A connected client on a simulated driver; the driver's own handle for the
// floor is opened the same way the client's was.
struct Bench {
  Bench() {
    SetCurrentDeviceIo(&sim);
    sim.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = 0; });
    client.ConnectControl(kWavbusDriverName);
    wchar_t path[kWavbusDevicePathChars];
    FormatWavbusDevicePath(kWavbusDriverName, path);
    raw = sim.Open(path);
  }
  ~Bench() {
    sim.Close(raw);
    client.Disconnect();
    SetCurrentDeviceIo(nullptr);
  }
  SimDriver sim;
  WavbusCplClient client;
  HANDLE raw = nullptr;
};

void IoctlRoundTrip(benchmark::State& state) {
  Bench bench;
  WAVBUS_DRIVER_INFO info{};
  for (auto _ : state) {
    if (Failed(state, bench.client.GetDriverInfo(&info), "GetDriverInfo")) break;
  }
}
BENCHMARK(IoctlRoundTrip);

void IoctlRoundTripFloor(benchmark::State& state) {
  Bench bench;
  WAVBUS_DRIVER_INFO info{};
  std::uint32_t bytes = 0;
  for (auto _ : state) {
    if (Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes),
               "dispatch")) {
      break;
    }
  }
}
BENCHMARK(IoctlRoundTripFloor);

void TransactRoundTrip(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    if (Failed(state, bench.client.SetSampleRate(48000, 30000), "SetSampleRate")) break;
  }
}
BENCHMARK(TransactRoundTrip);

// The floor of an exchange: post the request and read the reply, directly.
void TransactRoundTripFloor(benchmark::State& state) {
  Bench bench;
  WAVBUS_MESSAGE request;
  WAVBUS_MESSAGE reply;
  std::uint32_t rate = 48000;
  std::uint32_t bytes = 0;
  std::uint32_t sequence = 0;
  for (auto _ : state) {
    request.Init(kWavbusMessageTypeRequest, kWavbusRequestSetSampleRate);
    request.SetPayload(&rate, sizeof(rate));
    request.sequence = ++sequence;
    if (Failed(state,
               bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_POST_REQUEST_MESSAGE, &request, request.WireSize(), nullptr,
                                  0, &bytes),
               "post") ||
        Failed(
            state,
            bench.sim.Dispatch(bench.raw, IOCTL_WAVBUS_READ_REPLY_MESSAGE, nullptr, 0, &reply, sizeof(reply), &bytes),
            "read reply") ||
        Failed(state, reply.result, "reply")) {
      break;
    }
  }
}
BENCHMARK(TransactRoundTripFloor);

}  // namespace
