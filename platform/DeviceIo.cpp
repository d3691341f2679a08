/*
 * Picks the DeviceIo in use: a kernel32 pass-through on Windows, a stub that fails every call on
 * other systems, and an atomic override pointer that wins over either when it is set.
 */
#include "platform/DeviceIo.h"

#include <atomic>

namespace {

#ifdef _WIN32
class Kernel32DeviceIo final : public DeviceIo {
 public:
  HANDLE Open(const wchar_t* path) override {
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
  }
  BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* bytesReturned,
               OVERLAPPED* overlapped) override {
    return DeviceIoControl(handle, code, in, inSize, out, outSize, bytesReturned, overlapped);
  }
  BOOL WaitResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred) override {
    // The TRUE wait flag blocks until the request completes instead of failing with
    // ERROR_IO_INCOMPLETE.
    return GetOverlappedResult(handle, overlapped, bytesTransferred, TRUE);
  }
  BOOL Cancel(HANDLE handle, OVERLAPPED* overlapped) override { return CancelIoEx(handle, overlapped); }
  void Close(HANDLE handle) override { CloseHandle(handle); }
};
#else
// Each call fails with the last error a bad or missing device would give, so callers take their
// normal failure paths.
class AbsentDeviceIo final : public DeviceIo {
 public:
  HANDLE Open(const wchar_t*) override {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  BOOL Control(HANDLE, DWORD, void*, DWORD, void*, DWORD, DWORD*, OVERLAPPED*) override {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BOOL WaitResult(HANDLE, OVERLAPPED*, DWORD*) override {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BOOL Cancel(HANDLE, OVERLAPPED*) override {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Open never hands out a handle, so there is nothing to close.
  void Close(HANDLE) override {}
};
#endif

// Holds the pointer without owning it; the object set must outlive the connections opened through
// it.
std::atomic<DeviceIo*> current{nullptr};

}  // namespace

DeviceIo& SystemDeviceIo() {
#ifdef _WIN32
  // A function-local static, built on the first call.
  static Kernel32DeviceIo io;
#else
  static AbsentDeviceIo io;
#endif
  return io;
}

DeviceIo& CurrentDeviceIo() {
  DeviceIo* io = current.load();
  // The pointer is loaded once, so a concurrent SetCurrentDeviceIo affects only later calls.
  return io ? *io : SystemDeviceIo();
}

void SetCurrentDeviceIo(DeviceIo* io) { current.store(io); }
