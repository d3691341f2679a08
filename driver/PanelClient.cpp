#include "driver/PanelClient.h"

namespace {

// Defined in this order so that the thread, destroyed first, is joined
// before the client closes the event it waits on.
WavbusCplClient panelClient;
WnPostWindowMessageThread panelNotifyThread;

}  // namespace

WavbusCplClient& PanelClient() { return panelClient; }
WnPostWindowMessageThread& PanelNotifyThread() { return panelNotifyThread; }
