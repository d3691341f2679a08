#pragma once
// The seam between the driver transport and whatever answers it: kernel32 and
// the real control device on Windows, the simulated driver in tests and in the
// demo. Every call has the shape and error reporting of its kernel32
// counterpart, so the transport above it is the same code in every mode.
#include "platform/Win32.h"

class DeviceIo {
 public:
  virtual ~DeviceIo() = default;

  // As CreateFileW(path, read|write, share read|write, OPEN_EXISTING,
  // FILE_FLAG_OVERLAPPED): a handle, or INVALID_HANDLE_VALUE with the last
  // error set.
  virtual HANDLE Open(const wchar_t* path) = 0;

  // As DeviceIoControl with an overlapped structure whose event is set: TRUE
  // when done at once; FALSE with the last error set, ERROR_IO_PENDING when
  // the request completes later and signals overlapped->hEvent.
  virtual BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                       DWORD* bytesReturned, OVERLAPPED* overlapped) = 0;

  // As GetOverlappedResult with the wait flag set.
  virtual BOOL WaitResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred) = 0;

  // As CancelIoEx: asks that the pending request with this overlapped
  // structure complete, failing with ERROR_OPERATION_ABORTED unless it
  // completes first. FALSE with ERROR_NOT_FOUND when none is pending. The
  // request still owns its buffers until WaitResult has seen it complete.
  virtual BOOL Cancel(HANDLE handle, OVERLAPPED* overlapped) = 0;

  // As CloseHandle; failures are of no interest to the caller.
  virtual void Close(HANDLE handle) = 0;
};

// The seam that newly opened connections use. A connection keeps the seam it
// was opened through until it is closed.
DeviceIo& CurrentDeviceIo();
void SetCurrentDeviceIo(DeviceIo* io);  // null restores the system's default

// The system's own device I/O: kernel32 on Windows; on other systems there
// is no control device, so Open fails with ERROR_FILE_NOT_FOUND.
DeviceIo& SystemDeviceIo();
