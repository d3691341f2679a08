#pragma once
// A thread started with the C runtime's thread start, owned by one object.
#include <cstdint>

#include "driver/WnHandle.h"

class WnThreadCallbackInterface {
 public:
  virtual std::uint32_t Run() = 0;  // called on the new thread; its exit code
  virtual ~WnThreadCallbackInterface() = default;
};

class WnThread : public WnHandle {
 public:
  // The exit code of a thread whose Run threw: nothing may unwind into the
  // runtime's thread start, so the thread ends there instead.
  static constexpr std::uint32_t kThrewExitCode = 0xE0000001u;

  // Starts callback->Run() on a new thread. ERROR_ALREADY_EXISTS while a
  // thread is held (started and not yet joined); otherwise 0 or the error.
  DWORD Start(WnThreadCallbackInterface* callback, unsigned stackSize, unsigned creationFlags);

  // Waits for the thread to end. Without a thread, 0. When it has ended the
  // handle is closed and 0 returned, so the object can be started again; any
  // other wait result (WAIT_TIMEOUT) is returned as is and the handle kept.
  DWORD Wait(DWORD milliseconds);

  std::uint32_t Id() const { return id_; }

  // Closes the handle only: the owner stops and joins the thread first.
  ~WnThread() override = default;

 private:
  std::uint32_t id_ = 0;
};
