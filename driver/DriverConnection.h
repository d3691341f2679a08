#pragma once
// Connecting the panel's client and running its notify thread, in the order
// that keeps the thread's handles valid: the thread is started after the
// client is connected and joined before the client's events are closed.
#include "driver/WavbusClient.h"
#include "driver/WnPostWindowMessageThread.h"

// The message the notify thread posts to the frame for each signal.
inline constexpr UINT kWavbusNotifyMessage = 0x800A;  // WM_APP + 10

class DriverConnection {
 public:
  DriverConnection(WavbusClient& client, WnPostWindowMessageThread& notifyThread)
      : client_(client), notifyThread_(notifyThread) {}

  // Connects the client in control mode and starts the notify thread that
  // posts kWavbusNotifyMessage to window. Nothing happens when the client is
  // already open; a driver that is absent or refuses leaves it closed.
  void Start(HWND window);

  // Disconnects the observer connection, then, if the client is open, stops
  // and joins the notify thread and disconnects the client.
  void Stop(WavbusDriver* observer);

  bool IsConnected() const { return client_.IsOpen(); }

 private:
  WavbusClient& client_;
  WnPostWindowMessageThread& notifyThread_;
};
