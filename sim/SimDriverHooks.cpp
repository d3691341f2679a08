// The simulated driver: what tests and the simulation mode do to it.
#include "sim/SimDriver.h"

#include <cstring>

#include "driver/WavbusIoctl.h"
#include "sim/SimDriverParts.h"

// Loading only marks the driver present again, which lets Open hand out new connections;
// connections that Unload marked removed stay removed.
void SimDriver::Load() {
  std::lock_guard<std::mutex> lock(lock_);
  state_.loaded = true;
}

// The connections open now lose their driver for good: whatever they had
// queued or pended is gone, and a later Load does not revive them.
void SimDriver::Unload() {
  std::lock_guard<std::mutex> lock(lock_);
  state_.loaded = false;
  // Handle 0 makes CancelPended act on every connection: pended controls complete with
  // DEVICE_REMOVED and late replies still scheduled are dropped.
  CancelPended(0, WAVBUS_STATUS_DEVICE_REMOVED);
  for (SimHandle& handle : state_.handles) {
    if (!handle.open) continue;
    // A removed connection stays open, but Execute answers DEVICE_REMOVED to each request it makes
    // from now on.
    handle.removed = true;
    handle.replies.Clear();
    handle.notifications.Clear();
  }
}

void SimDriver::Restart() {
  // Unload and Load each take the lock on their own, so another thread may run between them and
  // see the driver unloaded.
  Unload();
  Load();
}

WAVBUS_DEVICE_ID SimDriver::PlugDevice(const SimDeviceDescription& description) {
  std::lock_guard<std::mutex> lock(lock_);
  // With the list full no device is added, no notification is raised and an empty id comes back.
  if (state_.deviceCount == kWavbusMaxDevices) return {};
  // The list as it was is kept so NotifyDeviceChanges can compare it with the list after the
  // change and announce the difference.
  DeviceSnapshot before = Snapshot();
  // The low part comes from a counter that only grows, so an unplugged device's id is not given to
  // the next device plugged.
  WAVBUS_DEVICE_ID id{++state_.devicesPlugged, kSimDeviceIdHigh};
  state_.devices[state_.deviceCount++].Init(description, id);
  // A device plugged with the streaming flag becomes the streaming device, replacing any chosen
  // before.
  if ((description.flags & kWavbusDeviceFlagStreaming) != 0) state_.settings.streamingDevice = id;
  NotifyDeviceChanges(before);
  return id;
}

bool SimDriver::UnplugDevice(WAVBUS_DEVICE_ID id) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return false;
  DeviceSnapshot before = Snapshot();
  // The pointer's distance from the array start is the device's index.
  auto index = static_cast<std::size_t>(device - state_.devices.data());
  // Later devices move down one place so the first deviceCount entries stay packed in plug order;
  // for example with three devices and index 0 removed, entries 1 and 2 move to 0 and 1 and the
  // count drops to 2.
  for (std::size_t i = index; i + 1 < state_.deviceCount; ++i) state_.devices[i] = state_.devices[i + 1];
  --state_.deviceCount;
  // What was pended on the device's connections completes as they would
  // answer now.
  for (const SimHandle& handle : state_.handles) {
    // Only connections bound to this device lose their pended work; they are not marked removed,
    // so their later requests are still carried out.
    if (handle.open && handle.bound && SameId(handle.boundDevice, id)) {
      CancelPended(handle.value, WAVBUS_STATUS_DEVICE_REMOVED);
    }
  }
  NotifyDeviceChanges(before);
  return true;
}

bool SimDriver::SetDeviceFlags(WAVBUS_DEVICE_ID id, std::uint32_t flags) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return false;
  DeviceSnapshot before = Snapshot();
  constexpr std::uint32_t kOwn = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho;
  // Only the high-speed and echo bits are taken from `flags`; the other bits keep their values, so
  // a device with streaming and high-speed given only echo ends with streaming and echo.
  device->info.flags = (device->info.flags & ~kOwn) | (flags & kOwn);
  NotifyDeviceChanges(before);
  return true;
}

// The ASIO host's path skips the panel's checks in RequestSampleRate: a DSD rate and a forbidding
// policy are accepted, and the current rate is set again.
WavbusStatus SimDriver::AsioHostSetSampleRate(std::uint32_t rate) {
  std::lock_guard<std::mutex> lock(lock_);
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  if (!state_.settings.Supports(rate)) return WAVBUS_STATUS_INVALID_SAMPLE_RATE;
  ChangeRate(rate);
  return WAVBUS_STATUS_SUCCESS;
}

bool SimDriver::SetSupportedRates(const std::uint32_t* rates, std::uint32_t count) {
  std::lock_guard<std::mutex> lock(lock_);
  // Too many rates, or a null array with a nonzero count, leaves the list as it was; a count of 0
  // empties it.
  if (count > kWavbusMaxSampleRates || (rates == nullptr && count != 0)) return false;
  SimSettings& settings = state_.settings;
  // Zeroing first leaves every slot past `count` zero, not holding an earlier list's rates.
  settings.rates = {};
  for (std::uint32_t i = 0; i < count; ++i) settings.rates[i] = rates[i];
  settings.rateCount = count;
  // The rate page is told even when the new list equals the old one; the current rate is not
  // checked against it.
  Notify(kWavbusNotifySampleRatePageChanged, nullptr);
  return true;
}

void SimDriver::RaiseCounter(std::uint32_t index, std::uint32_t by) {
  std::lock_guard<std::mutex> lock(lock_);
  // An index out of range is ignored; the sum wraps as unsigned arithmetic does.
  if (index < kWavbusCounterCount) state_.settings.counters[index] += by;
}

void SimDriver::SetStreamingStateOverride(std::uint32_t state) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.settings.stateOverride = state;
}

void SimDriver::SetStreamingModeOverride(std::uint32_t mode) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.settings.modeOverride = mode;
}

void SimDriver::SetBufferStepsOverride(std::uint32_t driverStep, std::uint32_t asioStep) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.settings.driverStepOverride = driverStep;
  state_.settings.asioStepOverride = asioStep;
}

// Another client's change of one mixer item: applied as its own request
// would be, and announced to every control client when it changed anything.
template <typename Item>
WavbusStatus SimDriver::OtherClientSet(WAVBUS_DEVICE_ID id, const Item& item, SimDeviceSetter set, std::uint32_t code) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  // The setter works on raw bytes, so the item is copied into a buffer of its exact size.
  std::uint8_t buffer[sizeof(item)];
  std::memcpy(buffer, &item, sizeof(item));
  bool changed = false;
  // The same buffer is passed as both of the setter's buffer arguments, with a count of one item.
  WavbusStatus status = (device->*set)(buffer, buffer, 1, &changed);
  // A set that changed nothing stays silent; the setter's status is returned whether or not
  // anything was announced.
  if (changed) Notify(code, &id);
  return status;
}

WavbusStatus SimDriver::OtherClientSetVolume(WAVBUS_DEVICE_ID id, const WAVBUS_VOLUME_ITEM& item) {
  return OtherClientSet(id, item, &SimDevice::SetVolumes, kWavbusNotifyMixerVolumesChanged);
}

WavbusStatus SimDriver::OtherClientSetWeight(WAVBUS_DEVICE_ID id, const WAVBUS_WEIGHT_ITEM& item) {
  return OtherClientSet(id, item, &SimDevice::SetWeights, kWavbusNotifyMixerWeightsChanged);
}

bool SimDriver::ChangeMixerPins(WAVBUS_DEVICE_ID id, std::uint32_t kind, const std::uint32_t* pins, std::size_t count) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // A pin change the device refuses raises no notification.
  if (device == nullptr || !device->SetPins(kind, pins, count)) return false;
  Notify(kWavbusNotifyMixerPinsChanged, &id);
  return true;
}

bool SimDriver::SetEchoLimits(WAVBUS_DEVICE_ID id, std::uint32_t channels, std::uint32_t maxDelayMs) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // Only the channel count is bounded; the maximum delay is stored as given, and no notification
  // is raised.
  if (device == nullptr || channels > kSimMaxEchoChannels) return false;
  device->echoChannels = channels;
  device->echoMaxDelayMs = maxDelayMs;
  return true;
}

bool SimDriver::SetEchoValue(WAVBUS_DEVICE_ID id, std::uint32_t parameter, std::uint32_t channel, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // The bound is the largest echo channel count, not the device's current one, so values may be
  // set for channels beyond its limit.
  if (device == nullptr || channel >= kSimMaxEchoChannels) return false;
  if (parameter == kWavbusEchoDelayMs) {
    device->echoDelayMs[channel] = value;
  } else if (parameter == kWavbusEchoAmplification) {
    device->echoAmplification[channel] = value;
  } else {
    return false;
  }
  return true;
}

bool SimDriver::HoldGain(WAVBUS_DEVICE_ID id, std::uint32_t outputPin, std::uint32_t inputPin, std::int16_t gain) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // A missing device gives -1 too, so one check covers both failures.
  const int destination = device != nullptr ? device->FindDestination(outputPin) : -1;
  if (destination < 0) return false;
  // Input pin 0 selects the output pin's own volume; any other pin selects the mixer weight from
  // that input to this output.
  if (inputPin == 0) {
    // The gain is written directly with no notification, so clients learn of it only when they
    // next read.
    device->pins[kWavbusPinKindHardwareOutputs].pins[static_cast<std::size_t>(destination)].volume = gain;
    return true;
  }
  const int source = device->FindSource(inputPin);
  if (source < 0) return false;
  device->weights[static_cast<std::size_t>(destination)][static_cast<std::size_t>(source)].weight = gain;
  return true;
}

void SimDriver::FreezeLevelClock(std::uint64_t ms) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.levelClockFrozen = true;
  // The level clock stays at `ms` until resumed; resuming leaves the stored time as it is.
  state_.levelClockMs = ms;
}

void SimDriver::ResumeLevelClock() {
  std::lock_guard<std::mutex> lock(lock_);
  state_.levelClockFrozen = false;
}

bool SimDriver::SetCompletion(std::uint32_t code, SimCompletion completion) {
  std::lock_guard<std::mutex> lock(lock_);
  if (code == kSimAnyCode) {
    // The default is what CompletionFor returns for a code with no rule of its own.
    state_.defaultCompletion = completion;
    return true;
  }
  SimCompletionRule* free = nullptr;
  // A rule for the same code is overwritten; otherwise the first slot with code 0 is filled, which
  // keeps rules packed at the front, where CompletionFor's search stops at the first unused slot.
  for (SimCompletionRule& rule : state_.completions) {
    if (rule.code == code) {
      rule.completion = completion;
      return true;
    }
    if (rule.code == 0 && free == nullptr) free = &rule;
  }
  // Every slot holds another code's rule, so the rule is refused.
  if (free == nullptr) return false;
  *free = SimCompletionRule{code, completion};
  return true;
}

bool SimDriver::FailControl(std::uint32_t code, WavbusStatus status, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // Execute takes this fault before it looks up the code, so even an unknown code fails with the
  // injected status.
  return state_.faults.Add(SimFaultKind::kFailControl, code, status, times);
}

bool SimDriver::SetByteCount(std::uint32_t code, std::uint32_t bytes, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // Execute reports this byte count whether the request succeeded or failed, yet writes nothing
  // past the caller's buffer.
  return state_.faults.Add(SimFaultKind::kByteCount, code, bytes, times);
}

bool SimDriver::DelayReply(std::uint32_t messageCode, std::uint32_t delayMs, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // PostRequestMessage still carries out the request at once; only the reply is queued later, on
  // the completion thread.
  return state_.faults.Add(SimFaultKind::kDelayReply, messageCode, delayMs, times);
}

bool SimDriver::WithholdReply(std::uint32_t messageCode, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // The request is still carried out; its reply is never queued and is counted as withheld.
  return state_.faults.Add(SimFaultKind::kWithholdReply, messageCode, 0, times);
}

bool SimDriver::StaleReplyFirst(std::uint32_t messageCode, SimStaleReply how, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // Before the right reply, a copy with the previous sequence number and the result FAILED is
  // queued.
  return state_.faults.Add(SimFaultKind::kStaleReply, messageCode, static_cast<std::uint32_t>(how), times);
}

bool SimDriver::SetRecordCount(std::uint32_t code, std::uint32_t count, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kRecordCount, code, count, times);
}

bool SimDriver::UnterminatedText(std::uint32_t code, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kUnterminatedText, code, 0, times);
}

bool SimDriver::FailPluginParameter(std::uint32_t code, WavbusStatus status, std::uint32_t parameter,
                                    std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kFailParameter, code, status, times, parameter);
}

bool SimDriver::SetReplyParameter(std::uint32_t parameter, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kReplyParameter, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, parameter, times);
}

bool SimDriver::SetReplyEntryCount(std::uint32_t parameter, std::uint32_t count, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kReplyEntryCount, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, count, times, parameter);
}

bool SimDriver::SetReplyEntryChannel(std::uint32_t parameter, std::uint32_t channel, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kReplyEntryChannel, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, channel, times,
                           parameter);
}

bool SimDriver::InterposeMessages(std::uint32_t readCode, std::uint32_t messageCode, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // ReadQueue then returns a notification with `messageCode` for a read with `readCode` and leaves
  // the queue untouched.
  return state_.faults.Add(SimFaultKind::kInterpose, readCode, messageCode, times);
}

void SimDriver::ClearFaults() {
  std::lock_guard<std::mutex> lock(lock_);
  // Completion rules, overrides and the request handler are not faults and stay as they are.
  state_.faults.Clear();
}

void SimDriver::SetDriverInfo(const WAVBUS_DRIVER_INFO& info) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.driverInfo = info;
}

void SimDriver::AnnounceDevicesToNewClients(bool on) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.announceDevices = on;
}

void SimDriver::SetRequestHandler(SimRequestHandler handler) {
  std::lock_guard<std::mutex> lock(lock_);
  // The handler replaces AnswerRequest for each posted request; an empty one restores
  // AnswerRequest.
  requestHandler_ = std::move(handler);
}

bool SimDriver::QueueReply(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) return false;
  // With `signal` false the message is queued without setting the client's event, so it is seen
  // only on the client's next read.
  QueueMessage(*target, target->replies, message, signal);
  return true;
}

bool SimDriver::QueueNotification(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) return false;
  QueueMessage(*target, target->notifications, message, signal);
  return true;
}
