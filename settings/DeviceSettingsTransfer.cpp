/*
 * Moves one device's settings between the driver and a DeviceSettings record in three phases.
 * ReadDeviceSettings lists the device's pins, then reads the mixer volumes and crosspoints in
 * batches, the volume bypass, the echo values one channel at a time, and the driver-wide values.
 * PlanDeviceSettings checks a parsed file against the device's current pins and echo channels and
 * turns it into ready-made requests in a SettingsPlan. ApplyDeviceSettings then turns that plan
 * into an ordered list of named steps and sends them, stopping at the first failure. The plan is
 * the only state passed between the phases.
 */
#include "settings/DeviceSettingsTransfer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

// The pins of one device as the driver lists them. Only the first destinationCount and sourceCount
// entries hold pins, and both lookups scan just that filled part.
struct DevicePins {
  std::array<std::uint32_t, kSettingsPinRoom> destinations{};
  std::uint32_t destinationCount = 0;
  // Hardware inputs, then software outputs.
  std::array<std::uint32_t, 2 * kSettingsPinRoom> sources{};
  std::uint32_t sourceCount = 0;

  bool HasDestination(std::uint32_t pin) const {
    return std::find(destinations.begin(), destinations.begin() + destinationCount, pin) !=
           destinations.begin() + destinationCount;
  }
  bool HasSource(std::uint32_t pin) const {
    return std::find(sources.begin(), sources.begin() + sourceCount, pin) != sources.begin() + sourceCount;
  }
};

// Sources get the software outputs right after the hardware inputs: 3 inputs and 2 outputs fill
// indices 0–2 and 3–4, and sourceCount is 5. The second read writes at sources + inputs, and the
// array holds twice the room, so each kind has room for kSettingsPinRoom pins.
WavbusStatus ReadPins(WavbusDevice& device, DevicePins* pins) {
  WavbusStatus status = device.GetMixerPins(kWavbusPinKindHardwareOutputs, pins->destinations.data(), kSettingsPinRoom,
                                            &pins->destinationCount);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  std::uint32_t inputs = 0;
  status = device.GetMixerPins(kWavbusPinKindHardwareInputs, pins->sources.data(), kSettingsPinRoom, &inputs);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  std::uint32_t outputs = 0;
  status =
      device.GetMixerPins(kWavbusPinKindSoftwareOutputs, pins->sources.data() + inputs, kSettingsPinRoom, &outputs);
  pins->sourceCount = inputs + outputs;
  return status;
}

bool HasEcho(const WavbusDevice& device) { return (device.Info().flags & kWavbusDeviceFlagEcho) != 0; }

WavbusStatus ReadEchoValue(WavbusDevice& device, std::uint32_t parameter, std::uint32_t* value) {
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = parameter;
  const WavbusStatus status = device.GetPluginParameters(&params);
  *value = status == WAVBUS_STATUS_SUCCESS ? params.countOrValue : 0;
  return status;
}

// The effect's channel count, cut to the plug-in record's room.
WavbusStatus ReadEchoChannels(WavbusDevice& device, std::uint32_t* channels) {
  const WavbusStatus status = ReadEchoValue(device, kWavbusEchoChannels, channels);
  *channels = std::min<std::uint32_t>(*channels, kWavbusMaxPluginEntries);
  return status;
}

// One channel's value, read as the effect takes it: one entry, and the
// reply must name that one entry, or a driver that answers otherwise would
// have its zeros saved and loaded back.
WavbusStatus ReadEchoChannelValue(WavbusDevice& device, std::uint32_t parameter, std::uint32_t channel,
                                  std::uint32_t* value) {
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = parameter;
  params.countOrValue = 1;
  params.entries[0].channel = channel;
  const WavbusStatus status = device.GetPluginParameters(&params);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  if (params.countOrValue != 1 || params.entries[0].channel != channel) return WAVBUS_STATUS_INVALID_PARAMETER;
  *value = params.entries[0].value;
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus ReadEchoSettings(WavbusDevice& device, DeviceSettings* settings) {
  std::uint32_t channels = 0;
  WavbusStatus status = ReadEchoChannels(device, &channels);
  // A device that reports no echo channels gives success with no echo values, and its maximum
  // delay is not read.
  if (status != WAVBUS_STATUS_SUCCESS || channels == 0) return status;
  status = ReadEchoValue(device, kWavbusEchoMaxDelayMs, &settings->echoMaxDelayMs);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // All delays come first, then all amplifications. With 2 channels the order is delay 0, delay 1,
  // amplification 0, amplification 1. The line stays 0 because these values do not come from a
  // file.
  for (std::uint32_t parameter : {kWavbusEchoDelayMs, kWavbusEchoAmplification}) {
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
      std::uint32_t value = 0;
      status = ReadEchoChannelValue(device, parameter, channel, &value);
      if (status != WAVBUS_STATUS_SUCCESS) return status;
      settings->echo.push_back(SettingsEchoValue{parameter, channel, value, 0});
    }
  }
  return WAVBUS_STATUS_SUCCESS;
}

bool IsDsdRate(std::uint32_t rate) { return rate == kWavbusDsdRate64 || rate == kWavbusDsdRate128; }

WavbusStatus ReadDriverWide(WavbusClient& client, DriverWideSettings* settings) {
  WAVBUS_SAMPLE_RATES rates{};
  WavbusStatus status = client.GetSampleRates(&rates);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // A DSD current rate leaves sampleRate absent, so a file written from these settings names no
  // rate.
  if (!IsDsdRate(rates.currentRate)) settings->sampleRate = {true, rates.currentRate, 0};
  WAVBUS_BUFFER_SIZES sizes{};
  status = client.GetBufferSizes(&sizes);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  settings->driverBufferStep = {true, sizes.driverBufferStep, 0};
  settings->asioBufferStep = {true, sizes.asioBufferStep, 0};
  std::uint32_t policy = 0;
  status = client.GetStreamingPolicy(&policy);
  // A failed policy read is still returned, but the rate and buffer steps stored above stay in
  // settings.
  if (status == WAVBUS_STATUS_SUCCESS)
    settings->forbidRateChange = {true, (policy & kWavbusPolicyForbidRateChange) != 0, 0};
  return status;
}

// The writes of one parameter, pair by pair as the effect takes them:
// a pair the file names a channel of, its other channel as the driver holds
// it; a last channel without a partner alone.
WavbusStatus PlanEchoPairs(WavbusDevice& device, std::uint32_t parameter,
                           const std::vector<const SettingsEchoValue*>& byChannel, std::uint32_t channels,
                           std::vector<WAVBUS_PLUGIN_PARAMS>* writes) {
  // With 5 channels the writes cover (0,1), (2,3) and then 4 alone, because left + 1 < 5 fails
  // only at left 4.
  for (std::uint32_t left = 0; left < channels; left += 2) {
    const std::uint32_t count = left + 1 < channels ? 2 : 1;
    bool named = false;
    for (std::uint32_t i = 0; i < count; ++i) named = named || byChannel[left + i] != nullptr;
    // A pair in which the file names neither channel sends nothing, so the driver keeps both
    // values.
    if (!named) continue;
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = parameter;
    params.countOrValue = count;
    for (std::uint32_t i = 0; i < count; ++i) {
      params.entries[i].channel = left + i;
      if (byChannel[left + i] != nullptr) {
        params.entries[i].value = byChannel[left + i]->value;
        continue;
      }
      // The partner the file does not name is read from the driver, so the pair write sends its
      // current value back unchanged.
      const WavbusStatus status = ReadEchoChannelValue(device, parameter, left + i, &params.entries[i].value);
      if (status != WAVBUS_STATUS_SUCCESS) return status;
    }
    writes->push_back(params);
  }
  return WAVBUS_STATUS_SUCCESS;
}

// Whether the driver takes the file's rate: one it offers (never a DSD
// rate), and no ban on rate changes that stays on while it is sent. Reads
// only; a rate it would refuse is in problem.
WavbusStatus CheckDriverWide(const DriverWideSettings& settings, WavbusClient& client, SettingsProblem* problem) {
  if (!settings.sampleRate.present) return WAVBUS_STATUS_SUCCESS;
  WAVBUS_SAMPLE_RATES rates{};
  WavbusStatus status = client.GetSampleRates(&rates);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  const std::uint32_t* begin = rates.rates;
  // The count is capped at the array's size before any search.
  const std::uint32_t* end = begin + std::min<std::uint32_t>(rates.count, kWavbusMaxSampleRates);
  const std::uint32_t rate = settings.sampleRate.value;
  // The line is filled in early for both refusals below, and the whole problem is cleared again at
  // the end when the rate passes.
  problem->line = settings.sampleRate.line;
  if (IsDsdRate(rate) || std::find(begin, end, rate) == end) {
    problem->what = "the driver does not offer the sample rate " + std::to_string(rate) + " Hz";
    return WAVBUS_STATUS_SUCCESS;
  }
  std::uint32_t policy = 0;
  status = client.GetStreamingPolicy(&policy);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  const bool banned = (policy & kWavbusPolicyForbidRateChange) != 0;
  // When the file says nothing about the ban, the ban stays as the driver has it. When the file
  // sets it on, it stays on.
  const bool stays = !settings.forbidRateChange.present || settings.forbidRateChange.value;
  // A rate equal to the current one needs no change, so the ban does not matter for it.
  if (rate != rates.currentRate && banned && stays) {
    problem->what = "the sample rate cannot change to " + std::to_string(rate) +
                    " Hz: sample rate changes are forbidden, and the file keeps them forbidden";
    return WAVBUS_STATUS_SUCCESS;
  }
  *problem = {};
  return WAVBUS_STATUS_SUCCESS;
}

// Every destination's volume and every crosspoint of the pins read.
WavbusStatus ReadMixer(WavbusDevice& device, const DevicePins& pins, DeviceSettings* settings) {
  std::vector<WAVBUS_VOLUME_ITEM> volumes(pins.destinationCount);
  for (std::uint32_t i = 0; i < pins.destinationCount; ++i) volumes[i].pin = pins.destinations[i];
  WavbusStatus status = device.GetMixerVolumes(volumes.data(), pins.destinationCount);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  for (const WAVBUS_VOLUME_ITEM& item : volumes) {
    settings->volumes.push_back(SettingsVolume{item.pin, item.volume, (item.flags & kWavbusVolumeFlagMuted) != 0, 0});
  }

  std::vector<WAVBUS_WEIGHT_ITEM> weights;
  // One weight per destination and source pair, destination-major: 2 destinations and 3 sources
  // give 6 items, and the first 3 belong to the first destination.
  weights.reserve(static_cast<std::size_t>(pins.destinationCount) * pins.sourceCount);
  for (std::uint32_t out = 0; out < pins.destinationCount; ++out) {
    for (std::uint32_t in = 0; in < pins.sourceCount; ++in) {
      weights.push_back(WAVBUS_WEIGHT_ITEM{pins.destinations[out], pins.sources[in], 0, 0});
    }
  }
  // With no sources there are no crosspoints, so no weight request is sent.
  if (weights.empty()) return WAVBUS_STATUS_SUCCESS;
  status = device.GetMixerWeights(weights.data(), static_cast<std::uint32_t>(weights.size()));
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  for (const WAVBUS_WEIGHT_ITEM& item : weights) {
    settings->weights.push_back(
        SettingsWeight{item.outputPin, item.inputPin, item.weight, (item.flags & kWavbusWeightFlagActive) != 0, 0});
  }
  return WAVBUS_STATUS_SUCCESS;
}

}  // namespace

WavbusStatus ReadDeviceSettings(WavbusDevice& device, WavbusClient& client, DeviceSettings* settings) {
  DevicePins pins;
  WavbusStatus status = ReadPins(device, &pins);
  if (status != WAVBUS_STATUS_SUCCESS) return status;

  // A device without destination pins has no mixer to read.
  if (pins.destinationCount != 0) {
    status = ReadMixer(device, pins, settings);
    if (status != WAVBUS_STATUS_SUCCESS) return status;
  }

  bool bypass = false;
  status = device.GetVolumeBypass(&bypass);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  settings->volumeBypass = {true, bypass, 0};

  if (HasEcho(device)) {
    status = ReadEchoSettings(device, settings);
    if (status != WAVBUS_STATUS_SUCCESS) return status;
  }
  // The driver-wide part is read last, so if it fails the device part is already filled in
  // settings.
  return ReadDriverWide(client, &settings->driverWide);
}

WavbusStatus PlanDeviceSettings(const DeviceSettings& settings, WavbusDevice& device, WavbusClient& client,
                                SettingsPlan* plan, SettingsProblem* problem) {
  *plan = SettingsPlan{};
  // Pins are read again here, because the file may come from a device with other pins. Items for
  // pins this device lacks are only counted in skipped, not refused.
  DevicePins pins;
  WavbusStatus status = ReadPins(device, &pins);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  for (const SettingsVolume& volume : settings.volumes) {
    if (!pins.HasDestination(volume.pin)) {
      ++plan->skipped;
      continue;
    }
    const auto flags = static_cast<std::uint8_t>(volume.muted ? kWavbusVolumeFlagMuted : 0);
    plan->volumes.push_back(WAVBUS_VOLUME_ITEM{volume.pin, 0, flags, volume.volume});
  }
  for (const SettingsWeight& weight : settings.weights) {
    if (!pins.HasDestination(weight.outputPin) || !pins.HasSource(weight.inputPin)) {
      ++plan->skipped;
      continue;
    }
    const auto flags = static_cast<std::uint16_t>(weight.active ? kWavbusWeightFlagActive : 0);
    plan->weights.push_back(WAVBUS_WEIGHT_ITEM{weight.outputPin, weight.inputPin, weight.weight, flags});
  }
  plan->volumeBypass = settings.volumeBypass;

  std::uint32_t channels = 0;
  std::uint32_t maxDelayMs = 0;
  // Echo values are looked up only when the device has the effect and the file holds echo values.
  // Otherwise channels stays 0, and each echo value of the file is skipped below.
  if (HasEcho(device) && !settings.echo.empty()) {
    status = ReadEchoChannels(device, &channels);
    if (status == WAVBUS_STATUS_SUCCESS) status = ReadEchoValue(device, kWavbusEchoMaxDelayMs, &maxDelayMs);
    if (status != WAVBUS_STATUS_SUCCESS) return status;
  }
  // Per-channel tables for PlanEchoPairs: a slot holds the file's value for that channel, or null
  // when the file does not name it.
  std::vector<const SettingsEchoValue*> delays(channels, nullptr);
  std::vector<const SettingsEchoValue*> amplifications(channels, nullptr);
  for (const SettingsEchoValue& echo : settings.echo) {
    if (echo.channel >= channels) {
      ++plan->skipped;
      continue;
    }
    // Any parameter other than the delay is filed as an amplification.
    const bool delay = echo.parameter == kWavbusEchoDelayMs;
    // The delay is checked against the maximum this device reports now, not the one stored in the
    // file. Returning here leaves plan partly filled.
    if (delay && echo.value > maxDelayMs) {
      problem->line = echo.line;
      problem->what = "the echo delay " + std::to_string(echo.value) + " ms is above this device's maximum of " +
                      std::to_string(maxDelayMs) + " ms";
      return WAVBUS_STATUS_INVALID_PARAMETER;
    }
    (delay ? delays : amplifications)[echo.channel] = &echo;
    ++plan->echoValues;
  }
  // Delay writes go into plan->echo before amplification writes, and a failed partner read stops
  // the planning with that read's status.
  status = PlanEchoPairs(device, kWavbusEchoDelayMs, delays, channels, &plan->echo);
  if (status == WAVBUS_STATUS_SUCCESS) {
    status = PlanEchoPairs(device, kWavbusEchoAmplification, amplifications, channels, &plan->echo);
  }
  if (status != WAVBUS_STATUS_SUCCESS) return status;

  plan->driverWide = settings.driverWide;
  // The returned status reflects only failed reads. A rate the driver would refuse goes into
  // driverWideProblem and still returns success.
  return CheckDriverWide(settings.driverWide, client, &plan->driverWideProblem);
}

WavbusStatus ApplyDeviceSettings(SettingsPlan& plan, WavbusDevice& device, WavbusClient& client, bool driverWide,
                                 SettingsApplyReport* report) {
  SettingsApplyReport unused;
  // The report is optional: a local one takes the results when the caller passes none.
  if (report == nullptr) report = &unused;
  *report = {};
  // A driver-wide load with a known problem is refused before any request is sent, so the device
  // part is not sent either.
  if (driverWide && !plan.driverWideProblem.what.empty()) return WAVBUS_STATUS_INVALID_PARAMETER;
  // Every request in order with its name, so a failure part-way can say
  // what is in force and what is not.
  struct Step {
    std::string name;
    std::function<WavbusStatus()> send;
  };
  // All steps are built before any is sent. Their lambdas hold references to plan, device and
  // client, so they are only valid while this call runs.
  std::vector<Step> steps;
  if (!plan.volumes.empty()) {
    steps.push_back(
        {"the volumes",
         [&] { return device.SetMixerVolumes(plan.volumes.data(), static_cast<std::uint32_t>(plan.volumes.size())); }});
  }
  if (!plan.weights.empty()) {
    steps.push_back(
        {"the crosspoints",
         [&] { return device.SetMixerWeights(plan.weights.data(), static_cast<std::uint32_t>(plan.weights.size())); }});
  }
  if (plan.volumeBypass.present) {
    steps.push_back({"the volume bypass", [&] { return device.SetVolumeBypass(plan.volumeBypass.value); }});
  }
  for (const WAVBUS_PLUGIN_PARAMS& params : plan.echo) {
    std::string name = params.parameter == kWavbusEchoDelayMs ? "the echo delay" : "the echo amplification";
    // Channels are shown one-based: a pair with entries 2 and 3 becomes "the echo delays of
    // channels 3 and 4".
    name += params.countOrValue == 2 ? "s of channels " + std::to_string(params.entries[0].channel + 1) + " and " +
                                           std::to_string(params.entries[1].channel + 1)
                                     : " of channel " + std::to_string(params.entries[0].channel + 1);
    // params refers to the element inside plan.echo, which stays in place until the steps run
    // below.
    steps.push_back({std::move(name), [&device, &params] { return device.SetPluginParameters(params); }});
  }
  if (driverWide) {
    const DriverWideSettings& wide = plan.driverWide;
    if (wide.driverBufferStep.present || wide.asioBufferStep.present) {
      steps.push_back({"the buffer sizes", [&] {
                         // The third word goes back as the driver gave it; a
                         // step the file does not name stays as it is.
                         WAVBUS_BUFFER_SIZES sizes{};
                         const WavbusStatus status = client.GetBufferSizes(&sizes);
                         if (status != WAVBUS_STATUS_SUCCESS) return status;
                         const std::uint32_t driverStep =
                             wide.driverBufferStep.present ? wide.driverBufferStep.value : sizes.driverBufferStep;
                         const std::uint32_t asioStep =
                             wide.asioBufferStep.present ? wide.asioBufferStep.value : sizes.asioBufferStep;
                         // When both steps already match the driver, nothing is sent and the step
                         // still counts as applied.
                         if (driverStep == sizes.driverBufferStep && asioStep == sizes.asioBufferStep) return status;
                         return client.SetBufferSizes(driverStep, asioStep, sizes.thirdSetting);
                       }});
    }
    // A policy that lifts the ban on rate changes goes before the rate, one
    // that sets it after, so the file's rate is not refused by either.
    std::uint32_t policy = 0;
    std::uint32_t wanted = 0;
    // The current policy is read while building the steps, and a failed read returns before
    // anything is sent. When the file does not name the ban, policy and wanted both stay 0, so no
    // policy step is added.
    if (wide.forbidRateChange.present) {
      const WavbusStatus status = client.GetStreamingPolicy(&policy);
      if (status != WAVBUS_STATUS_SUCCESS) return status;
      wanted = wide.forbidRateChange.value ? (policy | kWavbusPolicyForbidRateChange)
                                           : (policy & ~kWavbusPolicyForbidRateChange);
    }
    // Example: the driver bans rate changes and the file sets forbid-rate-change off. Wanted
    // clears the bit, so lifts is true and the policy goes before the rate. If the file turns the
    // ban on while the driver has none, the policy goes after the rate at the end.
    const bool lifts = (policy & kWavbusPolicyForbidRateChange) != 0 && (wanted & kWavbusPolicyForbidRateChange) == 0;
    Step policyStep{"the sample rate policy",
                    [&client, wanted] { return client.SetStreamingPolicy(wanted, kWavbusSettingTimeoutMs); }};
    if (lifts) steps.push_back(policyStep);
    if (wide.sampleRate.present) {
      steps.push_back({"the sample rate", [&] {
                         WAVBUS_SAMPLE_RATES rates{};
                         const WavbusStatus status = client.GetSampleRates(&rates);
                         // A rate that is already current is not sent again, and the step counts
                         // as applied.
                         if (status != WAVBUS_STATUS_SUCCESS || rates.currentRate == wide.sampleRate.value) {
                           return status;
                         }
                         return client.SetSampleRate(wide.sampleRate.value, kWavbusSettingTimeoutMs);
                       }});
    }
    // An unchanged policy is not sent at all.
    if (!lifts && wanted != policy) steps.push_back(policyStep);
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const WavbusStatus status = steps[i].send();
    if (status == WAVBUS_STATUS_SUCCESS) {
      report->applied.push_back(steps[i].name);
      continue;
    }
    // The failed step and every step after it are reported as not applied. The ones before it stay
    // in force.
    for (std::size_t k = i; k < steps.size(); ++k) report->notApplied.push_back(steps[k].name);
    return status;
  }
  return WAVBUS_STATUS_SUCCESS;
}
