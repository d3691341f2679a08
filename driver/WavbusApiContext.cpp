#include "driver/WavbusApiContext.h"

#include "driver/WavbusIoctl.h"
#include "platform/DeviceIo.h"

void FormatWavbusDevicePath(const wchar_t* name, wchar_t (&path)[kWavbusDevicePathChars]) {
  static constexpr wchar_t kPrefix[] = L"\\\\.\\";
  std::size_t length = 0;
  for (const wchar_t* p = kPrefix; *p != L'\0' && length + 1 < kWavbusDevicePathChars; ++p) path[length++] = *p;
  for (const wchar_t* p = name; p != nullptr && *p != L'\0' && length + 1 < kWavbusDevicePathChars; ++p) {
    path[length++] = *p;
  }
  path[length] = L'\0';
}

namespace {

// The status of a failed system call: its last error, and never 0, so that a
// failure can't be mistaken for success.
WavbusStatus FailureStatus() {
  DWORD error = GetLastError();
  return error != 0 ? error : WAVBUS_STATUS_FAILED;
}

}  // namespace

WavbusApiContext::~WavbusApiContext() { Close(); }

WavbusStatus WavbusApiContext::Open(const wchar_t* name) {
  WnLock lock(lock_);
  if (IsOpen()) return WAVBUS_STATUS_REJECTED;

  if (completion_.Get() == nullptr) {
    // Going on without the event would make every request unwaitable, so a
    // failure that names no error still fails.
    DWORD error = completion_.Create(true, false, nullptr);
    if (completion_.Get() == nullptr) return error != 0 ? error : WAVBUS_STATUS_FAILED;
  }

  wchar_t path[kWavbusDevicePathChars];
  FormatWavbusDevicePath(name, path);
  DeviceIo& io = CurrentDeviceIo();
  HANDLE handle = io.Open(path);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    WavbusStatus status = FailureStatus();
    Close();
    return status;
  }
  handle_ = handle;
  io_ = &io;

  WAVBUS_DRIVER_INFO info{};
  WavbusStatus status = GetDriverInfo(&info);
  if (status != WAVBUS_STATUS_SUCCESS) {
    Close();
    return status;
  }
  if (info.interfaceMajor != kWavbusInterfaceMajor) {
    Close();
    return WAVBUS_STATUS_VERSION_MISMATCH;
  }
  return WAVBUS_STATUS_SUCCESS;
}

void WavbusApiContext::Close() {
  WnLock lock(lock_);
  if (handle_ != nullptr && io_ != nullptr) io_->Close(handle_);
  handle_ = nullptr;
  io_ = nullptr;
  completion_.Close();
}

WavbusStatus WavbusApiContext::Ioctl(std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                                     std::uint32_t outSize, std::uint32_t* bytesReturned, bool* truncated) {
  WnLock lock(lock_);
  if (truncated != nullptr) *truncated = false;
  if (!IsOpen()) return WAVBUS_STATUS_NOT_OPENED;

  OVERLAPPED overlapped{};
  overlapped.hEvent = completion_.Get();
  DWORD bytes = 0;
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  // The input is only read; the system's signature just lacks the const.
  if (!io_->Control(handle_, code, const_cast<void*>(in), inSize, out, outSize, &bytes, &overlapped)) {
    status = FailureStatus();
    if (status == ERROR_IO_PENDING) status = WaitPending(&overlapped, &bytes);
  }
  if (bytes > outSize) {
    bytes = outSize;
    if (status == WAVBUS_STATUS_SUCCESS) {
      status = WAVBUS_STATUS_INVALID_LENGTH;
      if (truncated != nullptr) *truncated = true;
    }
  }
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  return status;
}

// The overlapped structure and the output buffer belong to the system until
// the request has completed, so a request cancelled at the time limit is
// waited for until its cancellation completes; it may have completed anyway,
// and then its own result counts. A wait that fails leaves only the wait
// without a limit.
WavbusStatus WavbusApiContext::WaitPending(OVERLAPPED* overlapped, DWORD* bytes) {
  bool cancelled = false;
  if (WaitForSingleObject(overlapped->hEvent, requestTimeLimitMs_) == WAIT_TIMEOUT) {
    cancelled = io_->Cancel(handle_, overlapped) != FALSE;
  }
  if (io_->WaitResult(handle_, overlapped, bytes)) return WAVBUS_STATUS_SUCCESS;
  const WavbusStatus status = FailureStatus();
  return cancelled && status == ERROR_OPERATION_ABORTED ? WAVBUS_STATUS_TIMEOUT : status;
}

WavbusStatus WavbusApiContext::IoctlRecord(std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                                           std::uint32_t outSize) {
  std::uint32_t bytes = 0;
  WavbusStatus status = Ioctl(code, in, inSize, out, outSize, &bytes);
  if (status == WAVBUS_STATUS_SUCCESS && bytes < outSize) status = WAVBUS_STATUS_LENGTH_MISMATCH;
  return status;
}

WavbusStatus WavbusApiContext::GetDriverInfo(WAVBUS_DRIVER_INFO* info) {
  const WavbusStatus status = IoctlRecord(IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, info, sizeof(*info));
  if (status == WAVBUS_STATUS_SUCCESS) {
    lastDriverInfo_ = *info;
    hasLastDriverInfo_ = true;
  }
  return status;
}
