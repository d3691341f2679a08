#include "driver/TheNotifyThread.h"

// Made on first use, on the user-interface thread, before the client is
// connected; the frame has stopped and joined it long before the process
// destroys it.
WnNotifyThread& TheNotifyThread() {
  static WnNotifyThread thread;
  return thread;
}
