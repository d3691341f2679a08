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

// Where and when the report was made, from the system.
struct DiagnosticsSystem {
  std::wstring dateTime;        // "2026-12-13 10:05:12"
  std::wstring windowsVersion;  // "10.0.19045"
  std::wstring architecture;    // "x64"
  bool simulated = false;       // -simulate
};

// An ASIO channel: the device that carries it and the driver's name, or
// the failed read of its information.
struct DiagnosticsChannel {
  WavbusStatus status = WAVBUS_STATUS_NOT_OPENED;
  std::wstring device;
  std::wstring name;
};

struct DiagnosticsSnapshot {
  std::wstring panelVersion;
  DiagnosticsSystem system;
  // False when no device is connected (the client holds none, or is closed:
  // the driver's interface goes with its last device). The report then says
  // so once and has only the driver's version: read now, or else as read
  // while a device was connected.
  bool connected = true;
  // The driver info read last, kept from while a device was connected.
  DiagnosticsRead<WAVBUS_DRIVER_INFO> lastDriverInfo;
  DiagnosticsRead<WAVBUS_DRIVER_INFO> driverInfo;
  DiagnosticsRead<std::vector<DiagnosticsDevice>> devices;
  DiagnosticsRead<WAVBUS_STREAMING_STATUS> streaming;
  DiagnosticsRead<WAVBUS_SAMPLE_RATES> rates;
  DiagnosticsRead<WAVBUS_BUFFER_SIZES> buffers;
  DiagnosticsRead<std::uint32_t> policy;
  DiagnosticsRead<WAVBUS_STATUS_COUNTERS> counters;
  DiagnosticsRead<std::vector<DiagnosticsChannel>> asioInputs;
  DiagnosticsRead<std::vector<DiagnosticsChannel>> asioOutputs;
};

// The report, lines ended by CR LF: the panel, the system, then every read
// with its line (a failed one shows the status's name and number). With
// the client closed, "No device connected" once and the driver's version
// last read instead of the driver's sections. Counts in the records are not
// trusted beyond their room.
std::wstring DiagnosticsReportText(const DiagnosticsSnapshot& snapshot);

// "zemi-diagnostics-2026-12-12.txt".
std::wstring DiagnosticsFileName(unsigned year, unsigned month, unsigned day);
