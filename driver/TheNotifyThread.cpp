#include "driver/TheNotifyThread.h"

// Made on first use, on the user-interface thread, before the client is
// connected; the frame has stopped and joined it long before the process
// destroys it.
WnPostWindowMessageThread& TheNotifyThread() {
  static WnPostWindowMessageThread thread;
  return thread;
}
