#include "driver/TheClient.h"

// Made on first use, on the user-interface thread, and destroyed after the
// entry point returns, so every window that could use it is gone by then.
WavbusCplClient& TheClient() {
  static WavbusCplClient client;
  return client;
}
