#pragma once
// The one notify thread of the process: it watches the client's notify
// event and tells the frame of each signal.
#include "driver/WnNotifyThread.h"

WnNotifyThread& TheNotifyThread();
