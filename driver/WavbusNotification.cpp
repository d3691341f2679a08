#include "driver/WavbusNotification.h"

NotificationAction DecideNotification(const WAVBUS_MESSAGE& message) {
  NotificationAction action;
  bool aboutDevice = false;
  switch (message.code) {
    case kWavbusNotifySampleRateChanged:
      action.reaction = NotificationReaction::kRefreshRateAndBufferPages;
      break;
    case kWavbusNotifySampleRatePageChanged:
      action.reaction = NotificationReaction::kRefreshRatePage;
      break;
    case kWavbusNotifyDeviceListChanged:
      action.reaction = NotificationReaction::kDeviceListChanged;
      break;
    case kWavbusNotifyDeviceChanged:
      action.reaction = NotificationReaction::kRefreshDevicePage;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerPinsChanged:
      action.reaction = NotificationReaction::kRebuildMixers;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerVolumesChanged:
      action.reaction = NotificationReaction::kReloadMixerVolumes;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerWeightsChanged:
      action.reaction = NotificationReaction::kReloadMixerWeights;
      aboutDevice = true;
      break;
    default:
      return action;
  }
  if (aboutDevice && message.GetFixedPayload(&action.device, sizeof(action.device)) != WAVBUS_STATUS_SUCCESS) {
    // Without a device id the notification is dropped; a device-state change
    // still refreshes the status bar.
    action.reaction = message.code == kWavbusNotifyDeviceChanged ? NotificationReaction::kUpdateStatusBarOnly
                                                                 : NotificationReaction::kIgnore;
    action.device = {};
  }
  return action;
}
