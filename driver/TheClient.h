#pragma once
// The one driver client of the process: the frame connects it, and every
// page reads and changes the driver through it.
#include "driver/WavbusClient.h"

WavbusCplClient& TheClient();
