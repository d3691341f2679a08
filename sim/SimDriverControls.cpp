// The simulated driver: the table of every control code's sizes and
// handler, and the handlers of a connection itself (driver info, events,
// client mode, binding to a device).
#include "sim/SimDriver.h"

#include <cstring>

#include "driver/WavbusIoctl.h"
#include "sim/SimDriverParts.h"

// Looks up the row for a control code. Each row holds the code, the input size, the output size
// and the handler; the handlers below copy these fixed sizes to and from the request buffers
// without checking them, so each fixed size here must match the record its handler reads or
// writes. kSizeVariable rows leave the size to the handler.
const SimDriver::Entry* SimDriver::FindEntry(std::uint32_t code) {
  // The table is static, so a returned pointer stays valid for the life of the program; order only
  // matters if a code appears twice, since the first row wins.
  static constexpr Entry kEntries[] = {
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 0, sizeof(WAVBUS_DRIVER_INFO), &SimDriver::GetDriverInfo},
      {IOCTL_WAVBUS_POST_REQUEST_MESSAGE, kSizeVariable, 0, &SimDriver::PostRequestMessage},
      {IOCTL_WAVBUS_READ_REPLY_MESSAGE, 0, sizeof(WAVBUS_MESSAGE), &SimDriver::ReadReplyMessage},
      {IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, 0, sizeof(WAVBUS_MESSAGE), &SimDriver::ReadNotifyMessage},
      {IOCTL_WAVBUS_SET_EVENT_HANDLES, sizeof(WAVBUS_EVENT_HANDLES), 0, &SimDriver::SetEventHandles},
      {IOCTL_WAVBUS_SET_CLIENT_MODE, sizeof(std::uint32_t), 0, &SimDriver::SetClientMode},
      {IOCTL_WAVBUS_BIND_DEVICE, sizeof(WAVBUS_DEVICE_ID), 0, &SimDriver::BindDevice},
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, 0, sizeof(WAVBUS_DEVICE_LIST), &SimDriver::EnumerateDevices},
      {IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 0, sizeof(WAVBUS_CHANNEL_LIST), &SimDriver::GetAsioInChannels},
      {IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 0, sizeof(WAVBUS_CHANNEL_LIST), &SimDriver::GetAsioOutChannels},
      {IOCTL_WAVBUS_GET_CHANNEL_INFO, sizeof(WAVBUS_CHANNEL_ID), sizeof(WAVBUS_CHANNEL_INFO),
       &SimDriver::GetChannelInfo},
      {IOCTL_WAVBUS_GET_SAMPLE_RATES, 0, sizeof(WAVBUS_SAMPLE_RATES), &SimDriver::GetSampleRates},
      {IOCTL_WAVBUS_GET_BUFFER_SIZES, 0, sizeof(WAVBUS_BUFFER_SIZES), &SimDriver::GetBufferSizes},
      {IOCTL_WAVBUS_GET_STREAMING_STATUS, 0, sizeof(WAVBUS_STREAMING_STATUS), &SimDriver::GetStreamingStatus},
      {IOCTL_WAVBUS_GET_STATUS_COUNTERS, 0, sizeof(WAVBUS_STATUS_COUNTERS), &SimDriver::GetStatusCounters},
      {IOCTL_WAVBUS_GET_STREAMING_POLICY, 0, sizeof(std::uint32_t), &SimDriver::GetStreamingPolicy},
      {IOCTL_WAVBUS_GET_INPUT_LEVELS, kSizeVariable, kSizeVariable, &SimDriver::GetInputLevels},
      {IOCTL_WAVBUS_GET_OUTPUT_LEVELS, kSizeVariable, kSizeVariable, &SimDriver::GetOutputLevels},
      {IOCTL_WAVBUS_GET_MIXER_PINS, sizeof(std::uint32_t), kSizeVariable, &SimDriver::GetMixerPins},
      {IOCTL_WAVBUS_GET_MIXER_VOLUMES, kSizeVariable, kSizeVariable, &SimDriver::GetMixerVolumes},
      {IOCTL_WAVBUS_GET_MIXER_WEIGHTS, kSizeVariable, kSizeVariable, &SimDriver::GetMixerWeights},
      {IOCTL_WAVBUS_SET_MIXER_VOLUMES, kSizeVariable, kSizeVariable, &SimDriver::SetMixerVolumes},
      {IOCTL_WAVBUS_SET_MIXER_WEIGHTS, kSizeVariable, kSizeVariable, &SimDriver::SetMixerWeights},
      {IOCTL_WAVBUS_SET_VOLUME_BYPASS, sizeof(std::uint8_t), 0, &SimDriver::SetVolumeBypass},
      {IOCTL_WAVBUS_GET_VOLUME_BYPASS, 0, sizeof(std::uint8_t), &SimDriver::GetVolumeBypass},
      {IOCTL_WAVBUS_SET_MUTE_BYPASS, sizeof(std::uint8_t), 0, &SimDriver::SetMuteBypass},
      {IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, sizeof(WAVBUS_PLUGIN_PARAMS), 0, &SimDriver::SetPluginParameters},
      {IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, sizeof(WAVBUS_PLUGIN_PARAMS), sizeof(WAVBUS_PLUGIN_PARAMS),
       &SimDriver::GetPluginParameters},
  };
  for (const Entry& entry : kEntries) {
    if (entry.code == code) return &entry;
  }
  // An unknown code gets no row; the caller must handle the null.
  return nullptr;
}

// Copies the stored driver record whole and reports its full size as the bytes written.
WavbusStatus SimDriver::GetDriverInfo(Request& request) {
  std::memcpy(request.out, &state_.driverInfo, sizeof(state_.driverInfo));
  request.bytes = sizeof(state_.driverInfo);
  return WAVBUS_STATUS_SUCCESS;
}

// Only the low four bytes of each slot name the event; a zero number means
// the client wants that event left alone.
WavbusStatus SimDriver::SetEventHandles(Request& request) {
  // Copied out of the raw input buffer, which need not be aligned for the record type.
  WAVBUS_EVENT_HANDLES record;
  std::memcpy(&record, request.in, sizeof(record));
  request.handle.replyEvent = record.replyEvent;
  request.handle.notifyEvent = record.notifyEvent;
  return WAVBUS_STATUS_SUCCESS;
}

// The mode is checked before it is stored, so a rejected value leaves the connection's earlier
// mode in place.
WavbusStatus SimDriver::SetClientMode(Request& request) {
  std::uint32_t mode = 0;
  std::memcpy(&mode, request.in, sizeof(mode));
  if (mode != kWavbusClientModeControl && mode != kWavbusClientModeObserver && mode != kWavbusClientModeMixerObserver) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  request.handle.clientMode = mode;
  // A connection that becomes a control client while devices exist is told at once that the device
  // list changed, but only this connection, and only if it already has a notify event. A client
  // must therefore set its event handles before switching to control mode to get this first
  // notification.
  if (mode == kWavbusClientModeControl && state_.announceDevices && state_.deviceCount != 0 &&
      request.handle.notifyEvent != 0) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceListChanged);
    QueueMessage(request.handle, request.handle.notifications, message, true);
  }
  return WAVBUS_STATUS_SUCCESS;
}

// Only a connected device can be bound; binding again moves the connection
// to the other device.
WavbusStatus SimDriver::BindDevice(Request& request) {
  // The device is looked up before anything is stored, so a failed bind leaves any earlier binding
  // untouched.
  WAVBUS_DEVICE_ID id;
  std::memcpy(&id, request.in, sizeof(id));
  if (state_.FindDevice(id) == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  request.handle.boundDevice = id;
  request.handle.bound = true;
  return WAVBUS_STATUS_SUCCESS;
}
