// The simulated driver: the message channel's requests and replies.
#include "sim/SimDriver.h"

#include <cstring>

#include "driver/WavbusIoctl.h"
#include "sim/SimDriverParts.h"

void SimDriver::AnswerRequest(const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply) {
  switch (request.code) {
    case kWavbusRequestSetSampleRate:
      reply.result = RequestSampleRate(request);
      break;
    case kWavbusRequestSetBufferSizes:
      reply.result = RequestBufferSizes(request);
      break;
    case kWavbusRequestSetStreamingDevice:
      reply.result = RequestStreamingDevice(request);
      break;
    case kWavbusRequestSetStreamingPolicy:
      reply.result = RequestStreamingPolicy(request);
      break;
    default:
      reply.result = WAVBUS_STATUS_INVALID_COMMAND;
      break;
  }
}

// The panel may not choose a DSD rate (only an ASIO host may), nor any rate
// while the policy forbids changes; asking for the current rate changes
// nothing and succeeds.
WavbusStatus SimDriver::RequestSampleRate(const WAVBUS_MESSAGE& request) {
  std::uint32_t rate = 0;
  if (request.GetFixedPayload(&rate, sizeof(rate)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  if (IsSimDsdRate(rate)) return WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE;
  if (!state_.settings.Supports(rate)) return WAVBUS_STATUS_INVALID_SAMPLE_RATE;
  if (rate == state_.settings.currentRate) return WAVBUS_STATUS_SUCCESS;
  if ((state_.settings.policy & kWavbusPolicyForbidRateChange) != 0) return WAVBUS_STATUS_NOT_ALLOWED;
  ChangeRate(rate);
  return WAVBUS_STATUS_SUCCESS;
}

// 3001 is the notification that refreshes the buffer page, so a change of
// the sizes raises it too.
WavbusStatus SimDriver::RequestBufferSizes(const WAVBUS_MESSAGE& request) {
  WAVBUS_BUFFER_SIZES_REQUEST sizes;
  if (request.GetFixedPayload(&sizes, sizeof(sizes)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (sizes.driverBufferStep >= kSimDriverBufferSteps || sizes.asioBufferStep >= kSimAsioBufferSteps) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  SimSettings& settings = state_.settings;
  bool changed = settings.driverBufferStep != sizes.driverBufferStep ||
                 settings.asioBufferStep != sizes.asioBufferStep || settings.thirdSetting != sizes.thirdSetting;
  settings.driverBufferStep = sizes.driverBufferStep;
  settings.asioBufferStep = sizes.asioBufferStep;
  settings.thirdSetting = sizes.thirdSetting;
  if (changed) Notify(kWavbusNotifySampleRateChanged, nullptr);
  return WAVBUS_STATUS_SUCCESS;
}

// Mode 0 with a device id selects that device; mode 0 with {0, 0} (the
// mode switch of the devices page) keeps the device chosen before, or takes
// the first on a high-speed port. Mode 1 takes {0, 0} only.
WavbusStatus SimDriver::RequestStreamingDevice(const WAVBUS_MESSAGE& request) {
  WAVBUS_STREAMING_DEVICE_REQUEST selection;
  if (request.GetFixedPayload(&selection, sizeof(selection)) != WAVBUS_STATUS_SUCCESS) {
    return WAVBUS_STATUS_INVALID_MSG_SIZE;
  }
  if (selection.mode != kWavbusStreamingModeSingle && selection.mode != kWavbusStreamingModeAll) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  WAVBUS_DEVICE_ID id{selection.deviceIdLow, selection.deviceIdHigh};
  bool none = id.low == 0 && id.high == 0;
  SimSettings& settings = state_.settings;
  WAVBUS_DEVICE_ID chosen = settings.streamingDevice;
  if (selection.mode == kWavbusStreamingModeAll) {
    if (!none) return WAVBUS_STATUS_INVALID_PARAMETER;
  } else if (!none) {
    const SimDevice* device = state_.FindDevice(id);
    if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
    if ((device->info.flags & kWavbusDeviceFlagHighSpeed) == 0) return WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE;
    chosen = id;
  } else {
    const SimDevice* device = state_.FindDevice(chosen);
    bool usable = device != nullptr && (device->info.flags & kWavbusDeviceFlagHighSpeed) != 0;
    if (!usable) {
      chosen = {};
      for (std::size_t i = 0; i < state_.deviceCount && chosen.low == 0; ++i) {
        if ((state_.devices[i].info.flags & kWavbusDeviceFlagHighSpeed) != 0) chosen = state_.devices[i].Id();
      }
      if (chosen.low == 0) return WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE;
    }
  }
  DeviceSnapshot before = Snapshot();
  settings.streamingMode = selection.mode;
  settings.streamingDevice = chosen;
  NotifyDeviceChanges(before);
  return WAVBUS_STATUS_SUCCESS;
}

// The policy is driver-wide: the rate page (3011) and every device page
// (3040) show it.
WavbusStatus SimDriver::RequestStreamingPolicy(const WAVBUS_MESSAGE& request) {
  std::uint32_t policy = 0;
  if (request.GetFixedPayload(&policy, sizeof(policy)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (policy == state_.settings.policy) return WAVBUS_STATUS_SUCCESS;
  state_.settings.policy = policy;
  Notify(kWavbusNotifySampleRatePageChanged, nullptr);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    WAVBUS_DEVICE_ID id = state_.devices[i].Id();
    Notify(kWavbusNotifyDeviceChanged, &id);
  }
  return WAVBUS_STATUS_SUCCESS;
}
