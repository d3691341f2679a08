#pragma once
// The driver connection, the control-panel client built on it, and the
// per-device connection. The client keeps the list of connected devices.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/WavbusApiContext.h"
#include "driver/WavbusMessage.h"

inline constexpr std::size_t kWavbusDriverNameChars = 100;

class WavbusDevice;

class WavbusDriver : public WavbusApiContext {
 public:
  WavbusDriver();
  ~WavbusDriver() override;

  // A new device object for UpdateDeviceList; null when it can't be made.
  virtual WavbusDevice* CreateDevice();

  WavbusStatus SetEventHandles(HANDLE replyEvent, HANDLE notifyEvent);
  WavbusStatus SetClientMode(std::uint32_t mode);
  WavbusStatus OpenWithEvents(const wchar_t* name, bool wantReplyEvent, bool wantNotifyEvent);

  // Mode 2 with both events; 0 without sending anything when already open.
  WavbusStatus ConnectControl(const wchar_t* name);
  // Modes 3 and 4, without events; 0 when already open.
  WavbusStatus ConnectObserver(const wchar_t* name);
  WavbusStatus ConnectMixerObserver(const wchar_t* name);
  // Closes the connection and both events; the device list is kept.
  void Disconnect();

  WavbusStatus EnumerateDevices(WAVBUS_DEVICE_LIST* list);

  // Rebuilds the device list from a fresh enumeration. Devices seen before
  // (same vendor, product and serial) keep their connection and get the new
  // record; changed is set only when a device appeared or disappeared.
  WavbusStatus UpdateDeviceList(bool* changed);

  // Forgets every device, closing its connection; true when there was one.
  bool ClearDeviceList();

  WavbusDevice* FindDevice(std::uint32_t deviceIdLow, std::uint32_t deviceIdHigh) const;
  WavbusDevice* FindDevice(WAVBUS_DEVICE_ID id) const { return FindDevice(id.low, id.high); }
  WavbusDevice* DeviceAt(std::size_t index) const;
  std::size_t DeviceCount() const { return devices_.size(); }

  const wchar_t* DriverName() const { return driverName_; }
  HANDLE ReplyEvent() const { return replyEvent_.Get(); }
  HANDLE NotifyEvent() const { return notifyEvent_.Get(); }

 protected:
  void SetDriverName(const wchar_t* name);

 private:
  WavbusStatus ConnectWithoutEvents(const wchar_t* name, std::uint32_t mode);

  std::vector<std::unique_ptr<WavbusDevice>> devices_;
  WnEvent replyEvent_;
  WnEvent notifyEvent_;
  wchar_t driverName_[kWavbusDriverNameChars] = {};
};

// Copies at most 99 characters of name and always terminates.
void CopyWavbusDriverName(wchar_t (&target)[kWavbusDriverNameChars], const wchar_t* name);
