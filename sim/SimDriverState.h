#pragma once
// Everything the simulated driver knows, as plain data: tests read it under
// the driver's lock (SimDriver::Inspect). Storage is fixed or made once, so
// the request paths allocate nothing once the first connections are open.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/WavbusMessage.h"
#include "driver/WavbusRecords.h"
#include "platform/Win32.h"
#include "sim/SimDevice.h"
#include "sim/SimFaults.h"
#include "sim/SimHandle.h"
#include "sim/SimSettings.h"

// A pended request that completes only when it is cancelled, its connection
// closed, its device unplugged or the driver unloaded.
inline constexpr std::uint32_t kSimNeverMs = 0xFFFFFFFFu;

// When a control request completes: at once, or later from the driver's
// completion thread (the caller sees ERROR_IO_PENDING).
struct SimCompletion {
  bool pended = false;
  std::uint32_t delayMs = 0;  // after the request was issued, when pended; kSimNeverMs: never by itself
};

struct SimCompletionRule {
  std::uint32_t code = 0;  // 0 = unused slot
  SimCompletion completion;
};

// Work the completion thread does when it is due: complete a pended control
// request, or queue a late reply.
struct SimScheduledWork {
  enum class Kind : std::uint8_t { kNone, kCompleteControl, kQueueReply };
  Kind kind = Kind::kNone;
  std::chrono::steady_clock::time_point due{};
  std::uint64_t order = 0;  // work due at the same time runs in the order it was scheduled
  std::uintptr_t handle = 0;
  // kCompleteControl: the request as issued, its input copied as the system
  // copies a buffered request's input.
  std::uint32_t code = 0;
  std::vector<std::uint8_t> input;  // capacity kept between uses
  std::uint32_t inputSize = 0;
  void* output = nullptr;
  std::uint32_t outputSize = 0;
  OVERLAPPED* overlapped = nullptr;
  // kQueueReply
  WAVBUS_MESSAGE message{};
};

struct SimDriverStats {
  std::uint64_t controls = 0;         // control requests received (seam and Dispatch)
  std::uint64_t pended = 0;           // of which answered with ERROR_IO_PENDING
  std::uint64_t cancelled = 0;        // pended requests their caller cancelled
  std::uint64_t requestMessages = 0;  // accepted PostRequestMessage requests
  std::uint64_t repliesWithheld = 0;  // request messages never answered (fault)
  std::uint64_t signalFailures = 0;   // SetEvent on a number the client gave failed
  std::uint64_t allocations = 0;      // storage the driver made after construction
};

struct SimDriverState {
  static constexpr std::size_t kMaxHandles = 64;
  static constexpr std::size_t kMaxScheduled = 64;
  static constexpr std::size_t kMaxCompletionRules = 48;

  bool loaded = true;
  // A new control client (mode 2 with a notify event) is told of the devices
  // already present with a 3030 of its own.
  bool announceDevices = false;
  WAVBUS_DRIVER_INFO driverInfo{kWavbusInterfaceMajor, 4, 3, 12, 5, 0};
  std::array<SimHandle, kMaxHandles> handles{};
  std::uint64_t handlesOpened = 0;  // makes each handle value unique

  SimCompletion defaultCompletion;  // for codes without a rule of their own
  std::array<SimCompletionRule, kMaxCompletionRules> completions{};
  SimFaults faults;

  std::array<SimScheduledWork, kMaxScheduled> scheduled{};
  std::uint64_t scheduledCount = 0;

  SimDriverStats stats;

  // The connected devices, densely in plug order (the order EnumerateDevices
  // reports). Ids are never reused: a device plugged again is a new device.
  std::array<SimDevice, kWavbusMaxDevices> devices{};
  std::size_t deviceCount = 0;
  std::uint32_t devicesPlugged = 0;
  SimSettings settings;

  // The clock of the level meters: milliseconds since the driver started,
  // or a fixed moment while frozen.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool levelClockFrozen = false;
  std::uint64_t levelClockMs = 0;

  SimDevice* FindDevice(WAVBUS_DEVICE_ID id) {
    for (std::size_t i = 0; i < deviceCount; ++i) {
      if (devices[i].info.deviceIdLow == id.low && devices[i].info.deviceIdHigh == id.high) return &devices[i];
    }
    return nullptr;
  }
  const SimDevice* FindDevice(WAVBUS_DEVICE_ID id) const { return const_cast<SimDriverState*>(this)->FindDevice(id); }

  // The open connection with this handle value, or null.
  SimHandle* FindHandle(std::uintptr_t value) {
    if (value == 0) return nullptr;
    for (SimHandle& handle : handles) {
      if (handle.open && handle.value == value) return &handle;
    }
    return nullptr;
  }
  const SimHandle* FindHandle(std::uintptr_t value) const {
    return const_cast<SimDriverState*>(this)->FindHandle(value);
  }
  const SimHandle* FindHandle(HANDLE handle) const { return FindHandle(reinterpret_cast<std::uintptr_t>(handle)); }
};
