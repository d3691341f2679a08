/*
 * Turns a DiagnosticsSnapshot into the report text, section by section. Report collects indented
 * lines, two spaces per depth, each ended by CR LF. Every DiagnosticsRead goes through ReadText,
 * which formats the value only on success and otherwise writes the status's name and hex number.
 * DiagnosticsReportText puts the panel and the system first. It then writes either the driver's
 * version alone, when no device is connected, or every section, with each device's mixers and echo
 * last. Counts from driver records are clamped to their arrays before use.
 */
#include "diagnostics/DiagnosticsReport.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "mixer/EchoRules.h"
#include "mixer/MixerRules.h"
#include "pages/BufferStepNames.h"
#include "pages/CounterTable.h"
#include "pages/LatencyText.h"
#include "pages/SampleRateText.h"
#include "pages/StatusBarText.h"
#include "pages/WideFieldText.h"

namespace {

class Report {
 public:
  // Depth 2 indents by four spaces.
  void Line(int depth, std::wstring_view text) {
    text_.append(static_cast<std::size_t>(depth) * 2, L' ');
    text_ += text;
    text_ += L"\r\n";
  }
  // Label and value join as "label: value" on one line at the given depth.
  void Line(int depth, std::wstring_view label, std::wstring_view value) {
    std::wstring text(label);
    text += L": ";
    text += value;
    Line(depth, text);
  }
  void Blank() { text_ += L"\r\n"; }
  // Moves the text out, so a report is taken once, at its end.
  std::wstring Take() { return std::move(text_); }

 private:
  std::wstring text_;
};

std::wstring Hex(std::uint32_t value) {
  wchar_t text[16];
  // Eight hex digits, zero padded: 255 reads 0x000000FF.
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"0x%08X", static_cast<unsigned>(value));
  return text;
}

std::wstring FailureText(WavbusStatus status) {
  const std::string_view name = StatusName(status);
  std::wstring text = L"failed, ";
  text.append(name.begin(), name.end());
  // After the status's name comes its number in hex, in brackets.
  text += L" (" + Hex(status) + L')';
  return text;
}

template <typename Value, typename Format>
std::wstring ReadText(const DiagnosticsRead<Value>& read, Format&& format) {
  // format sees the value only on success; its result is wrapped in std::wstring, so a formatter
  // may also return a wide string view or a literal.
  return read.status == WAVBUS_STATUS_SUCCESS ? std::wstring(format(read.value)) : FailureText(read.status);
}

std::wstring_view YesNo(bool yes) { return yes ? L"yes" : L"no"; }

// "5.8 millisecs, 256 samples": the buffer page's texts on one line.
std::wstring OneLine(std::wstring text) {
  while (!text.empty() && text.back() == L'\n') text.pop_back();
  // Trailing newlines are dropped first, then each inner one becomes a comma: "a\nb\n" gives "a,
  // b".
  std::wstring line;
  for (const wchar_t c : text) {
    if (c == L'\n') {
      line += L", ";
    } else {
      line += c;
    }
  }
  return line;
}

std::wstring DeviceName(const WAVBUS_DEVICE_INFO& info) {
  // The name, with the serial in brackets.
  return WideFieldText(info.deviceName) + L" (" + WideFieldText(info.serialNumber) + L')';
}

std::wstring Hex4(std::uint16_t value) {
  wchar_t text[8];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"0x%04X", static_cast<unsigned>(value));
  return text;
}

// An empty system fact, such as a Windows version that could not be read, shows as unknown.
std::wstring OrUnknown(const std::wstring& text) { return text.empty() ? L"unknown" : text; }

void AddSystem(Report& report, const DiagnosticsSystem& system) {
  report.Line(0, L"Date and time", OrUnknown(system.dateTime));
  report.Line(0, L"Windows", OrUnknown(system.windowsVersion) + L", " + OrUnknown(system.architecture));
  report.Line(0, L"Simulated driver (-simulate)", YesNo(system.simulated));
}

void AddChannels(Report& report, std::wstring_view title,
                 const DiagnosticsRead<std::vector<DiagnosticsChannel>>& read) {
  // The count goes on the title line, and each channel follows one level deeper; a failed channel
  // gets its own failure line.
  report.Line(1, title, ReadText(read, [](const auto& channels) { return std::to_wstring(channels.size()); }));
  if (read.status != WAVBUS_STATUS_SUCCESS) return;
  for (const DiagnosticsChannel& channel : read.value) {
    report.Line(2, channel.status == WAVBUS_STATUS_SUCCESS ? channel.device + L": " + channel.name
                                                           : FailureText(channel.status));
  }
}

std::wstring DriverVersionText(const WAVBUS_DRIVER_INFO& info) {
  // Version and build type on one line; used here only for the driver info read last, when no
  // device is connected.
  return std::to_wstring(info.driverMajor) + L'.' + std::to_wstring(info.driverMinor) + L'.' +
         std::to_wstring(info.driverSubVersion) +
         ((info.buildFlags & kWavbusBuildFlagDebug) != 0 ? L" (debug)" : L" (release)");
}

void AddDriver(Report& report, const DiagnosticsRead<WAVBUS_DRIVER_INFO>& read) {
  report.Line(0, L"Driver");
  const WAVBUS_DRIVER_INFO& info = read.value;
  // The three lines share one read, so a failure is repeated on each; the lambdas read info,
  // captured by reference, and ignore their argument.
  report.Line(1, L"Driver version", ReadText(read, [&](const auto&) {
                return std::to_wstring(info.driverMajor) + L'.' + std::to_wstring(info.driverMinor) + L'.' +
                       std::to_wstring(info.driverSubVersion);
              }));
  report.Line(1, L"Build type", ReadText(read, [&](const auto&) {
                return std::wstring((info.buildFlags & kWavbusBuildFlagDebug) != 0 ? L"debug" : L"release");
              }));
  report.Line(1, L"Interface version", ReadText(read, [&](const auto&) {
                return std::to_wstring(info.interfaceMajor) + L'.' + std::to_wstring(info.interfaceMinor);
              }));
}

void AddDevices(Report& report, const DiagnosticsRead<std::vector<DiagnosticsDevice>>& read) {
  report.Line(0, L"Devices", ReadText(read, [](const auto& devices) { return std::to_wstring(devices.size()); }));
  if (read.status != WAVBUS_STATUS_SUCCESS) return;
  for (const DiagnosticsDevice& device : read.value) {
    const std::uint32_t flags = device.info.flags;
    report.Line(1, WideFieldText(device.info.deviceName));
    report.Line(2, L"Serial", WideFieldText(device.info.serialNumber));
    // Vendor and product ids as four hex digits each.
    report.Line(2, L"USB vendor and product id", Hex4(device.info.vendorId) + L' ' + Hex4(device.info.productId));
    report.Line(2, L"High-speed port", YesNo((flags & kWavbusDeviceFlagHighSpeed) != 0));
    report.Line(2, L"Selected for streaming", YesNo((flags & kWavbusDeviceFlagStreaming) != 0));
    report.Line(2, L"Echo effect", YesNo((flags & kWavbusDeviceFlagEcho) != 0));
  }
}

void AddStreaming(Report& report, const DiagnosticsSnapshot& snapshot) {
  report.Line(0, L"Streaming");
  const auto& streaming = snapshot.streaming;
  // A mode the switch does not know shows with its number.
  report.Line(1, L"Mode", ReadText(streaming, [](const WAVBUS_STREAMING_STATUS& status) {
                switch (status.mode) {
                  case kWavbusStreamingModeSingle:
                    return std::wstring(L"one single device");
                  case kWavbusStreamingModeAll:
                    return std::wstring(L"all devices");
                  default:
                    return L"unknown (" + std::to_wstring(status.mode) + L')';
                }
              }));
  report.Line(1, L"State", ReadText(streaming, [](const WAVBUS_STREAMING_STATUS& status) {
                // The status bar's words; a state it cannot name leaves its text empty.
                const StatusBarTexts panes = NextStatusBarTexts({}, true, 0, {status.state, status.sampleRate});
                if (panes.streamingState.empty()) return L"unknown (" + std::to_wstring(status.state) + L')';
                std::wstring_view text = panes.streamingState;
                // The status bar's prefix is cut off, so only the state itself remains.
                if (text.substr(0, kStreamingStatePrefix.size()) == kStreamingStatePrefix) {
                  text.remove_prefix(kStreamingStatePrefix.size());
                }
                return std::wstring(text);
              }));
  const auto& rates = snapshot.rates;
  report.Line(1, L"Current sampling rate",
              ReadText(rates, [](const WAVBUS_SAMPLE_RATES& record) { return SampleRateText(record.currentRate); }));
  report.Line(1, L"Supported rates", ReadText(rates, [](const WAVBUS_SAMPLE_RATES& record) {
                // Clamped to kWavbusMaxSampleRates. The rates are joined with commas, a DSD rate
                // is marked as such, and an empty list reads none.
                const std::uint32_t count = std::min<std::uint32_t>(record.count, kWavbusMaxSampleRates);
                std::wstring text;
                for (std::uint32_t i = 0; i < count; ++i) {
                  if (i > 0) text += L", ";
                  text += SampleRateText(record.rates[i]);
                  if (IsDsdSampleRate(record.rates[i])) text += L" (DSD)";
                }
                return count == 0 ? std::wstring(L"none") : text;
              }));
}

void AddSettings(Report& report, const DiagnosticsSnapshot& snapshot) {
  report.Line(0, L"Buffers");
  report.Line(1, L"USB buffer", ReadText(snapshot.buffers, [](const WAVBUS_BUFFER_SIZES& sizes) {
                // The step name, then the latency text folded onto the same line by OneLine.
                return std::wstring(UsbBufferStepName(sizes.driverBufferStep)) + L", " +
                       OneLine(UsbLatencyText(sizes.driverLatencyUs));
              }));
  report.Line(1, L"ASIO buffer", ReadText(snapshot.buffers, [](const WAVBUS_BUFFER_SIZES& sizes) {
                return std::wstring(AsioBufferStepName(sizes.asioBufferStep)) + L", " +
                       OneLine(AsioLatencyText(sizes.asioLatencyUs, sizes.asioBufferSamples));
              }));
  report.Blank();
  report.Line(0, L"Policy");
  report.Line(1, L"Forbid sample rate change", ReadText(snapshot.policy, [](std::uint32_t policy) {
                // The yes or no comes with the whole raw policy value in hex, so any other bits
                // still show.
                return std::wstring(YesNo((policy & kWavbusPolicyForbidRateChange) != 0)) + L" (" + Hex(policy) + L')';
              }));
  report.Blank();
  report.Line(0, L"Error counters");
  // One line per CounterTable entry, each picked by its field; a failed counters read repeats its
  // failure on every line.
  for (const CounterInfo& counter : CounterTable()) {
    report.Line(1, counter.name, ReadText(snapshot.counters, [&](const WAVBUS_STATUS_COUNTERS& counters) {
                  return CounterValueText(counters.counters[counter.field]);
                }));
  }
}

// Stereo pairs by the mixer's own names, each with its two pin ids; an odd
// last pin by its id alone.
std::wstring PinsText(const std::vector<std::uint32_t>& pins, bool destinations) {
  if (pins.empty()) return L"none";
  std::wstring text;
  // Pins go in twos: three pins give one named pair with both ids, then "unpaired" and the third
  // id.
  for (std::size_t i = 0; i < pins.size(); i += 2) {
    if (i > 0) text += L", ";
    if (i + 1 == pins.size()) {
      text += L"unpaired " + Hex(pins[i]);
      break;
    }
    MixerText name{};
    // Outputs take the mixer's destination pair names, inputs its source pair names.
    if (destinations) {
      DestinationPairName(pins[i], pins[i + 1], name);
    } else {
      SourcePairName(pins[i], pins[i + 1], name);
    }
    text += name;
    text += L" (" + Hex(pins[i]) + L' ' + Hex(pins[i + 1]) + L')';
  }
  return text;
}

// 12 gives "12 items read".
std::wstring ItemsText(std::uint32_t count) { return std::to_wstring(count) + L" items read"; }

void AddMixer(Report& report, std::wstring_view title, const DiagnosticsMixer& mixer) {
  report.Line(1, title);
  // A failed pin read shows the same failure on both the Outputs and the Inputs line.
  const bool read = mixer.pinsStatus == WAVBUS_STATUS_SUCCESS;
  report.Line(2, L"Outputs", read ? PinsText(mixer.destinationPins, true) : FailureText(mixer.pinsStatus));
  report.Line(2, L"Inputs", read ? PinsText(mixer.sourcePins, false) : FailureText(mixer.pinsStatus));
  report.Line(2, L"Volumes", ReadText(mixer.volumes, ItemsText));
  report.Line(2, L"Weights", ReadText(mixer.weights, ItemsText));
}

void AddDeviceReads(Report& report, const DiagnosticsDevice& device) {
  report.Line(0, L"Mixers and effect of " + DeviceName(device.info));
  AddMixer(report, L"Hardware inputs mixer", device.hardwareInputs);
  AddMixer(report, L"Software outputs mixer", device.softwareOutputs);
  // A device without the echo flag gets a single none line, since no echo read was made for it.
  if ((device.info.flags & kWavbusDeviceFlagEcho) == 0) {
    report.Line(1, L"Echo effect", L"none");
    return;
  }
  report.Line(1, L"Echo effect");
  report.Line(2, L"Channels", ReadText(device.echoChannels, [](std::uint32_t n) { return std::to_wstring(n); }));
  report.Line(2, L"Maximum delay", ReadText(device.echoMaxDelayMs, EchoDelayText));
  // One line per pair read, titled by EchoPairText from the pair's left channel.
  for (const DiagnosticsEchoPair& pair : device.echoPairs) {
    const std::wstring delay = ReadText(pair.delayMs, EchoDelayText);
    const std::wstring amplification = ReadText(pair.amplification, EchoAmplificationText);
    report.Line(2, EchoPairText(pair.leftChannel), L"delay " + delay + L", amplification " + amplification);
  }
}

}  // namespace

std::wstring DiagnosticsReportText(const DiagnosticsSnapshot& snapshot) {
  Report report;
  report.Line(0, L"Zemi Control Panel diagnostics");
  report.Line(0, L"Panel version", snapshot.panelVersion);
  AddSystem(report, snapshot.system);
  report.Blank();
  if (!snapshot.connected) {
    report.Line(0, L"No device connected.");
    report.Blank();
  }
  // Not connected, and the driver not answering now: the report gives only the version read last,
  // or a note that none was read, and ends.
  if (!snapshot.connected && snapshot.driverInfo.status != WAVBUS_STATUS_SUCCESS) {
    // The driver answers only while a device is connected.
    report.Line(0, L"Driver");
    const WAVBUS_DRIVER_INFO& info = snapshot.lastDriverInfo.value;
    report.Line(1, L"Driver version",
                snapshot.lastDriverInfo.status != WAVBUS_STATUS_SUCCESS
                    ? std::wstring(L"not read since the panel started")
                    : DriverVersionText(info) + L", interface " + std::to_wstring(info.interfaceMajor) + L'.' +
                          std::to_wstring(info.interfaceMinor) + L", read while a device was connected");
    return report.Take();
  }
  // Reached when connected, or when the driver answered while no device was held; in the second
  // case the report ends after this section.
  AddDriver(report, snapshot.driverInfo);
  if (!snapshot.connected) return report.Take();
  report.Blank();
  AddDevices(report, snapshot.devices);
  report.Blank();
  AddStreaming(report, snapshot);
  report.Blank();
  report.Line(0, L"ASIO channels");
  AddChannels(report, L"Inputs", snapshot.asioInputs);
  AddChannels(report, L"Outputs", snapshot.asioOutputs);
  report.Blank();
  AddSettings(report, snapshot);
  // Device sections appear only when enumeration succeeded; a failure has already been shown on
  // the Devices line.
  if (snapshot.devices.status == WAVBUS_STATUS_SUCCESS) {
    for (const DiagnosticsDevice& device : snapshot.devices.value) {
      report.Blank();
      AddDeviceReads(report, device);
    }
  }
  return report.Take();
}

std::wstring DiagnosticsFileName(unsigned year, unsigned month, unsigned day) {
  wchar_t name[64];
  // The year is zero padded to four digits and the month and day to two, so month 3 reads 03.
  std::swprintf(name, sizeof(name) / sizeof(name[0]), L"zemi-diagnostics-%04u-%02u-%02u.txt", year, month, day);
  return name;
}
