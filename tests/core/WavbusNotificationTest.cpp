/*
 * Checks DecideNotification, which maps a notification's code and payload to a reaction and, when
 * one is named, a device id. Sample-rate, rate-option and device-list codes need no payload. Code
 * 3040 names a device only with an exact 8-byte id and is otherwise an unnamed device change. The
 * mixer codes need the id or are ignored, as are unknown codes, and the device stays zero whenever
 * none is named.
 */
#include "driver/WavbusNotification.h"

#include <gtest/gtest.h>

namespace {

WAVBUS_MESSAGE Notification(std::uint32_t code, const void* payload, std::uint32_t length) {
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeNotification, code);
  // The status is not checked; every length used here is within the payload area.
  message.SetPayload(payload, length);
  return message;
}

}  // namespace

TEST(DecideNotification, MapsEachCodeToItsReaction) {
  const std::uint32_t id[2] = {0x11, 0x22};
  const std::uint32_t shortId[1] = {0x11};
  using R = NotificationReaction;
  struct Case {
    std::uint32_t code;
    std::uint32_t payloadLength;  // of id, or 4 for the short one
    R reaction;
    bool hasDevice;
  } const cases[] = {
      {3001, 0, R::kSampleRateChanged, false},
      {3011, 0, R::kSampleRateOptionsChanged, false},
      {3030, 0, R::kDeviceListChanged, false},
      {3030, 8, R::kDeviceListChanged, false},  // payload not read
      {3040, 8, R::kDeviceChanged, true},
      {3040, 4, R::kUnnamedDeviceChanged, false},
      {3040, 0, R::kUnnamedDeviceChanged, false},
      {3050, 8, R::kMixerPinsChanged, true},
      {3051, 8, R::kMixerVolumesChanged, true},
      {3052, 8, R::kMixerWeightsChanged, true},
      {3052, 4, R::kIgnore, false},
      {3050, 0, R::kIgnore, false},
      {3000, 8, R::kIgnore, false},
      {1001, 0, R::kIgnore, false},
  };
  for (const Case& c : cases) {
    // The 4-byte cases take the one-word buffer; every other length reads from the two-word id.
    WAVBUS_MESSAGE message =
        c.payloadLength == 4 ? Notification(c.code, shortId, 4) : Notification(c.code, id, c.payloadLength);
    NotificationAction action = DecideNotification(message);
    EXPECT_EQ(action.reaction, c.reaction) << c.code << "/" << c.payloadLength;
    // The id words 0x11 and 0x22 come back only when the reaction names a device.
    EXPECT_EQ(action.device.low, c.hasDevice ? 0x11u : 0u) << c.code;
    EXPECT_EQ(action.device.high, c.hasDevice ? 0x22u : 0u) << c.code;
  }
}

TEST(DecideNotification, DropsAPayloadLengthBeyondThePayloadArea) {
  WAVBUS_MESSAGE message = Notification(3040, nullptr, 0);
  // A length past the payload area gives no readable id, so the message falls back to an unnamed
  // device change.
  message.payloadLength = 0xFFFFFFFFu;
  EXPECT_EQ(DecideNotification(message).reaction, NotificationReaction::kUnnamedDeviceChanged);
}
