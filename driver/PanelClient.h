#pragma once
// The process's one driver client and the one notify thread that watches
// its notify event. Both have static storage: made before the entry point
// runs, destroyed after it returns. The frame and the pages reach them here
// and never pass them around.
#include "driver/WavbusClient.h"
#include "driver/WnPostWindowMessageThread.h"

WavbusCplClient& PanelClient();
WnPostWindowMessageThread& PanelNotifyThread();
