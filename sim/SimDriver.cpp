/*
 * Simulates the driver behind a Win32-style control device. Tests open connections by path and
 * send control codes through Control, which may pend a request on an OVERLAPPED, or through
 * Dispatch, which always answers at once. Both paths go through Execute, which applies injected
 * faults, checks each code's exact sizes from the entry table and calls that code's handler with a
 * Request. All state sits in state_ under lock_. A completion thread, started on the first
 * scheduled work, finishes pended requests and delayed replies when they fall due and wakes
 * waiters through changed_.
 */
#include "sim/SimDriver.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "driver/WavbusIoctl.h"

namespace {

// The control device's path: "\\.\" and the interface GUID, which Windows
// matches without regard to case.
constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";
// Kept in upper case because IsDevicePath upper-cases only the path's characters, so a lower-case
// letter here could never match.
constexpr wchar_t kDeviceGuid[] = L"{92D905AA-53E4-45E2-A45F-8A7929CC1C90}";

// Win32 values the stand-in does not define.
constexpr DWORD kErrorTooManyOpenFiles = 4;
// What an overlapped structure holds while its request is in flight.
constexpr ULONG_PTR kStatusPending = 0x103;

// Handle values are multiples of four in a range of their own, far from
// null, INVALID_HANDLE_VALUE and the small numbers of real kernel handles,
// so that one passed to the wrong API fails there instead of naming
// something else.
constexpr std::uintptr_t kHandleBase = 0x5A000000u;
// The serial wraps at this count, so handle values run from 0x5A000000 to 0x5A000000 + 0x3FFFFF *
// 4 = 0x5AFFFFFC.
constexpr std::uint64_t kHandleSerials = 0x400000u;

// A marker in the entry table meaning Execute does not check that size; the handler checks it
// instead.
constexpr std::uint32_t kSizeVariable = 0xFFFFFFFFu;

// Only 'a' to 'z' change; every other character passes through unchanged, so the match does not
// depend on a locale.
wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The prefix must match exactly and the GUID in any ASCII case, and nothing may follow it. A path
// that ends early reaches its terminator, which matches no pattern character, so neither loop
// reads past the end of the path.
bool IsDevicePath(const wchar_t* path) {
  if (path == nullptr) return false;
  const wchar_t* p = path;
  for (const wchar_t* q = kDevicePrefix; *q != L'\0'; ++q, ++p) {
    if (*p != *q) return false;
  }
  for (const wchar_t* q = kDeviceGuid; *q != L'\0'; ++q, ++p) {
    if (AsciiUpper(*p) != *q) return false;
  }
  return *p == L'\0';
}

std::uintptr_t HandleValue(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// A null pointer is accepted only with a zero size, checked separately for each direction. For
// example (nullptr, 0, out, 8) passes, while (nullptr, 4, out, 8) fails. The callers report the
// failure as ERROR_INVALID_PARAMETER.
bool BuffersUsable(const void* in, std::uint32_t inSize, const void* out, std::uint32_t outSize) {
  return (in != nullptr || inSize == 0) && (out != nullptr || outSize == 0);
}

}  // namespace

// What a handler sees of one request: raw views of the caller's buffers and a reference to the
// connection. The Request must not outlive that SimHandle.
struct SimDriver::Request {
  std::uint32_t code;
  SimHandle& handle;
  const std::uint8_t* in;
  std::uint32_t inSize;
  std::uint8_t* out;
  std::uint32_t outSize;
  // Filled in by the handler. Execute passes it to the caller only when the handler succeeds.
  std::uint32_t bytes;
};

// One control code: the exact sizes it takes (or kSizeVariable when the
// handler checks them) and the handler that does the work.
struct SimDriver::Entry {
  std::uint32_t code;
  // 0 means the code takes no input at all, so Execute rejects any nonzero input size for it.
  std::uint32_t inSize;
  std::uint32_t outSize;
  Handler handler;
};

// A linear search of a static table, so the returned pointer stays valid for the life of the
// program. An unlisted code gives nullptr, which Execute reports as INVALID_IOCTL. If a code were
// listed twice, the first entry would win.
const SimDriver::Entry* SimDriver::FindEntry(std::uint32_t code) {
  static constexpr Entry kEntries[] = {
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 0, sizeof(WAVBUS_DRIVER_INFO), &SimDriver::GetDriverInfo},
      {IOCTL_WAVBUS_POST_REQUEST_MESSAGE, kSizeVariable, 0, &SimDriver::PostRequestMessage},
      {IOCTL_WAVBUS_READ_REPLY_MESSAGE, 0, sizeof(WAVBUS_MESSAGE), &SimDriver::ReadReplyMessage},
      {IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, 0, sizeof(WAVBUS_MESSAGE), &SimDriver::ReadNotifyMessage},
      {IOCTL_WAVBUS_SET_EVENT_HANDLES, sizeof(WAVBUS_EVENT_HANDLES), 0, &SimDriver::SetEventHandles},
      {IOCTL_WAVBUS_SET_CLIENT_MODE, sizeof(std::uint32_t), 0, &SimDriver::SetClientMode},
      {IOCTL_WAVBUS_BIND_DEVICE, sizeof(WAVBUS_DEVICE_ID), 0, &SimDriver::BindDevice},
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, 0, sizeof(WAVBUS_DEVICE_LIST), &SimDriver::EnumerateDevices},
      {IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 0, sizeof(WAVBUS_CHANNEL_LIST), &SimDriver::GetAsioInChannels},
      {IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 0, sizeof(WAVBUS_CHANNEL_LIST), &SimDriver::GetAsioOutChannels},
      {IOCTL_WAVBUS_GET_CHANNEL_INFO, sizeof(WAVBUS_CHANNEL_ID), sizeof(WAVBUS_CHANNEL_INFO),
       &SimDriver::GetChannelInfo},
      {IOCTL_WAVBUS_GET_SAMPLE_RATES, 0, sizeof(WAVBUS_SAMPLE_RATES), &SimDriver::GetSampleRates},
      {IOCTL_WAVBUS_GET_BUFFER_SIZES, 0, sizeof(WAVBUS_BUFFER_SIZES), &SimDriver::GetBufferSizes},
      {IOCTL_WAVBUS_GET_STREAMING_STATUS, 0, sizeof(WAVBUS_STREAMING_STATUS), &SimDriver::GetStreamingStatus},
      {IOCTL_WAVBUS_GET_STATUS_COUNTERS, 0, sizeof(WAVBUS_STATUS_COUNTERS), &SimDriver::GetStatusCounters},
      {IOCTL_WAVBUS_GET_STREAMING_POLICY, 0, sizeof(std::uint32_t), &SimDriver::GetStreamingPolicy},
      {IOCTL_WAVBUS_GET_INPUT_LEVELS, kSizeVariable, kSizeVariable, &SimDriver::GetInputLevels},
      {IOCTL_WAVBUS_GET_OUTPUT_LEVELS, kSizeVariable, kSizeVariable, &SimDriver::GetOutputLevels},
      {IOCTL_WAVBUS_GET_MIXER_PINS, sizeof(std::uint32_t), kSizeVariable, &SimDriver::GetMixerPins},
      {IOCTL_WAVBUS_GET_MIXER_VOLUMES, kSizeVariable, kSizeVariable, &SimDriver::GetMixerVolumes},
      {IOCTL_WAVBUS_GET_MIXER_WEIGHTS, kSizeVariable, kSizeVariable, &SimDriver::GetMixerWeights},
      {IOCTL_WAVBUS_SET_MIXER_VOLUMES, kSizeVariable, kSizeVariable, &SimDriver::SetMixerVolumes},
      {IOCTL_WAVBUS_SET_MIXER_WEIGHTS, kSizeVariable, kSizeVariable, &SimDriver::SetMixerWeights},
      {IOCTL_WAVBUS_SET_VOLUME_BYPASS, sizeof(std::uint8_t), 0, &SimDriver::SetVolumeBypass},
      {IOCTL_WAVBUS_GET_VOLUME_BYPASS, 0, sizeof(std::uint8_t), &SimDriver::GetVolumeBypass},
      {IOCTL_WAVBUS_SET_MUTE_BYPASS, sizeof(std::uint8_t), 0, &SimDriver::SetMuteBypass},
      {IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, sizeof(WAVBUS_PLUGIN_PARAMS), 0, &SimDriver::SetPluginParameters},
      {IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, sizeof(WAVBUS_PLUGIN_PARAMS), sizeof(WAVBUS_PLUGIN_PARAMS),
       &SimDriver::GetPluginParameters},
  };
  for (const Entry& entry : kEntries) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

SimDriver::SimDriver() = default;

// Requests still pended are completed as aborted, so no caller waits for
// good; callers must not be inside WaitResult any more when the driver goes.
SimDriver::~SimDriver() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Set under the lock, so RunCompletions sees it the next time it checks its loop condition
    // after waking.
    stopping_ = true;
    // A handle value of 0 selects the work of every connection.
    CancelPended(0, ERROR_OPERATION_ABORTED);
  }
  // Notified after the lock is released, so the completion thread can take the lock, see stopping_
  // and leave its loop before join waits for it.
  changed_.notify_all();
  if (completionThread_.joinable()) completionThread_.join();
}

// Fails with FILE_NOT_FOUND while the driver is unloaded or for any other path, and with
// kErrorTooManyOpenFiles when every slot is open. Otherwise it resets the first free slot to a
// fresh connection.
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
  // Serials keep counting across opens, so a closed handle's value comes back only after the
  // counter wraps. The loop skips any value FindHandle still finds. For example, handlesOpened 0
  // gives 0x5A000000 and 1 gives 0x5A000004.
  do {
    value = kHandleBase + static_cast<std::uintptr_t>(state_.handlesOpened++ % kHandleSerials) * 4;
  } while (state_.FindHandle(value) != nullptr);

  // A reused slot keeps its queues' storage; only the first use of a slot
  // allocates.
  slot->open = true;
  slot->value = value;
  // Open is the only place that clears a removed mark left on a slot by Unload.
  slot->removed = false;
  // Mode, event numbers and binding are reset so the new connection inherits nothing from the
  // slot's previous user.
  slot->clientMode = 0;
  slot->replyEvent = 0;
  slot->notifyEvent = 0;
  slot->bound = false;
  slot->boundDevice = {};
  slot->replies.Clear();
  slot->notifications.Clear();
  slot->replySignals = 0;
  slot->notifySignals = 0;
  // Each Reserve that reports an allocation is counted, so tests can check that only the first use
  // of a slot allocates.
  if (slot->replies.Reserve()) ++state_.stats.allocations;
  if (slot->notifications.Reserve()) ++state_.stats.allocations;
  return reinterpret_cast<HANDLE>(value);
}

// Mirrors DeviceIoControl. A code whose completion rule says pended, sent with an overlapped
// structure, is scheduled and returns FALSE with ERROR_IO_PENDING. Everything else runs at once
// through Execute. Failures are reported through SetLastError.
BOOL SimDriver::Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                        DWORD* bytesReturned, OVERLAPPED* overlapped) {
  std::unique_lock<std::mutex> lock(lock_);
  // Counted before any check, so calls rejected for a bad handle or bad buffers are counted too.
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

  // A pended rule is ignored when there is no overlapped structure, so a synchronous caller always
  // gets its answer at once.
  SimCompletion completion = CompletionFor(code);
  if (completion.pended && overlapped != nullptr) {
    SimScheduledWork* work = Schedule(SimScheduledWork::Kind::kCompleteControl, target->value, completion.delayMs);
    // With no room left to keep it, the request completes at once instead.
    if (work != nullptr) {
      // The input is copied because the caller may reuse its input buffer as soon as Control
      // returns. The output is kept only as a pointer, so the caller's output buffer and
      // overlapped structure must stay alive until the request completes.
      if (work->input.capacity() < inSize) ++state_.stats.allocations;
      work->input.resize(inSize);
      if (inSize != 0) std::memcpy(work->input.data(), in, inSize);
      work->code = code;
      work->inputSize = inSize;
      work->output = out;
      work->outputSize = outSize;
      work->overlapped = overlapped;
      // Internal holds the pending status until CompleteControl writes the result. WaitResult uses
      // this value to recognise a structure that this driver never completes.
      overlapped->Internal = kStatusPending;
      overlapped->InternalHigh = 0;
      ++state_.stats.pended;
      // Unlocked before the notify so the completion thread, woken to look at the new work, can
      // take the lock at once.
      lock.unlock();
      changed_.notify_all();
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
  }

  std::uint32_t bytes = 0;
  WavbusStatus status = Execute(*target, code, in, inSize, out, outSize, &bytes);
  // Written even on failure. It is 0 unless a kByteCount fault injected another count.
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  if (status != WAVBUS_STATUS_SUCCESS) {
    // A request that fails at once leaves the overlapped structure and its
    // event alone, as the system does for a failure that was not pended.
    SetLastError(status);
    return FALSE;
  }
  // A request that completed at once is still recorded in the overlapped structure and its event
  // is signalled. A caller that goes on to WaitResult then finds it finished, with Internal 0 and
  // no scheduled work.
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
  // A request is in flight while some scheduled work still holds its overlapped pointer.
  // CompleteControl clears that pointer when it finishes.
  auto inFlight = [this, overlapped] {
    for (const SimScheduledWork& work : state_.scheduled) {
      if (work.kind == SimScheduledWork::Kind::kCompleteControl && work.overlapped == overlapped) return true;
    }
    return false;
  };
  // The event wait happens without the lock so the completion thread can finish the request. The
  // condition wait afterwards confirms that the work is really gone before Internal is read,
  // because the event alone does not prove it. Without an event, only the condition variable is
  // used.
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
  // The byte count is reported even when the status is an error.
  if (bytesTransferred != nullptr) *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
  DWORD status = static_cast<DWORD>(overlapped->Internal);
  // Internal already holds a Win32-style code, so it becomes the last error unchanged.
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
  // Each matching request is completed as aborted, which frees its slot and signals its event.
  // Delayed replies of the connection are not touched here.
  for (SimScheduledWork& work : state_.scheduled) {
    if (work.kind != SimScheduledWork::Kind::kCompleteControl || work.handle != value) continue;
    if (overlapped != nullptr && work.overlapped != overlapped) continue;
    CompleteControl(work, ERROR_OPERATION_ABORTED);
    ++state_.stats.cancelled;
    found = true;
  }
  // Nothing matched, for example because the request had already completed or was never pended on
  // this connection.
  if (!found) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  changed_.notify_all();
  return TRUE;
}

// An unknown or already closed handle is ignored. Pended requests complete as aborted, and delayed
// replies meant for this connection are dropped, before the slot is freed.
void SimDriver::Close(HANDLE handle) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) return;
  CancelPended(target->value, ERROR_OPERATION_ABORTED);
  // Clearing open frees the slot for Open. The queues keep their storage.
  target->open = false;
  target->replies.Clear();
  target->notifications.Clear();
}

// A synchronous entry point without an OVERLAPPED or a last error: the status is the return value.
// An unknown handle gives ERROR_INVALID_HANDLE and unusable buffers give ERROR_INVALID_PARAMETER.
// Completion rules are not consulted, so nothing here ever pends.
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
  // A removed connection fails every code before any fault is looked at, so no fault count is used
  // up on it.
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
  // Taken whatever the outcome, so an injected count replaces the 0 even of a failed request.
  if (state_.faults.Take(SimFaultKind::kByteCount, code, &injected)) *bytes = injected;
  return status;
}

WavbusStatus SimDriver::GetDriverInfo(Request& request) {
  // Execute has already checked that outSize equals the record size, so the copy fits.
  std::memcpy(request.out, &state_.driverInfo, sizeof(state_.driverInfo));
  request.bytes = sizeof(state_.driverInfo);
  return WAVBUS_STATUS_SUCCESS;
}

// A request message is carried out when it is posted; only its reply may be
// late, withheld or preceded by a stale one. The stale reply repeats the
// right one with the previous sequence number and the result FAILED, so a
// client that takes it shows the fault.
WavbusStatus SimDriver::PostRequestMessage(Request& request) {
  // These bounds come first so that the copy into message below cannot overrun it.
  if (request.inSize < kWavbusMessageHeaderSize || request.inSize > sizeof(WAVBUS_MESSAGE)) {
    return WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  }
  WAVBUS_MESSAGE message;
  std::memset(&message, 0, sizeof(message));
  // Copied into a zeroed full-size record, so payload bytes the caller did not send read as zero.
  std::memcpy(&message, request.in, request.inSize);
  if (message.headerSize != kWavbusMessageHeaderSize) return WAVBUS_STATUS_INVALID_HD_SIZE;
  if (message.payloadLength > kWavbusMessagePayloadSize) return WAVBUS_STATUS_INVALID_LENGTH;
  // The header's length must agree with the bytes actually sent. For example, a message of header
  // plus 8 bytes that declares a payloadLength of 4 fails here.
  if (request.inSize != kWavbusMessageHeaderSize + message.payloadLength) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  if (message.type != kWavbusMessageTypeRequest) return WAVBUS_STATUS_INVALID_MSG_TYPE;
  ++state_.stats.requestMessages;

  WAVBUS_MESSAGE reply;
  reply.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
  // The reply carries the request's sequence number so the client can match the two.
  reply.sequence = message.sequence;
  // The test handler replaces AnswerRequest entirely. It runs with lock_ held, so it must not call
  // any of the driver's locking methods.
  if (requestHandler_) {
    requestHandler_(message, reply);
  } else {
    AnswerRequest(message, reply);
  }

  SimHandle& handle = request.handle;
  std::uint32_t staleHow = 0;
  std::uint32_t delayMs = 0;
  // All three faults are taken on every request, so each one counts down on its own even when
  // withholding overrides a delay.
  bool withheld = state_.faults.Take(SimFaultKind::kWithholdReply, message.code);
  bool stale = state_.faults.Take(SimFaultKind::kStaleReply, message.code, &staleHow);
  bool delayed = state_.faults.Take(SimFaultKind::kDelayReply, message.code, &delayMs);
  bool rightNow = !withheld && !delayed;
  if (stale) {
    WAVBUS_MESSAGE old = reply;
    // The sequence before 1 is 0xFFFFFFFF, skipping 0. For example, sequence 5 gives a stale reply
    // with sequence 4.
    old.sequence = message.sequence - 1 != 0 ? message.sequence - 1 : 0xFFFFFFFFu;
    old.result = WAVBUS_STATUS_FAILED;
    // The stale reply signals by itself only when it is asked for separately or when the real
    // reply will not signal now. Otherwise the real reply's signal covers both queued messages.
    bool signalOld = staleHow == static_cast<std::uint32_t>(SimStaleReply::kSeparate) || !rightNow;
    QueueMessage(handle, handle.replies, old, signalOld);
  }
  if (withheld) {
    ++state_.stats.repliesWithheld;
  } else if (delayed) {
    // The completion thread queues the delayed reply later, and only if the connection is still
    // found and not removed.
    if (SimScheduledWork* work = Schedule(SimScheduledWork::Kind::kQueueReply, handle.value, delayMs)) {
      work->message = reply;
      changed_.notify_all();
    } else {
      QueueMessage(handle, handle.replies, reply, true);  // no room to keep it: answered at once
    }
  } else {
    QueueMessage(handle, handle.replies, reply, true);
  }
  // The post itself succeeds; the outcome of the request travels in reply.result.
  return WAVBUS_STATUS_SUCCESS;
}

namespace {

// Hands out the oldest message of a queue; an empty queue is NO_MORE_ITEMS.
WavbusStatus PopInto(SimMessageQueue& queue, void* out, std::uint32_t* bytes) {
  // The table has already fixed the output size to one message, so the copy fits.
  WAVBUS_MESSAGE message;
  if (!queue.Pop(&message)) return WAVBUS_STATUS_NO_MORE_ITEMS;
  std::memcpy(out, &message, sizeof(message));
  *bytes = sizeof(message);
  return WAVBUS_STATUS_SUCCESS;
}

}  // namespace

WavbusStatus SimDriver::ReadQueue(Request& request, SimMessageQueue& queue) {
  std::uint32_t code = 0;
  // An interpose fault keyed by this read code hands out a made-up notification with the given
  // message code and leaves the queue untouched. The message that was really queued waits for the
  // next read.
  if (state_.faults.Take(SimFaultKind::kInterpose, request.code, &code)) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, code);
    std::memcpy(request.out, &message, sizeof(message));
    request.bytes = sizeof(message);
    return WAVBUS_STATUS_SUCCESS;
  }
  return PopInto(queue, request.out, &request.bytes);
}

WavbusStatus SimDriver::ReadReplyMessage(Request& request) { return ReadQueue(request, request.handle.replies); }

WavbusStatus SimDriver::ReadNotifyMessage(Request& request) { return ReadQueue(request, request.handle.notifications); }

// Only the low four bytes of each slot name the event; a zero number means
// the client wants that event left alone.
WavbusStatus SimDriver::SetEventHandles(Request& request) {
  WAVBUS_EVENT_HANDLES record;
  std::memcpy(&record, request.in, sizeof(record));
  // Nothing checks here whether the numbers name events. A bad number shows up only later, in
  // signalFailures, when Signal uses it.
  request.handle.replyEvent = record.replyEvent;
  request.handle.notifyEvent = record.notifyEvent;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::SetClientMode(Request& request) {
  std::uint32_t mode = 0;
  std::memcpy(&mode, request.in, sizeof(mode));
  // An invalid mode leaves the connection's previous mode in place.
  if (mode != kWavbusClientModeControl && mode != kWavbusClientModeObserver && mode != kWavbusClientModeMixerObserver) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  request.handle.clientMode = mode;
  // The device-list notification is queued only if the notify event was registered before the mode
  // switch, so a client must set its event handles first to get it.
  if (mode == kWavbusClientModeControl && state_.announceDevices && state_.deviceCount != 0 &&
      request.handle.notifyEvent != 0) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceListChanged);
    QueueMessage(request.handle, request.handle.notifications, message, true);
  }
  return WAVBUS_STATUS_SUCCESS;
}

// Only a connected device can be bound; binding again moves the connection
// to the other device.
WavbusStatus SimDriver::BindDevice(Request& request) {
  WAVBUS_DEVICE_ID id;
  std::memcpy(&id, request.in, sizeof(id));
  // The device must be connected now. If it leaves later, BoundDevice reports DEVICE_REMOVED for
  // this connection.
  if (state_.FindDevice(id) == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  request.handle.boundDevice = id;
  request.handle.bound = true;
  return WAVBUS_STATUS_SUCCESS;
}

void SimDriver::Load() {
  std::lock_guard<std::mutex> lock(lock_);
  // Only lets Open accept the device path again.
  state_.loaded = true;
}

// The connections open now lose their driver for good: whatever they had
// queued or pended is gone, and a later Load does not revive them.
void SimDriver::Unload() {
  std::lock_guard<std::mutex> lock(lock_);
  state_.loaded = false;
  // Every piece of scheduled work, whether a pended request or a delayed reply, is either
  // completed with DEVICE_REMOVED or dropped.
  CancelPended(0, WAVBUS_STATUS_DEVICE_REMOVED);
  for (SimHandle& handle : state_.handles) {
    if (!handle.open) continue;
    handle.removed = true;
    handle.replies.Clear();
    handle.notifications.Clear();
  }
}

void SimDriver::Restart() {
  // Unload and Load each take the lock, so another thread can run in between and see the driver
  // unloaded.
  Unload();
  Load();
}

void SimDriver::SetDriverInfo(const WAVBUS_DRIVER_INFO& info) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.driverInfo = info;
}

void SimDriver::AnnounceDevicesToNewClients(bool on) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.announceDevices = on;
}

void SimDriver::SetRequestHandler(SimRequestHandler handler) {
  std::lock_guard<std::mutex> lock(lock_);
  requestHandler_ = std::move(handler);
}

bool SimDriver::SetCompletion(std::uint32_t code, SimCompletion completion) {
  std::lock_guard<std::mutex> lock(lock_);
  // kSimAnyCode sets the default used for every code without its own rule.
  if (code == kSimAnyCode) {
    state_.defaultCompletion = completion;
    return true;
  }
  SimCompletionRule* free = nullptr;
  // An existing rule for the code is overwritten in place. Otherwise the first slot with code 0
  // takes the rule, and the call returns false when no slot is free.
  for (SimCompletionRule& rule : state_.completions) {
    if (rule.code == code) {
      rule.completion = completion;
      return true;
    }
    if (rule.code == 0 && free == nullptr) free = &rule;
  }
  if (free == nullptr) return false;
  *free = SimCompletionRule{code, completion};
  return true;
}

// Rules fill the slots from the front and are never taken out, so the
// first unused slot ends the search.
SimCompletion SimDriver::CompletionFor(std::uint32_t code) const {
  // Runs with lock_ held; Control calls it under the lock.
  for (const SimCompletionRule& rule : state_.completions) {
    if (rule.code == 0) break;
    if (rule.code == code) return rule.completion;
  }
  return state_.defaultCompletion;
}

bool SimDriver::FailControl(std::uint32_t code, WavbusStatus status, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kFailControl, code, status, times);
}

bool SimDriver::SetByteCount(std::uint32_t code, std::uint32_t bytes, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kByteCount, code, bytes, times);
}

// Keyed by the message code inside a posted request, not by a control code, because
// PostRequestMessage takes these faults by message.code.
bool SimDriver::DelayReply(std::uint32_t messageCode, std::uint32_t delayMs, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kDelayReply, messageCode, delayMs, times);
}

bool SimDriver::WithholdReply(std::uint32_t messageCode, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kWithholdReply, messageCode, 0, times);
}

bool SimDriver::StaleReplyFirst(std::uint32_t messageCode, SimStaleReply how, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // The enum value is stored as the fault's value and compared with kSeparate when a reply is
  // posted.
  return state_.faults.Add(SimFaultKind::kStaleReply, messageCode, static_cast<std::uint32_t>(how), times);
}

// Keyed by the read control code, reply or notify. The value is the code of the notification
// handed out in place of a queued message.
bool SimDriver::InterposeMessages(std::uint32_t readCode, std::uint32_t messageCode, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kInterpose, readCode, messageCode, times);
}

void SimDriver::ClearFaults() {
  std::lock_guard<std::mutex> lock(lock_);
  state_.faults.Clear();
}

bool SimDriver::QueueReply(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  // False when no connection is found for this handle value.
  if (target == nullptr) return false;
  QueueMessage(*target, target->replies, message, signal);
  return true;
}

bool SimDriver::QueueNotification(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal) {
  std::lock_guard<std::mutex> lock(lock_);
  SimHandle* target = state_.FindHandle(HandleValue(handle));
  if (target == nullptr) return false;
  QueueMessage(*target, target->notifications, message, signal);
  return true;
}

void SimDriver::QueueMessage(SimHandle& handle, SimMessageQueue& queue, const WAVBUS_MESSAGE& message, bool signal) {
  queue.Push(message);
  if (!signal) return;
  // The queue's address decides which event is signalled, so queue must be one of this handle's
  // own two queues.
  if (&queue == &handle.replies) {
    Signal(handle.replyEvent, &handle.replySignals);
  } else {
    Signal(handle.notifyEvent, &handle.notifySignals);
  }
}

// The client handed its event over as a number; the driver signals whatever
// that number names now. A number that names no event is counted, not fatal.
void SimDriver::Signal(std::uint32_t event, std::uint64_t* count) {
  if (event == 0) return;
  if (SetEvent(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(event)))) {
    // Counts the successful signals of each connection, so tests can check how many wake-ups a
    // client received.
    ++*count;
  } else {
    ++state_.stats.signalFailures;
  }
}

// The completion thread starts with the first work scheduled, so a driver
// that never defers anything (the demo) has none; without it, there is no
// room to keep work either.
SimScheduledWork* SimDriver::Schedule(SimScheduledWork::Kind kind, std::uintptr_t handle, std::uint32_t delayMs) {
  if (!completionThread_.joinable()) {
    try {
      // The new thread first takes lock_, which the caller holds, so it waits until the work has
      // been fully written into its slot.
      completionThread_ = std::thread([this] { RunCompletions(); });
    } catch (const std::system_error&) {
      return nullptr;
    }
  }
  // The first free slot is taken. With every slot busy the result is nullptr, and each caller then
  // completes at once.
  for (SimScheduledWork& work : state_.scheduled) {
    if (work.kind != SimScheduledWork::Kind::kNone) continue;
    work.kind = kind;
    // kSimNeverMs gives the maximum time point. RunCompletions never fires such work, so it waits
    // until it is cancelled.
    work.due = delayMs == kSimNeverMs ? std::chrono::steady_clock::time_point::max()
                                      : std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // Breaks ties between equal due times: the work scheduled first runs first.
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
  // A normal completion runs Execute now, so faults, device state and removal apply as they stand
  // at completion, not as they stood at the call.
  if (forced == WAVBUS_STATUS_SUCCESS) {
    status = handle != nullptr
                 ? Execute(*handle, work.code, work.input.data(), work.inputSize, work.output, work.outputSize, &bytes)
                 : ERROR_OPERATION_ABORTED;
  }
  OVERLAPPED* overlapped = work.overlapped;
  overlapped->InternalHigh = bytes;
  overlapped->Internal = status;
  // Freeing the slot and clearing the overlapped pointer ends the in-flight check in WaitResult.
  // The caller's output pointer is not kept afterwards.
  work.kind = SimScheduledWork::Kind::kNone;
  work.overlapped = nullptr;
  work.output = nullptr;
  if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
}

// Completes (handle 0: every) pended request of a connection with `status`
// and drops the late replies meant for it.
void SimDriver::CancelPended(std::uintptr_t handle, WavbusStatus status) {
  for (SimScheduledWork& work : state_.scheduled) {
    // No connection has the value 0, because handle values start at kHandleBase, so 0 can stand
    // for all of them.
    if (work.kind == SimScheduledWork::Kind::kNone || (handle != 0 && work.handle != handle)) continue;
    if (work.kind == SimScheduledWork::Kind::kCompleteControl) {
      CompleteControl(work, status);
    } else {
      // A delayed reply is dropped without ever being queued.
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
      // Picks the earliest due work, breaking ties by scheduling order.
      if (next == nullptr || work.due < next->due || (work.due == next->due && work.order < next->order)) {
        next = &work;
      }
    }
    // With nothing scheduled, or only work that never falls due, the thread waits for any notify:
    // new work, a cancellation or the stop.
    if (next == nullptr || next->due == std::chrono::steady_clock::time_point::max()) {
      changed_.wait(lock);
      continue;
    }
    if (next->due > std::chrono::steady_clock::now()) {
      // Wakes when the time comes or when new work is notified. Either way the loop picks the next
      // work again, since new work may be due earlier.
      changed_.wait_until(lock, next->due);
      continue;
    }
    if (next->kind == SimScheduledWork::Kind::kCompleteControl) {
      CompleteControl(*next, WAVBUS_STATUS_SUCCESS);
    } else {
      SimHandle* handle = state_.FindHandle(next->handle);
      // A delayed reply for a connection that was closed or removed in the meantime is dropped.
      if (handle != nullptr && !handle->removed) QueueMessage(*handle, handle->replies, next->message, true);
      next->kind = SimScheduledWork::Kind::kNone;
    }
    // Wakes WaitResult callers waiting for this completion, and any other waiter on changed_.
    changed_.notify_all();
  }
}

// ---------------------------------------------------------------------------
// Devices and settings

namespace {

// Pads a text field behind its text, so that it has no terminator.
template <std::size_t N>
void FillField(char16_t (&field)[N]) {
  // Every null character becomes 'X', the terminator included. For example, "Zemi" in a field of 8
  // becomes "ZemiXXXX".
  for (char16_t& c : field) {
    if (c == u'\0') c = u'X';
  }
}

// Items of a batch: a whole number of them, at least one, the same size
// both ways.
WavbusStatus BatchCount(std::uint32_t inSize, std::uint32_t outSize, std::uint32_t itemSize, std::uint32_t* count) {
  // For example, with an item size of 8, an input of 24 bytes gives 3 items. An input of 20 fails
  // on the input size, and an output of 16 fails on the output size. The input size is checked
  // first.
  if (inSize == 0 || inSize % itemSize != 0) return WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  if (outSize != inSize) return WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE;
  *count = inSize / itemSize;
  return WAVBUS_STATUS_SUCCESS;
}

bool SameId(WAVBUS_DEVICE_ID a, WAVBUS_DEVICE_ID b) { return a.low == b.low && a.high == b.high; }

}  // namespace

// Copies of the device records taken before a change, which NotifyDeviceChanges compares with the
// records afterwards.
struct SimDriver::DeviceSnapshot {
  std::array<WAVBUS_DEVICE_INFO, kWavbusMaxDevices> records;
  std::size_t count;
};

SimDriver::DeviceSnapshot SimDriver::Snapshot() const {
  DeviceSnapshot snapshot{};
  snapshot.count = state_.deviceCount;
  for (std::size_t i = 0; i < state_.deviceCount; ++i) snapshot.records[i] = state_.devices[i].info;
  return snapshot;
}

// In single mode the streaming device is the one chosen last while it is
// connected; without one, the first device on a high-speed port takes its
// place. In all-devices mode every device streams.
void SimDriver::UpdateStreaming() {
  SimSettings& settings = state_.settings;
  // A chosen device that has gone is forgotten first, so the fallback below can pick another.
  if (state_.FindDevice(settings.streamingDevice) == nullptr) settings.streamingDevice = {};
  // A low word of 0 stands for no chosen device here.
  if (settings.streamingMode == kWavbusStreamingModeSingle && settings.streamingDevice.low == 0) {
    for (std::size_t i = 0; i < state_.deviceCount; ++i) {
      if ((state_.devices[i].info.flags & kWavbusDeviceFlagHighSpeed) != 0) {
        settings.streamingDevice = state_.devices[i].Id();
        break;
      }
    }
  }
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    SimDevice& device = state_.devices[i];
    bool streams = settings.streamingMode == kWavbusStreamingModeAll || SameId(device.Id(), settings.streamingDevice);
    device.info.flags =
        streams ? device.info.flags | kWavbusDeviceFlagStreaming : device.info.flags & ~kWavbusDeviceFlagStreaming;
  }
}

// 3030 when any record EnumerateDevices returns differs (a device came, went
// or changed), then 3040 for each device that stayed but changed.
void SimDriver::NotifyDeviceChanges(const DeviceSnapshot& before) {
  // UpdateStreaming runs first, so streaming flags changed as a result of the change are part of
  // the comparison.
  UpdateStreaming();
  bool listChanged = before.count != state_.deviceCount;
  // Records are compared byte for byte, position by position. An unplug that shifts the later
  // devices therefore counts as a change of the list.
  for (std::size_t i = 0; i < state_.deviceCount && !listChanged; ++i) {
    listChanged = std::memcmp(&before.records[i], &state_.devices[i].info, sizeof(WAVBUS_DEVICE_INFO)) != 0;
  }
  if (!listChanged) return;
  Notify(kWavbusNotifyDeviceListChanged, nullptr);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    const WAVBUS_DEVICE_INFO& now = state_.devices[i].info;
    // Devices are matched by id, not by position, so 3040 goes to each surviving device whose own
    // record changed. Newly plugged devices get no 3040.
    for (std::size_t k = 0; k < before.count; ++k) {
      const WAVBUS_DEVICE_INFO& old = before.records[k];
      if (old.deviceIdLow != now.deviceIdLow || old.deviceIdHigh != now.deviceIdHigh) continue;
      if (std::memcmp(&old, &now, sizeof(now)) != 0) {
        WAVBUS_DEVICE_ID id = state_.devices[i].Id();
        Notify(kWavbusNotifyDeviceChanged, &id);
      }
    }
  }
}

// Only open, not removed, control-mode connections with a notify event receive the message. except
// skips the connection that made the change. When a device is given, its id is the payload.
void SimDriver::Notify(std::uint32_t code, const WAVBUS_DEVICE_ID* device, std::uintptr_t except) {
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeNotification, code);
  if (device != nullptr) message.SetPayload(device, sizeof(*device));
  for (SimHandle& handle : state_.handles) {
    if (!handle.open || handle.removed || handle.value == except) continue;
    if (handle.clientMode != kWavbusClientModeControl || handle.notifyEvent == 0) continue;
    QueueMessage(handle, handle.notifications, message, true);
  }
}

// 4 Running while a streaming device exists, 6 when one of the streaming
// devices is not on a high-speed port, 2 Ready without a streaming device,
// 1 Down without devices.
std::uint32_t SimDriver::StreamingState() const {
  // An override set by a test takes the place of the computed state.
  if (state_.settings.stateOverride != kSimNoStateOverride) return state_.settings.stateOverride;
  if (state_.deviceCount == 0) return 1;
  bool streaming = false;
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    std::uint32_t flags = state_.devices[i].info.flags;
    if ((flags & kWavbusDeviceFlagStreaming) == 0) continue;
    // Returns 6 as soon as one streaming device lacks high speed, even when another device streams
    // at high speed.
    if ((flags & kWavbusDeviceFlagHighSpeed) == 0) return 6;
    streaming = true;
  }
  return streaming ? 4 : 2;
}

std::uint64_t SimDriver::LevelClockMs() const {
  // A frozen clock returns the value the test set, so levels repeat exactly. Otherwise it returns
  // the milliseconds since started.
  if (state_.levelClockFrozen) return state_.levelClockMs;
  auto elapsed = std::chrono::steady_clock::now() - state_.started;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SimDriver::ChangeRate(std::uint32_t rate) {
  // Notifies only when the rate really changes.
  if (rate == state_.settings.currentRate) return;
  state_.settings.currentRate = rate;
  Notify(kWavbusNotifySampleRateChanged, nullptr);
}

void SimDriver::TakeRecordCount(std::uint32_t code, std::uint32_t* field) {
  std::uint32_t count = 0;
  // A kRecordCount fault replaces only the count after the record is built; the records stay as
  // they were. For example, an injected count of 5 with 2 devices reports 5.
  if (state_.faults.Take(SimFaultKind::kRecordCount, code, &count)) *field = count;
}

WavbusStatus SimDriver::EnumerateDevices(Request& request) {
  WAVBUS_DEVICE_LIST list{};
  list.count = static_cast<std::uint32_t>(state_.deviceCount);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) list.devices[i] = state_.devices[i].info;
  // The list starts zeroed, and this fault fills the text of every record, unused ones included.
  if (state_.faults.Take(SimFaultKind::kUnterminatedText, request.code)) {
    for (WAVBUS_DEVICE_INFO& record : list.devices) {
      FillField(record.serialNumber);
      FillField(record.deviceName);
    }
  }
  TakeRecordCount(request.code, &list.count);
  std::memcpy(request.out, &list, sizeof(list));
  request.bytes = sizeof(list);
  return WAVBUS_STATUS_SUCCESS;
}

// The channels of the devices that stream: the streaming device in single
// mode, every device in all-devices mode; four each way per device.
WavbusStatus SimDriver::ChannelList(Request& request, bool input) {
  WAVBUS_CHANNEL_LIST list{};
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    const SimDevice& device = state_.devices[i];
    if ((device.info.flags & kWavbusDeviceFlagStreaming) == 0) continue;
    for (std::uint32_t k = 0; k < kSimAsioChannels; ++k) {
      // Channel ids are built from the device id's low word, so one device's channels are grouped
      // in the list.
      list.channels[list.count++] = SimChannelId(device.info.deviceIdLow, input, k);
    }
  }
  // Runs after the list is built, so an injected count does not change which channel ids were
  // written.
  TakeRecordCount(request.code, &list.count);
  std::memcpy(request.out, &list, sizeof(list));
  request.bytes = sizeof(list);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetAsioInChannels(Request& request) { return ChannelList(request, true); }
WavbusStatus SimDriver::GetAsioOutChannels(Request& request) { return ChannelList(request, false); }

WavbusStatus SimDriver::GetChannelInfo(Request& request) {
  WAVBUS_CHANNEL_ID channel;
  std::memcpy(&channel, request.in, sizeof(channel));
  std::uint32_t low = 0;
  std::uint32_t index = 0;
  bool input = false;
  // Any channel whose id splits, whose index is below 4 and whose device is connected is answered,
  // whether that device streams or not.
  if (!SimSplitChannelId(channel, &low, &input, &index) || index >= kSimAsioChannels) {
    return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  }
  // The high word is always kSimDeviceIdHigh, because a channel id keeps only the device id's low
  // word.
  const SimDevice* device = state_.FindDevice(WAVBUS_DEVICE_ID{low, kSimDeviceIdHigh});
  if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  WAVBUS_CHANNEL_INFO info{};
  info.deviceIdLow = device->info.deviceIdLow;
  info.deviceIdHigh = device->info.deviceIdHigh;
  device->ChannelName(input, index, info.channelName);
  if (state_.faults.Take(SimFaultKind::kUnterminatedText, request.code)) FillField(info.channelName);
  std::memcpy(request.out, &info, sizeof(info));
  request.bytes = sizeof(info);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetSampleRates(Request& request) {
  const SimSettings& settings = state_.settings;
  WAVBUS_SAMPLE_RATES record{};
  record.currentRate = settings.currentRate;
  record.count = settings.rateCount;
  // Only rateCount rates are copied; the rest of the record stays zero.
  for (std::uint32_t i = 0; i < settings.rateCount; ++i) record.rates[i] = settings.rates[i];
  TakeRecordCount(request.code, &record.count);
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetBufferSizes(Request& request) {
  WAVBUS_BUFFER_SIZES record = state_.settings.BufferSizes();
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStreamingStatus(Request& request) {
  WAVBUS_STREAMING_STATUS record{};
  record.state = StreamingState();
  // A mode override set by a test replaces the real mode in the report only.
  record.mode =
      state_.settings.modeOverride != kSimNoOverride ? state_.settings.modeOverride : state_.settings.streamingMode;
  record.sampleRate = state_.settings.currentRate;
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStatusCounters(Request& request) {
  WAVBUS_STATUS_COUNTERS record{};
  for (std::size_t i = 0; i < kWavbusCounterCount; ++i) record.counters[i] = state_.settings.counters[i];
  std::memcpy(request.out, &record, sizeof(record));
  request.bytes = sizeof(record);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::GetStreamingPolicy(Request& request) {
  std::memcpy(request.out, &state_.settings.policy, sizeof(std::uint32_t));
  request.bytes = sizeof(std::uint32_t);
  return WAVBUS_STATUS_SUCCESS;
}

// The device of a device request: NO_DEVICE on a connection that was never
// bound, DEVICE_REMOVED once its device is unplugged (ids are not reused, so
// the connection stays dead when the device comes back).
SimDevice* SimDriver::BoundDevice(Request& request, WavbusStatus* status) {
  if (!request.handle.bound) {
    *status = WAVBUS_STATUS_NO_DEVICE;
    return nullptr;
  }
  SimDevice* device = state_.FindDevice(request.handle.boundDevice);
  *status = device != nullptr ? WAVBUS_STATUS_SUCCESS : WAVBUS_STATUS_DEVICE_REMOVED;
  return device;
}

// A batch request: the same buffer of n items in and out, on the bound
// device; apply does the work on the device and the item count.
template <typename Apply>
WavbusStatus SimDriver::Batch(Request& request, std::uint32_t itemSize, Apply&& apply) {
  std::uint32_t count = 0;
  // The sizes are checked before the binding, so a wrong size fails with a size status even on a
  // connection that was never bound.
  WavbusStatus status = BatchCount(request.inSize, request.outSize, itemSize, &count);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  status = apply(*device, count);
  // On success the whole output buffer counts as returned.
  if (status == WAVBUS_STATUS_SUCCESS) request.bytes = request.outSize;
  return status;
}

WavbusStatus SimDriver::Levels(Request& request, bool inputs) {
  return Batch(request, sizeof(WAVBUS_LEVEL_ITEM), [&](SimDevice& device, std::uint32_t count) {
    // The clock is read once per batch, so every item of one request sees the same moment.
    return device.GetLevels(inputs, request.in, request.out, count, LevelClockMs());
  });
}

WavbusStatus SimDriver::GetInputLevels(Request& request) { return Levels(request, true); }
WavbusStatus SimDriver::GetOutputLevels(Request& request) { return Levels(request, false); }

// Not a batch request: the input is the pin kind, and outSize is the room GetPins may fill.
// GetPins also sets the byte count.
WavbusStatus SimDriver::GetMixerPins(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  std::uint32_t kind = 0;
  std::memcpy(&kind, request.in, sizeof(kind));
  return device->GetPins(kind, request.out, request.outSize, &request.bytes);
}

WavbusStatus SimDriver::GetMixerVolumes(Request& request) {
  return Batch(request, sizeof(WAVBUS_VOLUME_ITEM), [&](SimDevice& device, std::uint32_t count) {
    return device.GetVolumes(request.in, request.out, count);
  });
}

WavbusStatus SimDriver::GetMixerWeights(Request& request) {
  return Batch(request, sizeof(WAVBUS_WEIGHT_ITEM), [&](SimDevice& device, std::uint32_t count) {
    return device.GetWeights(request.in, request.out, count);
  });
}

// A change through a device connection is announced to the control clients
// other than the connection that made it.
WavbusStatus SimDriver::SetMixerVolumes(Request& request) {
  return Batch(request, sizeof(WAVBUS_VOLUME_ITEM), [&](SimDevice& device, std::uint32_t count) {
    bool changed = false;
    WavbusStatus status = device.SetVolumes(request.in, request.out, count, &changed);
    // The id is taken through the device reference before the lambda returns.
    WAVBUS_DEVICE_ID id = device.Id();
    if (status == WAVBUS_STATUS_SUCCESS && changed) Notify(kWavbusNotifyMixerVolumesChanged, &id, request.handle.value);
    return status;
  });
}

WavbusStatus SimDriver::SetMixerWeights(Request& request) {
  return Batch(request, sizeof(WAVBUS_WEIGHT_ITEM), [&](SimDevice& device, std::uint32_t count) {
    bool changed = false;
    WavbusStatus status = device.SetWeights(request.in, request.out, count, &changed);
    WAVBUS_DEVICE_ID id = device.Id();
    if (status == WAVBUS_STATUS_SUCCESS && changed) Notify(kWavbusNotifyMixerWeightsChanged, &id, request.handle.value);
    return status;
  });
}

// The pointer to a member lets this one routine serve both bypass flags. Only 0 and 1 are
// accepted. Setting the value the flag already has succeeds without any notification; a real
// change sends 3040 to the other control clients.
WavbusStatus SimDriver::SetBypass(Request& request, bool SimDevice::*field) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  std::uint8_t value = request.in[0];
  if (value > 1) return WAVBUS_STATUS_INVALID_PARAMETER;
  if (device->*field == (value == 1)) return WAVBUS_STATUS_SUCCESS;
  device->*field = value == 1;
  WAVBUS_DEVICE_ID id = device->Id();
  Notify(kWavbusNotifyDeviceChanged, &id, request.handle.value);
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::SetVolumeBypass(Request& request) { return SetBypass(request, &SimDevice::volumeBypass); }
WavbusStatus SimDriver::SetMuteBypass(Request& request) { return SetBypass(request, &SimDevice::muteBypass); }

WavbusStatus SimDriver::GetVolumeBypass(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  // Reports 1 for on and 0 for off.
  request.out[0] = device->volumeBypass ? 1 : 0;
  request.bytes = 1;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDriver::SetPluginParameters(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  WAVBUS_PLUGIN_PARAMS params;
  std::memcpy(&params, request.in, sizeof(params));
  // The parameter fault is matched on the code and on params.parameter. It is checked only after
  // the binding, so an unbound connection still fails with NO_DEVICE first.
  if (state_.faults.Take(SimFaultKind::kFailParameter, request.code, &status, params.parameter)) return status;
  return device->SetPlugin(params);
}

WavbusStatus SimDriver::GetPluginParameters(Request& request) {
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  SimDevice* device = BoundDevice(request, &status);
  if (device == nullptr) return status;
  WAVBUS_PLUGIN_PARAMS params;
  std::memcpy(&params, request.in, sizeof(params));
  if (state_.faults.Take(SimFaultKind::kFailParameter, request.code, &status, params.parameter)) return status;
  status = device->GetPlugin(&params);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // The count and parameter faults change only the reply, after the device has answered, so the
  // device's own state is untouched.
  TakeRecordCount(request.code, &params.countOrValue);
  // Replaces the parameter field, so the reply names a different parameter from the one asked for.
  state_.faults.Take(SimFaultKind::kReplyParameter, request.code, &params.parameter);
  std::memcpy(request.out, &params, sizeof(params));
  request.bytes = sizeof(params);
  return WAVBUS_STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// The message channel

void SimDriver::AnswerRequest(const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply) {
  // An unknown code gets INVALID_COMMAND in reply.result, while the post itself still succeeds.
  switch (request.code) {
    case kWavbusRequestSetSampleRate:
      reply.result = RequestSampleRate(request);
      break;
    case kWavbusRequestSetBufferSizes:
      reply.result = RequestBufferSizes(request);
      break;
    case kWavbusRequestSetStreamingDevice:
      reply.result = RequestStreamingDevice(request);
      break;
    case kWavbusRequestSetStreamingPolicy:
      reply.result = RequestStreamingPolicy(request);
      break;
    default:
      reply.result = WAVBUS_STATUS_INVALID_COMMAND;
      break;
  }
}

// The panel may not choose a DSD rate (only an ASIO host may), nor any rate
// while the policy forbids changes; asking for the current rate changes
// nothing and succeeds.
WavbusStatus SimDriver::RequestSampleRate(const WAVBUS_MESSAGE& request) {
  std::uint32_t rate = 0;
  if (request.GetFixedPayload(&rate, sizeof(rate)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  // Checked before the rate itself, so with no device even an unsupported rate gives NO_DEVICES.
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  if (IsSimDsdRate(rate)) return WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE;
  if (!state_.settings.Supports(rate)) return WAVBUS_STATUS_INVALID_SAMPLE_RATE;
  // Comes before the policy check, so asking for the current rate succeeds even while changes are
  // forbidden.
  if (rate == state_.settings.currentRate) return WAVBUS_STATUS_SUCCESS;
  if ((state_.settings.policy & kWavbusPolicyForbidRateChange) != 0) return WAVBUS_STATUS_NOT_ALLOWED;
  ChangeRate(rate);
  return WAVBUS_STATUS_SUCCESS;
}

// 3001 is the notification that refreshes the buffer page, so a change of
// the sizes raises it too.
WavbusStatus SimDriver::RequestBufferSizes(const WAVBUS_MESSAGE& request) {
  WAVBUS_BUFFER_SIZES_REQUEST sizes;
  if (request.GetFixedPayload(&sizes, sizeof(sizes)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  // Both steps are indices, and each must be below its count of steps.
  if (sizes.driverBufferStep >= kSimDriverBufferSteps || sizes.asioBufferStep >= kSimAsioBufferSteps) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  SimSettings& settings = state_.settings;
  // thirdSetting is compared and stored without any range check.
  bool changed = settings.driverBufferStep != sizes.driverBufferStep ||
                 settings.asioBufferStep != sizes.asioBufferStep || settings.thirdSetting != sizes.thirdSetting;
  settings.driverBufferStep = sizes.driverBufferStep;
  settings.asioBufferStep = sizes.asioBufferStep;
  settings.thirdSetting = sizes.thirdSetting;
  if (changed) Notify(kWavbusNotifySampleRateChanged, nullptr);
  return WAVBUS_STATUS_SUCCESS;
}

// Mode 0 with a device id selects that device; mode 0 with {0, 0} (the
// mode switch of the devices page) keeps the device chosen before, or takes
// the first on a high-speed port. Mode 1 takes {0, 0} only.
WavbusStatus SimDriver::RequestStreamingDevice(const WAVBUS_MESSAGE& request) {
  WAVBUS_STREAMING_DEVICE_REQUEST selection;
  if (request.GetFixedPayload(&selection, sizeof(selection)) != WAVBUS_STATUS_SUCCESS) {
    return WAVBUS_STATUS_INVALID_MSG_SIZE;
  }
  if (selection.mode != kWavbusStreamingModeSingle && selection.mode != kWavbusStreamingModeAll) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  WAVBUS_DEVICE_ID id{selection.deviceIdLow, selection.deviceIdHigh};
  bool none = id.low == 0 && id.high == 0;
  SimSettings& settings = state_.settings;
  WAVBUS_DEVICE_ID chosen = settings.streamingDevice;
  if (selection.mode == kWavbusStreamingModeAll) {
    // In all-devices mode any nonzero id is refused.
    if (!none) return WAVBUS_STATUS_INVALID_PARAMETER;
  } else if (!none) {
    const SimDevice* device = state_.FindDevice(id);
    if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
    if ((device->info.flags & kWavbusDeviceFlagHighSpeed) == 0) return WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE;
    chosen = id;
  } else {
    const SimDevice* device = state_.FindDevice(chosen);
    bool usable = device != nullptr && (device->info.flags & kWavbusDeviceFlagHighSpeed) != 0;
    if (!usable) {
      chosen = {};
      // Stops at the first device on a high-speed port, in list order.
      for (std::size_t i = 0; i < state_.deviceCount && chosen.low == 0; ++i) {
        if ((state_.devices[i].info.flags & kWavbusDeviceFlagHighSpeed) != 0) chosen = state_.devices[i].Id();
      }
      if (chosen.low == 0) return WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE;
    }
  }
  // The snapshot is taken only after validation passes, so a refused request changes nothing and
  // announces nothing.
  DeviceSnapshot before = Snapshot();
  settings.streamingMode = selection.mode;
  settings.streamingDevice = chosen;
  // NotifyDeviceChanges runs UpdateStreaming, which sets the streaming flags for the new mode and
  // device.
  NotifyDeviceChanges(before);
  return WAVBUS_STATUS_SUCCESS;
}

// The policy is driver-wide: the rate page (3011) and every device page
// (3040) show it.
WavbusStatus SimDriver::RequestStreamingPolicy(const WAVBUS_MESSAGE& request) {
  std::uint32_t policy = 0;
  if (request.GetFixedPayload(&policy, sizeof(policy)) != WAVBUS_STATUS_SUCCESS) return WAVBUS_STATUS_INVALID_MSG_SIZE;
  // Setting the same policy again sends no notifications.
  if (policy == state_.settings.policy) return WAVBUS_STATUS_SUCCESS;
  state_.settings.policy = policy;
  Notify(kWavbusNotifySampleRatePageChanged, nullptr);
  for (std::size_t i = 0; i < state_.deviceCount; ++i) {
    WAVBUS_DEVICE_ID id = state_.devices[i].Id();
    Notify(kWavbusNotifyDeviceChanged, &id);
  }
  return WAVBUS_STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Test hooks

WAVBUS_DEVICE_ID SimDriver::PlugDevice(const SimDeviceDescription& description) {
  std::lock_guard<std::mutex> lock(lock_);
  // Returns {0, 0} when every device slot is full.
  if (state_.deviceCount == kWavbusMaxDevices) return {};
  DeviceSnapshot before = Snapshot();
  // The low word counts every plug ever made, so an unplugged device's id is not reused while the
  // counter lasts.
  WAVBUS_DEVICE_ID id{++state_.devicesPlugged, kSimDeviceIdHigh};
  state_.devices[state_.deviceCount++].Init(description, id);
  // Flag bit 16 in the description makes the new device the chosen streaming device;
  // UpdateStreaming then sets its flags.
  if ((description.flags & kWavbusDeviceFlagStreaming) != 0) state_.settings.streamingDevice = id;
  NotifyDeviceChanges(before);
  return id;
}

bool SimDriver::UnplugDevice(WAVBUS_DEVICE_ID id) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return false;
  DeviceSnapshot before = Snapshot();
  auto index = static_cast<std::size_t>(device - state_.devices.data());
  // Shifting the later devices down keeps the list in plug order.
  for (std::size_t i = index; i + 1 < state_.deviceCount; ++i) state_.devices[i] = state_.devices[i + 1];
  --state_.deviceCount;
  // What was pended on the device's connections completes as they would
  // answer now.
  for (const SimHandle& handle : state_.handles) {
    // bound stays set on these connections, so their later device requests get DEVICE_REMOVED from
    // BoundDevice.
    if (handle.open && handle.bound && SameId(handle.boundDevice, id)) {
      CancelPended(handle.value, WAVBUS_STATUS_DEVICE_REMOVED);
    }
  }
  NotifyDeviceChanges(before);
  return true;
}

bool SimDriver::SetDeviceFlags(WAVBUS_DEVICE_ID id, std::uint32_t flags) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return false;
  DeviceSnapshot before = Snapshot();
  constexpr std::uint32_t kOwn = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho;
  // Only the high-speed and echo bits are taken from the argument. The streaming bit stays under
  // UpdateStreaming's control, and the other bits keep their values.
  device->info.flags = (device->info.flags & ~kOwn) | (flags & kOwn);
  NotifyDeviceChanges(before);
  return true;
}

WavbusStatus SimDriver::AsioHostSetSampleRate(std::uint32_t rate) {
  std::lock_guard<std::mutex> lock(lock_);
  if (state_.deviceCount == 0) return WAVBUS_STATUS_NO_DEVICES;
  // Unlike RequestSampleRate, there is no DSD or policy check here: an ASIO host may choose any
  // supported rate.
  if (!state_.settings.Supports(rate)) return WAVBUS_STATUS_INVALID_SAMPLE_RATE;
  ChangeRate(rate);
  return WAVBUS_STATUS_SUCCESS;
}

bool SimDriver::SetSupportedRates(const std::uint32_t* rates, std::uint32_t count) {
  std::lock_guard<std::mutex> lock(lock_);
  if (count > kWavbusMaxSampleRates || (rates == nullptr && count != 0)) return false;
  SimSettings& settings = state_.settings;
  // The old list is cleared first, so entries beyond count read as zero. currentRate is left as it
  // is, even when it is not in the new list.
  settings.rates = {};
  for (std::uint32_t i = 0; i < count; ++i) settings.rates[i] = rates[i];
  settings.rateCount = count;
  Notify(kWavbusNotifySampleRatePageChanged, nullptr);
  return true;
}

void SimDriver::RaiseCounter(std::uint32_t index, std::uint32_t by) {
  std::lock_guard<std::mutex> lock(lock_);
  // An index out of range is ignored.
  if (index < kWavbusCounterCount) state_.settings.counters[index] += by;
}

void SimDriver::SetStreamingStateOverride(std::uint32_t state) {
  std::lock_guard<std::mutex> lock(lock_);
  // StreamingState uses this value in place of the computed state until it is set back to
  // kSimNoStateOverride.
  state_.settings.stateOverride = state;
}

void SimDriver::SetStreamingModeOverride(std::uint32_t mode) {
  std::lock_guard<std::mutex> lock(lock_);
  // Passing kSimNoOverride makes GetStreamingStatus report the real mode again.
  state_.settings.modeOverride = mode;
}

void SimDriver::SetBufferStepsOverride(std::uint32_t driverStep, std::uint32_t asioStep) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.settings.driverStepOverride = driverStep;
  state_.settings.asioStepOverride = asioStep;
}

// Another client's change of one mixer item: applied as its own request
// would be, and announced to every control client when it changed anything.
template <typename Item>
WavbusStatus SimDriver::OtherClientSet(WAVBUS_DEVICE_ID id, const Item& item, SimDeviceSetter set, std::uint32_t code) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  if (device == nullptr) return WAVBUS_STATUS_OBJECT_NOT_FOUND;
  // The item is copied into a local buffer because the setter reads from and writes to one raw
  // array, while item is const.
  std::uint8_t buffer[sizeof(item)];
  std::memcpy(buffer, &item, sizeof(item));
  bool changed = false;
  WavbusStatus status = (device->*set)(buffer, buffer, 1, &changed);
  // Sent with no excepted connection, so every control client hears of the change.
  if (changed) Notify(code, &id);
  return status;
}

WavbusStatus SimDriver::OtherClientSetVolume(WAVBUS_DEVICE_ID id, const WAVBUS_VOLUME_ITEM& item) {
  return OtherClientSet(id, item, &SimDevice::SetVolumes, kWavbusNotifyMixerVolumesChanged);
}

WavbusStatus SimDriver::OtherClientSetWeight(WAVBUS_DEVICE_ID id, const WAVBUS_WEIGHT_ITEM& item) {
  return OtherClientSet(id, item, &SimDevice::SetWeights, kWavbusNotifyMixerWeightsChanged);
}

bool SimDriver::ChangeMixerPins(WAVBUS_DEVICE_ID id, std::uint32_t kind, const std::uint32_t* pins, std::size_t count) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // False for an unknown device or for pins that SetPins refuses, in which case nothing is
  // notified.
  if (device == nullptr || !device->SetPins(kind, pins, count)) return false;
  Notify(kWavbusNotifyMixerPinsChanged, &id);
  return true;
}

bool SimDriver::SetEchoLimits(WAVBUS_DEVICE_ID id, std::uint32_t channels, std::uint32_t maxDelayMs) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // maxDelayMs is stored without being compared to the delays already set.
  if (device == nullptr || channels > kSimMaxEchoChannels) return false;
  device->echoChannels = channels;
  device->echoMaxDelayMs = maxDelayMs;
  return true;
}

bool SimDriver::SetEchoValue(WAVBUS_DEVICE_ID id, std::uint32_t parameter, std::uint32_t channel, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(lock_);
  SimDevice* device = state_.FindDevice(id);
  // Writes straight into the device's arrays, for any channel below kSimMaxEchoChannels, even one
  // at or above echoChannels.
  if (device == nullptr || channel >= kSimMaxEchoChannels) return false;
  if (parameter == kWavbusEchoDelayMs) {
    device->echoDelayMs[channel] = value;
  } else if (parameter == kWavbusEchoAmplification) {
    device->echoAmplification[channel] = value;
  } else {
    return false;
  }
  return true;
}

void SimDriver::FreezeLevelClock(std::uint64_t ms) {
  std::lock_guard<std::mutex> lock(lock_);
  state_.levelClockFrozen = true;
  state_.levelClockMs = ms;
}

void SimDriver::ResumeLevelClock() {
  std::lock_guard<std::mutex> lock(lock_);
  // The clock goes back to real elapsed time, so levels jump from the frozen moment to the
  // present.
  state_.levelClockFrozen = false;
}

bool SimDriver::SetRecordCount(std::uint32_t code, std::uint32_t count, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kRecordCount, code, count, times);
}

bool SimDriver::FailPluginParameter(std::uint32_t code, WavbusStatus status, std::uint32_t parameter,
                                    std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.faults.Add(SimFaultKind::kFailParameter, code, status, times, parameter);
}

bool SimDriver::SetReplyParameter(std::uint32_t parameter, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // Always keyed by GET_PLUGIN_PARAMETERS, the only handler that takes this fault.
  return state_.faults.Add(SimFaultKind::kReplyParameter, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, parameter, times);
}

bool SimDriver::UnterminatedText(std::uint32_t code, std::uint32_t times) {
  std::lock_guard<std::mutex> lock(lock_);
  // EnumerateDevices and GetChannelInfo are the handlers that take this fault.
  return state_.faults.Add(SimFaultKind::kUnterminatedText, code, 0, times);
}
