#pragma once
// The demo the panel shows with -simulate: a driver 3.12.5 with two Zemi
// interfaces on high-speed ports, the first streaming, the second with the
// echo effect, and a mixer with some routing, gains and a muted pair.
#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"

class SimDriver;

struct SimDemoDevices {
  WAVBUS_DEVICE_ID first{};   // "Zemi 1", serial "ZM10001", selected for streaming
  WAVBUS_DEVICE_ID second{};  // "Zemi 2", serial "ZM10002", with the echo effect
};

// Loads the demo into a freshly made, loaded driver (on one that was used,
// earlier devices stay and counters only grow). Settings go through the
// driver's own requests, so the demo is what a client could have set.
WavbusStatus LoadDemoScenario(SimDriver& driver, SimDemoDevices* devices = nullptr);
