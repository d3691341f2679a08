#pragma once
// -simulate: every connection of the panel goes to an in-process simulated
// driver playing the demo. The driver and the demo's devices are there
// before the frame connects, as interfaces plugged in before log-on are,
// and the window menu gets a "Simulator" submenu to plug and unplug
// devices, raise an error counter, change the rate as an ASIO host would
// and restart the driver.
#include <windows.h>

#include <cstdint>

#include "shell/FrameMessageHook.h"
#include "sim/SimDriver.h"

class MainFrame;

class SimulationMode : public FrameMessageHook {
 public:
  // Installs the driver, loaded with the demo's devices, for every
  // connection opened from now on.
  SimulationMode();
  // After the frame is gone: the client's device connections close while
  // the driver still answers, then the system's device I/O comes back.
  ~SimulationMode() override;
  SimulationMode(const SimulationMode&) = delete;
  SimulationMode& operator=(const SimulationMode&) = delete;

  // Adds the submenu; the frame has the driver's state from its first
  // connection.
  void Attach(MainFrame& frame);

  bool OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  SimDriver& Driver() { return driver_; }

  // Whether the panel runs with the simulated driver (-simulate) now.
  static bool Active() { return active_; }

  // The window-menu commands.
  static constexpr UINT kPlugCommand = 0x1010;
  static constexpr UINT kUnplugCommand = 0x1020;
  static constexpr UINT kRaiseCounterCommand = 0x1030;
  static constexpr UINT kChangeRateCommand = 0x1040;
  static constexpr UINT kRestartCommand = 0x1050;

 private:
  static inline bool active_ = false;
  void RunCommand(UINT command);
  void SendArrival();
  void PlugDevice();
  void UnplugLastDevice();
  void RaiseCounter();
  void ChangeRate();
  void RestartDriver();

  SimDriver driver_;
  HWND frame_ = nullptr;
  std::uint32_t nextCounter_ = 0;
  std::uint32_t plugged_ = 0;
};
