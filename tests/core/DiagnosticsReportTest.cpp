// The diagnostics report: gathered from the simulated driver with the demo,
// with failed reads, and with the driver closed.
#include "diagnostics/DiagnosticsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagnostics/DiagnosticsGather.h"
#include "driver/WavbusClient.h"
#include "driver/WavbusIoctl.h"
#include "sim/SimDemoScenario.h"
#include "support/SimFixture.h"

namespace {

// Puts \r before each \n so expected texts match the report's CRLF lines. For example, L"a\nb"
// becomes L"a\r\nb".
std::wstring WithCrLf(std::wstring_view text) {
  std::wstring out;
  for (const wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// Lines as written, for tests that look for one line.
bool HasLine(const std::wstring& report, std::wstring_view line) {
  return report.find(L"\r\n" + std::wstring(line) + L"\r\n") != std::wstring::npos;
}

class DiagnosticsReport : public SimFixture {
 protected:
  // A failed ASSERT here only leaves this helper; the calling test goes on after it.
  void Connect() {
    ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
    ASSERT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    bool changed = false;
    ASSERT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  }

  // The device connections close while the driver still answers.
  void TearDown() override {
    client_.Disconnect();
    bool changed = false;
    client_.UpdateDeviceList(&changed);
  }

  std::wstring Report() { return DiagnosticsReportText(GatherDiagnostics(client_, L"1.0.0.0", system_)); }

  // Date, Windows version, architecture and the simulated flag, which appear in the report's
  // header.
  DiagnosticsSystem system_{L"2026-12-13 10:05:12", L"10.0.19045", L"x64", true};

  // The report's first lines, with the system above.
  static std::wstring Header(bool simulated) {
    // The header's last line shows the simulated flag as yes or no.
    return WithCrLf(std::wstring(L"Zemi Control Panel diagnostics\nPanel version: 1.0.0.0\nDate and time: "
                                 L"2026-12-13 10:05:12\nWindows: 10.0.19045, x64\nSimulated driver (-simulate): ") +
                    (simulated ? L"yes\n" : L"no\n"));
  }

  WavbusCplClient client_;
};

TEST_F(DiagnosticsReport, DemoGivesEveryReadItsLine) {
  Connect();
  // The raw string starts with a newline, which gives the blank line after the header.
  const std::wstring expected = Header(true) + WithCrLf(
                                                   LR"(
Driver
  Driver version: 3.12.5
  Build type: release
  Interface version: 2.4

Devices: 2
  Zemi 1
    Serial: ZM10001
    USB vendor and product id: 0x3A7C 0x0210
    High-speed port: yes
    Selected for streaming: yes
    Echo effect: no
  Zemi 2
    Serial: ZM10002
    USB vendor and product id: 0x3A7C 0x0210
    High-speed port: yes
    Selected for streaming: no
    Echo effect: yes

Streaming
  Mode: one single device
  State: Running
  Current sampling rate: 48.000 kHz
  Supported rates: 44.100 kHz, 48.000 kHz, 88.200 kHz, 96.000 kHz, 176.400 kHz, 192.000 kHz, 2822.400 kHz (DSD), 5644.800 kHz (DSD)

ASIO channels
  Inputs: 4
    Zemi 1: Analog In 1
    Zemi 1: Analog In 2
    Zemi 1: SPDIF In 1
    Zemi 1: SPDIF In 2
  Outputs: 4
    Zemi 1: Analog Out 1
    Zemi 1: Analog Out 2
    Zemi 1: Analog Out 3
    Zemi 1: Analog Out 4

Buffers
  USB buffer: Small, 4.0 millisecs
  ASIO buffer: Small, 2.6 millisecs, 128 samples

Policy
  Forbid sample rate change: no (0x00000000)

Error counters
  Streaming Error Count: 0
  FIFO Error Count: 3
  ASIO Error Count: 0
  WDM Audio Error Count: 0
  WDM MIDI Error Count: 0

Mixers and effect of Zemi 1 (ZM10001)
  Hardware inputs mixer
    Outputs: Analog Out 1/2 (0x00010000 0x00010100), Analog Out 3/4 (0x00010200 0x00010300), Virtual In 1/2 (0x00010005 0x00010105)
    Inputs: Analog In 1/2 (0x00020000 0x00020100), SPDIF In 1/2 (0x00020001 0x00020101)
    Volumes: 6 items read
    Weights: 16 items read
  Software outputs mixer
    Outputs: Analog Out 1/2 (0x00010000 0x00010100), Analog Out 3/4 (0x00010200 0x00010300), Virtual In 1/2 (0x00010005 0x00010105)
    Inputs: Out 1/2 (0x00030002 0x00030102), Out 3/4 (0x00030202 0x00030302)
    Volumes: 6 items read
    Weights: 16 items read
  Echo effect: none

Mixers and effect of Zemi 2 (ZM10002)
  Hardware inputs mixer
    Outputs: Analog Out 1/2 (0x00010000 0x00010100), Analog Out 3/4 (0x00010200 0x00010300), Virtual In 1/2 (0x00010005 0x00010105)
    Inputs: Analog In 1/2 (0x00020000 0x00020100), SPDIF In 1/2 (0x00020001 0x00020101)
    Volumes: 6 items read
    Weights: 16 items read
  Software outputs mixer
    Outputs: Analog Out 1/2 (0x00010000 0x00010100), Analog Out 3/4 (0x00010200 0x00010300), Virtual In 1/2 (0x00010005 0x00010105)
    Inputs: Out 1/2 (0x00030002 0x00030102), Out 3/4 (0x00030202 0x00030302)
    Volumes: 6 items read
    Weights: 16 items read
  Echo effect
    Channels: 4
    Maximum delay: 500 ms
    Channel 01/02: delay 120 ms, amplification 0.40
    Channel 03/04: delay 250 ms, amplification 0.65
)");
  EXPECT_EQ(Report(), expected);
}

// A failed read shows its status on each of its lines; the other reads
// are unaffected.
TEST_F(DiagnosticsReport, FailedReadsShowTheirStatusName) {
  struct Case {
    std::uint32_t code;
    WavbusStatus status;
    std::vector<std::wstring> lines;
  };
  // The status name and hex code follow "failed, " on each line the read stands for.
  const std::wstring timeout = L"failed, WAVBUS_STATUS_TIMEOUT (0xE0000005)";
  const std::wstring removed = L"failed, WAVBUS_STATUS_DEVICE_REMOVED (0xE0000060)";
  const Case cases[] = {
      {IOCTL_WAVBUS_GET_DRIVER_INFO,
       WAVBUS_STATUS_TIMEOUT,
       {L"  Driver version: " + timeout, L"  Build type: " + timeout, L"  Interface version: " + timeout}},
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, WAVBUS_STATUS_DEVICE_REMOVED, {L"Devices: " + removed}},
      {IOCTL_WAVBUS_GET_STREAMING_STATUS, WAVBUS_STATUS_TIMEOUT, {L"  Mode: " + timeout, L"  State: " + timeout}},
      {IOCTL_WAVBUS_GET_SAMPLE_RATES,
       WAVBUS_STATUS_TIMEOUT,
       {L"  Current sampling rate: " + timeout, L"  Supported rates: " + timeout}},
      {IOCTL_WAVBUS_GET_BUFFER_SIZES,
       WAVBUS_STATUS_TIMEOUT,
       {L"  USB buffer: " + timeout, L"  ASIO buffer: " + timeout}},
      {IOCTL_WAVBUS_GET_STREAMING_POLICY, WAVBUS_STATUS_TIMEOUT, {L"  Forbid sample rate change: " + timeout}},
      {IOCTL_WAVBUS_GET_STATUS_COUNTERS,
       WAVBUS_STATUS_TIMEOUT,
       {L"  Streaming Error Count: " + timeout, L"  WDM MIDI Error Count: " + timeout}},
      {IOCTL_WAVBUS_GET_MIXER_PINS,
       WAVBUS_STATUS_DEVICE_REMOVED,
       {L"    Outputs: " + removed, L"    Inputs: " + removed}},
      {IOCTL_WAVBUS_GET_MIXER_VOLUMES, WAVBUS_STATUS_DEVICE_REMOVED, {L"    Volumes: " + removed}},
      {IOCTL_WAVBUS_GET_MIXER_WEIGHTS, WAVBUS_STATUS_DEVICE_REMOVED, {L"    Weights: " + removed}},
      {IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS,
       WAVBUS_STATUS_DEVICE_REMOVED,
       {L"    Channels: " + removed, L"    Maximum delay: " + removed}},
  };
  Connect();
  const std::wstring intact = Report();
  for (const Case& c : cases) {
    // Adds the control code to any failure message from this pass.
    SCOPED_TRACE(c.code);
    // Each pass clears the previous fault, so only one read fails at a time.
    sim_.ClearFaults();
    ASSERT_TRUE(sim_.FailControl(c.code, c.status, kSimAlways));
    const std::wstring report = Report();
    for (const std::wstring& line : c.lines)
      EXPECT_TRUE(HasLine(report, line)) << std::string(line.begin(), line.end());
    // A failure takes the place of the lines it stands for, except where
    // their number is what failed to be read (devices, echo channels).
    if (c.code != IOCTL_WAVBUS_ENUMERATE_DEVICES && c.code != IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS) {
      EXPECT_EQ(std::count(report.begin(), report.end(), L'\n'), std::count(intact.begin(), intact.end(), L'\n'));
    }
  }
  // Clears the last case's fault so TearDown's list update does not meet it.
  sim_.ClearFaults();
}

// No device: the driver's interface goes with the last device, so a closed
// client is the common support case, not a fault of every read. One line
// says so; the version read while a device was connected stays, and a
// driver never reached (absent, or no device since the start) says that.
TEST_F(DiagnosticsReport, WithoutADeviceTheReportSaysSoOnceAndKeepsTheVersionLastRead) {
  // Header(false) because system_.simulated is set to false below. The raw string gives one blank
  // line before and after "No device connected.".
  const std::wstring header = Header(false) + WithCrLf(
                                                  LR"(
No device connected.

Driver
)");
  system_.simulated = false;
  sim_.Unload();  // no driver at all
  // With the driver unloaded from the start, no version was ever read, so the report says so
  // instead of giving a failure.
  EXPECT_EQ(Report(), header + WithCrLf(L"  Driver version: not read since the panel started\n"));

  sim_.Load();
  Connect();
  WAVBUS_DRIVER_INFO info{};
  // Reads the driver info once while connected, so the report can keep it after the last device
  // goes.
  ASSERT_EQ(client_.GetDriverInfo(&info), WAVBUS_STATUS_SUCCESS);
  // The ids are copied out of Inspect first and unplugged one by one after it returns.
  for (const WAVBUS_DEVICE_ID& id : sim_.Inspect([](const SimDriverState& state) {
         std::vector<WAVBUS_DEVICE_ID> ids;
         for (std::size_t i = 0; i < state.deviceCount; ++i) {
           ids.push_back({state.devices[i].info.deviceIdLow, state.devices[i].info.deviceIdHigh});
         }
         return ids;
       })) {
    ASSERT_TRUE(sim_.UnplugDevice(id));
  }
  client_.Disconnect();
  EXPECT_EQ(Report(), header + WithCrLf(L"  Driver version: 3.12.5 (release), interface 2.4, read while a device "
                                        L"was connected\n"));
}

// Made by hand: values no demo has, and counts beyond the records' room.
TEST(DiagnosticsReportText, OddValuesAndCountsBeyondTheRoom) {
  // Hand-built snapshot: streaming values 9 and 7 have no names and appear as "unknown (n)", which
  // shows the first is the state and the second the mode.
  DiagnosticsSnapshot snapshot;
  snapshot.streaming = {WAVBUS_STATUS_SUCCESS, WAVBUS_STREAMING_STATUS{9, 7, 48000, {}}};
  snapshot.rates.status = WAVBUS_STATUS_SUCCESS;
  // A count of 0xFFFFFFFF is cut to the rates array's own entries, twelve here, all set to 44100.
  snapshot.rates.value.count = 0xFFFFFFFFu;
  for (std::uint32_t& rate : snapshot.rates.value.rates) rate = 44100;
  snapshot.buffers.status = 5;  // a system error code has no name
  DiagnosticsDevice device;
  device.info.flags = kWavbusDeviceFlagEcho;
  device.hardwareInputs.pinsStatus = WAVBUS_STATUS_SUCCESS;
  // Source pins pair by two: 0x0000 and 0x0100 form Analog In 1/2, and 0x0200 is left unpaired.
  // With no destination pins, Outputs reads none.
  device.hardwareInputs.sourcePins = {0x0000, 0x0100, 0x0200};
  device.echoChannels = {WAVBUS_STATUS_SUCCESS, 2};
  // One pair with a good delay and a failed amplification: the failure shows inline on that pair's
  // line.
  device.echoPairs.push_back({0, {WAVBUS_STATUS_SUCCESS, 120}, {WAVBUS_STATUS_TIMEOUT, 0}});
  snapshot.devices = {WAVBUS_STATUS_SUCCESS, {device}};
  const std::wstring report = DiagnosticsReportText(snapshot);

  std::wstring twelve;
  for (int i = 0; i < 12; ++i) twelve += i == 0 ? L"44.100 kHz" : L", 44.100 kHz";
  for (const std::wstring& line :
       {std::wstring(L"  Mode: unknown (7)"), std::wstring(L"  State: unknown (9)"), L"  Supported rates: " + twelve,
        std::wstring(L"  USB buffer: failed, ??? (0x00000005)"), std::wstring(L"    Outputs: none"),
        std::wstring(L"    Inputs: Analog In 1/2 (0x00000000 0x00000100), unpaired 0x00000200"),
        std::wstring(L"    Channel 01/02: delay 120 ms, amplification failed, WAVBUS_STATUS_TIMEOUT (0xE0000005)")}) {
    EXPECT_TRUE(HasLine(report, line)) << std::string(line.begin(), line.end());
  }
}

}  // namespace
