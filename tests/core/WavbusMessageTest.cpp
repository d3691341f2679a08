/*
 * Checks WAVBUS_MESSAGE. Init sets the 32-byte header size, type and code and zeroes every other
 * field and the payload; WireSize is the header plus the payload length, cut to the 512-byte
 * payload area. SetPayload refuses more than 512 bytes and leaves the message as it was.
 * GetPayload checks the caller's room and also the stored length, and GetFixedPayload needs
 * exactly the expected size.
 */
#include "driver/WavbusMessage.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(WavbusMessage, InitZeroesEverythingButTheHeader) {
  WAVBUS_MESSAGE message;
  // Filling with 0xAB makes any byte Init fails to set show as nonzero.
  std::memset(&message, 0xAB, sizeof(message));
  message.Init(kWavbusMessageTypeRequest, 1001);
  EXPECT_EQ(message.headerSize, 32u);
  EXPECT_EQ(message.payloadLength, 0u);
  EXPECT_EQ(message.type, 1u);
  EXPECT_EQ(message.code, 1001u);
  EXPECT_EQ(message.sequence, 0u);
  EXPECT_EQ(message.result, 0u);
  for (std::uint8_t byte : message.payload) ASSERT_EQ(byte, 0);
  // 32 header bytes plus 0 payload bytes.
  EXPECT_EQ(message.WireSize(), 32u);
}

TEST(WavbusMessage, SetPayloadTakesAtMost512Bytes) {
  std::uint8_t data[513];
  for (std::size_t i = 0; i < sizeof(data); ++i) data[i] = static_cast<std::uint8_t>(i);
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeRequest, 1002);

  EXPECT_EQ(message.SetPayload(data, 512), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(message.payloadLength, 512u);
  // 32 header bytes plus 512 payload bytes gives 544.
  EXPECT_EQ(message.WireSize(), 544u);
  // data[i] is i cut to a byte, so byte 511 is 511 mod 256, which is 255.
  EXPECT_EQ(message.payload[511], 255);

  EXPECT_EQ(message.SetPayload(data, 513), WAVBUS_STATUS_INVALID_LENGTH);
  EXPECT_EQ(message.payloadLength, 512u);  // unchanged by the refusal
}

TEST(WavbusMessage, GetPayloadChecksRoomAndTheUntrustedLength) {
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeNotification, 3040);
  const std::uint32_t id[2] = {7, 9};
  ASSERT_EQ(message.SetPayload(id, sizeof(id)), WAVBUS_STATUS_SUCCESS);

  std::uint32_t out[4] = {};
  // Length goes in as the caller's room (16 bytes) and comes back as the number of bytes copied.
  std::uint32_t length = sizeof(out);
  EXPECT_EQ(message.GetPayload(out, &length), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(out[1], 9u);

  length = 4;
  // A room of 4 bytes can't hold the 8 stored bytes.
  EXPECT_EQ(message.GetPayload(out, &length), WAVBUS_STATUS_INVALID_LENGTH);

  // A length field from the driver beyond the payload area is never copied.
  message.payloadLength = 600;
  std::uint8_t big[1024];
  length = sizeof(big);
  // A stored length of 600 is past the 512-byte area, so it is refused even though the 1024-byte
  // room would fit it.
  EXPECT_EQ(message.GetPayload(big, &length), WAVBUS_STATUS_INVALID_MSG_SIZE);
  // WireSize stays at 32 plus 512 rather than using the stored 600.
  EXPECT_EQ(message.WireSize(), 544u);
}

TEST(WavbusMessage, GetFixedPayloadNeedsExactlyTheExpectedSize) {
  struct Case {
    std::uint32_t payloadLength;
    WavbusStatus expected;
  } const cases[] = {
      {8, WAVBUS_STATUS_SUCCESS},         {0, WAVBUS_STATUS_INVALID_MSG_SIZE},   {4, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {12, WAVBUS_STATUS_INVALID_LENGTH}, {513, WAVBUS_STATUS_INVALID_MSG_SIZE},
  };
  // For an expected 8 bytes: a shorter length (0 or 4) or one past the payload area (513) gives
  // INVALID_MSG_SIZE, while a longer length within the area (12) gives INVALID_LENGTH.
  for (const Case& c : cases) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, 3050);
    message.payloadLength = c.payloadLength;
    std::uint32_t id[2] = {};
    EXPECT_EQ(message.GetFixedPayload(id, sizeof(id)), c.expected) << c.payloadLength;
  }
}
