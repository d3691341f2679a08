#pragma once
// Gathers the diagnostics snapshot with the driver operations the pages use.
#include <string>

#include "diagnostics/DiagnosticsReport.h"

class WavbusCplClient;

// Reads everything the report shows from client, now: a fresh device list,
// and for each listed device the client's own connection to it (a device
// the client does not hold yet reads as not opened), and the ASIO channel
// lists. A closed client is read for nothing but the driver info it read
// last. Nothing is changed.
DiagnosticsSnapshot GatherDiagnostics(WavbusCplClient& client, std::wstring panelVersion,
                                      DiagnosticsSystem system = {});
