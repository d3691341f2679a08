#pragma once
// A fixed-capacity ring of driver messages: the reply or notification queue
// of one connection. Its storage is made once and kept, so queuing and
// reading allocate nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/WavbusMessage.h"

class SimMessageQueue {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Makes the storage if it does not exist yet; true when it allocated.
  bool Reserve();

  // Appends a copy. A full queue drops its oldest message (and counts it),
  // as a driver that must not grow without bound would.
  void Push(const WAVBUS_MESSAGE& message);

  // Takes the oldest message; false when the queue is empty.
  bool Pop(WAVBUS_MESSAGE* message);

  void Clear();
  std::size_t Size() const { return size_; }
  std::uint64_t Dropped() const { return dropped_; }

 private:
  std::vector<WAVBUS_MESSAGE> ring_;
  std::size_t head_ = 0;  // index of the oldest message
  std::size_t size_ = 0;
  std::uint64_t dropped_ = 0;
};
