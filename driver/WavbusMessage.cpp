/*
 * Builds and unpacks the fixed-size messages of the driver's message channel, bounding every copy
 * by the 512-byte payload area.
 */
#include "driver/WavbusMessage.h"

#include <cstring>

void WAVBUS_MESSAGE::Init(std::uint32_t messageType, std::uint32_t messageCode) {
  // Zeroing the whole struct clears sequence, result, the reserved words and any old payload
  // bytes.
  std::memset(this, 0, sizeof(*this));
  headerSize = kWavbusMessageHeaderSize;
  type = messageType;
  code = messageCode;
}

WavbusStatus WAVBUS_MESSAGE::SetPayload(const void* data, std::uint32_t length) {
  if (length > kWavbusMessagePayloadSize) return WAVBUS_STATUS_INVALID_LENGTH;
  if (length != 0) std::memcpy(payload, data, length);
  payloadLength = length;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus WAVBUS_MESSAGE::GetPayload(void* buffer, std::uint32_t* length) const {
  // The length field came from the driver: never copy past the payload area.
  if (payloadLength > kWavbusMessagePayloadSize) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  // Fails before copying when the caller's room is too small, leaving *length unchanged.
  if (*length < payloadLength) return WAVBUS_STATUS_INVALID_LENGTH;
  if (payloadLength != 0) std::memcpy(buffer, payload, payloadLength);
  *length = payloadLength;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus WAVBUS_MESSAGE::GetFixedPayload(void* buffer, std::uint32_t expected) const {
  std::uint32_t length = expected;
  WavbusStatus status = GetPayload(buffer, &length);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // A longer payload already fails in GetPayload, since the room passed in is exactly expected.
  return length < expected ? WAVBUS_STATUS_INVALID_MSG_SIZE : WAVBUS_STATUS_SUCCESS;
}

std::uint32_t WAVBUS_MESSAGE::WireSize() const {
  // Clamped so a corrupted length never makes the size exceed 544 bytes.
  std::uint32_t used = payloadLength > kWavbusMessagePayloadSize ? kWavbusMessagePayloadSize : payloadLength;
  return kWavbusMessageHeaderSize + used;
}
