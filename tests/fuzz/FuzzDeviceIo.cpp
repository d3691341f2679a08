#include "tests/fuzz/FuzzDeviceIo.h"

#include <cstdlib>
#include <cstring>

#include "driver/WavbusIoctl.h"
#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"

HANDLE FuzzDeviceIo::Open(const wchar_t*) {
  ++openHandles_;
  nextHandle_ += 4;
  return reinterpret_cast<HANDLE>(nextHandle_);
}

BOOL FuzzDeviceIo::Control(HANDLE, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* bytesReturned,
                           OVERLAPPED* overlapped) {
  // A second request while one is pending would mean the client lost track
  // of an overlapped record the system still owns.
  if (pending_) std::abort();
  // The event numbers the client hands over are the ones the driver signals.
  if (code == IOCTL_WAVBUS_SET_EVENT_HANDLES && in != nullptr && inSize >= sizeof(WAVBUS_EVENT_HANDLES)) {
    WAVBUS_EVENT_HANDLES handles;
    std::memcpy(&handles, in, sizeof(handles));
    replyEvent_ = handles.replyEvent;
    notifyEvent_ = handles.notifyEvent;
  }

  FuzzAnswer answer;
  if (!input_.Answer(&answer)) {
    // A driver with nothing more to say: every queue is empty.
    lastFailed_ = true;
    *bytesReturned = 0;
    SetLastError(WAVBUS_STATUS_NO_MORE_ITEMS);
    return FALSE;
  }
  if (answer.flags & kFuzzAnswerSignalReply && replyEvent_ != 0) {
    SetEvent(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(replyEvent_)));
  }
  if (answer.flags & kFuzzAnswerSignalNotify && notifyEvent_ != 0) {
    SetEvent(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(notifyEvent_)));
  }
  if (answer.flags & kFuzzAnswerPend) {
    pending_ = true;
    pended_ = answer;
    pendedOut_ = out;
    pendedOutSize_ = outSize;
    if (overlapped != nullptr && overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  return Deliver(answer, out, outSize, bytesReturned);
}

BOOL FuzzDeviceIo::WaitResult(HANDLE, OVERLAPPED*, DWORD* bytesTransferred) {
  if (!pending_) {
    lastFailed_ = true;
    *bytesTransferred = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pending_ = false;
  return Deliver(pended_, pendedOut_, pendedOutSize_, bytesTransferred);
}

// A pended answer always signals its completion at once, so the transport
// has no reason to cancel; should it, the request is gone, as CancelIoEx
// would leave it.
BOOL FuzzDeviceIo::Cancel(HANDLE, OVERLAPPED*) {
  if (!pending_) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  pending_ = false;
  return TRUE;
}

void FuzzDeviceIo::Close(HANDLE) {
  // A handle closed twice, or one never opened, is a fault of the client.
  if (--openHandles_ < 0) std::abort();
}

// Writes what the answer holds into the caller's buffer, never past it, as
// the system would; the reported count is the driver's and may be anything.
BOOL FuzzDeviceIo::Deliver(const FuzzAnswer& answer, void* out, DWORD outSize, DWORD* bytes) {
  DWORD length = answer.dataLength < outSize ? answer.dataLength : outSize;
  if (out != nullptr && length != 0) std::memcpy(out, answer.data, length);
  *bytes = answer.byteCount;
  lastFailed_ = (answer.flags & kFuzzAnswerFail) != 0;
  if (lastFailed_) {
    SetLastError(answer.error);
    return FALSE;
  }
  return TRUE;
}
