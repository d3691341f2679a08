#include "shell/NotificationPath.h"

#include "ui/ModalLoop.h"

void NotificationPath::OnNotifySignalled() noexcept { ::PostMessageW(frame_, kDriverSignalledMessage, 0, 0); }

bool NotificationPath::ProcessMessage(UINT message, WPARAM wParam) {
  if (message == kDriverSignalledMessage) {
    ReadQueue();
    return true;
  }
  if (message == WM_TIMER && wParam == kDrainTimer) {
    ::KillTimer(frame_, kDrainTimer);
    ReadQueue();
    return true;
  }
  return false;
}

// A modal loop of ours (a box, a dialog, the weight pop-up, a menu) runs
// inside a handler that holds pointers to pages, windows, cells and
// devices, and a notification may rebuild or tear down any of them: the
// queue is read once the last loop has ended.
void NotificationPath::ReadQueue() {
  if (!deferredRead_.RunNowOrDefer(ModalLoopRunning())) return;
  const int read = DrainNotifications(client_, [this](const NotificationAction& action) { reactor_.React(action); });
  // More may be queued. A timer message comes only when no input and no
  // painting wait (a posted one would come before them), so the panel
  // answers between slices.
  if (read == kWavbusNotificationsPerDrain) ::SetTimer(frame_, kDrainTimer, USER_TIMER_MINIMUM, nullptr);
}

void NotificationPath::AfterModalLoops() {
  if (deferredRead_.TakeDeferred()) ReadQueue();
}
