#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "driver/WnHandle.h"
#include "driver/WnNotifyThread.h"
#include "driver/WnThread.h"
#include "support/FailingNotifyThread.h"
#include "support/RecordingSignalSink.h"

TEST(WnEvent, CreateReplacesAndClosesTheOldHandle) {
  WnEvent event;
  ASSERT_EQ(event.Create(true, true, nullptr), 0u);
  HANDLE first = event.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);

  ASSERT_EQ(event.Create(false, false, nullptr), 0u);
  EXPECT_NE(event.Get(), nullptr);
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
  // The first handle was closed (a new one may reuse its value, so only
  // check when it differs).
  if (event.Get() != first) {
    SetLastError(0);
    EXPECT_EQ(CloseHandle(first), FALSE);
  }
  event.Close();
  EXPECT_EQ(event.Get(), nullptr);
  event.Close();  // harmless twice
}

TEST(WnMutex, AnExistingNameGives183AndStillAHandle) {
  const wchar_t* name = L"ZemiTest-{3C1B0A21-6E0F-4E55-9E73-0D6A51A0C0DE}";
  WnMutex first;
  EXPECT_EQ(first.Create(nullptr, true, name), 0u);
  WnMutex second;
  EXPECT_EQ(second.Create(nullptr, true, name), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(second.Get(), nullptr);
  WnMutex unnamed;
  EXPECT_EQ(unnamed.Create(nullptr, false, nullptr), 0u);
}

namespace {

class GatedCallback : public WnThreadCallbackInterface {
 public:
  GatedCallback() { gate.Create(true, false, nullptr); }
  std::uint32_t Run() override {
    WaitForSingleObject(gate.Get(), INFINITE);
    runs.fetch_add(1);
    return 42;
  }
  WnEvent gate;
  std::atomic<int> runs{0};
};

}  // namespace

TEST(WnThread, StartsOnceWaitsAndStartsAgain) {
  GatedCallback callback;
  WnThread thread;
  EXPECT_EQ(thread.Wait(0), 0u);  // no thread: nothing to wait for
  ASSERT_EQ(thread.Start(&callback, 0, 0), 0u);
  EXPECT_NE(thread.Id(), 0u);
  EXPECT_EQ(thread.Start(&callback, 0, 0), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  EXPECT_EQ(thread.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_NE(thread.Get(), nullptr);

  SetEvent(callback.gate.Get());
  EXPECT_EQ(thread.Wait(INFINITE), 0u);
  EXPECT_EQ(thread.Get(), nullptr);
  EXPECT_EQ(callback.runs.load(), 1);

  ASSERT_EQ(thread.Start(&callback, 0, 0), 0u);
  EXPECT_EQ(thread.Wait(INFINITE), 0u);
  EXPECT_EQ(callback.runs.load(), 2);
}

namespace {

class ThrowingCallback : public WnThreadCallbackInterface {
 public:
  std::uint32_t Run() override { throw std::runtime_error("thread body failed"); }
};

}  // namespace

// The exception stays on its thread: the thread ends with its own exit code
// and the process goes on.
TEST(WnThread, ABodyThatThrowsEndsOnlyItsThread) {
  ThrowingCallback callback;
  WnThread thread;
  ASSERT_EQ(thread.Start(&callback, 0, 0), 0u);
  ASSERT_EQ(WaitForSingleObject(thread.Get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD exitCode = 0;
  ASSERT_NE(GetExitCodeThread(thread.Get(), &exitCode), FALSE);
  EXPECT_EQ(exitCode, WnThread::kThrewExitCode);
  EXPECT_EQ(thread.Wait(INFINITE), 0u);
}

TEST(WnNotifyThread, TellsTheSinkOncePerSignalAndStops) {
  RecordingSignalSink sink;
  WnEvent watched;
  ASSERT_EQ(watched.Create(false, false, nullptr), 0u);

  WnNotifyThread notify;
  notify.SetTarget(&sink, watched.Get());
  ASSERT_EQ(notify.Start(), 0u);
  ASSERT_NE(notify.StopEvent(), nullptr);

  // Each signal is told before the next one is given, so none merge.
  for (int i = 0; i < 3; ++i) {
    SetEvent(watched.Get());
    EXPECT_EQ(sink.WaitForMoreThan(i, 5000), i + 1);
  }

  notify.Stop();
  EXPECT_FALSE(notify.IsRunning());
  // Signals after the stop are not told; the thread can start again.
  SetEvent(watched.Get());
  Sleep(20);
  EXPECT_EQ(sink.Calls(), 3);
  ASSERT_EQ(notify.Start(), 0u);
  notify.Stop();
}

// Nothing could stop a thread without its stop event: it does not start, a
// stop returns at once, and a later start makes the event.
TEST(WnNotifyThread, WithoutItsStopEventItDoesNotStart) {
  RecordingSignalSink sink;
  WnEvent watched;
  ASSERT_EQ(watched.Create(false, false, nullptr), 0u);
  FailingNotifyThread notify;
  notify.SetTarget(&sink, watched.Get());
  EXPECT_EQ(notify.Start(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  ASSERT_FALSE(notify.IsRunning());
  notify.Stop();

  notify.failing = false;
  ASSERT_EQ(notify.Start(), 0u);
  EXPECT_NE(notify.StopEvent(), nullptr);
  notify.Stop();
  EXPECT_FALSE(notify.IsRunning());
}
