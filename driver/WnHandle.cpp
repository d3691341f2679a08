/*
 * Each wrapper owns one handle, which Close, the destructor, and Reset (before taking another) all
 * close. Create closes the old handle first and returns 0 or a Win32 error.
 */
#include "driver/WnHandle.h"

WnHandle::~WnHandle() { Close(); }

void WnHandle::Close() {
  if (handle_ != nullptr) {
    CloseHandle(handle_);  // a failure leaves nothing to do
    handle_ = nullptr;
  }
}

void WnHandle::Reset(HANDLE handle) {
  Close();
  handle_ = handle;
}

DWORD WnEvent::Create(bool manualReset, bool initiallySignalled, const wchar_t* name) {
  Close();
  HANDLE event = CreateEventW(nullptr, manualReset ? TRUE : FALSE, initiallySignalled ? TRUE : FALSE, name);
  if (event == nullptr) return GetLastError();
  Reset(event);
  return 0;
}

DWORD WnMutex::Create(LPSECURITY_ATTRIBUTES attributes, bool initialOwner, const wchar_t* name) {
  Close();
  HANDLE mutex = CreateMutexW(attributes, initialOwner ? TRUE : FALSE, name);
  // Read at once, before Reset, so the value is the create call's own last error.
  DWORD error = GetLastError();
  if (mutex == nullptr) return error;
  Reset(mutex);
  return name != nullptr ? error : 0;
}
