#pragma once
// The way a driver notification takes from the notify thread to the frame's
// reaction, one member per step:
//   1. OnNotifySignalled (notify thread): the client's notify event was
//      signalled; post kDriverSignalledMessage to the frame.
//   2. ProcessMessage (frame): the post arrived; read the queue now, or,
//      while a modal loop of ours runs, remember to read it later.
//   3. ReadQueue: read one slice of the queue and hand each notification's
//      reaction to the reactor; after a full slice the drain timer reads the
//      next one, so input and painting come between slices.
//   4. AfterModalLoops: the read remembered in step 2 runs.
#include <windows.h>

#include "driver/WavbusClient.h"
#include "driver/WavbusNotification.h"
#include "driver/WnNotifyThread.h"
#include "ui/ModalLoopCount.h"

// Posted to the frame for each signal of the client's notify event.
inline constexpr UINT kDriverSignalledMessage = WM_APP + 10;

// Carries out what a notification asks of the panel.
class NotificationReactor {
 public:
  virtual ~NotificationReactor() = default;
  virtual void React(const NotificationAction& action) = 0;
};

class NotificationPath : public NotifySignalSink {
 public:
  NotificationPath(WavbusClient& client, NotificationReactor& reactor) : client_(client), reactor_(reactor) {}
  NotificationPath(const NotificationPath&) = delete;
  NotificationPath& operator=(const NotificationPath&) = delete;

  // The window that receives the posts and the drain timer; set before the
  // notify thread starts and kept while it runs.
  void SetFrame(HWND frame) { frame_ = frame; }

  void OnNotifySignalled() noexcept override;
  // The frame's messages of the path (the post, the drain timer); true when
  // message was one of them.
  bool ProcessMessage(UINT message, WPARAM wParam);
  void ReadQueue();
  void AfterModalLoops();

  // The drain timer's id on the frame.
  static constexpr UINT_PTR kDrainTimer = 1114;

 private:
  WavbusClient& client_;
  NotificationReactor& reactor_;
  HWND frame_ = nullptr;
  DeferredWork deferredRead_;
};
