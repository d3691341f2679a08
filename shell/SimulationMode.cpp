#include "shell/SimulationMode.h"

#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "driver/TheClient.h"
#include "platform/DeviceIo.h"
#include "shell/AppIdentity.h"
#include "shell/MainFrame.h"
#include "sim/SimDemoScenario.h"

namespace {

constexpr wchar_t kInterfaceName[] = L"\\\\?\\ROOT#ZEMI#0000#{92d905aa-53e4-45e2-a45f-8a7929cc1c90}";

// The broadcast the system sends when the driver's interface appears. The
// message carries only its address, so it lives in static storage. It is
// sent, as the system sends it: a device arrival with a record cannot be
// posted.
struct ArrivalBroadcast {
  DEV_BROADCAST_DEVICEINTERFACE_W record;
  wchar_t nameRoom[sizeof(kInterfaceName) / sizeof(wchar_t)];
};

const DEV_BROADCAST_DEVICEINTERFACE_W* ArrivalRecord() {
  static const ArrivalBroadcast broadcast = [] {
    ArrivalBroadcast made{};
    made.record.dbcc_size =
        static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + sizeof(kInterfaceName));
    made.record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    made.record.dbcc_classguid = kDriverInterfaceClass;
    std::memcpy(reinterpret_cast<std::byte*>(&made) + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name),
                kInterfaceName, sizeof(kInterfaceName));
    return made;
  }();
  return &broadcast.record;
}

}  // namespace

// The demo's interfaces are there before the panel connects, as ones
// plugged in before log-on are: the frame's first connection reads them
// and the tree is whole in its first paint.
SimulationMode::SimulationMode() {
  active_ = true;
  LoadDemoScenario(driver_);
  SetCurrentDeviceIo(&driver_);
}

// A failed enumeration on the closed client leaves its device list empty,
// which closes each device's own connection.
SimulationMode::~SimulationMode() {
  bool changed = false;
  if (!TheClient().IsOpen()) TheClient().UpdateDeviceList(&changed);
  SetCurrentDeviceIo(nullptr);
  active_ = false;
}

void SimulationMode::Attach(MainFrame& frame) {
  frame_ = frame.Handle();
  frame.SetMessageHook(this);
  if (const HMENU system = ::GetSystemMenu(frame_, FALSE); system != nullptr) {
    const HMENU simulator = ::CreatePopupMenu();
    if (simulator != nullptr) {
      ::AppendMenuW(simulator, MF_STRING, kPlugCommand, L"Plug in a device");
      ::AppendMenuW(simulator, MF_STRING, kUnplugCommand, L"Unplug a device");
      ::AppendMenuW(simulator, MF_STRING, kRaiseCounterCommand, L"Raise an error counter");
      ::AppendMenuW(simulator, MF_STRING, kChangeRateCommand, L"Change the rate as an ASIO host would");
      ::AppendMenuW(simulator, MF_STRING, kRestartCommand, L"Restart the driver");
      ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      // The window menu owns the submenu from here on.
      if (::AppendMenuW(system, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(simulator), L"Simulator") == FALSE) {
        ::DestroyMenu(simulator);
      }
    }
  }
}

bool SimulationMode::OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (frame != frame_) return false;
  switch (message) {
    // The window menu's submenus report as system commands on Windows; a
    // plain command is taken too.
    case WM_SYSCOMMAND:
    case WM_COMMAND: {
      const auto command = static_cast<UINT>(message == WM_SYSCOMMAND ? (wParam & 0xFFF0u) : LOWORD(wParam));
      if (command != kPlugCommand && command != kUnplugCommand && command != kRaiseCounterCommand &&
          command != kChangeRateCommand && command != kRestartCommand) {
        return false;
      }
      RunCommand(command);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

void SimulationMode::RunCommand(UINT command) {
  switch (command) {
    case kPlugCommand:
      // Without a connection the panel hears of the driver only through the
      // interface's arrival, so that comes first, and the device after it.
      if (!TheClient().IsOpen()) SendArrival();
      PlugDevice();
      break;
    case kUnplugCommand:
      UnplugLastDevice();
      break;
    case kRaiseCounterCommand:
      RaiseCounter();
      break;
    case kChangeRateCommand:
      ChangeRate();
      break;
    case kRestartCommand:
      RestartDriver();
      break;
    default:
      break;
  }
}

void SimulationMode::SendArrival() {
  ::SendMessageW(frame_, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(ArrivalRecord()));
}

void SimulationMode::PlugDevice() {
  ++plugged_;
  const std::u16string number = [this] {
    const std::wstring digits = std::to_wstring(20000 + plugged_);
    return std::u16string(digits.begin(), digits.end());
  }();
  const std::u16string serial = u"ZM" + number;
  SimDeviceDescription description;
  description.serial = serial;
  description.name = u"Zemi";
  driver_.PlugDevice(description);
}

void SimulationMode::UnplugLastDevice() {
  const WAVBUS_DEVICE_ID last = driver_.Inspect([](const SimDriverState& state) {
    if (state.deviceCount == 0) return WAVBUS_DEVICE_ID{};
    const WAVBUS_DEVICE_INFO& info = state.devices[state.deviceCount - 1].info;
    return WAVBUS_DEVICE_ID{info.deviceIdLow, info.deviceIdHigh};
  });
  if (last.low != 0 || last.high != 0) driver_.UnplugDevice(last);
}

void SimulationMode::RaiseCounter() {
  driver_.RaiseCounter(nextCounter_, 1);
  nextCounter_ = (nextCounter_ + 1) % static_cast<std::uint32_t>(kWavbusCounterCount);
}

// The next supported rate after the current one, round the list.
void SimulationMode::ChangeRate() {
  const std::uint32_t next = driver_.Inspect([](const SimDriverState& state) {
    const SimSettings& settings = state.settings;
    if (settings.rateCount == 0) return settings.currentRate;
    std::uint32_t index = 0;
    while (index < settings.rateCount && settings.rates[index] != settings.currentRate) ++index;
    return settings.rates[index < settings.rateCount ? (index + 1) % settings.rateCount : 0];
  });
  driver_.AsioHostSetSampleRate(next);
}

// The driver goes and comes back with the same devices, telling its clients
// nothing; the system announces its interface again.
void SimulationMode::RestartDriver() {
  driver_.Restart();
  SendArrival();
}
