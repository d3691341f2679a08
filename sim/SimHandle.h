#pragma once
// What the simulated driver keeps for one open connection. Plain data, read
// by tests under the driver's lock.
#include <cstdint>

#include "driver/WavbusRecords.h"
#include "sim/SimMessageQueue.h"

struct SimHandle {
  bool open = false;
  std::uintptr_t value = 0;      // the handle value given out; never reused
  bool removed = false;          // the driver was unloaded under it: every request fails
  std::uint32_t clientMode = 0;  // 0 until SetClientMode
  std::uint32_t replyEvent = 0;  // event handle numbers from SetEventHandles; 0 = don't signal
  std::uint32_t notifyEvent = 0;
  bool bound = false;  // BindDevice succeeded
  WAVBUS_DEVICE_ID boundDevice{};
  SimMessageQueue replies;
  SimMessageQueue notifications;
  std::uint64_t replySignals = 0;   // SetEvent calls on replyEvent
  std::uint64_t notifySignals = 0;  // SetEvent calls on notifyEvent
};
