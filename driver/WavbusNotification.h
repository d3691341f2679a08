#pragma once
// What a driver notification tells the panel changed. The frame only
// carries the reaction out; the decision is made here, without windows.
#include <cstdint>

#include "driver/WavbusClient.h"
#include "driver/WavbusMessage.h"
#include "driver/WavbusRecords.h"

enum class NotificationReaction {
  kIgnore,                    // unknown code, or a device notification without a valid id
  kSampleRateChanged,         // 3001: the rate and buffer pages, then the status bar
  kSampleRateOptionsChanged,  // 3011: the rate page, then the status bar
  kDeviceListChanged,         // 3030
  kDeviceChanged,             // 3040 (device): its page, then the status bar
  kUnnamedDeviceChanged,      // 3040 whose payload is not a device id: the status bar
  kMixerPinsChanged,          // 3050 (device): its mixers rebuilt
  kMixerVolumesChanged,       // 3051 (device): its mixers' volumes read again
  kMixerWeightsChanged,       // 3052 (device): its mixers' weights read again
};

struct NotificationAction {
  NotificationReaction reaction = NotificationReaction::kIgnore;
  WAVBUS_DEVICE_ID device{};  // for the device reactions
};

// Decides the reaction to one notification message.
NotificationAction DecideNotification(const WAVBUS_MESSAGE& message);

// How many notifications one drain reads at most: a driver that keeps
// queuing must not hold the user-interface thread, so the rest wait for a
// later drain.
inline constexpr int kWavbusNotificationsPerDrain = 32;

// Reads queued notifications and hands each decision to react, until the
// queue is empty, a read fails or `limit` were read. Returns how many were
// read; `limit` means that more may be waiting.
template <typename React>
int DrainNotifications(WavbusClient& client, React&& react, int limit = kWavbusNotificationsPerDrain) {
  int count = 0;
  WAVBUS_MESSAGE message;
  while (count < limit) {
    message.Init(kWavbusMessageTypeNone, 0);
    if (client.ReadNotification(&message) != WAVBUS_STATUS_SUCCESS) break;
    ++count;
    react(DecideNotification(message));
  }
  return count;
}
