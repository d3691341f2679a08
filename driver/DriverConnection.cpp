#include "driver/DriverConnection.h"

void DriverConnection::Start(HWND window) {
  if (client_.IsOpen()) return;
  client_.ConnectControl(kWavbusDriverName);
  if (!client_.IsOpen()) return;
  notifyThread_.SetTarget(window, client_.NotifyEvent(), kWavbusNotifyMessage);
  notifyThread_.Start();
}

void DriverConnection::Stop(WavbusDriver* observer) {
  if (observer != nullptr) observer->Disconnect();
  if (!client_.IsOpen()) return;
  notifyThread_.Stop();
  client_.Disconnect();
}
