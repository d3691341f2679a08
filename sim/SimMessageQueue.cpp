/*
 * A ring over a vector sized once to kCapacity: head_ and size_ locate the messages, and the next
 * free slot is (head_ + size_) % kCapacity.
 */
#include "sim/SimMessageQueue.h"

bool SimMessageQueue::Reserve() {
  if (!ring_.empty()) return false;
  ring_.resize(kCapacity);
  return true;
}

void SimMessageQueue::Push(const WAVBUS_MESSAGE& message) {
  Reserve();
  if (size_ == kCapacity) {
    head_ = (head_ + 1) % kCapacity;
    --size_;
    ++dropped_;
  }
  ring_[(head_ + size_) % kCapacity] = message;
  ++size_;
}

bool SimMessageQueue::Pop(WAVBUS_MESSAGE* message) {
  if (size_ == 0) return false;
  *message = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return true;
}

void SimMessageQueue::Clear() {
  // The ring's storage stays allocated.
  head_ = 0;
  size_ = 0;
  dropped_ = 0;
}
