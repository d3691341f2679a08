// The simulated driver: the device-I/O seam (open, control, wait, cancel,
// close), the dispatch of a request to its handler, and the completion of
// pended requests on the completion thread.
#include "sim/SimDriver.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "driver/WavbusInterface.h"
#include "sim/SimDriverParts.h"

namespace {

// The control device's path: "\\.\" and the interface GUID, which Windows
// matches without regard to case.
constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";

// Win32 values the stand-in does not define.
constexpr DWORD kErrorTooManyOpenFiles = 4;
// What an overlapped structure holds while its request is in flight.
constexpr ULONG_PTR kStatusPending = 0x103;

// Handle values are multiples of four in a range of their own, far from
// null, INVALID_HANDLE_VALUE and the small numbers of real kernel handles,
// so that one passed to the wrong API fails there instead of naming
// something else.
constexpr std::uintptr_t kHandleBase = 0x5A000000u;
constexpr std::uint64_t kHandleSerials = 0x400000u;

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool IsDevicePath(const wchar_t* path) {
  if (path == nullptr) return false;
  const wchar_t* p = path;
  for (const wchar_t* q = kDevicePrefix; *q != L'\0'; ++q, ++p) {
    if (*p != *q) return false;
  }
  for (const wchar_t* q = kWavbusDriverName; *q != L'\0'; ++q, ++p) {
    if (AsciiUpper(*p) != AsciiUpper(*q)) return false;
  }
  return *p == L'\0';
}

bool BuffersUsable(const void* in, std::uint32_t inSize, const void* out, std::uint32_t outSize) {
  return (in != nullptr || inSize == 0) && (out != nullptr || outSize == 0);
}

}  // namespace

SimDriver::SimDriver() = default;

// Requests still pended are completed as aborted, so no caller waits for
// good; callers must not be inside WaitResult any more when the driver goes.
SimDriver::~SimDriver() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
    CancelPended(0, ERROR_OPERATION_ABORTED);
  }
  changed_.notify_all();
  if (completionThread_.joinable()) completionThread_.join();
}

HANDLE SimDriver::Open(const wchar_t* path) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!state_.loaded || !IsDevicePath(path)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SimHandle* slot = nullptr;
  for (SimHandle& handle : state_.handles) {
    if (!handle.open) {
      slot = &handle;
      break;
    }
  }
  if (slot == nullptr) {
    SetLastError(kErrorTooManyOpenFiles);
    return INVALID_HANDLE_VALUE;
  }

  std::uintptr_t value = 0;
  do {
    value = kHandleBase + static_cast<std::uintptr_t>(state_.handlesOpened++ % kHandleSerials) * 4;
  } while (state_.FindHandle(value) != nullptr);

  // A reused slot keeps its queues' storage; only the first use of a slot
  // allocates.
  slot->open = true;
  slot->value = value;
  slot->removed = false;
  slot->clientMode = 0;
  slot->replyEvent = 0;
  slot->notifyEvent = 0;
  slot->bound = false;
  slot->boundDevice = {};
  slot->replies.Clear();
  slot->notifications.Clear();
  slot->replySignals = 0;
  slot->notifySignals = 0;
  if (slot->replies.Reserve()) ++state_.stats.allocations;
  if (slot->notifications.Reserve()) ++state_.stats.allocations;
  return reinterpret_cast<HANDLE>(value);
}

BOOL SimDriver::Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                        DWORD* bytesReturned, OVERLAPPED* overlapped) {
  std::unique_lock<std::mutex> lock(lock_);
  ++state_.stats.controls;
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!BuffersUsable(in, inSize, out, outSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // As the system does when an overlapped request starts.
  if (overlapped != nullptr && overlapped->hEvent != nullptr) ResetEvent(overlapped->hEvent);

  SimCompletion completion = CompletionFor(code);
  if (completion.pended && overlapped != nullptr) {
    SimScheduledWork* work = Schedule(SimScheduledWork::Kind::kCompleteControl, target->value, completion.delayMs);
    // With no room left to keep it, the request completes at once instead.
    if (work != nullptr) {
      if (work->input.capacity() < inSize) ++state_.stats.allocations;
      work->input.resize(inSize);
      if (inSize != 0) std::memcpy(work->input.data(), in, inSize);
      work->code = code;
      work->inputSize = inSize;
      work->output = out;
      work->outputSize = outSize;
      work->overlapped = overlapped;
      overlapped->Internal = kStatusPending;
      overlapped->InternalHigh = 0;
      ++state_.stats.pended;
      lock.unlock();
      changed_.notify_all();
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
  }

  std::uint32_t bytes = 0;
  WavbusStatus status = Execute(*target, code, in, inSize, out, outSize, &bytes);
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  if (status != WAVBUS_STATUS_SUCCESS) {
    // A request that fails at once leaves the overlapped structure and its
    // event alone, as the system does for a failure that was not pended.
    SetLastError(status);
    return FALSE;
  }
  if (overlapped != nullptr) {
    overlapped->Internal = 0;
    overlapped->InternalHigh = bytes;
    if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
  }
  return TRUE;
}

// The status of a completed request is kept in Internal as the caller's
// last error will show it (the system keeps the kernel status there and
// maps it; the driver's own codes pass through that mapping unchanged).
BOOL SimDriver::WaitResult(HANDLE, OVERLAPPED* overlapped, DWORD* bytesTransferred) {
  if (overlapped == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::unique_lock<std::mutex> lock(lock_);
  auto inFlight = [this, overlapped] {
    for (const SimScheduledWork& work : state_.scheduled) {
      if (work.kind == SimScheduledWork::Kind::kCompleteControl && work.overlapped == overlapped) return true;
    }
    return false;
  };
  if (inFlight()) {
    HANDLE event = overlapped->hEvent;
    if (event != nullptr) {
      lock.unlock();
      WaitForSingleObject(event, INFINITE);
      lock.lock();
    }
    changed_.wait(lock, [&inFlight] { return !inFlight(); });
  }
  if (overlapped->Internal == kStatusPending) {
    // Never issued through this driver: nothing will ever complete it.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bytesTransferred != nullptr) *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
  DWORD status = static_cast<DWORD>(overlapped->Internal);
  if (status != 0) {
    SetLastError(status);
    return FALSE;
  }
  return TRUE;
}

// The request completes as cancelled at once: this driver has nothing to
// undo. A null overlapped structure cancels every pended request of the
// connection.
BOOL SimDriver::Cancel(HANDLE handle, OVERLAPPED* overlapped) {
  std::lock_guard<std::mutex> lock(lock_);
  const std::uintptr_t value = HandleValue(handle);
  if (state_.FindHandle(value) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool found = false;
  for (SimScheduledWork& work : state_.scheduled) {
    if (work.kind != SimScheduledWork::Kind::kCompleteControl || work.handle != value) continue;
    if (overlapped != nullptr && work.overlapped != overlapped) continue;
    CompleteControl(work, ERROR_OPERATION_ABORTED);
    ++state_.stats.cancelled;
    found = true;
  }
  if (!found) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  changed_.notify_all();
  return TRUE;
}

void SimDriver::Close(HANDLE handle) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) return;
  CancelPended(target->value, ERROR_OPERATION_ABORTED);
  target->open = false;
  target->replies.Clear();
  target->notifications.Clear();
}

WavbusStatus SimDriver::Dispatch(HANDLE handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                                 std::uint32_t outSize, std::uint32_t* bytesReturned) {
  std::lock_guard<std::mutex> lock(lock_);
  ++state_.stats.controls;
  std::uint32_t bytes = 0;
  WavbusStatus status = ERROR_INVALID_HANDLE;
  if (SimHandle* target = state_.FindHandle(HandleValue(handle))) {
    status = BuffersUsable(in, inSize, out, outSize) ? Execute(*target, code, in, inSize, out, outSize, &bytes)
                                                     : ERROR_INVALID_PARAMETER;
  }
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  return status;
}

// The work of one request on an open connection: the faults first, then the
// code's exact sizes, then its handler. The output is written only by a
// handler that succeeds; an injected byte count is reported as it is, but
// nothing is ever written past the caller's buffer.
WavbusStatus SimDriver::Execute(SimHandle& handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                                std::uint32_t outSize, std::uint32_t* bytes) {
  *bytes = 0;
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  std::uint32_t injected = 0;
  if (handle.removed) {
    status = WAVBUS_STATUS_DEVICE_REMOVED;
  } else if (state_.faults.Take(SimFaultKind::kFailControl, code, &injected)) {
    status = injected;
  } else if (const Entry* entry = FindEntry(code); entry == nullptr) {
    status = WAVBUS_STATUS_INVALID_IOCTL;
  } else if (entry->inSize != kSizeVariable && inSize != entry->inSize) {
    status = WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  } else if (entry->outSize != kSizeVariable && outSize != entry->outSize) {
    status = WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE;
  } else {
    Request request{code,    handle, static_cast<const std::uint8_t*>(in), inSize, static_cast<std::uint8_t*>(out),
                    outSize, 0};
    status = (this->*(entry->handler))(request);
    if (status == WAVBUS_STATUS_SUCCESS) *bytes = request.bytes;
  }
  if (state_.faults.Take(SimFaultKind::kByteCount, code, &injected)) *bytes = injected;
  return status;
}

// Rules fill the slots from the front and are never taken out, so the
// first unused slot ends the search.
SimCompletion SimDriver::CompletionFor(std::uint32_t code) const {
  for (const SimCompletionRule& rule : state_.completions) {
    if (rule.code == 0) break;
    if (rule.code == code) return rule.completion;
  }
  return state_.defaultCompletion;
}

// The completion thread starts with the first work scheduled, so a driver
// that never defers anything (the demo) has none; without it, there is no
// room to keep work either.
SimScheduledWork* SimDriver::Schedule(SimScheduledWork::Kind kind, std::uintptr_t handle, std::uint32_t delayMs) {
  if (!completionThread_.joinable()) {
    try {
      completionThread_ = std::thread([this] { RunCompletions(); });
    } catch (const std::system_error&) {
      return nullptr;
    }
  }
  for (SimScheduledWork& work : state_.scheduled) {
    if (work.kind != SimScheduledWork::Kind::kNone) continue;
    work.kind = kind;
    work.due = delayMs == kSimNeverMs ? std::chrono::steady_clock::time_point::max()
                                      : std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    work.order = ++state_.scheduledCount;
    work.handle = handle;
    return &work;
  }
  return nullptr;
}

// Completes a pended request: with `forced` when it is cancelled, otherwise
// by doing its work now. The result goes into the overlapped structure
// before its event is signalled, as the system does.
void SimDriver::CompleteControl(SimScheduledWork& work, WavbusStatus forced) {
  std::uint32_t bytes = 0;
  WavbusStatus status = forced;
  SimHandle* handle = state_.FindHandle(work.handle);
  if (forced == WAVBUS_STATUS_SUCCESS) {
    status = handle != nullptr
                 ? Execute(*handle, work.code, work.input.data(), work.inputSize, work.output, work.outputSize, &bytes)
                 : ERROR_OPERATION_ABORTED;
  }
  OVERLAPPED* overlapped = work.overlapped;
  overlapped->InternalHigh = bytes;
  overlapped->Internal = status;
  work.kind = SimScheduledWork::Kind::kNone;
  work.overlapped = nullptr;
  work.output = nullptr;
  if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
}

// Completes (handle 0: every) pended request of a connection with `status`
// and drops the late replies meant for it.
void SimDriver::CancelPended(std::uintptr_t handle, WavbusStatus status) {
  for (SimScheduledWork& work : state_.scheduled) {
    if (work.kind == SimScheduledWork::Kind::kNone || (handle != 0 && work.handle != handle)) continue;
    if (work.kind == SimScheduledWork::Kind::kCompleteControl) {
      CompleteControl(work, status);
    } else {
      work.kind = SimScheduledWork::Kind::kNone;
    }
  }
  changed_.notify_all();
}

// The completion thread: does each piece of scheduled work when it is due,
// earliest first, and wakes whoever waits for a pended request.
void SimDriver::RunCompletions() {
  std::unique_lock<std::mutex> lock(lock_);
  while (!stopping_) {
    SimScheduledWork* next = nullptr;
    for (SimScheduledWork& work : state_.scheduled) {
      if (work.kind == SimScheduledWork::Kind::kNone) continue;
      if (next == nullptr || work.due < next->due || (work.due == next->due && work.order < next->order)) {
        next = &work;
      }
    }
    if (next == nullptr || next->due == std::chrono::steady_clock::time_point::max()) {
      changed_.wait(lock);
      continue;
    }
    if (next->due > std::chrono::steady_clock::now()) {
      changed_.wait_until(lock, next->due);
      continue;
    }
    if (next->kind == SimScheduledWork::Kind::kCompleteControl) {
      CompleteControl(*next, WAVBUS_STATUS_SUCCESS);
    } else {
      SimHandle* handle = state_.FindHandle(next->handle);
      if (handle != nullptr && !handle->removed) QueueMessage(*handle, handle->replies, next->message, true);
      next->kind = SimScheduledWork::Kind::kNone;
    }
    changed_.notify_all();
  }
}
