#pragma once
// The control connection of the panel: the message channel (requests with
// replies, notifications) and every driver-wide read and change.
#include "driver/WavbusDriver.h"

inline constexpr DWORD kWavbusSettingTimeoutMs = 30000;

class WavbusClient : public WavbusDriver {
 public:
  // One request/reply exchange. The reply with the request's sequence is
  // left in reply; stale replies, other and malformed messages are dropped.
  // timeoutMs bounds the whole exchange.
  WavbusStatus Transact(WAVBUS_MESSAGE* request, WAVBUS_MESSAGE* reply, DWORD timeoutMs);

  // The next queued notification (type 3); NO_MORE_ITEMS when the queue is
  // empty. Other types and malformed messages are dropped.
  WavbusStatus ReadNotification(WAVBUS_MESSAGE* message);

  // Driver-wide reads. Counts above a record's room are clamped to it.
  WavbusStatus GetAsioInChannels(WAVBUS_CHANNEL_LIST* list);
  WavbusStatus GetAsioOutChannels(WAVBUS_CHANNEL_LIST* list);
  WavbusStatus GetChannelInfo(const WAVBUS_CHANNEL_ID& channel, WAVBUS_CHANNEL_INFO* info);
  WavbusStatus GetSampleRates(WAVBUS_SAMPLE_RATES* rates);
  WavbusStatus GetBufferSizes(WAVBUS_BUFFER_SIZES* sizes);
  WavbusStatus GetStreamingStatus(WAVBUS_STREAMING_STATUS* status);
  WavbusStatus GetStatusCounters(WAVBUS_STATUS_COUNTERS* counters);
  WavbusStatus GetStreamingPolicy(std::uint32_t* policy);

  // Driver-wide changes over the message channel: the transact status, or
  // UNEXPECTED_MSG_CODE for a reply that is not 2001, or the reply's result.
  WavbusStatus SetSampleRate(std::uint32_t rate, DWORD timeoutMs);
  WavbusStatus SetBufferSizes(std::uint32_t driverStep, std::uint32_t asioStep, std::uint32_t thirdSetting);
  WavbusStatus SetStreamingDevice(std::uint32_t mode, std::uint32_t deviceIdLow, std::uint32_t deviceIdHigh);
  WavbusStatus SetStreamingPolicy(std::uint32_t policy, DWORD timeoutMs);

  std::uint32_t Sequence() const { return sequence_; }
  void SetSequenceForTest(std::uint32_t sequence) { sequence_ = sequence; }

 private:
  WavbusStatus ReadMessage(std::uint32_t code, WAVBUS_MESSAGE* message, bool* malformed);
  WavbusStatus SendSetting(std::uint32_t code, const void* payload, std::uint32_t length, DWORD timeoutMs);

  std::uint32_t sequence_ = 0;
};

// The one client of the process, and the type of the frame's observer.
class WavbusCplClient : public WavbusClient {};
