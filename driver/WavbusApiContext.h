#pragma once
// One open handle on the driver's control device and the single request
// primitive on it. The base of every object that talks to the driver.
#include <cstdint>

#include "driver/WavbusInterface.h"
#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"
#include "driver/WnCriticalSection.h"
#include "driver/WnHandle.h"

class DeviceIo;

inline constexpr std::size_t kWavbusDevicePathChars = 300;
// How long a control request may stay pending. The driver completes them at
// once; one that does not must not hold the user-interface thread, nor the
// connection's lock, for good.
inline constexpr DWORD kWavbusRequestTimeLimitMs = 10000;

class WavbusApiContext {
 public:
  WavbusApiContext() = default;
  WavbusApiContext(const WavbusApiContext&) = delete;
  WavbusApiContext& operator=(const WavbusApiContext&) = delete;
  virtual ~WavbusApiContext();

  // Opens "\\.\<name>" and checks the interface version. REJECTED when
  // already open (the open connection is kept); every failure leaves the
  // context closed.
  WavbusStatus Open(const wchar_t* name);

  // Closes the handle and the completion event; harmless when closed.
  void Close();

  bool IsOpen() const { return handle_ != nullptr; }

  // One control request. One still pending at the time limit is cancelled;
  // once the cancellation has completed it fails with TIMEOUT. The byte count,
  // when asked for, is stored also on failure. A count above the output room
  // is never passed on: it is cut to the room and a request that succeeded
  // fails with INVALID_LENGTH; truncated, when asked for, tells this apart
  // from the driver failing with that status itself.
  WavbusStatus Ioctl(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                     std::uint32_t* bytesReturned = nullptr, bool* truncated = nullptr);

  WavbusStatus GetDriverInfo(WAVBUS_DRIVER_INFO* info);
  // The last driver info read with success through this object, kept when
  // the connection closes (the driver's interface goes with its last
  // device); false when none was read.
  bool LastDriverInfo(WAVBUS_DRIVER_INFO* info) const {
    if (hasLastDriverInfo_) *info = lastDriverInfo_;
    return hasLastDriverInfo_;
  }

  // kWavbusRequestTimeLimitMs unless set; INFINITE waits without a limit.
  void SetRequestTimeLimit(DWORD milliseconds) { requestTimeLimitMs_ = milliseconds; }

 protected:
  // A request whose reply is one whole record: a reply shorter than the
  // record fails with LENGTH_MISMATCH instead of being read as if whole.
  WavbusStatus IoctlRecord(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize);

  WnCriticalSection& Lock() { return lock_; }

 private:
  WavbusStatus WaitPending(OVERLAPPED* overlapped, DWORD* bytes);

  WnCriticalSection lock_;
  HANDLE handle_ = nullptr;
  WnEvent completion_;
  DeviceIo* io_ = nullptr;  // the seam this connection was opened through
  WAVBUS_DRIVER_INFO lastDriverInfo_{};
  bool hasLastDriverInfo_ = false;
  DWORD requestTimeLimitMs_ = kWavbusRequestTimeLimitMs;
};

// Formats "\\.\<name>" into room for kWavbusDevicePathChars characters,
// cutting longer names.
void FormatWavbusDevicePath(const wchar_t* name, wchar_t (&path)[kWavbusDevicePathChars]);
