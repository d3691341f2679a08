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

// A request message is carried out when it is posted; only its reply may be
// late, withheld or preceded by a stale one. The stale reply repeats the
// right one with the previous sequence number and the result FAILED, so a
// client that takes it shows the fault.
WavbusStatus SimDriver::PostRequestMessage(Request& request) {
  if (request.inSize < kWavbusMessageHeaderSize || request.inSize > sizeof(WAVBUS_MESSAGE)) {
    return WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  }
  WAVBUS_MESSAGE message;
  std::memset(&message, 0, sizeof(message));
  std::memcpy(&message, request.in, request.inSize);
  if (message.headerSize != kWavbusMessageHeaderSize) return WAVBUS_STATUS_INVALID_HD_SIZE;
  if (message.payloadLength > kWavbusMessagePayloadSize) return WAVBUS_STATUS_INVALID_LENGTH;
  if (request.inSize != kWavbusMessageHeaderSize + message.payloadLength) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (message.type != kWavbusMessageTypeRequest) return WAVBUS_STATUS_INVALID_MSG_TYPE;
  ++state_.stats.requestMessages;

  WAVBUS_MESSAGE reply;
  reply.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
  reply.sequence = message.sequence;
  if (requestHandler_) {
    requestHandler_(message, reply);
  } else {
    AnswerRequest(message, reply);
  }

  SimHandle& handle = request.handle;
  std::uint32_t staleHow = 0;
  std::uint32_t delayMs = 0;
  bool withheld = state_.faults.Take(SimFaultKind::kWithholdReply, message.code);
  bool stale = state_.faults.Take(SimFaultKind::kStaleReply, message.code, &staleHow);
  bool delayed = state_.faults.Take(SimFaultKind::kDelayReply, message.code, &delayMs);
  bool rightNow = !withheld && !delayed;
  if (stale) {
    WAVBUS_MESSAGE old = reply;
    old.sequence = message.sequence - 1 != 0 ? message.sequence - 1 : 0xFFFFFFFFu;
    old.result = WAVBUS_STATUS_FAILED;
    bool signalOld = staleHow == static_cast<std::uint32_t>(SimStaleReply::kSeparate) || !rightNow;
    QueueMessage(handle, handle.replies, old, signalOld);
  }
  if (withheld) {
    ++state_.stats.repliesWithheld;
  } else if (delayed) {
    if (SimScheduledWork* work = Schedule(SimScheduledWork::Kind::kQueueReply, handle.value, delayMs)) {
      work->message = reply;
      changed_.notify_all();
    } else {
      QueueMessage(handle, handle.replies, reply, true);  // no room to keep it: answered at once
    }
  } else {
    QueueMessage(handle, handle.replies, reply, true);
  }
  return WAVBUS_STATUS_SUCCESS;
}

namespace {

// Hands out the oldest message of a queue; an empty queue is NO_MORE_ITEMS.
WavbusStatus PopInto(SimMessageQueue& queue, void* out, std::uint32_t* bytes) {
  WAVBUS_MESSAGE message;
  if (!queue.Pop(&message)) return WAVBUS_STATUS_NO_MORE_ITEMS;
  std::memcpy(out, &message, sizeof(message));
  *bytes = sizeof(message);
  return WAVBUS_STATUS_SUCCESS;
}
}  // namespace

WavbusStatus SimDriver::ReadQueue(Request& request, SimMessageQueue& queue) {
  std::uint32_t code = 0;
  if (state_.faults.Take(SimFaultKind::kInterpose, request.code, &code)) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, code);
    std::memcpy(request.out, &message, sizeof(message));
    request.bytes = sizeof(message);
    return WAVBUS_STATUS_SUCCESS;
  }
  return PopInto(queue, request.out, &request.bytes);
}

WavbusStatus SimDriver::ReadReplyMessage(Request& request) { return ReadQueue(request, request.handle.replies); }

WavbusStatus SimDriver::ReadNotifyMessage(Request& request) { return ReadQueue(request, request.handle.notifications); }

void SimDriver::QueueMessage(SimHandle& handle, SimMessageQueue& queue, const WAVBUS_MESSAGE& message, bool signal) {
  queue.Push(message);
  if (!signal) return;
  if (&queue == &handle.replies) {
    Signal(handle.replyEvent, &handle.replySignals);
  } else {
    Signal(handle.notifyEvent, &handle.notifySignals);
  }
}

// The client handed its event over as a number; the driver signals whatever
// that number names now. A number that names no event is counted, not fatal.
void SimDriver::Signal(std::uint32_t event, std::uint64_t* count) {
  if (event == 0) return;
  if (SetEvent(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(event)))) {
    ++*count;
  } else {
    ++state_.stats.signalFailures;
  }
}
