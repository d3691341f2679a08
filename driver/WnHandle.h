#pragma once
// Owning wrappers around kernel handles: one owner per handle, closed when
// replaced or destroyed, failures reported as Win32 error codes (0 = success).
#include "platform/Win32.h"

class WnHandle {
 public:
  WnHandle() = default;
  WnHandle(const WnHandle&) = delete;
  WnHandle& operator=(const WnHandle&) = delete;
  virtual ~WnHandle();

  void Close();
  HANDLE Get() const { return handle_; }

 protected:
  void Reset(HANDLE handle);

 private:
  HANDLE handle_ = nullptr;
};

class WnEvent : public WnHandle {
 public:
  // Closes any held handle first. Returns 0 or the last error.
  DWORD Create(bool manualReset, bool initiallySignalled, const wchar_t* name);
};

class WnMutex : public WnHandle {
 public:
  // Closes any held handle first. With a name, returns the last error as the
  // call left it, so an existing mutex yields ERROR_ALREADY_EXISTS while its
  // handle is still kept. The destructor closes without releasing.
  DWORD Create(LPSECURITY_ATTRIBUTES attributes, bool initialOwner, const wchar_t* name);
};
