#include "driver/WavbusClient.h"

#include "driver/WavbusIoctl.h"

namespace {

// A driver that answers forever with messages to drop must not hang the
// user-interface thread: one read of the notification queue gives up after
// this many.
constexpr int kMaxDroppedMessages = 1024;

// A message's header as read: a header of another size, or a payload length
// beyond the payload area or beyond what was transferred, is malformed.
WavbusStatus CheckMessage(const WAVBUS_MESSAGE& message, std::uint32_t bytes) {
  if (bytes < kWavbusMessageHeaderSize) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (message.headerSize != kWavbusMessageHeaderSize) return WAVBUS_STATUS_INVALID_HD_SIZE;
  if (message.payloadLength > kWavbusMessagePayloadSize || bytes < kWavbusMessageHeaderSize + message.payloadLength) {
    return WAVBUS_STATUS_INVALID_MSG_SIZE;
  }
  return WAVBUS_STATUS_SUCCESS;
}

}  // namespace

// Reads one message and checks it before anything trusts it. A malformed
// one (a count above the buffer, or a bad header) is off the queue already:
// the status tells what was wrong with it, and malformed tells it apart from
// a read that failed.
WavbusStatus WavbusClient::ReadMessage(std::uint32_t code, WAVBUS_MESSAGE* message, bool* malformed) {
  message->Init(kWavbusMessageTypeNone, 0);
  std::uint32_t bytes = 0;
  bool truncated = false;
  WavbusStatus status = Ioctl(code, nullptr, 0, message, sizeof(*message), &bytes, &truncated);
  *malformed = truncated;
  if (truncated) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  status = CheckMessage(*message, bytes);
  *malformed = status != WAVBUS_STATUS_SUCCESS;
  return status;
}

// One deadline for the whole exchange: wake-ups for messages that are not
// the reply do not put it off, and the queue is read on while it holds
// messages, however many, until the reply or the deadline.
WavbusStatus WavbusClient::Transact(WAVBUS_MESSAGE* request, WAVBUS_MESSAGE* reply, DWORD timeoutMs) {
  WnLock lock(Lock());
  if (++sequence_ == 0) ++sequence_;  // 0 is never used
  const std::uint32_t sequence = sequence_;
  request->sequence = sequence;

  WavbusStatus status = Ioctl(IOCTL_WAVBUS_POST_REQUEST_MESSAGE, request, request->WireSize(), nullptr, 0);
  if (status != WAVBUS_STATUS_SUCCESS) return status;

  const DWORD start = GetTickCount();
  const auto remaining = [start, timeoutMs]() -> DWORD {
    if (timeoutMs == INFINITE) return INFINITE;
    const DWORD elapsed = GetTickCount() - start;  // unsigned: right across the counter's wrap
    return elapsed < timeoutMs ? timeoutMs - elapsed : 0;
  };
  // The first wait starts with the whole time: nothing has elapsed yet.
  for (DWORD limit = timeoutMs;; limit = remaining()) {
    DWORD wait = WaitForSingleObject(ReplyEvent(), limit);
    if (wait == WAIT_TIMEOUT) return WAVBUS_STATUS_TIMEOUT;
    if (wait != WAIT_OBJECT_0) return WAVBUS_STATUS_FAILED;

    // One signal may stand for several queued messages (the event is
    // auto-reset), so read the queue until it is empty before waiting again:
    // a stale reply and the right one may both be there.
    for (;;) {
      bool malformed = false;
      status = ReadMessage(IOCTL_WAVBUS_READ_REPLY_MESSAGE, reply, &malformed);
      // A malformed message is no reply; the right one may still follow it.
      if (!malformed) {
        if (status == WAVBUS_STATUS_NO_MORE_ITEMS) break;
        if (status != WAVBUS_STATUS_SUCCESS) return status;
        if (reply->type == kWavbusMessageTypeReply && reply->sequence == sequence) return WAVBUS_STATUS_SUCCESS;
        // Another type, or the late reply to an older request: dropped.
      }
      if (remaining() == 0) return WAVBUS_STATUS_TIMEOUT;
    }
  }
}

WavbusStatus WavbusClient::ReadNotification(WAVBUS_MESSAGE* message) {
  for (int dropped = 0; dropped < kMaxDroppedMessages; ++dropped) {
    bool malformed = false;
    WavbusStatus status = ReadMessage(IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, message, &malformed);
    // A malformed message is already off the queue; dropping it keeps the
    // notifications behind it from waiting for the next signal.
    if (malformed) continue;
    if (status != WAVBUS_STATUS_SUCCESS) return status;
    if (message->type == kWavbusMessageTypeNotification) return WAVBUS_STATUS_SUCCESS;
  }
  return WAVBUS_STATUS_NO_MORE_ITEMS;
}

WavbusStatus WavbusClient::SendSetting(std::uint32_t code, const void* payload, std::uint32_t length, DWORD timeoutMs) {
  WAVBUS_MESSAGE request;
  request.Init(kWavbusMessageTypeRequest, code);
  WavbusStatus status = request.SetPayload(payload, length);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  WAVBUS_MESSAGE reply;  // filled by every read of the exchange, and read only after one succeeded
  status = Transact(&request, &reply, timeoutMs);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  if (reply.code != kWavbusReplyCode) return WAVBUS_STATUS_UNEXPECTED_MSG_CODE;
  return reply.result;
}

WavbusStatus WavbusClient::SetSampleRate(std::uint32_t rate, DWORD timeoutMs) {
  return SendSetting(kWavbusRequestSetSampleRate, &rate, sizeof(rate), timeoutMs);
}

WavbusStatus WavbusClient::SetBufferSizes(std::uint32_t driverStep, std::uint32_t asioStep,
                                          std::uint32_t thirdSetting) {
  WAVBUS_BUFFER_SIZES_REQUEST payload{driverStep, asioStep, thirdSetting};
  return SendSetting(kWavbusRequestSetBufferSizes, &payload, sizeof(payload), kWavbusSettingTimeoutMs);
}

WavbusStatus WavbusClient::SetStreamingDevice(std::uint32_t mode, std::uint32_t deviceIdLow,
                                              std::uint32_t deviceIdHigh) {
  WAVBUS_STREAMING_DEVICE_REQUEST payload{mode, deviceIdLow, deviceIdHigh};
  return SendSetting(kWavbusRequestSetStreamingDevice, &payload, sizeof(payload), kWavbusSettingTimeoutMs);
}

WavbusStatus WavbusClient::SetStreamingPolicy(std::uint32_t policy, DWORD timeoutMs) {
  return SendSetting(kWavbusRequestSetStreamingPolicy, &policy, sizeof(policy), timeoutMs);
}

WavbusStatus WavbusClient::GetAsioInChannels(WAVBUS_CHANNEL_LIST* list) {
  WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, nullptr, 0, list, sizeof(*list));
  if (status == WAVBUS_STATUS_SUCCESS && list->count > kWavbusMaxChannels) list->count = kWavbusMaxChannels;
  return status;
}

WavbusStatus WavbusClient::GetAsioOutChannels(WAVBUS_CHANNEL_LIST* list) {
  WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, nullptr, 0, list, sizeof(*list));
  if (status == WAVBUS_STATUS_SUCCESS && list->count > kWavbusMaxChannels) list->count = kWavbusMaxChannels;
  return status;
}

WavbusStatus WavbusClient::GetChannelInfo(const WAVBUS_CHANNEL_ID& channel, WAVBUS_CHANNEL_INFO* info) {
  return IoctlRecord(IOCTL_WAVBUS_GET_CHANNEL_INFO, &channel, sizeof(channel), info, sizeof(*info));
}

WavbusStatus WavbusClient::GetSampleRates(WAVBUS_SAMPLE_RATES* rates) {
  WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_GET_SAMPLE_RATES, nullptr, 0, rates, sizeof(*rates));
  if (status == WAVBUS_STATUS_SUCCESS && rates->count > kWavbusMaxSampleRates) rates->count = kWavbusMaxSampleRates;
  return status;
}

WavbusStatus WavbusClient::GetBufferSizes(WAVBUS_BUFFER_SIZES* sizes) {
  return IoctlRecord(IOCTL_WAVBUS_GET_BUFFER_SIZES, nullptr, 0, sizes, sizeof(*sizes));
}

WavbusStatus WavbusClient::GetStreamingStatus(WAVBUS_STREAMING_STATUS* status) {
  return IoctlRecord(IOCTL_WAVBUS_GET_STREAMING_STATUS, nullptr, 0, status, sizeof(*status));
}

WavbusStatus WavbusClient::GetStatusCounters(WAVBUS_STATUS_COUNTERS* counters) {
  return IoctlRecord(IOCTL_WAVBUS_GET_STATUS_COUNTERS, nullptr, 0, counters, sizeof(*counters));
}

WavbusStatus WavbusClient::GetStreamingPolicy(std::uint32_t* policy) {
  return IoctlRecord(IOCTL_WAVBUS_GET_STREAMING_POLICY, nullptr, 0, policy, sizeof(*policy));
}
