#pragma once
// The window's registrations for device-interface arrival notifications,
// each class with the handle that RegisterDeviceNotificationW gave.
#include <windows.h>

#include <vector>

#include "driver/WnCriticalSection.h"

class DeviceNotificationList {
 public:
  DeviceNotificationList() = default;
  DeviceNotificationList(const DeviceNotificationList&) = delete;
  DeviceNotificationList& operator=(const DeviceNotificationList&) = delete;
  ~DeviceNotificationList() { UnregisterAll(); }

  // Registers window for arrivals of interfaces of the class. 0, or the last
  // error of the failed registration (nothing is kept then).
  DWORD Register(HWND window, const GUID& interfaceClass);
  // Unregisters every handle; failures are of no interest.
  void UnregisterAll();
  std::size_t Count();

 private:
  struct Registration {
    GUID interfaceClass;
    HDEVNOTIFY handle;
  };

  WnCriticalSection lock_;
  std::vector<Registration> registrations_;
};
