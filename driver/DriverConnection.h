#pragma once
// Connecting the panel's client and running its notify thread, in the order
// that keeps the thread's handles valid: the thread is started after the
// client is connected and joined before the client's events are closed.
#include "driver/WavbusClient.h"
#include "driver/WnNotifyThread.h"

class DriverConnection {
 public:
  DriverConnection(WavbusClient& client, WnNotifyThread& notifyThread) : client_(client), notifyThread_(notifyThread) {}

  // Connects the client in control mode, starts the notify thread that
  // tells sink of each signal of the client's notify event, and reads the device list once: a
  // driver need not announce to a new client the devices it already has.
  // True when the device list changed. Nothing happens when the client is
  // already open; a driver that is absent or refuses, or a notify thread
  // that cannot start, leaves it closed.
  bool Start(NotifySignalSink& sink);

  // An arrival of the driver's interface: connects as Start does. When the
  // client is open already, a cheap request tells whether its driver still
  // answers; one that was restarted left the connection dead, so it is
  // dropped (observer, thread, client and devices) and made again. True when
  // the device list changed.
  bool OnArrival(NotifySignalSink& sink, WavbusDriver* observer);

  // Disconnects the observer connection, then, if the client is open, stops
  // and joins the notify thread and disconnects the client.
  void Stop(WavbusDriver* observer);

  bool IsConnected() const { return client_.IsOpen(); }

 private:
  WavbusClient& client_;
  WnNotifyThread& notifyThread_;
};
