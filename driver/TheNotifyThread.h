#pragma once
// The one notify thread of the process: it watches the client's notify
// event and posts the frame a message for each signal.
#include "driver/WnPostWindowMessageThread.h"

WnPostWindowMessageThread& TheNotifyThread();
