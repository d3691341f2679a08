#include "platform/posix/Win32Posix.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Every object lives in one process-wide table under one lock, and every
// waiter sleeps on one condition variable that is notified whenever any
// object may have become signalled (an event only when it changes to
// signalled while someone sleeps: the request path sets and resets events
// all the time). A handle is the slot index plus one,
// times four, as Windows numbers its handles, so it survives being passed
// around as a 32-bit number. Few threads and few objects are ever involved,
// so the single lock costs nothing worth a finer design, and it makes
// waiting on several objects at once, and acquiring all of them together,
// simple to get right.

namespace {

enum class Kind { kEvent, kMutex, kThread, kProcess };

struct Object : std::enable_shared_from_this<Object> {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const Kind kind;
  std::wstring name;  // empty when unnamed
  std::size_t handles = 0;
};

struct EventObject final : Object {
  EventObject(bool manual, bool initial) : Object(Kind::kEvent), manualReset(manual), signalled(initial) {}
  const bool manualReset;
  bool signalled;
};

struct MutexObject final : Object {
  MutexObject() : Object(Kind::kMutex) {}
  DWORD owner = 0;  // thread id, 0 when free
  DWORD recursion = 0;
  bool abandoned = false;  // its owner ended without releasing it
};

struct ThreadObject final : Object {
  ThreadObject(unsigned (*s)(void*), void* a, DWORD i) : Object(Kind::kThread), start(s), argument(a), id(i) {}
  unsigned (*const start)(void*);
  void* const argument;
  const DWORD id;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};

// What INVALID_HANDLE_VALUE stands for on Windows: the current process, which
// can be waited on (and never ends while anyone waits) and closed harmlessly.
struct ProcessObject final : Object {
  ProcessObject() : Object(Kind::kProcess) {}
};

// Windows limits a process to about 16 million handles; this is plenty and
// keeps every handle value within 32 bits.
constexpr std::size_t kMaxSlots = std::size_t{1} << 24;
constexpr std::uintptr_t kProcessHandle = ~std::uintptr_t{0};

struct State {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Object>> slots;
  // Oldest freed slot first, so that a stale handle stays invalid a while
  // rather than naming the next new object at once.
  std::deque<std::size_t> freeSlots;
  std::map<std::wstring, std::shared_ptr<Object>> names;
  std::shared_ptr<Object> process = std::make_shared<ProcessObject>();
  // Threads asleep on `changed`: a signal that no one waits for notifies no one.
  std::size_t sleepers = 0;
};

// Never destroyed: threads may still use it while the process exits.
State& TheState() {
  static State* state = new State;
  return *state;
}

thread_local DWORD lastError = 0;
thread_local DWORD currentThreadId = 0;
std::atomic<DWORD> nextThreadId{0x100};

DWORD NewThreadId() {
  DWORD id = 0;
  while (id == 0) id = nextThreadId.fetch_add(4, std::memory_order_relaxed);
  return id;
}

DWORD SelfId() {
  if (currentThreadId == 0) currentThreadId = NewThreadId();
  return currentThreadId;
}

void ThreadEnded(State& state, DWORD self);

// What a thread leaves behind when it ends: the mutexes it still owns become
// abandoned.
struct ThreadState {
  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  ~ThreadState() {
    if (currentThreadId != 0) ThreadEnded(TheState(), currentThreadId);
  }
  std::vector<std::shared_ptr<MutexObject>> owned;
};

thread_local ThreadState threadState;

HANDLE ToHandle(std::size_t index) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>((index + 1) * 4)); }

// The slot index of a handle value; false for values no slot can have. Like
// Windows, kernel handles ignore their two low (tag) bits.
bool SlotIndex(const State& state, std::uintptr_t value, std::size_t& index) {
  value &= ~std::uintptr_t{3};
  if (value == 0 || value % 4 != 0) return false;
  std::uintptr_t slot = value / 4 - 1;
  if (slot >= state.slots.size()) return false;
  index = static_cast<std::size_t>(slot);
  return state.slots[index] != nullptr;
}

// The kernel object (event, mutex, thread or the process) a handle names, or
// null. Lock held.
const std::shared_ptr<Object>* FindKernelSlot(State& state, HANDLE handle) {
  std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  if (value == kProcessHandle) return &state.process;
  std::size_t index = 0;
  if (!SlotIndex(state, value, index)) return nullptr;
  return &state.slots[index];
}

// The same, without taking a reference: for use while the lock is held.
Object* FindKernelObjectLocked(State& state, HANDLE handle) {
  const std::shared_ptr<Object>* slot = FindKernelSlot(state, handle);
  return slot != nullptr ? slot->get() : nullptr;
}

// The same, as a reference that outlives the lock.
std::shared_ptr<Object> FindKernelObject(State& state, HANDLE handle) {
  const std::shared_ptr<Object>* slot = FindKernelSlot(state, handle);
  return slot != nullptr ? *slot : nullptr;
}

// A new handle for an object; null with ERROR_NOT_ENOUGH_MEMORY when the
// table is full. Lock held.
HANDLE AddHandle(State& state, const std::shared_ptr<Object>& object) {
  std::size_t index = 0;
  if (!state.freeSlots.empty()) {
    index = state.freeSlots.front();
    state.freeSlots.pop_front();
    state.slots[index] = object;
  } else {
    if (state.slots.size() >= kMaxSlots) {
      lastError = ERROR_NOT_ENOUGH_MEMORY;
      return nullptr;
    }
    index = state.slots.size();
    state.slots.push_back(object);
  }
  ++object->handles;
  return ToHandle(index);
}

// Frees a slot; the object goes when its last holder lets go of it, and its
// name when its last handle is closed. Lock held; returns the reference so
// that the caller drops it after unlocking.
std::shared_ptr<Object> RemoveHandle(State& state, std::size_t index) {
  std::shared_ptr<Object> object = std::move(state.slots[index]);
  state.slots[index] = nullptr;
  state.freeSlots.push_back(index);
  if (--object->handles == 0 && !object->name.empty()) state.names.erase(object->name);
  return object;
}

// Unprefixed names live in the session namespace, the same as "Local\".
std::wstring ObjectName(LPCWSTR name) {
  std::wstring text = name;
  const std::wstring local = L"Local\\";
  if (text.compare(0, local.size(), local) == 0) text.erase(0, local.size());
  return text;
}

// Creates a kernel object, or opens the existing one of that name: the
// shared path of CreateEventW and CreateMutexW, with their last-error rules.
template <typename Make>
HANDLE CreateNamed(Kind kind, LPCWSTR name, Make make) {
  State& state = TheState();
  try {
    std::lock_guard<std::mutex> guard(state.lock);
    std::wstring key = name != nullptr ? ObjectName(name) : std::wstring();
    if (!key.empty()) {
      auto found = state.names.find(key);
      if (found != state.names.end()) {
        if (found->second->kind != kind) {
          lastError = ERROR_INVALID_HANDLE;
          return nullptr;
        }
        HANDLE handle = AddHandle(state, found->second);
        if (handle != nullptr) lastError = ERROR_ALREADY_EXISTS;
        return handle;
      }
    }
    std::shared_ptr<Object> object = make();
    HANDLE handle = AddHandle(state, object);
    if (handle == nullptr) return nullptr;
    if (!key.empty()) {
      object->name = key;
      state.names.emplace(key, object);
    }
    lastError = ERROR_SUCCESS;
    return handle;
  } catch (const std::bad_alloc&) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
}

bool IsSignalled(const Object& object, DWORD self) {
  switch (object.kind) {
    case Kind::kEvent:
      return static_cast<const EventObject&>(object).signalled;
    case Kind::kMutex: {
      const auto& mutex = static_cast<const MutexObject&>(object);
      return mutex.owner == 0 || mutex.owner == self;
    }
    case Kind::kThread:
      return static_cast<const ThreadObject&>(object).done;
    case Kind::kProcess:
      break;
  }
  return false;
}

// Takes what a satisfied wait takes from a signalled object: an auto-reset
// event resets, a mutex becomes (again) the caller's. True when the caller
// receives a mutex whose previous owner ended holding it. Lock held.
bool Consume(Object& object, DWORD self) {
  if (object.kind == Kind::kEvent) {
    auto& event = static_cast<EventObject&>(object);
    if (!event.manualReset) event.signalled = false;
  } else if (object.kind == Kind::kMutex) {
    auto& mutex = static_cast<MutexObject&>(object);
    if (mutex.owner == self) {
      ++mutex.recursion;
      return false;
    }
    mutex.owner = self;
    mutex.recursion = 1;
    threadState.owned.push_back(std::static_pointer_cast<MutexObject>(object.shared_from_this()));
    bool abandoned = mutex.abandoned;
    mutex.abandoned = false;
    return abandoned;
  }
  return false;
}

DWORD Wait(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    lastError = ERROR_INVALID_PARAMETER;
    return WAIT_FAILED;
  }
  const DWORD self = SelfId();
  State& state = TheState();
  std::unique_lock<std::mutex> lock(state.lock);
  Object* objects[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = FindKernelObjectLocked(state, handles[i]);
    if (objects[i] == nullptr) {
      lastError = ERROR_INVALID_HANDLE;
      return WAIT_FAILED;
    }
    // Windows refuses to wait for all of a set that names an object twice.
    for (DWORD j = 0; waitAll && j < i; ++j) {
      if (objects[j] == objects[i]) {
        lastError = ERROR_INVALID_PARAMETER;
        return WAIT_FAILED;
      }
    }
  }
  // A handle closed while this thread sleeps must not free what it waits
  // for, so references are taken, once, before the first sleep.
  struct References {
    std::shared_ptr<Object> objects[MAXIMUM_WAIT_OBJECTS];
  };
  std::optional<References> kept;
  std::chrono::steady_clock::time_point deadline;
  for (;;) {
    if (waitAll) {
      bool all = true;
      for (DWORD i = 0; all && i < count; ++i) all = IsSignalled(*objects[i], self);
      if (all) {
        DWORD result = WAIT_OBJECT_0;
        for (DWORD i = 0; i < count; ++i) {
          if (Consume(*objects[i], self) && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + i;
        }
        return result;
      }
    } else {
      for (DWORD i = 0; i < count; ++i) {
        if (IsSignalled(*objects[i], self)) return (Consume(*objects[i], self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
      }
    }
    if (milliseconds == 0) return WAIT_TIMEOUT;
    if (!kept) {
      kept.emplace();
      for (DWORD i = 0; i < count; ++i) kept->objects[i] = objects[i]->shared_from_this();
      // The time limit counts from here: a wait met at once reads no clock.
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }
    if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    ++state.sleepers;
    if (milliseconds == INFINITE) {
      state.changed.wait(lock);
    } else {
      state.changed.wait_until(lock, deadline);
    }
    --state.sleepers;
  }
}

void ThreadEnded(State& state, DWORD self) {
  std::vector<std::shared_ptr<MutexObject>> owned;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    owned.swap(threadState.owned);
    bool released = false;
    for (const auto& mutex : owned) {
      if (mutex->owner != self) continue;
      mutex->owner = 0;
      mutex->recursion = 0;
      mutex->abandoned = true;
      released = true;
    }
    if (released) state.changed.notify_all();
  }
}

struct ThreadStart {
  std::shared_ptr<ThreadObject> thread;
};

void* ThreadMain(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  ThreadObject& thread = *start->thread;
  currentThreadId = thread.id;
  unsigned exitCode = thread.start(thread.argument);
  State& state = TheState();
  // The handle is signalled only once the thread has let go of everything,
  // as on Windows, where a waiter may rely on that.
  ThreadEnded(state, thread.id);
  {
    std::lock_guard<std::mutex> guard(state.lock);
    thread.exitCode = exitCode;
    thread.done = true;
  }
  state.changed.notify_all();
  return nullptr;
}

// Sets or resets an event; false with ERROR_INVALID_HANDLE for anything else.
BOOL SignalEvent(HANDLE handle, bool signalled) {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  Object* object = FindKernelObjectLocked(state, handle);
  if (object == nullptr || object->kind != Kind::kEvent) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  bool& current = static_cast<EventObject&>(*object).signalled;
  // Only an event that becomes signalled can end a wait.
  const bool wakes = signalled && !current && state.sleepers != 0;
  current = signalled;
  if (wakes) state.changed.notify_all();
  return TRUE;
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return CreateNamed(Kind::kEvent, name,
                     [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE event) { return SignalEvent(event, true); }

BOOL ResetEvent(HANDLE event) { return SignalEvent(event, false); }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  const DWORD self = SelfId();
  // An existing mutex is opened as it is: the initial owner is then ignored.
  return CreateNamed(Kind::kMutex, name, [&] {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner != FALSE) {
      mutex->owner = self;
      mutex->recursion = 1;
      threadState.owned.push_back(mutex);
    }
    return mutex;
  });
}

BOOL ReleaseMutex(HANDLE handle) {
  const DWORD self = SelfId();
  State& state = TheState();
  std::shared_ptr<MutexObject> released;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    std::shared_ptr<Object> object = FindKernelObject(state, handle);
    if (object == nullptr || object->kind != Kind::kMutex) {
      lastError = ERROR_INVALID_HANDLE;
      return FALSE;
    }
    auto& mutex = static_cast<MutexObject&>(*object);
    if (mutex.owner != self) {
      lastError = ERROR_NOT_OWNER;
      return FALSE;
    }
    if (--mutex.recursion == 0) {
      mutex.owner = 0;
      std::vector<std::shared_ptr<MutexObject>>& owned = threadState.owned;
      for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->get() == &mutex) {
          released = std::move(*it);
          owned.erase(it);
          break;
        }
      }
      state.changed.notify_all();
    }
  }
  return TRUE;
}

HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }

BOOL GetProcessHandleCount(HANDLE process, LPDWORD count) {
  if (reinterpret_cast<std::uintptr_t>(process) != kProcessHandle || count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  DWORD open = 0;
  for (const auto& object : state.slots) {
    if (object != nullptr) ++open;
  }
  *count = open;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  State& state = TheState();
  std::shared_ptr<Object> closed;
  std::lock_guard<std::mutex> guard(state.lock);
  if (reinterpret_cast<std::uintptr_t>(handle) == kProcessHandle) return TRUE;
  std::size_t index = 0;
  if (!SlotIndex(state, reinterpret_cast<std::uintptr_t>(handle), index)) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  closed = RemoveHandle(state, index);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return Wait(1, &handle, false, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return Wait(count, handles, waitAll != FALSE, milliseconds);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->impl = new std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<std::recursive_mutex*>(section->impl);
  section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { static_cast<std::recursive_mutex*>(section->impl)->lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { static_cast<std::recursive_mutex*>(section->impl)->unlock(); }

// The stack size is taken as Windows takes it by default, as the stack's
// initial commit, which the default reserve already covers; a size given as
// the reservation is left to the system too (its stacks are reserved, not
// touched). Threads cannot be created suspended (there is no ResumeThread
// here): any other flag fails, as the C runtime fails bad arguments, with
// errno EINVAL.
std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned initFlags,
                              unsigned* threadId) {
  if (start == nullptr || (initFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) {
    errno = EINVAL;
    lastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  State& state = TheState();
  const DWORD id = NewThreadId();
  ThreadStart* begin = nullptr;
  HANDLE handle = nullptr;
  try {
    auto thread = std::make_shared<ThreadObject>(start, argument, id);
    begin = new ThreadStart{thread};
    std::lock_guard<std::mutex> guard(state.lock);
    handle = AddHandle(state, thread);
  } catch (const std::bad_alloc&) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (handle == nullptr) {
    delete begin;
    errno = ENOMEM;
    return 0;
  }
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (error == 0) error = pthread_create(&thread, &attributes, ThreadMain, begin);
    pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    delete begin;
    CloseHandle(handle);
    errno = EAGAIN;
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  if (threadId != nullptr) *threadId = id;
  return reinterpret_cast<std::uintptr_t>(handle);
}

DWORD GetCurrentThreadId() { return SelfId(); }

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  std::shared_ptr<Object> object = FindKernelObject(state, handle);
  if (object == nullptr || object->kind != Kind::kThread) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (exitCode == nullptr) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  const auto& thread = static_cast<const ThreadObject&>(*object);
  *exitCode = thread.done ? thread.exitCode : STILL_ACTIVE;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Wraps after 49.7 days, as on Windows.
  return static_cast<DWORD>(
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}
