#pragma once
// A connection bound to one device, for the per-device settings.
#include <cstdint>

#include "driver/WavbusApiContext.h"
#include "driver/WavbusDriver.h"

class WavbusDevice : public WavbusApiContext {
 public:
  WavbusDevice();
  ~WavbusDevice() override;

  // Opens a connection of its own and binds it to the record's device.
  WavbusStatus OpenDevice(const wchar_t* name, const WAVBUS_DEVICE_INFO& record);
  virtual WavbusStatus OnOpened() { return WAVBUS_STATUS_SUCCESS; }

  // Takes a fresh record of the same physical device. When the driver gave
  // it a new id (it was unplugged and came back between two enumerations)
  // the connection is bound to the new id, and opened afresh if the old one
  // no longer answers, so that it does not stay bound to a device that is
  // gone. A failure leaves the connection closed.
  WavbusStatus Refresh(const WAVBUS_DEVICE_INFO& record);

  const WAVBUS_DEVICE_INFO& Info() const { return info_; }
  std::uint32_t IdLow() const { return info_.deviceIdLow; }
  std::uint32_t IdHigh() const { return info_.deviceIdHigh; }
  const wchar_t* DriverName() const { return driverName_; }

  // Batch reads and writes: the same caller array goes in with the pins set
  // and comes back filled in. A count whose size in bytes does not fit 32
  // bits fails with INVALID_PARAMETER, as does such a room of pins.
  WavbusStatus GetInputLevels(WAVBUS_LEVEL_ITEM* items, std::uint32_t count);
  WavbusStatus GetOutputLevels(WAVBUS_LEVEL_ITEM* items, std::uint32_t count);
  WavbusStatus GetMixerVolumes(WAVBUS_VOLUME_ITEM* items, std::uint32_t count);
  WavbusStatus GetMixerWeights(WAVBUS_WEIGHT_ITEM* items, std::uint32_t count);
  WavbusStatus SetMixerVolumes(WAVBUS_VOLUME_ITEM* items, std::uint32_t count);
  WavbusStatus SetMixerWeights(WAVBUS_WEIGHT_ITEM* items, std::uint32_t count);

  // The pins of one kind into room entries; *count is how many came back.
  WavbusStatus GetMixerPins(std::uint32_t kind, std::uint32_t* pins, std::uint32_t room, std::uint32_t* count);

  WavbusStatus SetVolumeBypass(bool on);
  WavbusStatus GetVolumeBypass(bool* on);
  WavbusStatus SetMuteBypass(bool on);

  WavbusStatus SetPluginParameters(const WAVBUS_PLUGIN_PARAMS& params);
  // params goes in with the parameter (and the entries' channels) set. A
  // reply that names another parameter fails with INVALID_PARAMETER.
  WavbusStatus GetPluginParameters(WAVBUS_PLUGIN_PARAMS* params);

 private:
  WavbusStatus Batch(std::uint32_t code, void* items, std::uint32_t itemSize, std::uint32_t count);

  WAVBUS_DEVICE_INFO info_{};
  wchar_t driverName_[kWavbusDriverNameChars] = {};
};

// Same physical device: vendor, product and serial (exact, within the field).
bool IsSameWavbusDevice(const WAVBUS_DEVICE_INFO& a, const WAVBUS_DEVICE_INFO& b);
