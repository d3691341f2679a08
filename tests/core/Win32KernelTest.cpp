// The kernel objects the driver layer relies on, checked against documented
// Win32 behaviour. The same file runs natively (on the stand-in) and on Wine.
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kLong = 10000;  // a wait that only a fault lets expire
constexpr DWORD kShort = 100;   // long enough for a wrongly woken waiter to run

// A thread running a body; its destructor waits for it and closes the handle.
class TestThread {
 public:
  explicit TestThread(std::function<unsigned()> body) : body_(std::move(body)) {
    handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Entry, this, 0, &id_));
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;
  ~TestThread() {
    if (handle_ == nullptr) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
  }

  HANDLE Get() const { return handle_; }
  unsigned Id() const { return id_; }

 private:
#ifdef _WIN32
  static unsigned __stdcall Entry(void* self) {
#else
  static unsigned Entry(void* self) {
#endif
    return static_cast<TestThread*>(self)->body_();
  }

  std::function<unsigned()> body_;
  HANDLE handle_ = nullptr;
  unsigned id_ = 0;
};

HANDLE FromNumber(std::uint32_t number) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(number)); }

std::uint32_t ToNumber(HANDLE handle) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace

TEST(Win32Event, InitialStateAndResetKind) {
  struct Case {
    BOOL manualReset;
    BOOL initialState;
    DWORD first;
    DWORD second;  // the next wait: only a manual-reset event stays signalled
  } const cases[] = {
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
    HANDLE event = CreateEventW(nullptr, c.manualReset, c.initialState, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.first);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.second);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
  }
}

TEST(Win32Event, AutoResetReleasesExactlyOneWaiter) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  auto waiter = [event] { return WaitForSingleObject(event, kLong) == WAIT_OBJECT_0 ? 1u : 2u; };
  TestThread a(waiter);
  TestThread b(waiter);
  ASSERT_NE(a.Get(), nullptr);
  ASSERT_NE(b.Get(), nullptr);
  EXPECT_TRUE(SetEvent(event));
  const HANDLE threads[] = {a.Get(), b.Get()};
  DWORD first = WaitForMultipleObjects(2, threads, FALSE, kLong);
  ASSERT_LT(first, 2u);
  HANDLE other = threads[1 - first];
  EXPECT_EQ(WaitForSingleObject(other, kShort), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(other, kLong), WAIT_OBJECT_0);
  for (HANDLE thread : threads) {
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1u);
  }
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Win32Event, ManualResetReleasesEveryWaiter) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  auto waiter = [event] { return WaitForSingleObject(event, kLong) == WAIT_OBJECT_0 ? 1u : 2u; };
  TestThread a(waiter);
  TestThread b(waiter);
  EXPECT_TRUE(SetEvent(event));
  const HANDLE threads[] = {a.Get(), b.Get()};
  EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, kLong), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

class Win32Wait : public testing::Test {
 protected:
  void SetUp() override {
    for (HANDLE& event : events_) {
      event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      ASSERT_NE(event, nullptr);
    }
  }
  void TearDown() override {
    for (HANDLE event : events_) CloseHandle(event);
  }

  HANDLE events_[3] = {};
};

TEST_F(Win32Wait, ReturnsTheLowestSignalledIndexAndTakesOnlyThatOne) {
  SetEvent(events_[2]);
  SetEvent(events_[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, 0), WAIT_TIMEOUT);
}

TEST_F(Win32Wait, TimesOutAfterTheTimeout) {
  EXPECT_EQ(WAIT_TIMEOUT, 258u);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, kShort), WAIT_TIMEOUT);
  DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, kShort - 20);
  EXPECT_LT(elapsed, kLong);
  EXPECT_EQ(WaitForSingleObject(events_[0], kShort), WAIT_TIMEOUT);
}

TEST_F(Win32Wait, WakesWhenAnotherThreadSignals) {
  HANDLE target = events_[1];
  TestThread signaller([target] {
    Sleep(50);
    return SetEvent(target) ? 0u : 1u;
  });
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
}

TEST_F(Win32Wait, WaitAllTakesAllOrNothing) {
  SetEvent(events_[0]);
  SetEvent(events_[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events_[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, events_, FALSE, 0), WAIT_TIMEOUT);
}

TEST_F(Win32Wait, RejectsBadArguments) {
  // A value no handle has: a closed one may be given out again at once, by
  // another thread of the process too.
  const HANDLE unknown = FromNumber(0x7FFFFFF0u);
  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, events_[0]);
  const HANDLE withClosed[] = {events_[0], unknown};
  struct Case {
    const char* what;
    DWORD count;
    const HANDLE* handles;
    BOOL waitAll;
    DWORD error;
  } const cases[] = {
      {"no handles", 0, events_, FALSE, ERROR_INVALID_PARAMETER},
      {"more than 64", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE, ERROR_INVALID_PARAMETER},
      {"an unknown handle", 2, withClosed, FALSE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(Win32Handle, BadHandlesFailWithInvalidHandle) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  // Only values no handle can have: a closed handle's value may be given out
  // again at once, by another thread of the process too.
  const HANDLE bad[] = {nullptr, FromNumber(0x7FFFFFF0u)};
  for (HANDLE handle : bad) {
    SCOPED_TRACE(testing::Message() << "handle " << handle);
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(SetEvent(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // A handle of the wrong kind is as bad as none.
  SetLastError(0);
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD code = 0;
  SetLastError(0);
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // INVALID_HANDLE_VALUE is no error to a wait: it names the current
  // process, which has not ended.
  EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_TIMEOUT);
  CloseHandle(mutex);
  CloseHandle(event);
}

TEST(Win32Handle, SurvivesBeingPassedAsA32BitNumber) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  const std::uint32_t number = ToNumber(event);
  EXPECT_EQ(FromNumber(number), event);
  EXPECT_EQ(number % 4, 0u);
  TestThread signaller([number] { return SetEvent(FromNumber(number)) ? 0u : 1u; });
  EXPECT_EQ(WaitForSingleObject(event, kLong), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(signaller.Get(), kLong), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeThread(signaller.Get(), &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(event);
}

TEST(Win32Mutex, NamedMutexOpenedTwiceIsOneObject) {
  const wchar_t* const name = L"Local\\ZemiWin32KernelTest.NamedMutex";
  SetLastError(1234);
  HANDLE first = CreateMutexW(nullptr, TRUE, name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  SetLastError(1234);
  HANDLE second = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetLastError(), 183u);
  EXPECT_NE(first, second);

  // Owned through the first handle, so the second one is taken too.
  DWORD whileOwned = 0;
  TestThread([&] {
    whileOwned = WaitForSingleObject(second, 0);
    return 0u;
  });
  EXPECT_EQ(whileOwned, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(second));
  DWORD afterRelease = 0;
  TestThread([&] {
    afterRelease = WaitForSingleObject(second, 0);
    ReleaseMutex(second);
    return 0u;
  });
  EXPECT_EQ(afterRelease, WAIT_OBJECT_0);

  // The name belongs to a mutex: no event can take it.
  SetLastError(0);
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Either handle keeps the object; the name goes with the last one.
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_TRUE(CloseHandle(second));
  SetLastError(1234);
  HANDLE again = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

TEST(Win32Mutex, OwnerRecursesAndOnlyTheOwnerReleases) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // now held twice
  BOOL released = TRUE;
  DWORD releaseError = 0;
  DWORD waited = 0;
  TestThread([&] {
    released = ReleaseMutex(mutex);
    releaseError = GetLastError();
    waited = WaitForSingleObject(mutex, 0);
    return 0u;
  });
  EXPECT_FALSE(released);
  EXPECT_EQ(releaseError, ERROR_NOT_OWNER);
  EXPECT_EQ(waited, WAIT_TIMEOUT);

  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  TestThread([&] {
    waited = WaitForSingleObject(mutex, 0);
    released = ReleaseMutex(mutex);
    return 0u;
  });
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_TRUE(released);
  CloseHandle(mutex);
}

TEST(Win32Mutex, OwnerEndingAbandonsIt) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_NE(mutex, nullptr);
  DWORD taken = WAIT_FAILED;
  TestThread([&] {
    taken = WaitForSingleObject(mutex, 0);
    return 0u;
  });
  EXPECT_EQ(taken, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, kLong), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Win32LastError, BelongsToEachThread) {
  SetLastError(1234);
  DWORD own = 0;
  DWORD afterFailure = 0;
  TestThread([&] {
    SetLastError(5678);
    own = GetLastError();
    CloseHandle(nullptr);
    afterFailure = GetLastError();
    return 0u;
  });
  EXPECT_EQ(own, 5678u);
  EXPECT_EQ(afterFailure, ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetLastError(), 1234u);
}

TEST(Win32CriticalSection, IsRecursiveAndKeepsOtherThreadsOut) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  LeaveCriticalSection(&section);
  std::atomic<bool> entered{false};
  {
    TestThread other([&] {
      EnterCriticalSection(&section);
      entered = true;
      LeaveCriticalSection(&section);
      return 0u;
    });
    EXPECT_EQ(WaitForSingleObject(other.Get(), kShort), WAIT_TIMEOUT);
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&section);
    EXPECT_EQ(WaitForSingleObject(other.Get(), kLong), WAIT_OBJECT_0);
  }
  EXPECT_TRUE(entered);
  DeleteCriticalSection(&section);
}

TEST(Win32Thread, ReportsIdExitCodeAndEnd) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(go, nullptr);
  DWORD seenId = 0;
  TestThread thread([&] {
    seenId = GetCurrentThreadId();
    return WaitForSingleObject(go, kLong) == WAIT_OBJECT_0 ? 42u : 1u;
  });
  ASSERT_NE(thread.Get(), nullptr);
  EXPECT_NE(thread.Id(), 0u);
  EXPECT_NE(thread.Id(), GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.Get(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 0), WAIT_TIMEOUT);

  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), kLong), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(thread.Get(), &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(seenId, thread.Id());
  {
    TestThread second([] { return 0u; });
    EXPECT_NE(second.Id(), 0u);
    EXPECT_NE(second.Id(), thread.Id());
  }
  CloseHandle(go);
}

TEST(Win32Time, TickCountFollowsSleep) {
  DWORD start = GetTickCount();
  Sleep(50);
  DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 30u);  // the count moves in steps of up to 16 ms
  EXPECT_LT(elapsed, kLong);
}
