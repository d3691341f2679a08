#pragma once
// How many modal loops of ours run at once (message boxes, modal dialogs,
// file dialogs, pop-up menus). A modal loop runs the message loop inside a
// handler, and that handler holds pointers to pages, windows, cells and
// devices further down the stack: whatever would tear those down waits
// until the count is back at zero. Window-free, so the decision is tested
// natively; ui/ModalLoop says how the end of the last loop is told.
#include <functional>
#include <utility>

class ModalLoopCount {
 public:
  // Called once each time the last running loop ends.
  explicit ModalLoopCount(std::function<void()> lastEnded = {}) : lastEnded_(std::move(lastEnded)) {}

  void Enter() { ++running_; }
  void Leave() {
    if (running_ == 0) return;
    if (--running_ == 0 && lastEnded_) lastEnded_();
  }
  bool Running() const { return running_ != 0; }
  int Depth() const { return running_; }

 private:
  std::function<void()> lastEnded_;
  int running_ = 0;
};

// Work that must not run under a modal loop: done at once when none runs,
// otherwise remembered (once, however often it is asked for) and handed out
// when the loops have ended.
class DeferredWork {
 public:
  // True when the work may run now; false when it was remembered instead.
  bool RunNowOrDefer(bool modalLoopRunning) {
    if (!modalLoopRunning) return true;
    deferred_ = true;
    return false;
  }
  // True once for work remembered since the last call.
  bool TakeDeferred() { return std::exchange(deferred_, false); }
  bool Deferred() const { return deferred_; }

 private:
  bool deferred_ = false;
};
