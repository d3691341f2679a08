#include "driver/WnNotifyThread.h"

// The stop event is closed before the thread handle, as the members' order
// of destruction would not do by itself.
WnNotifyThread::~WnNotifyThread() {
  stop_.Close();
  thread_.Close();
}

DWORD WnNotifyThread::Start() {
  if (thread_.Get() != nullptr) return ERROR_ALREADY_EXISTS;
  if (stop_.Get() == nullptr) {
    const DWORD error = CreateStopEvent(stop_);
    if (stop_.Get() == nullptr) return error != 0 ? error : ERROR_INVALID_HANDLE;
  }
  // The thread only waits and tells its sink: 64 KB of address space is
  // plenty, and it is only reserved, not the executable's whole default
  // stack.
  constexpr unsigned kStackReservation = 64 * 1024;
  return thread_.Start(this, kStackReservation, STACK_SIZE_PARAM_IS_A_RESERVATION);
}

void WnNotifyThread::Stop() {
  if (thread_.Get() == nullptr) return;
  SetEvent(stop_.Get());
  thread_.Wait(INFINITE);
}

// Several signals between two wake-ups give one call (the watched event is
// auto-reset), so the sink's reader drains everything that is queued each time.
std::uint32_t WnNotifyThread::Run() {
  const HANDLE handles[2] = {stop_.Get(), watched_};
  for (;;) {
    DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0) return 0;
    if (result == WAIT_OBJECT_0 + 1) {
      if (sink_ != nullptr) sink_->OnNotifySignalled();
      continue;
    }
    if (result == WAIT_FAILED) {
      // Both handles stay valid for the thread's whole life; a failed wait
      // is transient. Yield so that a persistent failure cannot spin a core.
      Sleep(1);
      continue;
    }
    return 0;
  }
}
