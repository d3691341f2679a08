#include "driver/WavbusDevice.h"

#include "driver/WavbusIoctl.h"
#include "driver/WavbusText.h"

bool IsSameWavbusDevice(const WAVBUS_DEVICE_INFO& a, const WAVBUS_DEVICE_INFO& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId &&
         WavbusFieldText(a.serialNumber) == WavbusFieldText(b.serialNumber);
}

WavbusDevice::WavbusDevice() = default;
WavbusDevice::~WavbusDevice() = default;

WavbusStatus WavbusDevice::OpenDevice(const wchar_t* name, const WAVBUS_DEVICE_INFO& record) {
  CopyWavbusDriverName(driverName_, name);
  info_ = record;
  WavbusStatus status = Open(name);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  WAVBUS_DEVICE_ID id{record.deviceIdLow, record.deviceIdHigh};
  status = Ioctl(IOCTL_WAVBUS_BIND_DEVICE, &id, sizeof(id), nullptr, 0);
  if (status == WAVBUS_STATUS_SUCCESS) status = OnOpened();
  if (status != WAVBUS_STATUS_SUCCESS) Close();
  return status;
}

WavbusStatus WavbusDevice::Refresh(const WAVBUS_DEVICE_INFO& record) {
  const bool sameId = record.deviceIdLow == info_.deviceIdLow && record.deviceIdHigh == info_.deviceIdHigh;
  info_ = record;
  if (sameId && IsOpen()) return WAVBUS_STATUS_SUCCESS;
  if (IsOpen()) {
    WAVBUS_DEVICE_ID id{record.deviceIdLow, record.deviceIdHigh};
    if (Ioctl(IOCTL_WAVBUS_BIND_DEVICE, &id, sizeof(id), nullptr, 0) == WAVBUS_STATUS_SUCCESS) {
      return WAVBUS_STATUS_SUCCESS;
    }
    Close();
  }
  return OpenDevice(driverName_, record);
}

// A count whose size does not fit the request's 32-bit length would wrap
// to a smaller request; it is refused and nothing is sent.
WavbusStatus WavbusDevice::Batch(std::uint32_t code, void* items, std::uint32_t itemSize, std::uint32_t count) {
  if (count > UINT32_MAX / itemSize) return WAVBUS_STATUS_INVALID_PARAMETER;
  const std::uint32_t size = itemSize * count;
  return IoctlRecord(code, items, size, items, size);
}

WavbusStatus WavbusDevice::GetInputLevels(WAVBUS_LEVEL_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_GET_INPUT_LEVELS, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::GetOutputLevels(WAVBUS_LEVEL_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_GET_OUTPUT_LEVELS, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::GetMixerVolumes(WAVBUS_VOLUME_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_GET_MIXER_VOLUMES, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::GetMixerWeights(WAVBUS_WEIGHT_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_GET_MIXER_WEIGHTS, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::SetMixerVolumes(WAVBUS_VOLUME_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_SET_MIXER_VOLUMES, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::SetMixerWeights(WAVBUS_WEIGHT_ITEM* items, std::uint32_t count) {
  return Batch(IOCTL_WAVBUS_SET_MIXER_WEIGHTS, items, sizeof(*items), count);
}

WavbusStatus WavbusDevice::GetMixerPins(std::uint32_t kind, std::uint32_t* pins, std::uint32_t room,
                                        std::uint32_t* count) {
  *count = 0;
  if (room > UINT32_MAX / 4) return WAVBUS_STATUS_INVALID_PARAMETER;
  std::uint32_t bytes = 0;
  bool truncated = false;
  WavbusStatus status = Ioctl(IOCTL_WAVBUS_GET_MIXER_PINS, &kind, sizeof(kind), pins, room * 4, &bytes, &truncated);
  // A count above the room after a successful request is cut to the room:
  // the pins that fit are used. The driver's own failure copies nothing.
  if (truncated) status = WAVBUS_STATUS_SUCCESS;
  *count = status == WAVBUS_STATUS_SUCCESS ? bytes / 4 : 0;
  return status;
}

WavbusStatus WavbusDevice::SetVolumeBypass(bool on) {
  std::uint8_t value = on ? 1 : 0;
  return Ioctl(IOCTL_WAVBUS_SET_VOLUME_BYPASS, &value, sizeof(value), nullptr, 0);
}

WavbusStatus WavbusDevice::GetVolumeBypass(bool* on) {
  std::uint8_t value = 0;
  WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, sizeof(value));
  *on = status == WAVBUS_STATUS_SUCCESS && value != 0;
  return status;
}

WavbusStatus WavbusDevice::SetMuteBypass(bool on) {
  std::uint8_t value = on ? 1 : 0;
  return Ioctl(IOCTL_WAVBUS_SET_MUTE_BYPASS, &value, sizeof(value), nullptr, 0);
}

WavbusStatus WavbusDevice::SetPluginParameters(const WAVBUS_PLUGIN_PARAMS& params) {
  return Ioctl(IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, &params, sizeof(params), nullptr, 0);
}

// The reply comes back in the same buffer, so its parameter word is the
// driver's: the clamp goes by what was asked, and a reply about another
// parameter is no answer to the question.
WavbusStatus WavbusDevice::GetPluginParameters(WAVBUS_PLUGIN_PARAMS* params) {
  const std::uint32_t asked = params->parameter;
  WavbusStatus status =
      IoctlRecord(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, params, sizeof(*params), params, sizeof(*params));
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  if (params->parameter != asked) return WAVBUS_STATUS_INVALID_PARAMETER;
  // For the per-channel parameters the second word counts entries.
  const bool counted = asked == kWavbusEchoDelayMs || asked == kWavbusEchoAmplification;
  if (counted && params->countOrValue > kWavbusMaxPluginEntries) params->countOrValue = kWavbusMaxPluginEntries;
  return WAVBUS_STATUS_SUCCESS;
}
