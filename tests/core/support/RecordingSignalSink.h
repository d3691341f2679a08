#pragma once
// A notify-thread sink that counts the signals it is told of, for tests of
// the notify thread and the connection that starts it.
#include <atomic>

#include "driver/WnNotifyThread.h"

class RecordingSignalSink : public NotifySignalSink {
 public:
  void OnNotifySignalled() noexcept override { calls_.fetch_add(1); }

  int Calls() const { return calls_.load(); }

  // Waits up to milliseconds for more than `seen` calls; the count then.
  int WaitForMoreThan(int seen, DWORD milliseconds) const {
    const DWORD start = GetTickCount();
    while (calls_.load() <= seen && GetTickCount() - start < milliseconds) Sleep(1);
    return calls_.load();
  }

 private:
  std::atomic<int> calls_{0};
};
