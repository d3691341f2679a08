/*
 * Reads every fact the diagnostics report shows into one DiagnosticsSnapshot, changing nothing.
 * GatherDiagnostics first reads the driver-wide records through the client. It then enumerates the
 * devices and passes ReadDevice the client's own connection to each, found by id. ReadDevice reads
 * both mixers through ReadMixer and, on a device with the echo flag, the echo parameters through
 * ReadEcho. Any read that is never reached keeps the NOT_OPENED status that DiagnosticsRead starts
 * with.
 */
#include "diagnostics/DiagnosticsGather.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/EchoRules.h"
#include "mixer/MixerItems.h"
#include "pages/WideFieldText.h"

namespace {

// As a mixer window reads it: the pins, then the volumes and weights of the
// items it makes of them.
DiagnosticsMixer ReadMixer(WavbusDevice& device, bool hardwareInputs, MixerItems& items) {
  DiagnosticsMixer mixer;
  // ReadMixerPins fills the pin lists of items; only the first count entries are copied, since
  // items is shared scratch space that the next mixer read overwrites.
  mixer.pinsStatus = ReadMixerPins(device, hardwareInputs, items);
  mixer.destinationPins.assign(items.destinationPins.items.begin(),
                               items.destinationPins.items.begin() + items.destinationPins.count);
  mixer.sourcePins.assign(items.sourcePins.items.begin(), items.sourcePins.items.begin() + items.sourcePins.count);
  CreateMixerItems(items);
  // The volumes and weights land in items' own buffers; the snapshot keeps only how many items
  // were read, not the levels.
  mixer.volumes.status = device.GetMixerVolumes(items.volumes.Data(), items.volumes.count);
  mixer.volumes.value = items.volumes.count;
  mixer.weights.status = device.GetMixerWeights(items.weights.Data(), items.weights.count);
  mixer.weights.value = items.weights.count;
  return mixer;
}

DiagnosticsRead<std::uint32_t> ReadEcho(WavbusDevice& device, std::uint32_t parameter, std::uint32_t channel = 0) {
  WAVBUS_PLUGIN_PARAMS params{};
  // Delay and amplification are read per channel, with one entry naming the channel; the other
  // parameters come back as a single value in countOrValue. A failed read leaves the value at
  // zero.
  const bool perChannel = parameter == kWavbusEchoDelayMs || parameter == kWavbusEchoAmplification;
  params.parameter = parameter;
  if (perChannel) {
    params.countOrValue = 1;
    params.entries[0].channel = channel;
  }
  DiagnosticsRead<std::uint32_t> read;
  read.status = device.GetPluginParameters(&params);
  if (read.status == WAVBUS_STATUS_SUCCESS) read.value = perChannel ? params.entries[0].value : params.countOrValue;
  return read;
}

void ReadDevice(WavbusDevice* connection, DiagnosticsDevice& device, MixerItems& items) {
  if (connection == nullptr) return;  // every read stays "not opened"
  device.hardwareInputs = ReadMixer(*connection, true, items);
  device.softwareOutputs = ReadMixer(*connection, false, items);
  // Without the echo flag, no echo parameter is read.
  if ((device.info.flags & kWavbusDeviceFlagEcho) == 0) return;
  device.echoChannels = ReadEcho(*connection, kWavbusEchoChannels);
  device.echoMaxDelayMs = ReadEcho(*connection, kWavbusEchoMaxDelayMs);
  if (device.echoChannels.status != WAVBUS_STATUS_SUCCESS) return;
  // A channel count above kEchoMaxChannels is clamped first. Each pair is read by its left
  // channel, 2 × pair, so pair 1 reads channel 2.
  const std::uint32_t pairs = EchoPairCount(std::min(device.echoChannels.value, kEchoMaxChannels));
  for (std::uint32_t pair = 0; pair < pairs; ++pair) {
    DiagnosticsEchoPair read;
    read.leftChannel = 2 * pair;
    read.delayMs = ReadEcho(*connection, kWavbusEchoDelayMs, read.leftChannel);
    read.amplification = ReadEcho(*connection, kWavbusEchoAmplification, read.leftChannel);
    device.echoPairs.push_back(read);
  }
}

// The channel list as the channel pages read it, each with its device's
// name from the client's list.
DiagnosticsRead<std::vector<DiagnosticsChannel>> ReadChannels(WavbusCplClient& client, bool inputs) {
  DiagnosticsRead<std::vector<DiagnosticsChannel>> read;
  auto list = std::make_unique<WAVBUS_CHANNEL_LIST>();
  read.status = inputs ? client.GetAsioInChannels(list.get()) : client.GetAsioOutChannels(list.get());
  if (read.status != WAVBUS_STATUS_SUCCESS) return read;
  // The driver's count is not trusted beyond the array's room of kWavbusMaxChannels.
  const std::uint32_t count = std::min<std::uint32_t>(list->count, kWavbusMaxChannels);
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_CHANNEL_INFO info{};
    DiagnosticsChannel channel;
    // A channel whose information fails is still listed, with its status and empty names, so the
    // report shows the failure in its place; a device the client does not hold is named unknown
    // device.
    channel.status = client.GetChannelInfo(list->channels[i], &info);
    if (channel.status == WAVBUS_STATUS_SUCCESS) {
      const WavbusDevice* device = client.FindDevice(info.deviceIdLow, info.deviceIdHigh);
      channel.device = device != nullptr ? WideFieldText(device->Info().deviceName) : L"unknown device";
      channel.name = WideFieldText(info.channelName);
    }
    read.value.push_back(std::move(channel));
  }
  return read;
}

}  // namespace

DiagnosticsSnapshot GatherDiagnostics(WavbusCplClient& client, std::wstring panelVersion, DiagnosticsSystem system) {
  DiagnosticsSnapshot snapshot;
  snapshot.panelVersion = std::move(panelVersion);
  snapshot.system = std::move(system);
  // A closed client is not asked, so driverInfo stays NOT_OPENED; lastDriverInfo counts as read
  // only when the client still holds one.
  if (client.IsOpen()) snapshot.driverInfo.status = client.GetDriverInfo(&snapshot.driverInfo.value);
  if (client.LastDriverInfo(&snapshot.lastDriverInfo.value)) snapshot.lastDriverInfo.status = WAVBUS_STATUS_SUCCESS;
  // Without a device the rest is skipped and every other read keeps NOT_OPENED; the report then
  // tells only of the driver.
  snapshot.connected = client.IsOpen() && client.DeviceCount() != 0;
  if (!snapshot.connected) return snapshot;
  snapshot.asioInputs = ReadChannels(client, true);
  snapshot.asioOutputs = ReadChannels(client, false);
  snapshot.streaming.status = client.GetStreamingStatus(&snapshot.streaming.value);
  snapshot.rates.status = client.GetSampleRates(&snapshot.rates.value);
  snapshot.buffers.status = client.GetBufferSizes(&snapshot.buffers.value);
  snapshot.policy.status = client.GetStreamingPolicy(&snapshot.policy.value);
  snapshot.counters.status = client.GetStatusCounters(&snapshot.counters.value);

  auto list = std::make_unique<WAVBUS_DEVICE_LIST>();
  snapshot.devices.status = client.EnumerateDevices(list.get());
  if (snapshot.devices.status != WAVBUS_STATUS_SUCCESS) return snapshot;
  // One MixerItems serves both mixer reads of every device in turn.
  auto items = std::make_unique<MixerItems>();
  // The list's count is clamped to kWavbusMaxDevices, as the channel count is.
  const std::uint32_t count = std::min<std::uint32_t>(list->count, kWavbusMaxDevices);
  for (std::uint32_t i = 0; i < count; ++i) {
    DiagnosticsDevice device;
    device.info = list->devices[i];
    ReadDevice(client.FindDevice(device.info.deviceIdLow, device.info.deviceIdHigh), device, *items);
    snapshot.devices.value.push_back(std::move(device));
  }
  return snapshot;
}
