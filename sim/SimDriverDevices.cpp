// The simulated driver: its devices, their records and settings.
#include "sim/SimDriver.h"

#include <cstring>

#include "driver/WavbusIoctl.h"
#include "sim/SimDriverParts.h"

namespace {

// Pads a text field behind its text, so that it has no terminator.
template <std::size_t N>
void FillField(char16_t (&field)[N]) {
  // Every NUL in the array becomes 'X', not just the trailing ones, so for example a field holding
  // "ab" followed by two NULs reads "abXX".
  for (char16_t& c : field) {
    if (c == u'\0') c = u'X';
  }
}

// Items of a batch: a whole number of them, at least one, the same size
// both ways.
WavbusStatus BatchCount(std::uint32_t inSize, std::uint32_t outSize, std::uint32_t itemSize, std::uint32_t* count) {
  // Worked example with 8-byte items: in 24 and out 24 gives 3 items; in 20 fails on the input
  // size; in 24 and out 16 fails on the output size. An empty input is rejected before the
  // division.
  if (inSize == 0 || inSize % itemSize != 0) return WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  if (outSize != inSize) return WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE;
  *count = inSize / itemSize;
  return WAVBUS_STATUS_SUCCESS;
}

}  // namespace

// Copies only the device records, not the settings, so NotifyDeviceChanges can later compare them
// against the records after a change.
SimDriver::DeviceSnapshot SimDriver::Snapshot() const {
  DeviceSnapshot snapshot{};
  snapshot.count = state_.deviceCount;
  for (std::size_t i = 0; i < state_.deviceCount; ++i) snapshot.records[i] = state_.devices[i].info;
  return snapshot;
}

// In single mode the streaming device is the one chosen last while it is
// connected; without one, the first device on a high-speed port takes its
// place. In all-devices mode every device streams.
void SimDriver::UpdateStreaming() {
  SimSettings& settings = state_.settings;
  // A chosen device that is no longer connected is cleared first, so the fallback search below can
  // run for it.
  if (state_.FindDevice(settings.streamingDevice) == nullptr) settings.streamingDevice = {};
  // A low half of zero counts as no choice; if no device has the high-speed flag, the choice stays
  // empty and no device streams in single mode.
  if (settings.streamingMode == kWavbusStreamingModeSingle && settings.streamingDevice.low == 0) {
    for (std::size_t i = 0; i < state_.deviceCount; ++i) {
      if ((state_.devices[i].info.flags & kWavbusDeviceFlagHighSpeed) != 0) {
        settings.streamingDevice = state_.devices[i].Id();
        break;
      }
    }
  }
  // The streaming flag is rewritten on every device each time, so the flags always follow the
  // current mode and choice.
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    SimDevice& device = state_.devices[i];
    bool streams = settings.streamingMode == kWavbusStreamingModeAll || SameId(device.Id(), settings.streamingDevice);
    device.info.flags =
        streams ? device.info.flags | kWavbusDeviceFlagStreaming : device.info.flags & ~kWavbusDeviceFlagStreaming;
  }
}

// 3030 when any record EnumerateDevices returns differs (a device came, went
// or changed), then 3040 for each device that stayed but changed.
void SimDriver::NotifyDeviceChanges(const DeviceSnapshot& before) {
  // Streaming flags are recomputed before comparing, so a change of the streaming device alone
  // also counts as a change.
  UpdateStreaming();
  // With equal counts, records are compared position by position, so the same devices in a new
  // order also count as a list change.
  bool listChanged = before.count != state_.deviceCount;
  for (std::size_t i = 0; i < state_.deviceCount && !listChanged; ++i) {
    listChanged = std::memcmp(&before.records[i], &state_.devices[i].info, sizeof(WAVBUS_DEVICE_INFO)) != 0;
  }
  if (!listChanged) return;
  Notify(kWavbusNotifyDeviceListChanged, nullptr);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    const WAVBUS_DEVICE_INFO& now = state_.devices[i].info;
    // Devices are matched to their old records by id; new devices have no match and gone devices
    // are not visited, so only devices present before and after can get the per-device
    // notification.
    for (std::size_t k = 0; k < before.count; ++k) {
      const WAVBUS_DEVICE_INFO& old = before.records[k];
      if (old.deviceIdLow != now.deviceIdLow || old.deviceIdHigh != now.deviceIdHigh) continue;
      if (std::memcmp(&old, &now, sizeof(now)) != 0) {
        WAVBUS_DEVICE_ID id = state_.devices[i].Id();
        Notify(kWavbusNotifyDeviceChanged, &id);
      }
    }
  }
}

// Builds one message, with the device id as payload when given, and queues a copy on every open
// control connection that has a notify event. Connections that were removed and the connection
// whose value equals except are skipped.
void SimDriver::Notify(std::uint32_t code, const WAVBUS_DEVICE_ID* device, std::uintptr_t except) {
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeNotification, code);
  if (device != nullptr) message.SetPayload(device, sizeof(*device));
  for (SimHandle& handle : state_.handles) {
    if (!handle.open || handle.removed || handle.value == except) continue;
    if (handle.clientMode != kWavbusClientModeControl || handle.notifyEvent == 0) continue;
    QueueMessage(handle, handle.notifications, message, true);
  }
}

// 4 Running while a streaming device exists, 6 when one of the streaming
// devices is not on a high-speed port, 2 Ready without a streaming device,
// 1 Down without devices.
std::uint32_t SimDriver::StreamingState() const {
  // An override set on the settings replaces the computed state entirely.
  if (state_.settings.stateOverride != kSimNoStateOverride) return state_.settings.stateOverride;
  if (state_.deviceCount == 0) return 1;
  bool streaming = false;
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    std::uint32_t flags = state_.devices[i].info.flags;
    if ((flags & kWavbusDeviceFlagStreaming) == 0) continue;
    // One streaming device without the high-speed flag decides the result at once, whatever the
    // other devices are.
    if ((flags & kWavbusDeviceFlagHighSpeed) == 0) return 6;
    streaming = true;
  }
  return streaming ? 4 : 2;
}

std::uint64_t SimDriver::LevelClockMs() const {
  // While frozen, the clock returns the stored time, so level reads repeat exactly; otherwise it
  // counts whole milliseconds since start, truncated.
  if (state_.levelClockFrozen) return state_.levelClockMs;
  auto elapsed = std::chrono::steady_clock::now() - state_.started;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SimDriver::ChangeRate(std::uint32_t rate) {
  // Setting the current rate again sends no notification.
  if (rate == state_.settings.currentRate) return;
  state_.settings.currentRate = rate;
  Notify(kWavbusNotifySampleRateChanged, nullptr);
}

// Only when a record-count fault is pending for this code is the field overwritten with the
// injected count; otherwise the field keeps its real value.
void SimDriver::TakeRecordCount(std::uint32_t code, std::uint32_t* field) {
  std::uint32_t count = 0;
  if (state_.faults.Take(SimFaultKind::kRecordCount, code, &count)) *field = count;
}

WavbusStatus SimDriver::EnumerateDevices(Request& request) {
  // Zero-filled, so slots past the device count are all zero unless a fault changes them.
  WAVBUS_DEVICE_LIST list{};
  list.count = static_cast<std::uint32_t>(state_.deviceCount);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) list.devices[i] = state_.devices[i].info;
  if (state_.faults.Take(SimFaultKind::kUnterminatedText, request.code)) {
    // The fault pads every slot, including unused ones, whose fields become all 'X'.
    for (WAVBUS_DEVICE_INFO& record : list.devices) {
      FillField(record.serialNumber);
      FillField(record.deviceName);
    }
  }
  // Applied last, so an injected count can disagree with the records actually filled; the whole
  // list is still copied.
  TakeRecordCount(request.code, &list.count);
  std::memcpy(request.out, &list, sizeof(list));
  request.bytes = sizeof(list);
  return WAVBUS_STATUS_SUCCESS;
}

// The channels of the devices that stream: the streaming device in single
// mode, every device in all-devices mode; four each way per device.
WavbusStatus SimDriver::ChannelList(Request& request, bool input) {
  WAVBUS_CHANNEL_LIST list{};
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    const SimDevice& device = state_.devices[i];
    if ((device.info.flags & kWavbusDeviceFlagStreaming) == 0) continue;
    for (std::uint32_t k = 0; k < kSimAsioChannels; ++k) {
      // Channel ids are built from the device's low id half, the direction and the index;
      // GetChannelInfo splits them again.
      list.channels[list.count++] = SimChannelId(device.info.deviceIdLow, input, k);
    }
  }
  TakeRecordCount(request.code, &list.count);
  std::memcpy(request.out, &list, sizeof(list));
  request.bytes = sizeof(list);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetAsioInChannels(Request& request) { return ChannelList(request, true); }
WavbusStatus SimDriver::GetAsioOutChannels(Request& request) { return ChannelList(request, false); }

WavbusStatus SimDriver::GetChannelInfo(Request& request) {
  WAVBUS_CHANNEL_ID channel;
  std::memcpy(&channel, request.in, sizeof(channel));
  std::uint32_t low = 0;
  std::uint32_t index = 0;
  bool input = false;
  // Ids that do not split, or whose index is past the per-device channel count, are reported as
  // not found, the same status as an unknown device.
  if (!SimSplitChannelId(channel, &low, &input, &index) || index >= kSimAsioChannels) {
    return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  }
  // Only the low id half travels in a channel id; the high half is always kSimDeviceIdHigh when
  // looking the device up.
  const SimDevice* device = state_.FindDevice(WAVBUS_DEVICE_ID{low, kSimDeviceIdHigh});
  if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  WAVBUS_CHANNEL_INFO info{};
  info.deviceIdLow = device->info.deviceIdLow;
  info.deviceIdHigh = device->info.deviceIdHigh;
  device->ChannelName(input, index, info.channelName);
  if (state_.faults.Take(SimFaultKind::kUnterminatedText, request.code)) FillField(info.channelName);
  std::memcpy(request.out, &info, sizeof(info));
  request.bytes = sizeof(info);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetSampleRates(Request& request) {
  const SimSettings& settings = state_.settings;
  WAVBUS_SAMPLE_RATES record{};
  record.currentRate = settings.currentRate;
  record.count = settings.rateCount;
  // Only the configured rates are copied; the remaining slots stay zero.
  for (std::uint32_t i = 0; i < settings.rateCount; ++i) record.rates[i] = settings.rates[i];
  // An injected count may claim more or fewer rates than were filled.
  TakeRecordCount(request.code, &record.count);
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetBufferSizes(Request& request) {
  WAVBUS_BUFFER_SIZES record = state_.settings.BufferSizes();
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStreamingStatus(Request& request) {
  WAVBUS_STREAMING_STATUS record{};
  record.state = StreamingState();
  // A mode override is reported in place of the real mode but does not change how devices stream.
  record.mode =
      state_.settings.modeOverride != kSimNoOverride ? state_.settings.modeOverride : state_.settings.streamingMode;
  record.sampleRate = state_.settings.currentRate;
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStatusCounters(Request& request) {
  WAVBUS_STATUS_COUNTERS record{};
  for (std::size_t i = 0; i < kWavbusCounterCount; ++i) record.counters[i] = state_.settings.counters[i];
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStreamingPolicy(Request& request) {
  // The policy is copied as four raw bytes, the output size fixed in the table.
  std::memcpy(request.out, &state_.settings.policy, sizeof(std::uint32_t));
  request.bytes = sizeof(std::uint32_t);
  return WAVBUS_STATUS_SUCCESS;
}

// The device of a device request: NO_DEVICE on a connection that was never
// bound, DEVICE_REMOVED once its device is unplugged (ids are not reused, so
// the connection stays dead when the device comes back).
SimDevice* SimDriver::BoundDevice(Request& request, WavbusStatus* status) {
  // Every path sets the status, so callers can return it directly when the device is null.
  if (!request.handle.bound) {
    *status = WAVBUS_STATUS_NO_DEVICE;
    return nullptr;
  }
  SimDevice* device = state_.FindDevice(request.handle.boundDevice);
  *status = device != nullptr ? WAVBUS_STATUS_SUCCESS : WAVBUS_STATUS_DEVICE_REMOVED;
  return device;
}

// A batch request: the same buffer of n items in and out, on the bound
// device; apply does the work on the device and the item count.
template <typename Apply>
WavbusStatus SimDriver::Batch(Request& request, std::uint32_t itemSize, Apply&& apply) {
  std::uint32_t count = 0;
  // Sizes are checked before the binding, so a malformed buffer is reported ahead of NO_DEVICE or
  // DEVICE_REMOVED.
  WavbusStatus status = BatchCount(request.inSize, request.outSize, itemSize, &count);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  status = apply(*device, count);
  // On failure no byte count is reported, even if apply wrote part of the output.
  if (status == WAVBUS_STATUS_SUCCESS) request.bytes = request.outSize;
  return status;
}

WavbusStatus SimDriver::Levels(Request& request, bool inputs) {
  return Batch(request, sizeof(WAVBUS_LEVEL_ITEM), [&](SimDevice& device, std::uint32_t count) {
    // The clock is read once per request and passed to the device with the items.
    return device.GetLevels(inputs, request.in, request.out, count, LevelClockMs());
  });
}

WavbusStatus SimDriver::GetInputLevels(Request& request) { return Levels(request, true); }
WavbusStatus SimDriver::GetOutputLevels(Request& request) { return Levels(request, false); }

WavbusStatus SimDriver::GetMixerPins(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  // Unlike batch requests, the binding is checked before the input is read; the device itself
  // fills the output and the byte count within outSize.
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  std::uint32_t kind = 0;
  std::memcpy(&kind, request.in, sizeof(kind));
  return device->GetPins(kind, request.out, request.outSize, &request.bytes);
}

WavbusStatus SimDriver::GetMixerVolumes(Request& request) {
  return Batch(request, sizeof(WAVBUS_VOLUME_ITEM), [&](SimDevice& device, std::uint32_t count) {
    return device.GetVolumes(request.in, request.out, count);
  });
}

WavbusStatus SimDriver::GetMixerWeights(Request& request) {
  return Batch(request, sizeof(WAVBUS_WEIGHT_ITEM), [&](SimDevice& device, std::uint32_t count) {
    return device.GetWeights(request.in, request.out, count);
  });
}

// A change through a device connection is announced to the control clients
// other than the connection that made it.
WavbusStatus SimDriver::SetMixerVolumes(Request& request) {
  return Batch(request, sizeof(WAVBUS_VOLUME_ITEM), [&](SimDevice& device, std::uint32_t count) {
    bool changed = false;
    WavbusStatus status = device.SetVolumes(request.in, request.out, count, &changed);
    WAVBUS_DEVICE_ID id = device.Id();
    // Notifies only when the device reports an actual change and the call succeeded, and leaves
    // out the connection that made it.
    if (status == WAVBUS_STATUS_SUCCESS && changed) Notify(kWavbusNotifyMixerVolumesChanged, &id, request.handle.value);
    return status;
  });
}

WavbusStatus SimDriver::SetMixerWeights(Request& request) {
  return Batch(request, sizeof(WAVBUS_WEIGHT_ITEM), [&](SimDevice& device, std::uint32_t count) {
    bool changed = false;
    WavbusStatus status = device.SetWeights(request.in, request.out, count, &changed);
    WAVBUS_DEVICE_ID id = device.Id();
    if (status == WAVBUS_STATUS_SUCCESS && changed) Notify(kWavbusNotifyMixerWeightsChanged, &id, request.handle.value);
    return status;
  });
}

// field selects which flag of the bound device is set, so both bypass setters share this code.
WavbusStatus SimDriver::SetBypass(Request& request, bool SimDevice::*field) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  std::uint8_t value = request.in[0];
  // Only 0 and 1 are accepted; any other byte fails without touching the device.
  if (value > 1) return WAVBUS_STATUS_INVALID_PARAMETER;
  // Setting a flag to its present value succeeds without notifying anyone.
  if (device->*field == (value == 1)) return WAVBUS_STATUS_SUCCESS;
  device->*field = value == 1;
  WAVBUS_DEVICE_ID id = device->Id();
  Notify(kWavbusNotifyDeviceChanged, &id, request.handle.value);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::SetVolumeBypass(Request& request) { return SetBypass(request, &SimDevice::volumeBypass); }
WavbusStatus SimDriver::SetMuteBypass(Request& request) { return SetBypass(request, &SimDevice::muteBypass); }

WavbusStatus SimDriver::GetVolumeBypass(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  // Only the volume flag can be read back here; the output is a single byte, 1 for on.
  request.out[0] = device->volumeBypass ? 1 : 0;
  request.bytes = 1;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::SetPluginParameters(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  WAVBUS_PLUGIN_PARAMS params;
  std::memcpy(&params, request.in, sizeof(params));
  // A pending parameter fault for this code and parameter fails the request with the injected
  // status before the device sees it.
  if (state_.faults.Take(SimFaultKind::kFailParameter, request.code, &status, params.parameter)) return status;
  return device->SetPlugin(params);
}

WavbusStatus SimDriver::GetPluginParameters(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  WAVBUS_PLUGIN_PARAMS params;
  std::memcpy(&params, request.in, sizeof(params));
  if (state_.faults.Take(SimFaultKind::kFailParameter, request.code, &status, params.parameter)) return status;
  // If the device fails, the reply faults below are not taken and nothing is copied out.
  status = device->GetPlugin(&params);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // The later entry-count fault runs after the record-count fault and wins when both are pending.
  TakeRecordCount(request.code, &params.countOrValue);
  state_.faults.Take(SimFaultKind::kReplyEntryCount, request.code, &params.countOrValue, params.parameter);
  state_.faults.Take(SimFaultKind::kReplyEntryChannel, request.code, &params.entries[0].channel, params.parameter);
  // The parameter itself is changed last, so the faults above are still matched against the
  // parameter that was asked for.
  state_.faults.Take(SimFaultKind::kReplyParameter, request.code, &params.parameter);
  std::memcpy(request.out, &params, sizeof(params));
  request.bytes = sizeof(params);
  return WAVBUS_STATUS_SUCCESS;
}
