/*
 * Connects to the driver in one of three client modes and keeps the list of per-device
 * connections. Each connect opens the named device, registers event handles or none, then sets the
 * mode, undoing what it opened when a later step fails. UpdateDeviceList matches a fresh
 * enumeration against the devices it holds by vendor, product and serial, keeping known devices
 * and opening new ones with the name stored by the last connect.
 */
#include "driver/WavbusDriver.h"

#include <new>

#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"

void CopyWavbusDriverName(wchar_t (&target)[kWavbusDriverNameChars], const wchar_t* name) {
  std::size_t length = 0;
  // Stops at the terminator, at a null name, or when only the last slot is left, so at most 99
  // characters are copied and a null name gives an empty string.
  for (; name != nullptr && name[length] != L'\0' && length + 1 < kWavbusDriverNameChars; ++length) {
    target[length] = name[length];
  }
  target[length] = L'\0';
}

WavbusDriver::WavbusDriver() { devices_.reserve(kWavbusMaxDevices); }

// Disconnect first, then the devices, then the handle (the base closes it).
WavbusDriver::~WavbusDriver() {
  Disconnect();
  devices_.clear();
}

// Null on allocation failure instead of throwing; UpdateDeviceList then skips that record.
WavbusDevice* WavbusDriver::CreateDevice() { return new (std::nothrow) WavbusDevice(); }

void WavbusDriver::SetDriverName(const wchar_t* name) { CopyWavbusDriverName(driverName_, name); }

WavbusStatus WavbusDriver::SetEventHandles(HANDLE replyEvent, HANDLE notifyEvent) {
  // The driver takes handles as numbers in the low half of 8-byte slots.
  WAVBUS_EVENT_HANDLES record{};
  // Only the low 32 bits of each handle value are sent; the high words stay zero from the
  // value-initialized record.
  record.replyEvent = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(replyEvent));
  record.notifyEvent = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(notifyEvent));
  return Ioctl(IOCTL_WAVBUS_SET_EVENT_HANDLES, &record, sizeof(record), nullptr, 0);
}

WavbusStatus WavbusDriver::SetClientMode(std::uint32_t mode) {
  return Ioctl(IOCTL_WAVBUS_SET_CLIENT_MODE, &mode, sizeof(mode), nullptr, 0);
}

WavbusStatus WavbusDriver::OpenWithEvents(const wchar_t* name, bool wantReplyEvent, bool wantNotifyEvent) {
  SetDriverName(name);
  WavbusStatus status = Open(name);
  if (status != WAVBUS_STATUS_SUCCESS) return status;

  WnEvent* wanted[2] = {wantReplyEvent ? &replyEvent_ : nullptr, wantNotifyEvent ? &notifyEvent_ : nullptr};
  for (WnEvent* event : wanted) {
    // Events not asked for are skipped, and one that already exists from an earlier open is reused
    // rather than made again.
    if (event == nullptr || event->Get() != nullptr) continue;
    DWORD error = event->Create(false, false, nullptr);
    // Success is judged by the handle, not by the returned code; a failure that reports code 0
    // becomes FAILED so the caller never sees success.
    if (event->Get() == nullptr) {
      Close();
      return error != 0 ? error : WAVBUS_STATUS_FAILED;
    }
  }

  status =
      SetEventHandles(wantReplyEvent ? replyEvent_.Get() : nullptr, wantNotifyEvent ? notifyEvent_.Get() : nullptr);
  if (status != WAVBUS_STATUS_SUCCESS) Close();
  return status;
}

WavbusStatus WavbusDriver::ConnectControl(const wchar_t* name) {
  if (IsOpen()) return WAVBUS_STATUS_SUCCESS;
  WavbusStatus status = OpenWithEvents(name, true, true);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  status = SetClientMode(kWavbusClientModeControl);
  // Disconnect, not Close, so the events made by OpenWithEvents are released too.
  if (status != WAVBUS_STATUS_SUCCESS) Disconnect();
  return status;
}

WavbusStatus WavbusDriver::ConnectObserver(const wchar_t* name) {
  return ConnectWithoutEvents(name, kWavbusClientModeObserver);
}

WavbusStatus WavbusDriver::ConnectMixerObserver(const wchar_t* name) {
  return ConnectWithoutEvents(name, kWavbusClientModeMixerObserver);
}

WavbusStatus WavbusDriver::ConnectWithoutEvents(const wchar_t* name, std::uint32_t mode) {
  if (IsOpen()) return WAVBUS_STATUS_SUCCESS;
  SetDriverName(name);
  WavbusStatus status = Open(name);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  status = SetEventHandles(nullptr, nullptr);
  if (status != WAVBUS_STATUS_SUCCESS) {
    Close();
    return status;
  }
  status = SetClientMode(mode);
  if (status != WAVBUS_STATUS_SUCCESS) Disconnect();
  return status;
}

void WavbusDriver::Disconnect() {
  SetEventHandles(nullptr, nullptr);  // fails harmlessly when closed
  Close();
  replyEvent_.Close();
  notifyEvent_.Close();
}

WavbusStatus WavbusDriver::EnumerateDevices(WAVBUS_DEVICE_LIST* list) {
  WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_ENUMERATE_DEVICES, nullptr, 0, list, sizeof(*list));
  // The count comes from the driver; capping it at 8 keeps every loop over list->devices inside
  // the array.
  if (status == WAVBUS_STATUS_SUCCESS && list->count > kWavbusMaxDevices) list->count = kWavbusMaxDevices;
  return status;
}

WavbusStatus WavbusDriver::UpdateDeviceList(bool* changed) {
  *changed = false;

  // The list never holds more than the driver's room, so the old devices fit
  // a fixed array and an update allocates nothing unless a device arrives.
  std::array<std::unique_ptr<WavbusDevice>, kWavbusMaxDevices> old;
  std::size_t oldCount = 0;
  // The vector never holds more than 8, as it is filled only from capped enumerations, so nothing
  // is skipped here.
  for (auto& device : devices_) {
    if (oldCount < old.size()) old[oldCount++] = std::move(device);
  }
  devices_.clear();

  WAVBUS_DEVICE_LIST list;
  WavbusStatus status = EnumerateDevices(&list);
  // On a failed enumeration nothing is added, so every old device is released below and changed is
  // set if any existed.
  if (status == WAVBUS_STATUS_SUCCESS) {
    for (std::uint32_t i = 0; i < list.count; ++i) {
      const WAVBUS_DEVICE_INFO& record = list.devices[i];
      std::unique_ptr<WavbusDevice>* match = nullptr;
      // A device kept by Refresh is moved out and leaves null behind, so a second record with the
      // same identity opens a new connection instead of matching it again.
      for (std::size_t k = 0; k < oldCount && match == nullptr; ++k) {
        if (old[k] && IsSameWavbusDevice(old[k]->Info(), record)) match = &old[k];
      }
      if (match != nullptr) {
        // Kept with its connection; one that can't follow a new id is
        // dropped and counts as gone.
        if ((*match)->Refresh(record) == WAVBUS_STATUS_SUCCESS) {
          devices_.push_back(std::move(*match));
        }
        continue;
      }
      std::unique_ptr<WavbusDevice> device(CreateDevice());
      // A device that can't be made or opened is left out, without touching the status or changed.
      if (!device || device->OpenDevice(driverName_, record) != WAVBUS_STATUS_SUCCESS) continue;
      devices_.push_back(std::move(device));
      *changed = true;
    }
  }

  // What remains in old was not kept; resetting closes its connection and marks the list changed.
  for (std::size_t k = 0; k < oldCount; ++k) {
    if (old[k]) {
      old[k].reset();
      *changed = true;
    }
  }
  return status;
}

bool WavbusDriver::ClearDeviceList() {
  const bool had = !devices_.empty();
  devices_.clear();
  return had;
}

WavbusDevice* WavbusDriver::FindDevice(std::uint32_t deviceIdLow, std::uint32_t deviceIdHigh) const {
  for (const auto& device : devices_) {
    if (device->IdLow() == deviceIdLow && device->IdHigh() == deviceIdHigh) return device.get();
  }
  return nullptr;
}

WavbusDevice* WavbusDriver::DeviceAt(std::size_t index) const {
  return index < devices_.size() ? devices_[index].get() : nullptr;
}
