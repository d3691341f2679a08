/*
 * Maps a notification's code to the reaction the panel carries out and, for codes about one
 * device, reads the device id from the payload.
 */
#include "driver/WavbusNotification.h"

NotificationAction DecideNotification(const WAVBUS_MESSAGE& message) {
  NotificationAction action;
  bool aboutDevice = false;
  switch (message.code) {
    case kWavbusNotifySampleRateChanged:
      action.reaction = NotificationReaction::kSampleRateChanged;
      break;
    case kWavbusNotifySampleRatePageChanged:
      action.reaction = NotificationReaction::kSampleRateOptionsChanged;
      break;
    case kWavbusNotifyDeviceListChanged:
      action.reaction = NotificationReaction::kDeviceListChanged;
      break;
    case kWavbusNotifyDeviceChanged:
      action.reaction = NotificationReaction::kDeviceChanged;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerPinsChanged:
      action.reaction = NotificationReaction::kMixerPinsChanged;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerVolumesChanged:
      action.reaction = NotificationReaction::kMixerVolumesChanged;
      aboutDevice = true;
      break;
    case kWavbusNotifyMixerWeightsChanged:
      action.reaction = NotificationReaction::kMixerWeightsChanged;
      aboutDevice = true;
      break;
    default:
      // Unknown codes return the default action, kIgnore with a zero device, without looking at
      // the payload.
      return action;
  }
  // The payload must be exactly the 8 bytes of a device id; a shorter, longer or oversized payload
  // counts as no id.
  if (aboutDevice && message.GetFixedPayload(&action.device, sizeof(action.device)) != WAVBUS_STATUS_SUCCESS) {
    // Without a device id the notification is dropped; a device-state change
    // still refreshes the status bar.
    action.reaction = message.code == kWavbusNotifyDeviceChanged ? NotificationReaction::kUnnamedDeviceChanged
                                                                 : NotificationReaction::kIgnore;
    // Cleared because a payload shorter than 8 bytes has already been copied in part.
    action.device = {};
  }
  return action;
}
