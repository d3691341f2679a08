// The largest mixer the driver allows beside the demo's, for
// bench/meter-cost.sh: a simulated driver in this process, the demo's first
// device, its software-outputs mixer window opened as the device page opens
// it (median of several opens, per connection cell); then the same device
// given 26 destination pins and 18 source pins, every destination pair fed,
// and its window opened the same way. Prints both, then keeps the large
// window open and polling for the seconds given (default 30) so that the
// script can measure what it costs, and prints the meter updates per second
// it reached.
//   zemi_large_mixer.exe [seconds]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/TheClient.h"
#include "mixer/FormMixer.h"
#include "mixer/MeterControl.h"
#include "platform/DeviceIo.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDriver.h"

namespace {

constexpr std::uint32_t kDestinations = 26;
constexpr std::uint32_t kSources = 18;
constexpr int kOpens = 7;

void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

double Now() {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER counter{};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Opened {
  double ms = 0;  // median time to a shown, filled window
  std::size_t cells = 0;
};

// Opens and closes the device's software-outputs mixer window kOpens times.
Opened TimeOpen(WAVBUS_DEVICE_ID device, HWND owner) {
  std::vector<double> times;
  Opened opened;
  for (int i = 0; i < kOpens; ++i) {
    FormMixer mixer(device, false);
    mixer.SetOwner(owner);
    const double start = Now();
    mixer.OpenMixer();
    Pump();
    times.push_back(Now() - start);
    opened.cells = mixer.CellCount();
    mixer.DestroyMixer();
    Pump();
  }
  std::sort(times.begin(), times.end());
  opened.ms = times[times.size() / 2];
  return opened;
}

long long MeterUpdates(HWND window) {
  long long updates = 0;
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM out) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        if (std::wcscmp(name, kMeterControlClass) == 0) {
          *reinterpret_cast<long long*>(out) += static_cast<long long>(::SendMessageW(child, kMeterGetUpdates, 0, 0));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&updates));
  return updates;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 30;
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&init);

  SimDriver sim;
  SetCurrentDeviceIo(&sim);
  SimDemoDevices demo;
  bool changed = false;
  if (LoadDemoScenario(sim, &demo) != WAVBUS_STATUS_SUCCESS ||
      TheClient().ConnectControl(kWavbusDriverName) != WAVBUS_STATUS_SUCCESS ||
      TheClient().UpdateDeviceList(&changed) != WAVBUS_STATUS_SUCCESS) {
    std::fputs("the simulated driver did not start\n", stderr);
    return 1;
  }
  const HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);

  const Opened small = TimeOpen(demo.first, owner);

  std::uint32_t destinations[kDestinations];
  for (std::uint32_t i = 0; i < kDestinations; ++i) {
    destinations[i] = SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, i + 1);
  }
  std::uint32_t sources[kSources];
  for (std::uint32_t i = 0; i < kSources; ++i) {
    sources[i] = SimPinId(kWavbusPinKindSoftwareOutputs, kWavbusConnectorAnalog, i + 1);
  }
  if (!sim.ChangeMixerPins(demo.first, kWavbusPinKindHardwareOutputs, destinations, kDestinations) ||
      !sim.ChangeMixerPins(demo.first, kWavbusPinKindSoftwareOutputs, sources, kSources)) {
    std::fputs("the large device could not be made\n", stderr);
    return 1;
  }
  // Every destination hears one source, so every meter moves.
  for (std::uint32_t i = 0; i < kDestinations; ++i) {
    sim.OtherClientSetWeight(demo.first,
                             WAVBUS_WEIGHT_ITEM{destinations[i], sources[i % kSources], 0, kWavbusWeightFlagActive});
  }
  const Opened large = TimeOpen(demo.first, owner);
  const double smallPerCell = small.ms / static_cast<double>(std::max<std::size_t>(small.cells, 1));
  const double largePerCell = large.ms / static_cast<double>(std::max<std::size_t>(large.cells, 1));
  std::printf(
      "open, median of %d: demo %.1f ms (%zu cells, %.2f ms a cell), largest %.1f ms (%zu cells, %.2f ms a "
      "cell), ratio a cell %.2f\n",
      kOpens, small.ms, small.cells, smallPerCell, large.ms, large.cells, largePerCell, largePerCell / smallPerCell);
  std::fflush(stdout);

  FormMixer mixer(demo.first, false);
  mixer.SetOwner(owner);
  mixer.OpenMixer();
  const long long before = MeterUpdates(mixer.Handle());
  const double start = Now();
  const double end = start + seconds * 1000.0;
  MSG message{};
  while (Now() < end) {
    if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_FAILED) break;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (!mixer.TranslateDialogMessage(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
  }
  const double elapsed = (Now() - start) / 1000.0;
  std::printf("largest mixer: meter updates per second: %.0f (%zu strips)\n",
              static_cast<double>(MeterUpdates(mixer.Handle()) - before) / elapsed,
              mixer.InputStripCount() + mixer.OutputStripCount());
  std::fflush(stdout);
  mixer.DestroyMixer();
  ::DestroyWindow(owner);
  TheClient().Disconnect();
  TheClient().UpdateDeviceList(&changed);
  SetCurrentDeviceIo(nullptr);
  return 0;
}
