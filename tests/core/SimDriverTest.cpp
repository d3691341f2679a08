/*
 * Tests the simulated driver through the same seam a client uses: Open, Control, WaitResult and
 * Close, with Dispatch as the direct path and Inspect to read driver state under its lock. The
 * fixture owns one SimDriver and three events. CallThroughSeam turns each call into the status a
 * client would read, waiting through WaitResult when Control pends. Event handles reach the driver
 * as 32-bit numbers through the event-handles request, so the test sees the driver's signals on
 * its own events. The tests cover path matching, handle lifetime across Unload and Load, exact
 * size checks, message validation, reply and notification queues, pended completion and injected
 * faults.
 */
#include "sim/SimDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/WavbusApiContext.h"
#include "driver/WavbusIoctl.h"
#include "driver/WnHandle.h"

namespace {

// The Windows headers define these as long; the driver's statuses are unsigned.
constexpr DWORD kFileNotFound = ERROR_FILE_NOT_FOUND;
constexpr DWORD kInvalidHandle = ERROR_INVALID_HANDLE;
constexpr DWORD kIoPending = ERROR_IO_PENDING;
constexpr DWORD kOperationAborted = 995;

// The only path Open accepts while the driver is loaded. The first test shows that matching
// ignores letter case.
constexpr const wchar_t* kPath = L"\\\\.\\{92D905AA-53E4-45e2-A45F-8A7929CC1C90}";

// Truncates the handle's pointer value to the 32 bits a WAVBUS_EVENT_HANDLES field holds. This is
// the number the tests pass to SetEvents.
std::uint32_t EventNumber(const WnEvent& event) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event.Get()));
}

// Uses a zero timeout, so it never blocks. On an auto-reset event, a successful probe also takes
// the signal, so a later probe or wait sees only newer signals.
bool Signalled(const WnEvent& event) { return WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0; }

// The sequence is what the driver copies into the matching reply, and the reply tests compare
// against it.
WAVBUS_MESSAGE Request(std::uint32_t code, std::uint32_t sequence) {
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeRequest, code);
  message.sequence = sequence;
  return message;
}

class SimDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp ends the test before any event is used. completion_ is the
    // OVERLAPPED event for every seam call, and reply_ and notify_ are the ones handed to the
    // driver.
    ASSERT_EQ(completion_.Create(true, false, nullptr), 0u);
    ASSERT_EQ(reply_.Create(false, false, nullptr), 0u);
    ASSERT_EQ(notify_.Create(false, false, nullptr), 0u);
  }

  // The expectation is non-fatal and the handle is returned either way, so a failed open surfaces
  // later as a status mismatch.
  HANDLE OpenHandle() {
    HANDLE handle = sim_.Open(kPath);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    return handle;
  }

  // One request as the client issues it: through the seam, waiting when it
  // pends; the status as the client would read it.
  WavbusStatus CallThroughSeam(HANDLE handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                               std::uint32_t outSize, DWORD* bytes = nullptr) {
    // A fresh zeroed OVERLAPPED is made on each call, so no status or byte count from an earlier
    // request carries over.
    OVERLAPPED overlapped{};
    overlapped.hEvent = completion_.Get();
    DWORD count = 0;
    WavbusStatus status = 0;
    // A false return means either failure or pending, and GetLastError tells them apart. Only
    // ERROR_IO_PENDING goes on to WaitResult, whose own failure code becomes the status.
    if (!sim_.Control(handle, code, const_cast<void*>(in), inSize, out, outSize, &count, &overlapped)) {
      status = GetLastError();
      if (status == ERROR_IO_PENDING) status = sim_.WaitResult(handle, &overlapped, &count) ? 0 : GetLastError();
    }
    // The count is written back even on failure, which is how ChecksCodesAndExactSizes sees zero
    // bytes on every rejected call.
    if (bytes != nullptr) *bytes = count;
    return status;
  }

  // One field of a connection's state, read under the driver's lock.
  template <typename Field>
  auto HandleField(HANDLE handle, Field field) {
    // The lambda runs inside Inspect, so the field is read while the driver holds its lock.
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimHandle* found = state.FindHandle(handle);
      EXPECT_NE(found, nullptr);
      // For an unknown handle, the failed expectation is recorded and a value-initialized field is
      // returned, so the caller still gets a comparable value.
      return found != nullptr ? field(*found) : decltype(field(*found)){};
    });
  }

  // The record is 16 bytes, the only in-size the size table accepts. The zeros fill its second and
  // fourth fields.
  WavbusStatus SetEvents(HANDLE handle, std::uint32_t reply, std::uint32_t notify) {
    WAVBUS_EVENT_HANDLES record{reply, 0, notify, 0};
    return CallThroughSeam(handle, IOCTL_WAVBUS_SET_EVENT_HANDLES, &record, sizeof(record), nullptr, 0);
  }

  // Posts exactly WireSize bytes, so the driver sees the size the message declares.
  WavbusStatus Post(HANDLE handle, const WAVBUS_MESSAGE& message) {
    return CallThroughSeam(handle, IOCTL_WAVBUS_POST_REQUEST_MESSAGE, &message, message.WireSize(), nullptr, 0);
  }

  WavbusStatus Read(HANDLE handle, std::uint32_t code, WAVBUS_MESSAGE* message) {
    // Resets the message before each read, so a failed read cannot be mistaken for stale contents
    // from the previous one.
    message->Init(kWavbusMessageTypeNone, 0);
    return CallThroughSeam(handle, code, nullptr, 0, message, sizeof(*message));
  }

  SimDriver sim_;
  WnEvent completion_;
  WnEvent reply_;
  WnEvent notify_;
};

TEST_F(SimDriverTest, OpensOnlyTheControlDevicePathWhileLoaded) {
  struct Case {
    const wchar_t* path;
    bool opens;
  };
  // The accepted cases are the path itself and the same path with its letters in a different case.
  // A changed last digit, a trailing extra character, a truncated path, one without the device
  // prefix, and an empty string all fail with a not-found error.
  const Case cases[] = {
      {kPath, true},
      {L"\\\\.\\{92d905aa-53e4-45E2-a45f-8a7929cc1c90}", true},
      {L"\\\\.\\{92D905AA-53E4-45e2-A45F-8A7929CC1C91}", false},
      {L"\\\\.\\{92D905AA-53E4-45e2-A45F-8A7929CC1C90}x", false},
      {L"\\\\.\\{92D905AA-53E4-45e2-A45F-8A7929CC1C9", false},
      {L"{92D905AA-53E4-45e2-A45F-8A7929CC1C90}", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    // Clears the error first, so the not-found check reflects this Open and not an earlier call.
    SetLastError(0);
    HANDLE handle = sim_.Open(c.path);
    if (c.opens) {
      EXPECT_NE(handle, INVALID_HANDLE_VALUE);
      EXPECT_NE(handle, nullptr);
      sim_.Close(handle);
    } else {
      EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), kFileNotFound);
    }
  }
  EXPECT_EQ(sim_.Open(nullptr), INVALID_HANDLE_VALUE);

  // After Unload even the exact path fails as not found, just as a wrong path does.
  sim_.Unload();
  SetLastError(0);
  EXPECT_EQ(sim_.Open(kPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), kFileNotFound);
}

TEST_F(SimDriverTest, HandlesAreDistinctAndDieWithClose) {
  HANDLE first = OpenHandle();
  sim_.Close(first);
  HANDLE second = OpenHandle();
  // The closed handle's value is not handed out again by the next Open, so a stale handle cannot
  // reach a newer connection.
  EXPECT_NE(first, second);
  WAVBUS_DRIVER_INFO info{};
  EXPECT_EQ(CallThroughSeam(first, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)), kInvalidHandle);
  EXPECT_EQ(CallThroughSeam(second, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)), 0u);
}

TEST_F(SimDriverTest, UnloadFailsOpenHandlesForGood) {
  HANDLE handle = OpenHandle();
  ASSERT_EQ(SetEvents(handle, EventNumber(reply_), 0), 0u);
  WAVBUS_MESSAGE message = Request(kWavbusRequestSetSampleRate, 1);
  ASSERT_EQ(Post(handle, message), 0u);

  sim_.Unload();
  WAVBUS_DRIVER_INFO info{};
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)),
            WAVBUS_STATUS_DEVICE_REMOVED);
  // A reply to the posted request was queued before Unload, but the handle no longer reaches it.
  EXPECT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), WAVBUS_STATUS_DEVICE_REMOVED);

  // Loading again does not revive the old handle; only a handle opened afterwards works.
  sim_.Load();
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)),
            WAVBUS_STATUS_DEVICE_REMOVED);
  HANDLE fresh = OpenHandle();
  EXPECT_EQ(CallThroughSeam(fresh, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)), 0u);
  sim_.Close(handle);
}

TEST_F(SimDriverTest, ChecksCodesAndExactSizes) {
  HANDLE handle = OpenHandle();
  // 600 bytes covers the largest size in the table, 545, so every case reads and writes inside the
  // buffers.
  std::uint8_t in[600] = {};
  std::uint8_t out[600] = {};
  struct Case {
    std::uint32_t code;
    std::uint32_t inSize;
    std::uint32_t outSize;
    WavbusStatus expected;
  };
  // Sizes must match exactly. Driver info is 24 bytes out, and message reads are 544 bytes, a
  // 32-byte header plus a 512-byte payload. A post takes between 32 and 544 bytes, so 31 and 545
  // fail. An empty queue answers a correctly sized read with NO_MORE_ITEMS.
  const Case cases[] = {
      {WavbusControlCode(0x800), 0, 0, WAVBUS_STATUS_INVALID_IOCTL},
      {0x12345678u, 0, 0, WAVBUS_STATUS_INVALID_IOCTL},
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 0, 24, 0},
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 0, 23, WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE},
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 0, 25, WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE},
      {IOCTL_WAVBUS_GET_DRIVER_INFO, 4, 24, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
      {IOCTL_WAVBUS_READ_REPLY_MESSAGE, 0, 543, WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE},
      {IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, 0, 545, WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE},
      {IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, 0, 544, WAVBUS_STATUS_NO_MORE_ITEMS},
      {IOCTL_WAVBUS_READ_REPLY_MESSAGE, 0, 544, WAVBUS_STATUS_NO_MORE_ITEMS},
      {IOCTL_WAVBUS_SET_EVENT_HANDLES, 15, 0, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
      {IOCTL_WAVBUS_SET_EVENT_HANDLES, 16, 4, WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE},
      {IOCTL_WAVBUS_SET_CLIENT_MODE, 8, 0, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
      {IOCTL_WAVBUS_BIND_DEVICE, 4, 0, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
      {IOCTL_WAVBUS_POST_REQUEST_MESSAGE, 31, 0, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
      {IOCTL_WAVBUS_POST_REQUEST_MESSAGE, 545, 0, WAVBUS_STATUS_INVALID_INBUFFER_SIZE},
  };
  for (const Case& c : cases) {
    // Starts at a nonzero value, so the zero check below sees the count the seam wrote back for a
    // rejected call.
    DWORD bytes = 99;
    EXPECT_EQ(CallThroughSeam(handle, c.code, in, c.inSize, out, c.outSize, &bytes), c.expected) << std::hex << c.code;
    if (c.expected != 0) {
      EXPECT_EQ(bytes, 0u) << std::hex << c.code;
    }
  }
  // The same checks hold on the direct path.
  std::uint32_t bytes = 0;
  // Dispatch returns the status and byte count directly, with no OVERLAPPED, and applies the same
  // 24-byte rule.
  EXPECT_EQ(sim_.Dispatch(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, out, 23, &bytes),
            WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE);
  EXPECT_EQ(sim_.Dispatch(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, out, 24, &bytes), 0u);
  EXPECT_EQ(bytes, 24u);
}

TEST_F(SimDriverTest, ClientModeAcceptsOnlyTheThreeRoles) {
  HANDLE handle = OpenHandle();
  for (std::uint32_t mode : {0u, 1u, 2u, 3u, 4u, 5u, 0xFFFFFFFFu}) {
    // Only modes 2, 3 and 4 are accepted.
    bool valid = mode >= 2 && mode <= 4;
    EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_SET_CLIENT_MODE, &mode, 4, nullptr, 0),
              valid ? 0u : WAVBUS_STATUS_INVALID_PARAMETER)
        << mode;
  }
  // The last accepted mode in the loop was 4, and the rejected 5 and 0xFFFFFFFF after it left the
  // stored mode unchanged.
  EXPECT_EQ(HandleField(handle, [](const SimHandle& h) { return h.clientMode; }), 4u);
}

TEST_F(SimDriverTest, DriverInfoDefaultsAndCanBeSet) {
  HANDLE handle = OpenHandle();
  WAVBUS_DRIVER_INFO info{};
  DWORD bytes = 0;
  ASSERT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes), 0u);
  EXPECT_EQ(bytes, 24u);
  // The defaults, compared byte for byte over the whole 24-byte record.
  const WAVBUS_DRIVER_INFO expected{2, 4, 3, 12, 5, 0};
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof(info)), 0);

  // Takes effect for a handle that is already open, on its next query.
  sim_.SetDriverInfo(WAVBUS_DRIVER_INFO{3, 0, 1, 2, 3, kWavbusBuildFlagDebug});
  ASSERT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)), 0u);
  EXPECT_EQ(info.interfaceMajor, 3u);
  EXPECT_EQ(info.buildFlags, kWavbusBuildFlagDebug);
}

TEST_F(SimDriverTest, RejectsMalformedRequestMessages) {
  HANDLE handle = OpenHandle();
  struct Case {
    const char* what;
    void (*mutate)(WAVBUS_MESSAGE&);
    std::int32_t sizeDelta;
    WavbusStatus expected;
  };
  // Each case changes one thing about a valid request. Every case except the last posts 32 bytes,
  // the header alone. The last declares a 512-byte payload and posts 32 + 512 = 544 bytes, the
  // only case accepted.
  const Case cases[] = {
      {"header size", [](WAVBUS_MESSAGE& m) { m.headerSize = 31; }, 0, WAVBUS_STATUS_INVALID_HD_SIZE},
      {"payload over 512", [](WAVBUS_MESSAGE& m) { m.payloadLength = 513; }, 0, WAVBUS_STATUS_INVALID_LENGTH},
      {"size not header+payload", [](WAVBUS_MESSAGE& m) { m.payloadLength = 4; }, 0, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"size one over", [](WAVBUS_MESSAGE&) {}, 1, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"reply type", [](WAVBUS_MESSAGE& m) { m.type = kWavbusMessageTypeReply; }, 0, WAVBUS_STATUS_INVALID_MSG_TYPE},
      {"no type", [](WAVBUS_MESSAGE& m) { m.type = 0; }, 0, WAVBUS_STATUS_INVALID_MSG_TYPE},
      {"full payload", [](WAVBUS_MESSAGE& m) { m.payloadLength = 512; }, 512, 0},
  };
  for (const Case& c : cases) {
    WAVBUS_MESSAGE message = Request(kWavbusRequestSetSampleRate, 7);
    c.mutate(message);
    // For example, a sizeDelta of 1 gives 33 bytes, while the message still declares no payload.
    auto size = static_cast<std::uint32_t>(32 + c.sizeDelta);
    EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_POST_REQUEST_MESSAGE, &message, size, nullptr, 0), c.expected)
        << c.what;
  }
  // Only the valid one was carried out and answered.
  EXPECT_EQ(HandleField(handle, [](const SimHandle& h) { return h.replies.Size(); }), 1u);
}

TEST_F(SimDriverTest, RepliesSignalTheReplyEventOnly) {
  HANDLE handle = OpenHandle();
  ASSERT_EQ(SetEvents(handle, EventNumber(reply_), EventNumber(notify_)), 0u);
  WAVBUS_MESSAGE message;
  // Before any post, the reply queue is empty and the read reports NO_MORE_ITEMS rather than
  // blocking.
  EXPECT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), WAVBUS_STATUS_NO_MORE_ITEMS);

  // A rejected request is still answered: the post itself succeeds and the failure arrives as the
  // reply's result.
  ASSERT_EQ(Post(handle, Request(kWavbusRequestSetSampleRate, 41)), 0u);
  EXPECT_TRUE(Signalled(reply_));
  EXPECT_FALSE(Signalled(notify_));
  DWORD bytes = 0;
  // The message is cleared so the type, code and sequence checked below can only come from the
  // reply.
  message.Init(0, 0);
  ASSERT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, nullptr, 0, &message, sizeof(message), &bytes),
            0u);
  EXPECT_EQ(bytes, 544u);
  EXPECT_EQ(message.type, kWavbusMessageTypeReply);
  EXPECT_EQ(message.code, kWavbusReplyCode);
  EXPECT_EQ(message.sequence, 41u);
  EXPECT_EQ(message.result, WAVBUS_STATUS_INVALID_MSG_SIZE);  // a 1001 without its rate
  EXPECT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), WAVBUS_STATUS_NO_MORE_ITEMS);

  // A test's own answer, with payload.
  sim_.SetRequestHandler([](const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply) {
    // Replaces the default answer. The handler fills the reply the driver has already addressed to
    // the request.
    reply.result = request.code == kWavbusRequestSetSampleRate ? 0 : WAVBUS_STATUS_INVALID_SAMPLE_RATE;
    // Request sequence 5 gives a payload of 10, which is the value checked below.
    std::uint32_t echoed = request.sequence * 2;
    reply.SetPayload(&echoed, sizeof(echoed));
  });
  ASSERT_EQ(Post(handle, Request(kWavbusRequestSetSampleRate, 5)), 0u);
  ASSERT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), 0u);
  std::uint32_t echoed = 0;
  EXPECT_EQ(message.result, 0u);
  // Succeeds only when the payload is exactly 4 bytes long.
  EXPECT_EQ(message.GetFixedPayload(&echoed, 4), 0u);
  EXPECT_EQ(echoed, 10u);
}

TEST_F(SimDriverTest, NotificationsSignalTheNotifyEventAndDropTheOldestWhenFull) {
  HANDLE handle = OpenHandle();
  HANDLE silent = OpenHandle();
  ASSERT_EQ(SetEvents(handle, EventNumber(reply_), EventNumber(notify_)), 0u);
  // Event numbers of 0 leave this connection with no events, so its notifications are queued but
  // never signalled.
  ASSERT_EQ(SetEvents(silent, 0, 0), 0u);

  // Two more than the queue holds, so the two oldest must be dropped.
  const std::size_t pushed = SimMessageQueue::kCapacity + 2;
  for (std::uint32_t i = 0; i < pushed; ++i) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, 3000 + i);
    // Every push succeeds even when the queue is full, because the queue drops its oldest entry
    // instead of refusing the new one.
    ASSERT_TRUE(sim_.QueueNotification(handle, message));
    ASSERT_TRUE(sim_.QueueNotification(silent, message));
  }
  EXPECT_TRUE(Signalled(notify_));
  EXPECT_FALSE(Signalled(reply_));
  // One signal is counted per queued message on the handle with an event, including those pushed
  // after the queue was full.
  EXPECT_EQ(HandleField(handle, [](const SimHandle& h) { return h.notifySignals; }), pushed);
  EXPECT_EQ(HandleField(silent, [](const SimHandle& h) { return h.notifySignals; }), 0u);
  EXPECT_EQ(HandleField(handle, [](const SimHandle& h) { return h.notifications.Dropped(); }), 2u);
  // The silent connection's missing event is not counted as a signal failure.
  EXPECT_EQ(sim_.Inspect([](const SimDriverState& s) { return s.stats.signalFailures; }), 0u);

  WAVBUS_MESSAGE message;
  // The two oldest codes, 3000 and 3001, were dropped, so reading starts at 3002 and ends at 3000
  // + pushed - 1.
  std::uint32_t expected = 3002;
  while (Read(handle, IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, &message) == 0) EXPECT_EQ(message.code, expected++);
  EXPECT_EQ(expected, 3000 + pushed);

  // Anything may be queued as it stands, even a message no driver should send.
  message.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
  message.payloadLength = 0xFFFFu;
  // The false argument queues the message without a signal, as the next check shows.
  ASSERT_TRUE(sim_.QueueNotification(handle, message, false));
  EXPECT_FALSE(Signalled(notify_));
  WAVBUS_MESSAGE read;
  ASSERT_EQ(Read(handle, IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, &read), 0u);
  // The whole message comes back byte for byte, including the 0xFFFF length that no request check
  // would accept.
  EXPECT_EQ(std::memcmp(&read, &message, sizeof(read)), 0);
}

TEST_F(SimDriverTest, PendedRequestCompletesIntoTheOverlappedAndSignals) {
  HANDLE handle = OpenHandle();
  // Pends this code and completes it after a delay of 30. The 60000 used later is long enough for
  // the request to still be pending at Close.
  sim_.SetCompletion(IOCTL_WAVBUS_GET_DRIVER_INFO, SimCompletion{true, 30});
  WAVBUS_DRIVER_INFO info{};
  OVERLAPPED overlapped{};
  overlapped.hEvent = completion_.Get();
  SetEvent(completion_.Get());  // a stale signal the request must clear
  DWORD bytes = 77;
  // While pending, the byte count argument is not the result. The result lands in the OVERLAPPED
  // and is fetched through WaitResult.
  ASSERT_FALSE(
      sim_.Control(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes, &overlapped));
  ASSERT_EQ(GetLastError(), kIoPending);
  // The output belongs to the pending request until it completes: not read here.
  ASSERT_EQ(WaitForSingleObject(completion_.Get(), 5000), WAIT_OBJECT_0);
  // The simulator stores the byte count in InternalHigh and the status in Internal, then sets the
  // event the test waits on.
  EXPECT_EQ(overlapped.InternalHigh, 24u);
  EXPECT_EQ(overlapped.Internal, 0u);
  EXPECT_EQ(info.interfaceMajor, 2u);
  bytes = 0;
  // Once completed, WaitResult returns at once with the same 24 bytes.
  EXPECT_TRUE(sim_.WaitResult(handle, &overlapped, &bytes));
  EXPECT_EQ(bytes, 24u);

  // A pended failure reaches the caller through WaitResult.
  sim_.FailControl(IOCTL_WAVBUS_GET_DRIVER_INFO, WAVBUS_STATUS_NO_RESOURCES);
  // The completion setting still pends this code, so the injected failure is only seen through
  // WaitResult inside CallThroughSeam.
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)),
            WAVBUS_STATUS_NO_RESOURCES);
  // Closing the handle aborts what is still pended on it.
  sim_.SetCompletion(IOCTL_WAVBUS_GET_DRIVER_INFO, SimCompletion{true, 60000});
  // Reset so the aborted request does not inherit the previous completion's status and count.
  overlapped = OVERLAPPED{};
  overlapped.hEvent = completion_.Get();
  ASSERT_FALSE(
      sim_.Control(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes, &overlapped));
  sim_.Close(handle);
  // WaitResult on the closed handle reports the abort through GetLastError.
  EXPECT_FALSE(sim_.WaitResult(handle, &overlapped, &bytes));
  EXPECT_EQ(GetLastError(), kOperationAborted);
}

TEST_F(SimDriverTest, TheClientConnectsThroughBothCompletionPaths) {
  // Routes the client library's device calls into this simulator until the reset below.
  SetCurrentDeviceIo(&sim_);
  for (bool pended : {false, true}) {
    // The first pass completes every code at once. The second pends every code with a delay of 1,
    // so the client's open and info query both run through the waiting path.
    sim_.SetCompletion(kSimAnyCode, SimCompletion{pended, 1});
    WavbusApiContext context;
    EXPECT_EQ(context.Open(kWavbusDriverName), 0u) << pended;
    WAVBUS_DRIVER_INFO info{};
    EXPECT_EQ(context.GetDriverInfo(&info), 0u);
    EXPECT_EQ(info.driverMinor, 12u);
  }
  // A default SimCompletion no longer pends, so the next connection runs on the immediate path.
  sim_.SetCompletion(kSimAnyCode, SimCompletion{});
  sim_.SetDriverInfo(WAVBUS_DRIVER_INFO{3, 0, 0, 0, 0, 0});
  WavbusApiContext context;
  // The client refuses a driver whose interface major version differs from the default 2.
  EXPECT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_VERSION_MISMATCH);
  // Reset before the end of the test, so no later code reaches this fixture's simulator through
  // the client.
  SetCurrentDeviceIo(nullptr);
  // Only the pended pass's requests are counted; the two other connections completed at once.
  EXPECT_EQ(sim_.Inspect([](const SimDriverState& s) { return s.stats.pended; }), 2u);
}

TEST_F(SimDriverTest, InjectedFailuresAndByteCountsApplyAsOftenAsAsked) {
  HANDLE handle = OpenHandle();
  WAVBUS_DRIVER_INFO info{};
  // An injected fault for a specific code, applied twice, is used before the any-code fault. That
  // gives two TIMEOUT results, then one ABORTED, then a normal success.
  sim_.FailControl(IOCTL_WAVBUS_GET_DRIVER_INFO, WAVBUS_STATUS_TIMEOUT, 2);
  sim_.FailControl(kSimAnyCode, WAVBUS_STATUS_ABORTED);
  auto driverInfo = [&] {
    return CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info));
  };
  EXPECT_EQ(driverInfo(), WAVBUS_STATUS_TIMEOUT);
  EXPECT_EQ(driverInfo(), WAVBUS_STATUS_TIMEOUT);
  EXPECT_EQ(driverInfo(), WAVBUS_STATUS_ABORTED);
  EXPECT_EQ(driverInfo(), 0u);

  // Byte counts queue up in order and each applies once: 4096, then 3, then the real 24.
  sim_.SetByteCount(IOCTL_WAVBUS_GET_DRIVER_INFO, 4096);
  sim_.SetByteCount(IOCTL_WAVBUS_GET_DRIVER_INFO, 3);
  DWORD bytes = 0;
  std::uint8_t guarded[48];
  std::memset(guarded, 0xAB, sizeof(guarded));
  // A reported count larger than the buffer does not make the simulator write past the 24 bytes it
  // was given.
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, guarded, 24, &bytes), 0u);
  EXPECT_EQ(bytes, 4096u);
  EXPECT_EQ(guarded[24], 0xAB);  // nothing written past the buffer
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, guarded, 24, &bytes), 0u);
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, guarded, 24, &bytes), 0u);
  EXPECT_EQ(bytes, 24u);

  // kSimAlways keeps failing every call until ClearFaults.
  sim_.FailControl(kSimAnyCode, WAVBUS_STATUS_FAILED, kSimAlways);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(driverInfo(), WAVBUS_STATUS_FAILED);
  sim_.ClearFaults();
  EXPECT_EQ(driverInfo(), 0u);
}

TEST_F(SimDriverTest, ReplyFaultsWithholdDelayAndPrecedeWithAStaleReply) {
  HANDLE handle = OpenHandle();
  ASSERT_EQ(SetEvents(handle, EventNumber(reply_), 0), 0u);
  WAVBUS_MESSAGE message;
  // Reads every queued reply and returns their sequences in arrival order.
  auto sequences = [&] {
    std::vector<std::uint32_t> read;
    while (Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message) == 0) read.push_back(message.sequence);
    return read;
  };

  // Applies once: the later SetSampleRate request is answered normally, and the statistic below
  // counts a single withheld reply.
  sim_.WithholdReply(kWavbusRequestSetSampleRate);
  ASSERT_EQ(Post(handle, Request(kWavbusRequestSetSampleRate, 10)), 0u);
  // A withheld reply leaves nothing queued and nothing signalled.
  EXPECT_FALSE(Signalled(reply_));
  EXPECT_TRUE(sequences().empty());

  // Stale and right reply under one signal.
  sim_.StaleReplyFirst(kSimAnyCode, SimStaleReply::kSameSignal);
  // Both stale replies carry the request's sequence minus one, as the expected values show: 11
  // gives 10, and 1 wraps to 0xFFFFFFFF.
  ASSERT_EQ(Post(handle, Request(kWavbusRequestSetBufferSizes, 11)), 0u);
  // Two replies were queued under one signal, so a reader must keep reading until the queue is
  // empty.
  EXPECT_EQ(HandleField(handle, [](const SimHandle& h) { return h.replySignals; }), 1u);
  ASSERT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), 0u);
  EXPECT_EQ(message.sequence, 10u);
  EXPECT_EQ(message.result, WAVBUS_STATUS_FAILED);
  EXPECT_EQ(sequences(), std::vector<std::uint32_t>{11});
  // Takes the single signal for both replies, so the next probe sees only the later request's
  // signals.
  ASSERT_TRUE(Signalled(reply_));

  // The stale one at once, the right one late with a signal of its own.
  sim_.StaleReplyFirst(kWavbusRequestSetSampleRate, SimStaleReply::kSeparate);
  // The right reply arrives after a delay of 40 with a separate signal, while the stale one is
  // queued and signalled at once.
  sim_.DelayReply(kWavbusRequestSetSampleRate, 40);
  ASSERT_EQ(Post(handle, Request(kWavbusRequestSetSampleRate, 1)), 0u);
  ASSERT_TRUE(Signalled(reply_));
  EXPECT_EQ(sequences(), std::vector<std::uint32_t>{0xFFFFFFFFu});
  // Blocks until the delayed reply signals, because the immediate signal was already taken by the
  // probe above.
  ASSERT_EQ(WaitForSingleObject(reply_.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(sequences(), std::vector<std::uint32_t>{1});
  // Delaying a reply is not counted as withholding it.
  EXPECT_EQ(sim_.Inspect([](const SimDriverState& s) { return s.stats.repliesWithheld; }), 1u);
}

TEST_F(SimDriverTest, SteadyStateRequestsAllocateNothing) {
  auto allocations = [&] { return sim_.Inspect([](const SimDriverState& s) { return s.stats.allocations; }); };
  // Pends driver info with no delay, so the pended path is exercised too. The trivial handler adds
  // no payload.
  sim_.SetCompletion(IOCTL_WAVBUS_GET_DRIVER_INFO, SimCompletion{true, 0});
  sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = 0; });
  // Each session opens, runs 100 rounds of a pended query, a post and a reply read, then closes.
  auto session = [&] {
    HANDLE handle = OpenHandle();
    WAVBUS_DRIVER_INFO info{};
    WAVBUS_MESSAGE message;
    for (std::uint32_t i = 0; i < 100; ++i) {
      EXPECT_EQ(CallThroughSeam(handle, IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info)), 0u);
      EXPECT_EQ(Post(handle, Request(kWavbusRequestSetSampleRate, i + 1)), 0u);
      EXPECT_EQ(Read(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, &message), 0u);
    }
    sim_.Close(handle);
  };
  // The first session warms up whatever the driver keeps between requests. A second identical
  // session must then add no allocations.
  session();
  const std::uint64_t warm = allocations();
  session();
  EXPECT_EQ(allocations(), warm);
}

}  // namespace
