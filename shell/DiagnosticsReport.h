#pragma once
// The diagnostics report: one plain text a user can paste into a support
// request, made from a snapshot of what the driver answered.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"

// A read of the driver: its status, and the value when it succeeded.
template <typename Value>
struct DiagnosticsRead {
  WavbusStatus status = WAVBUS_STATUS_NOT_OPENED;
  Value value{};
};

// One of a device's two mixers, read as its window reads it.
struct DiagnosticsMixer {
  WavbusStatus pinsStatus = WAVBUS_STATUS_NOT_OPENED;
  std::vector<std::uint32_t> destinationPins;
  std::vector<std::uint32_t> sourcePins;
  DiagnosticsRead<std::uint32_t> volumes;  // the number of items read
  DiagnosticsRead<std::uint32_t> weights;
};

struct DiagnosticsEchoPair {
  std::uint32_t leftChannel = 0;
  DiagnosticsRead<std::uint32_t> delayMs;
  DiagnosticsRead<std::uint32_t> amplification;  // thousandths
};

struct DiagnosticsDevice {
  WAVBUS_DEVICE_INFO info{};
  DiagnosticsMixer hardwareInputs;
  DiagnosticsMixer softwareOutputs;
  // Read only for a device with the effect; a pair for each pair of channels.
  DiagnosticsRead<std::uint32_t> echoChannels;
  DiagnosticsRead<std::uint32_t> echoMaxDelayMs;
  std::vector<DiagnosticsEchoPair> echoPairs;
};

struct DiagnosticsSnapshot {
  std::wstring panelVersion;
  DiagnosticsRead<WAVBUS_DRIVER_INFO> driverInfo;
  DiagnosticsRead<std::vector<DiagnosticsDevice>> devices;
  DiagnosticsRead<WAVBUS_STREAMING_STATUS> streaming;
  DiagnosticsRead<WAVBUS_SAMPLE_RATES> rates;
  DiagnosticsRead<WAVBUS_BUFFER_SIZES> buffers;
  DiagnosticsRead<std::uint32_t> policy;
  DiagnosticsRead<WAVBUS_STATUS_COUNTERS> counters;
};

// The report, lines ended by CR LF. Every read has its line; a failed one
// shows the status's name and number. Counts in the records are not
// trusted beyond their room.
std::wstring DiagnosticsReportText(const DiagnosticsSnapshot& snapshot);

// "zemi-diagnostics-2026-12-12.txt".
std::wstring DiagnosticsFileName(unsigned year, unsigned month, unsigned day);
