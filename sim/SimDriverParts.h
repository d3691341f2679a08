#pragma once
// What the simulated driver's files share beyond its class: one request in
// the making, the entry of a control code in the dispatch table, a copy of
// the device list to compare a change against, and two small conversions.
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

// What a control code's sizes are when its handler checks them itself.
inline constexpr std::uint32_t kSizeVariable = 0xFFFFFFFFu;

// One control code: the exact sizes it takes (or kSizeVariable when the
// handler checks them) and the handler that does the work.
struct SimDriver::Entry {
  std::uint32_t code;
  std::uint32_t inSize;
  std::uint32_t outSize;
  Handler handler;
};

struct SimDriver::DeviceSnapshot {
  std::array<WAVBUS_DEVICE_INFO, kWavbusMaxDevices> records;
  std::size_t count;
};

inline bool SameId(WAVBUS_DEVICE_ID a, WAVBUS_DEVICE_ID b) { return a.low == b.low && a.high == b.high; }

inline std::uintptr_t HandleValue(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }
