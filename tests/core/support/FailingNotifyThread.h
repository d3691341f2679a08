#pragma once
// A notify thread whose stop event cannot be made until told otherwise.
#include "driver/WnNotifyThread.h"

class FailingNotifyThread : public WnNotifyThread {
 public:
  bool failing = true;

 protected:
  DWORD CreateStopEvent(WnEvent& event) override {
    return failing ? ERROR_NOT_ENOUGH_MEMORY : WnNotifyThread::CreateStopEvent(event);
  }
};
