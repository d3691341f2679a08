#pragma once
// The notify thread: waits on one handle and tells a sink each time it is
// signalled. It never calls the driver itself, and the sink only hands the
// news on (the frame's posts itself a window message), so all driver work
// stays on the user-interface thread.
#include "driver/WnThread.h"

// Told, on the notify thread, that the watched handle was signalled.
class NotifySignalSink {
 public:
  virtual ~NotifySignalSink() = default;
  virtual void OnNotifySignalled() noexcept = 0;
};

class WnNotifyThread : public WnThreadCallbackInterface {
 public:
  WnNotifyThread() = default;
  ~WnNotifyThread() override;

  WnNotifyThread(const WnNotifyThread&) = delete;
  WnNotifyThread& operator=(const WnNotifyThread&) = delete;

  // Set before Start and left alone while the thread runs.
  void SetTarget(NotifySignalSink* sink, HANDLE watched) {
    sink_ = sink;
    watched_ = watched;
  }

  // Starts the thread on this object. 0, ERROR_ALREADY_EXISTS or the error.
  // It never starts without its stop event, which nothing else could stop:
  // the event is made at the first start, and again at a later start after
  // it could not be.
  DWORD Start();

  // Sets the stop event and joins the thread; harmless when not started.
  void Stop();

  bool IsRunning() const { return thread_.Get() != nullptr; }
  WnThread& Thread() { return thread_; }
  HANDLE StopEvent() const { return stop_.Get(); }

  std::uint32_t Run() override;

 protected:
  // Makes the stop event, auto-reset and not signalled: 0 or the error.
  virtual DWORD CreateStopEvent(WnEvent& event) { return event.Create(false, false, nullptr); }

 private:
  WnThread thread_;
  NotifySignalSink* sink_ = nullptr;
  HANDLE watched_ = nullptr;
  WnEvent stop_;
};
