#pragma once
// What the simulated driver's files share beyond its class: one request in
// the making, a copy of the device list to compare a change against, and
// two small conversions.
#include <array>
#include <cstdint>

#include "sim/SimDriver.h"

// A control request as its handler sees it.
struct SimDriver::Request {
  std::uint32_t code;
  SimHandle& handle;
  const std::uint8_t* in;
  std::uint32_t inSize;
  std::uint8_t* out;
  std::uint32_t outSize;
  std::uint32_t bytes;
};

struct SimDriver::DeviceSnapshot {
  std::array<WAVBUS_DEVICE_INFO, kWavbusMaxDevices> records;
  std::size_t count;
};

inline bool SameId(WAVBUS_DEVICE_ID a, WAVBUS_DEVICE_ID b) { return a.low == b.low && a.high == b.high; }

inline std::uintptr_t HandleValue(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }
