#include "driver/WnThread.h"

namespace {

// The barrier between the runtime's thread start and the thread's body.
#ifdef _WIN32
unsigned __stdcall ThreadEntry(void* argument) noexcept {
#else
unsigned ThreadEntry(void* argument) noexcept {
#endif
  try {
    return static_cast<WnThreadCallbackInterface*>(argument)->Run();
  } catch (...) {
    return WnThread::kThrewExitCode;
  }
}

}  // namespace

DWORD WnThread::Start(WnThreadCallbackInterface* callback, unsigned stackSize, unsigned creationFlags) {
  if (Get() != nullptr) return ERROR_ALREADY_EXISTS;
  unsigned id = 0;
  std::uintptr_t thread = _beginthreadex(nullptr, stackSize, ThreadEntry, callback, creationFlags, &id);
  if (thread == 0) {
    // _beginthreadex reports through errno; the last error is what the
    // system call beneath it left, and never 0 for a failure.
    DWORD error = GetLastError();
    id_ = 0;
    return error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY;
  }
  Reset(reinterpret_cast<HANDLE>(thread));
  id_ = id;
  return 0;
}

DWORD WnThread::Wait(DWORD milliseconds) {
  if (Get() == nullptr) return 0;
  DWORD result = WaitForSingleObject(Get(), milliseconds);
  if (result != WAIT_OBJECT_0) return result;
  Close();
  id_ = 0;
  return 0;
}
