#pragma once
// A notify thread whose stop event cannot be made until told otherwise.
#include "driver/WnPostWindowMessageThread.h"

class FailingNotifyThread : public WnPostWindowMessageThread {
 public:
  bool failing = true;

 protected:
  DWORD CreateStopEvent(WnEvent& event) override {
    return failing ? ERROR_NOT_ENOUGH_MEMORY : WnPostWindowMessageThread::CreateStopEvent(event);
  }
};
