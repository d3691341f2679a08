// The transport and the message channel against the simulated driver.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "driver/WavbusClient.h"
#include "driver/WavbusIoctl.h"
#include "platform/DeviceIo.h"
#include "support/SimFixture.h"

namespace {

// The simulated driver behind a seam whose cancellation comes too late to
// stop a request: the request completes in its own time, with its own result.
class LateCancelIo final : public DeviceIo {
 public:
  explicit LateCancelIo(DeviceIo& inner) : inner_(inner) {}
  HANDLE Open(const wchar_t* path) override { return inner_.Open(path); }
  BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* bytesReturned,
               OVERLAPPED* overlapped) override {
    return inner_.Control(handle, code, in, inSize, out, outSize, bytesReturned, overlapped);
  }
  BOOL WaitResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred) override {
    return inner_.WaitResult(handle, overlapped, bytesTransferred);
  }
  BOOL Cancel(HANDLE, OVERLAPPED*) override {
    ++cancels;
    return TRUE;
  }
  void Close(HANDLE handle) override { inner_.Close(handle); }

  int cancels = 0;

 private:
  DeviceIo& inner_;
};

class Transport : public SimFixture {
 protected:
  // Answers every request with 2001 and result = the request's first word,
  // so a test sees which reply it got.
  void EchoRequests() {
    sim_.SetRequestHandler([](const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply) {
      std::uint32_t word = 0;
      std::uint32_t length = sizeof(word);
      request.GetPayload(&word, &length);
      reply.result = word;
    });
  }

  WavbusStatus Echo(std::uint32_t word, DWORD timeoutMs = 2000) {
    WAVBUS_MESSAGE request;
    request.Init(kWavbusMessageTypeRequest, kWavbusRequestSetSampleRate);
    request.SetPayload(&word, sizeof(word));
    reply_.Init(kWavbusMessageTypeNone, 0);
    return client_.Transact(&request, &reply_, timeoutMs);
  }

  WavbusCplClient client_;
  WAVBUS_MESSAGE reply_{};
};

}  // namespace

TEST_F(Transport, OpenChecksTheInterfaceMajorOnly) {
  struct Case {
    std::uint32_t major, minor;
    WavbusStatus expected;
  } const cases[] = {
      {2, 4, WAVBUS_STATUS_SUCCESS},
      {2, 7, WAVBUS_STATUS_SUCCESS},
      {3, 0, WAVBUS_STATUS_VERSION_MISMATCH},
      {1, 9, WAVBUS_STATUS_VERSION_MISMATCH},
  };
  for (const Case& c : cases) {
    sim_.SetDriverInfo({c.major, c.minor, 3, 12, 5, 0});
    WavbusApiContext context;
    EXPECT_EQ(context.Open(kWavbusDriverName), c.expected) << c.major << "." << c.minor;
    EXPECT_EQ(context.IsOpen(), c.expected == WAVBUS_STATUS_SUCCESS);
    // A refused connection is closed again at the driver too.
    EXPECT_EQ(AnyConnectionOpen(), c.expected == WAVBUS_STATUS_SUCCESS);
  }
}

TEST_F(Transport, OpenFailuresLeaveTheContextClosed) {
  WavbusApiContext context;
  sim_.Unload();
  EXPECT_EQ(context.Open(kWavbusDriverName), static_cast<WavbusStatus>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(context.IsOpen());
  EXPECT_EQ(context.Open(L"{00000000-0000-0000-0000-000000000000}"), static_cast<WavbusStatus>(ERROR_FILE_NOT_FOUND));

  sim_.Load();
  sim_.FailControl(IOCTL_WAVBUS_GET_DRIVER_INFO, WAVBUS_STATUS_NO_RESOURCES);
  EXPECT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_NO_RESOURCES);
  EXPECT_FALSE(context.IsOpen());

  // A driver-info reply shorter than its record is not taken as whole.
  sim_.SetByteCount(IOCTL_WAVBUS_GET_DRIVER_INFO, 4);
  EXPECT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_LENGTH_MISMATCH);
  EXPECT_FALSE(context.IsOpen());

  EXPECT_EQ(context.Ioctl(IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, nullptr, 0), WAVBUS_STATUS_NOT_OPENED);
}

TEST_F(Transport, OpeningTwiceIsRejectedAndKeepsTheFirstConnection) {
  WavbusApiContext context;
  ASSERT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_REJECTED);
  WAVBUS_DRIVER_INFO info{};
  EXPECT_EQ(context.GetDriverInfo(&info), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(info.driverMinor, 12u);
  context.Close();
  context.Close();
  EXPECT_FALSE(context.IsOpen());
}

TEST_F(Transport, IoctlCompletesAtOnceOrPendingAlike) {
  for (bool pended : {false, true}) {
    sim_.SetCompletion(kSimAnyCode, SimCompletion{pended, pended ? 20u : 0u});
    WavbusApiContext context;
    ASSERT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_SUCCESS) << pended;
    WAVBUS_DRIVER_INFO info{};
    std::uint32_t bytes = 0;
    EXPECT_EQ(context.Ioctl(IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes), 0u);
    EXPECT_EQ(bytes, sizeof(info));
    EXPECT_EQ(info.driverSubVersion, 5u);

    sim_.FailControl(IOCTL_WAVBUS_GET_DRIVER_INFO, WAVBUS_STATUS_DEVICE_REMOVED);
    EXPECT_EQ(context.GetDriverInfo(&info), WAVBUS_STATUS_DEVICE_REMOVED) << pended;
    EXPECT_EQ(context.Ioctl(0x80880000u, nullptr, 0, nullptr, 0), WAVBUS_STATUS_INVALID_IOCTL);
  }
  std::uint64_t pendedCount = sim_.Inspect([](const SimDriverState& state) { return state.stats.pended; });
  EXPECT_GT(pendedCount, 0u);
}

// A request the driver leaves pending for good is cancelled at the time
// limit; once the cancellation has completed it fails with TIMEOUT, and the
// connection serves the next request. (Without the limit the wait never
// ended: the watchdog's unload would end it with DEVICE_REMOVED.)
TEST_F(Transport, ARequestLeftPendingIsCancelledAtTheTimeLimit) {
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  client_.SetRequestTimeLimit(100);
  ASSERT_TRUE(sim_.SetCompletion(IOCTL_WAVBUS_GET_STATUS_COUNTERS, SimCompletion{true, kSimNeverMs}));
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const DWORD start = GetTickCount();
    while (!done.load() && GetTickCount() - start < 5000) Sleep(5);
    if (!done.load()) sim_.Unload();
  });
  WAVBUS_STATUS_COUNTERS counters{};
  EXPECT_EQ(client_.GetStatusCounters(&counters), WAVBUS_STATUS_TIMEOUT);
  done.store(true);
  watchdog.join();
  const auto stats = sim_.Inspect([](const SimDriverState& state) { return state.stats; });
  EXPECT_EQ(stats.cancelled, 1u);
  EXPECT_EQ(stats.pended, 1u);

  ASSERT_TRUE(sim_.SetCompletion(IOCTL_WAVBUS_GET_STATUS_COUNTERS, SimCompletion{}));
  EXPECT_EQ(client_.GetStatusCounters(&counters), WAVBUS_STATUS_SUCCESS);
  // One that completes within the limit is not cancelled.
  ASSERT_TRUE(sim_.SetCompletion(IOCTL_WAVBUS_GET_STATUS_COUNTERS, SimCompletion{true, 20}));
  EXPECT_EQ(client_.GetStatusCounters(&counters), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(sim_.Inspect([](const SimDriverState& state) { return state.stats.cancelled; }), 1u);
}

// A cancellation does not end a request by itself: its overlapped record
// and buffer are the system's until it has completed, however late, so it
// is waited for, and one that completes after all keeps its own result.
TEST_F(Transport, ACancelledRequestIsWaitedForAndKeepsItsOwnResult) {
  LateCancelIo io(sim_);
  SetCurrentDeviceIo(&io);
  WavbusCplClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  client.SetRequestTimeLimit(50);
  sim_.RaiseCounter(1, 5);
  const auto inFlight = [this] {
    return sim_.Inspect([](const SimDriverState& state) {
      int count = 0;
      for (const SimScheduledWork& work : state.scheduled) {
        if (work.kind == SimScheduledWork::Kind::kCompleteControl) ++count;
      }
      return count;
    });
  };
  struct Case {
    WavbusStatus result;
    std::uint32_t fifoCounter;
  } const cases[] = {{WAVBUS_STATUS_SUCCESS, 5}, {WAVBUS_STATUS_DEVICE_REMOVED, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sim_.SetCompletion(IOCTL_WAVBUS_GET_STATUS_COUNTERS, SimCompletion{true, 300}));
    if (c.result != WAVBUS_STATUS_SUCCESS) sim_.FailControl(IOCTL_WAVBUS_GET_STATUS_COUNTERS, c.result);
    WAVBUS_STATUS_COUNTERS counters{};
    EXPECT_EQ(client.GetStatusCounters(&counters), c.result);
    // Returning earlier would leave the driver writing into a finished call.
    ASSERT_EQ(inFlight(), 0) << c.result;
    EXPECT_EQ(counters.counters[1], c.fifoCounter);
  }
  EXPECT_EQ(io.cancels, 2);
}

TEST_F(Transport, AByteCountAboveTheBufferIsNeverPassedOn) {
  WavbusApiContext context;
  ASSERT_EQ(context.Open(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  sim_.SetByteCount(IOCTL_WAVBUS_GET_DRIVER_INFO, 4096);
  WAVBUS_DRIVER_INFO info{};
  std::uint32_t bytes = 0;
  EXPECT_EQ(context.Ioctl(IOCTL_WAVBUS_GET_DRIVER_INFO, nullptr, 0, &info, sizeof(info), &bytes),
            WAVBUS_STATUS_INVALID_LENGTH);
  EXPECT_EQ(bytes, sizeof(info));
}

TEST_F(Transport, TransactMatchesTheReplyBySequence) {
  EchoRequests();
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(Echo(48000), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(reply_.type, kWavbusMessageTypeReply);
  EXPECT_EQ(reply_.code, kWavbusReplyCode);
  EXPECT_EQ(reply_.result, 48000u);
  EXPECT_EQ(reply_.sequence, 1u);
  EXPECT_EQ(client_.Sequence(), 1u);

  // 0 is never a sequence number.
  client_.SetSequenceForTest(0xFFFFFFFFu);
  EXPECT_EQ(Echo(7), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(reply_.sequence, 1u);
  EXPECT_EQ(reply_.result, 7u);
}

TEST_F(Transport, StaleRepliesAreDroppedWhetherQueuedTogetherOrApart) {
  EchoRequests();
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  for (SimStaleReply how : {SimStaleReply::kSameSignal, SimStaleReply::kSeparate}) {
    sim_.StaleReplyFirst(kWavbusRequestSetSampleRate, how);
    const std::uint32_t before = client_.Sequence();
    EXPECT_EQ(Echo(96000), WAVBUS_STATUS_SUCCESS) << static_cast<int>(how);
    EXPECT_EQ(reply_.sequence, before + 1);
    EXPECT_EQ(reply_.result, 96000u);
  }
}

TEST_F(Transport, ANeverAnsweredRequestTimesOutAndItsLateReplyIsDroppedLater) {
  EchoRequests();
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  sim_.WithholdReply(kWavbusRequestSetSampleRate);
  EXPECT_EQ(Echo(1, 50), WAVBUS_STATUS_TIMEOUT);

  sim_.DelayReply(kWavbusRequestSetSampleRate, 150);
  EXPECT_EQ(Echo(2, 30), WAVBUS_STATUS_TIMEOUT);
  Sleep(200);  // the late reply to request 2 is now queued
  EXPECT_EQ(Echo(3), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(reply_.result, 3u);

  // A queue holding only a stale reply makes the exchange wait, then time out.
  sim_.WithholdReply(kWavbusRequestSetSampleRate);
  HANDLE handle = OnlyConnection([](const SimHandle& h) { return reinterpret_cast<HANDLE>(h.value); });
  WAVBUS_MESSAGE stale;
  stale.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
  stale.sequence = client_.Sequence();
  stale.result = 99;
  WAVBUS_MESSAGE request;
  request.Init(kWavbusMessageTypeRequest, kWavbusRequestSetSampleRate);
  reply_.Init(kWavbusMessageTypeNone, 0);
  ASSERT_TRUE(sim_.QueueReply(handle, stale));
  EXPECT_EQ(client_.Transact(&request, &reply_, 50), WAVBUS_STATUS_TIMEOUT);
}

// A driver that keeps queuing other messages neither puts the deadline off
// nor hides the reply behind them.
TEST_F(Transport, TheExchangeHasOneDeadlineAndReadsOnWhileMessagesAreQueued) {
  EchoRequests();
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  HANDLE handle = OnlyConnection([](const SimHandle& h) { return reinterpret_cast<HANDLE>(h.value); });

  // Thousands of other messages read ahead of the reply, under one signal.
  ASSERT_TRUE(sim_.InterposeMessages(IOCTL_WAVBUS_READ_REPLY_MESSAGE, kWavbusNotifySampleRateChanged, 3000));
  EXPECT_EQ(Echo(7), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(reply_.result, 7u);

  // A message with a signal every few milliseconds, and no reply: the
  // exchange ends at its deadline, long before the noise would.
  sim_.WithholdReply(kWavbusRequestSetSampleRate);
  std::atomic<bool> done{false};
  std::atomic<bool> noiseRanOut{false};
  std::thread noise([&] {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, kWavbusNotifySampleRateChanged);
    const DWORD start = GetTickCount();
    while (!done.load()) {
      if (GetTickCount() - start > 5000) {
        noiseRanOut.store(true);
        return;
      }
      sim_.QueueReply(handle, message);
      Sleep(2);
    }
  });
  EXPECT_EQ(Echo(8, 100), WAVBUS_STATUS_TIMEOUT);
  EXPECT_FALSE(noiseRanOut.load());
  done.store(true);
  noise.join();

  // A queue that never runs empty under one signal: the deadline ends the
  // reading too. After 5 s the flood stops, so a reader without the
  // deadline fails instead of hanging.
  sim_.WithholdReply(kWavbusRequestSetSampleRate);
  ASSERT_TRUE(sim_.InterposeMessages(IOCTL_WAVBUS_READ_REPLY_MESSAGE, kWavbusNotifySampleRateChanged, 100000000));
  WAVBUS_MESSAGE wake;
  wake.Init(kWavbusMessageTypeNotification, kWavbusNotifySampleRateChanged);
  ASSERT_TRUE(sim_.QueueReply(handle, wake));
  done.store(false);
  std::atomic<bool> floodStopped{false};
  std::thread watchdog([&] {
    const DWORD start = GetTickCount();
    while (!done.load() && GetTickCount() - start < 5000) Sleep(5);
    if (!done.load()) {
      floodStopped.store(true);
      sim_.ClearFaults();
    }
  });
  EXPECT_EQ(Echo(9, 100), WAVBUS_STATUS_TIMEOUT);
  EXPECT_FALSE(floodStopped.load());
  done.store(true);
  watchdog.join();
}

TEST_F(Transport, RepliesAreCheckedBeforeTheyAreTrusted) {
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  HANDLE handle = OnlyConnection([](const SimHandle& h) { return reinterpret_cast<HANDLE>(h.value); });

  // The driver's own answer, a 2001 reply: without devices no rate can be set.
  EXPECT_EQ(client_.SetSampleRate(48000, 2000), WAVBUS_STATUS_NO_DEVICES);

  sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.code = 2002; });
  EXPECT_EQ(client_.SetSampleRate(48000, 2000), WAVBUS_STATUS_UNEXPECTED_MSG_CODE);

  sim_.SetRequestHandler(
      [](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = WAVBUS_STATUS_INVALID_SAMPLE_RATE; });
  EXPECT_EQ(client_.SetSampleRate(12345, 2000), WAVBUS_STATUS_INVALID_SAMPLE_RATE);

  // A notification in the reply queue is dropped; a reply whose length field
  // claims more than the payload area is no reply: the exchange times out.
  sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.payloadLength = 600; });
  WAVBUS_MESSAGE noise;
  noise.Init(kWavbusMessageTypeNotification, kWavbusNotifySampleRateChanged);
  ASSERT_TRUE(sim_.QueueReply(handle, noise, false));
  EXPECT_EQ(client_.SetSampleRate(48000, 100), WAVBUS_STATUS_TIMEOUT);

  // The driver failing a read of the queue itself ends the exchange with its
  // status, also with the one the transport uses for an over-long count.
  sim_.SetRequestHandler(nullptr);
  sim_.FailControl(IOCTL_WAVBUS_READ_REPLY_MESSAGE, WAVBUS_STATUS_INVALID_LENGTH);
  EXPECT_EQ(client_.SetSampleRate(48000, 2000), WAVBUS_STATUS_INVALID_LENGTH);

  // A post that fails is returned as it is; nothing is waited for.
  sim_.FailControl(IOCTL_WAVBUS_POST_REQUEST_MESSAGE, WAVBUS_STATUS_NO_MEMORY);
  EXPECT_EQ(client_.SetSampleRate(48000, 2000), WAVBUS_STATUS_NO_MEMORY);

  WavbusCplClient closed;
  EXPECT_EQ(closed.SetSampleRate(48000, 2000), WAVBUS_STATUS_NOT_OPENED);
}

// A malformed message ahead of the reply is dropped like any other message
// that is not the reply: the change the driver made is reported as made.
TEST_F(Transport, AMalformedMessageAheadOfTheReplyIsDropped) {
  EchoRequests();
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  HANDLE handle = OnlyConnection([](const SimHandle& h) { return reinterpret_cast<HANDLE>(h.value); });
  struct Case {
    const char* what;
    std::uint32_t headerSize, payloadLength, byteCount;  // byteCount 0: as read
  } const cases[] = {
      {"header size", 16, 0, 0},
      {"length above the payload area", 32, 600, 0},
      {"length above what was transferred", 32, 100, 40},
      {"count above the buffer", 32, 0, 4096},
  };
  for (const Case& c : cases) {
    WAVBUS_MESSAGE bad;
    bad.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
    bad.headerSize = c.headerSize;
    bad.payloadLength = c.payloadLength;
    bad.sequence = client_.Sequence() + 1;  // even one that names the request
    ASSERT_TRUE(sim_.QueueReply(handle, bad, false));
    if (c.byteCount != 0) sim_.SetByteCount(IOCTL_WAVBUS_READ_REPLY_MESSAGE, c.byteCount);
    EXPECT_EQ(Echo(44100 + c.headerSize), WAVBUS_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(reply_.result, 44100 + c.headerSize) << c.what;
  }
}

TEST_F(Transport, ReadNotificationSkipsWhatIsNotANotification) {
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  HANDLE handle = OnlyConnection([](const SimHandle& h) { return reinterpret_cast<HANDLE>(h.value); });

  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeReply, kWavbusReplyCode);
  ASSERT_TRUE(sim_.QueueNotification(handle, message));
  message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceChanged);
  message.payloadLength = 4000;  // malformed
  ASSERT_TRUE(sim_.QueueNotification(handle, message));
  message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceListChanged);
  ASSERT_TRUE(sim_.QueueNotification(handle, message));

  WAVBUS_MESSAGE read;
  EXPECT_EQ(client_.ReadNotification(&read), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(read.code, kWavbusNotifyDeviceListChanged);
  EXPECT_EQ(client_.ReadNotification(&read), WAVBUS_STATUS_NO_MORE_ITEMS);
}

TEST_F(Transport, ConnectModesAndEvents) {
  ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  struct Seen {
    std::uint32_t mode, reply, notify;
  };
  Seen seen = OnlyConnection([](const SimHandle& h) { return Seen{h.clientMode, h.replyEvent, h.notifyEvent}; });
  EXPECT_EQ(seen.mode, kWavbusClientModeControl);
  EXPECT_EQ(seen.reply, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(client_.ReplyEvent())));
  EXPECT_EQ(seen.notify, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(client_.NotifyEvent())));
  EXPECT_NE(seen.reply, 0u);

  // Connecting an open client sends nothing.
  std::uint64_t before = Controls();
  EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(Controls(), before);

  client_.Disconnect();
  EXPECT_FALSE(client_.IsOpen());
  EXPECT_EQ(client_.ReplyEvent(), nullptr);

  for (std::uint32_t mode : {kWavbusClientModeObserver, kWavbusClientModeMixerObserver}) {
    WavbusDriver observer;
    ASSERT_EQ(mode == kWavbusClientModeObserver ? observer.ConnectObserver(kWavbusDriverName)
                                                : observer.ConnectMixerObserver(kWavbusDriverName),
              WAVBUS_STATUS_SUCCESS);
    seen = OnlyConnection([](const SimHandle& h) { return Seen{h.clientMode, h.replyEvent, h.notifyEvent}; });
    EXPECT_EQ(seen.mode, mode);
    EXPECT_EQ(seen.reply, 0u);
    EXPECT_EQ(seen.notify, 0u);
  }

  // A refused mode leaves the connection closed.
  sim_.FailControl(IOCTL_WAVBUS_SET_CLIENT_MODE, WAVBUS_STATUS_NOT_ALLOWED);
  EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_NOT_ALLOWED);
  EXPECT_FALSE(client_.IsOpen());
  EXPECT_EQ(client_.NotifyEvent(), nullptr);
}

// The interface class the frame registers for is the name the connections
// open, read field by field in the system's byte order.
TEST(InterfaceClass, TheNumbersAreTheNamesFields) {
  const WavbusGuid& guid = kWavbusInterfaceGuid;
  EXPECT_EQ(guid.data1, 0x92D905AAu);
  EXPECT_EQ(guid.data2, 0x53E4u);
  EXPECT_EQ(guid.data3, 0x45E2u);
  const std::uint8_t bytes[8] = {0xA4, 0x5F, 0x8A, 0x79, 0x29, 0xCC, 0x1C, 0x90};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(guid.data4[i], bytes[i]) << i;
}

TEST_F(Transport, NamesArePathsCutToTheirFields) {
  wchar_t path[kWavbusDevicePathChars];
  FormatWavbusDevicePath(kWavbusDriverName, path);
  EXPECT_EQ(std::wstring(path), std::wstring(L"\\\\.\\") + kWavbusDriverName);
  std::wstring longName(400, L'x');
  FormatWavbusDevicePath(longName.c_str(), path);
  EXPECT_EQ(std::wstring(path).size(), kWavbusDevicePathChars - 1);

  std::wstring name120(120, L'n');
  WavbusDriver driver;
  driver.ConnectObserver(name120.c_str());  // fails: no such device
  EXPECT_EQ(std::wstring(driver.DriverName()), name120.substr(0, 99));
}
