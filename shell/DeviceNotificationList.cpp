/*
 * Registers the window for device-interface notifications one class at a time and keeps each class
 * with its handle under the lock, so that UnregisterAll, which the destructor also calls, can
 * release every handle and Count can report how many are held.
 */
#include "shell/DeviceNotificationList.h"

#include <dbt.h>

DWORD DeviceNotificationList::Register(HWND window, const GUID& interfaceClass) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = interfaceClass;
  const HDEVNOTIFY handle = ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (handle == nullptr) {
    const DWORD error = ::GetLastError();
    // A failed registration that left no last error still returns ERROR_GEN_FAILURE, so 0 only
    // ever means success.
    return error != 0 ? error : ERROR_GEN_FAILURE;
  }
  WnLock lock(lock_);
  registrations_.push_back(Registration{interfaceClass, handle});
  return 0;
}

void DeviceNotificationList::UnregisterAll() {
  WnLock lock(lock_);
  for (const Registration& registration : registrations_) ::UnregisterDeviceNotification(registration.handle);
  registrations_.clear();
}

std::size_t DeviceNotificationList::Count() {
  WnLock lock(lock_);
  return registrations_.size();
}
