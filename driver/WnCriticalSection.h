/*
 * A Win32 critical section that a thread already inside may enter again, owned by one object.
 * WnLock enters it when made and leaves when destroyed, so every way out of a scope releases it.
 */
#pragma once
// A recursive critical section and its scoped lock.
#include "platform/Win32.h"

class WnCriticalSection {
 public:
  WnCriticalSection() { InitializeCriticalSection(&section_); }
  ~WnCriticalSection() { DeleteCriticalSection(&section_); }
  WnCriticalSection(const WnCriticalSection&) = delete;
  WnCriticalSection& operator=(const WnCriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class WnLock {
 public:
  explicit WnLock(WnCriticalSection& section) : section_(section) { section_.Enter(); }
  ~WnLock() { section_.Leave(); }
  WnLock(const WnLock&) = delete;
  WnLock& operator=(const WnLock&) = delete;

 private:
  // Held by reference, so the section must outlive the lock.
  WnCriticalSection& section_;
};
