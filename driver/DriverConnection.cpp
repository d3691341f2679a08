#include "driver/DriverConnection.h"

bool DriverConnection::Start(NotifySignalSink& sink) {
  if (client_.IsOpen()) return false;
  client_.ConnectControl(kWavbusDriverName);
  if (!client_.IsOpen()) return false;
  notifyThread_.SetTarget(&sink, client_.NotifyEvent());
  if (notifyThread_.Start() != 0) {
    // No notification would ever arrive: a failed connect, tried again at
    // the next arrival.
    client_.Disconnect();
    return false;
  }
  // Devices left from an earlier connection were bound through it; the new
  // one binds its own.
  const bool cleared = client_.ClearDeviceList();
  bool changed = false;
  client_.UpdateDeviceList(&changed);
  // Read now, while a device is connected, so the about box and the
  // diagnostics can still tell the version once the last one is gone.
  WAVBUS_DRIVER_INFO info{};
  client_.GetDriverInfo(&info);
  return cleared || changed;
}

bool DriverConnection::OnArrival(NotifySignalSink& sink, WavbusDriver* observer) {
  if (!client_.IsOpen()) return Start(sink);
  WAVBUS_DRIVER_INFO info{};
  if (client_.GetDriverInfo(&info) == WAVBUS_STATUS_SUCCESS) return false;
  Stop(observer);
  // Forgotten also when the driver cannot be reached again.
  const bool cleared = client_.ClearDeviceList();
  return Start(sink) || cleared;
}

void DriverConnection::Stop(WavbusDriver* observer) {
  if (observer != nullptr) observer->Disconnect();
  if (!client_.IsOpen()) return;
  notifyThread_.Stop();
  client_.Disconnect();
}
