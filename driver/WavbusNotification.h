#pragma once
// What a driver notification asks of the panel. The frame only carries the
// reaction out; the decision is made here, without windows.
#include <cstdint>

#include "driver/WavbusClient.h"
#include "driver/WavbusMessage.h"
#include "driver/WavbusRecords.h"

enum class NotificationReaction {
  kIgnore,                     // unknown code, or a device notification without a valid id
  kRefreshRateAndBufferPages,  // 3001, then the status bar
  kRefreshRatePage,            // 3011, then the status bar
  kDeviceListChanged,          // 3030
  kRefreshDevicePage,          // 3040 (device), then the status bar
  kUpdateStatusBarOnly,        // 3040 whose payload is not a device id
  kRebuildMixers,              // 3050 (device)
  kReloadMixerVolumes,         // 3051 (device)
  kReloadMixerWeights,         // 3052 (device)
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
