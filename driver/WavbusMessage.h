#pragma once
// The request, reply and notification message of the driver's message
// channel: a 32-byte header and a 512-byte payload area, 544 bytes in all.
#include <cstddef>
#include <cstdint>

#include "driver/WavbusStatus.h"

inline constexpr std::uint32_t kWavbusMessageHeaderSize = 32;
inline constexpr std::uint32_t kWavbusMessagePayloadSize = 512;

inline constexpr std::uint32_t kWavbusMessageTypeNone = 0;  // a buffer prepared for receiving
inline constexpr std::uint32_t kWavbusMessageTypeRequest = 1;
inline constexpr std::uint32_t kWavbusMessageTypeReply = 2;
inline constexpr std::uint32_t kWavbusMessageTypeNotification = 3;

#pragma pack(push, 1)
struct WAVBUS_MESSAGE {
  std::uint32_t headerSize;                         // 0: always 32
  std::uint32_t payloadLength;                      // 4: bytes used in the payload, 0..512
  std::uint32_t type;                               // 8: kWavbusMessageType...
  std::uint32_t code;                               // 12: request, reply or notification code
  std::uint32_t sequence;                           // 16: set on a request, echoed by its reply
  std::uint32_t reserved[2];                        // 20: 0
  std::uint32_t result;                             // 28: in a reply, the status of the operation
  std::uint8_t payload[kWavbusMessagePayloadSize];  // 32

  // Zeroes the whole message and sets the header for the given type and code.
  void Init(std::uint32_t messageType, std::uint32_t messageCode);

  // Copies length bytes into the payload; INVALID_LENGTH above 512.
  WavbusStatus SetPayload(const void* data, std::uint32_t length);

  // Copies the payload out; *length is the room on entry and the payload
  // length on success. INVALID_LENGTH when the room is too small, and
  // INVALID_MSG_SIZE when the header claims more than the payload area holds
  // (a message from the driver is never trusted).
  WavbusStatus GetPayload(void* buffer, std::uint32_t* length) const;

  // GetPayload of exactly `expected` bytes: INVALID_MSG_SIZE when the payload
  // is shorter, INVALID_LENGTH when it is longer than expected.
  WavbusStatus GetFixedPayload(void* buffer, std::uint32_t expected) const;

  // Bytes to send with PostRequestMessage: header plus the payload in use.
  std::uint32_t WireSize() const;
};
#pragma pack(pop)

static_assert(sizeof(WAVBUS_MESSAGE) == 544);
static_assert(offsetof(WAVBUS_MESSAGE, sequence) == 16);
static_assert(offsetof(WAVBUS_MESSAGE, result) == 28);
static_assert(offsetof(WAVBUS_MESSAGE, payload) == 32);
