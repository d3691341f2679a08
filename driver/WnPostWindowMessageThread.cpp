#include "driver/WnPostWindowMessageThread.h"

// The stop event is closed before the thread handle, as the members' order
// of destruction would not do by itself.
WnPostWindowMessageThread::~WnPostWindowMessageThread() {
  stop_.Close();
  thread_.Close();
}

DWORD WnPostWindowMessageThread::Start() {
  if (thread_.Get() != nullptr) return ERROR_ALREADY_EXISTS;
  if (stop_.Get() == nullptr) {
    const DWORD error = CreateStopEvent(stop_);
    if (stop_.Get() == nullptr) return error != 0 ? error : ERROR_INVALID_HANDLE;
  }
  // The thread only waits and posts: 64 KB of address space is plenty, and
  // it is only reserved, not the executable's whole default stack.
  constexpr unsigned kStackReservation = 64 * 1024;
  return thread_.Start(this, kStackReservation, STACK_SIZE_PARAM_IS_A_RESERVATION);
}

void WnPostWindowMessageThread::Stop() {
  if (thread_.Get() == nullptr) return;
  SetEvent(stop_.Get());
  thread_.Wait(INFINITE);
}

// Several signals between two posts give one post (the watched event is
// auto-reset), so the window drains everything that is queued each time.
std::uint32_t WnPostWindowMessageThread::Run() {
  const HANDLE handles[2] = {stop_.Get(), watched_};
  for (;;) {
    DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0) return 0;
    if (result == WAIT_OBJECT_0 + 1) {
      PostMessageW(window_, message_, 0, 0);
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
