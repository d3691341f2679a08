#pragma once
// The notify thread: waits on one handle and posts a message to a window
// each time it is signalled, so that all driver work stays on the thread that
// owns the window. It never calls the driver itself.
#include "driver/WnThread.h"

class WnPostWindowMessageThread : public WnThreadCallbackInterface {
 public:
  WnPostWindowMessageThread() = default;
  ~WnPostWindowMessageThread() override;

  WnPostWindowMessageThread(const WnPostWindowMessageThread&) = delete;
  WnPostWindowMessageThread& operator=(const WnPostWindowMessageThread&) = delete;

  // Set before Start and left alone while the thread runs.
  void SetTarget(HWND window, HANDLE watched, UINT message) {
    window_ = window;
    watched_ = watched;
    message_ = message;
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
  HWND window_ = nullptr;
  HANDLE watched_ = nullptr;
  WnEvent stop_;
  UINT message_ = 0;
};
