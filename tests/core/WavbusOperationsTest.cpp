// Every read and change of the panel against the simulated driver playing
// the demo: a wrong code, size, offset or order shows as a wrong value or a
// refused request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusText.h"
#include "sim/SimDemoScenario.h"
#include "support/SimFixture.h"

namespace {

// Fixture that loads the demo scenario into the simulator, which records its two device ids in
// demo_, then connects the client and enumerates its devices. Construction ends by draining the
// queued notifications, so each test's Drain returns only what the test itself caused. Device
// looks up the client's object for an id, and Has searches the drained codes. The tests run every
// panel read and change against the simulator, using hooks to inject bad counts, short replies,
// unterminated text, faults and pending requests.
class Operations : public SimFixture {
 protected:
  Operations() {
    EXPECT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    bool changed = false;
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    // Set-up can queue notifications; draining them here keeps them out of the tests' first Drain.
    Drain();
  }

  // Null when the id is not in the client's list.
  WavbusDevice* Device(const WAVBUS_DEVICE_ID& id) { return client_.FindDevice(id); }

  // The codes of the notifications queued since the last drain.
  std::vector<std::uint32_t> Drain() {
    // Reads until the first non-success status, which includes an empty queue.
    std::vector<std::uint32_t> codes;
    WAVBUS_MESSAGE message;
    while (client_.ReadNotification(&message) == WAVBUS_STATUS_SUCCESS) codes.push_back(message.code);
    return codes;
  }

  static bool Has(const std::vector<std::uint32_t>& codes, std::uint32_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }

  SimDemoDevices demo_;
  WavbusCplClient client_;
};

}  // namespace

TEST_F(Operations, DriverWideReadsOfTheDemo) {
  ASSERT_EQ(client_.DeviceCount(), 2u);
  // In the demo, the first device's serial is ZM10001 and it streams; the second is named "Zemi 2"
  // and has the echo flag.
  EXPECT_EQ(WavbusFieldText(client_.DeviceAt(0)->Info().serialNumber), u"ZM10001");
  EXPECT_EQ(WavbusFieldText(client_.DeviceAt(1)->Info().deviceName), u"Zemi 2");
  EXPECT_NE(client_.DeviceAt(0)->Info().flags & kWavbusDeviceFlagStreaming, 0u);
  EXPECT_NE(client_.DeviceAt(1)->Info().flags & kWavbusDeviceFlagEcho, 0u);

  WAVBUS_SAMPLE_RATES rates{};
  ASSERT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(rates.currentRate, 48000u);
  // Eight rates, from 44100 up to the DSD128 constant in the last slot.
  ASSERT_EQ(rates.count, 8u);
  EXPECT_EQ(rates.rates[0], 44100u);
  EXPECT_EQ(rates.rates[7], kWavbusDsdRate128);

  WAVBUS_BUFFER_SIZES sizes{};
  ASSERT_EQ(client_.GetBufferSizes(&sizes), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(sizes.driverBufferStep, 2u);
  EXPECT_EQ(sizes.asioBufferStep, 1u);
  // The third word is only checked to be nonzero; the buffer-size test sends it back unchanged.
  EXPECT_NE(sizes.thirdSetting, 0u);
  EXPECT_GT(sizes.driverLatencyUs, 0u);
  EXPECT_GT(sizes.asioBufferSamples, 0u);

  WAVBUS_STREAMING_STATUS status{};
  ASSERT_EQ(client_.GetStreamingStatus(&status), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(status.state, 4u);
  EXPECT_EQ(status.mode, kWavbusStreamingModeSingle);
  EXPECT_EQ(status.sampleRate, 48000u);

  WAVBUS_STATUS_COUNTERS counters{};
  ASSERT_EQ(client_.GetStatusCounters(&counters), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(counters.counters[0], 0u);
  EXPECT_EQ(counters.counters[1], 3u);
  // The counter raised in the simulator shows on the next read, so each read reaches the driver.
  sim_.RaiseCounter(4, 2);
  ASSERT_EQ(client_.GetStatusCounters(&counters), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(counters.counters[4], 2u);

  // Starts at 0xFF so a read that wrote nothing would not pass as 0.
  std::uint32_t policy = 0xFFu;
  ASSERT_EQ(client_.GetStreamingPolicy(&policy), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(policy, 0u);
}

TEST_F(Operations, CountsAboveTheirRoomAreClamped) {
  WAVBUS_SAMPLE_RATES rates{};
  // A claimed count of 13 is cut to the rate list's room.
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_SAMPLE_RATES, 13);
  ASSERT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(rates.count, kWavbusMaxSampleRates);

  WAVBUS_CHANNEL_LIST channels{};
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 0xFFFFFFFFu);
  ASSERT_EQ(client_.GetAsioInChannels(&channels), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(channels.count, kWavbusMaxChannels);
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 97);
  ASSERT_EQ(client_.GetAsioOutChannels(&channels), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(channels.count, kWavbusMaxChannels);

  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = kWavbusEchoDelayMs;
  params.countOrValue = 1;
  params.entries[0].channel = 0;
  // A claimed 65 entries is cut to the room of the entries array and written to countOrValue.
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 65);
  ASSERT_EQ(Device(demo_.second)->GetPluginParameters(&params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.countOrValue, kWavbusMaxPluginEntries);

  // A reply shorter than its record fails instead of being read as whole.
  sim_.SetByteCount(IOCTL_WAVBUS_GET_SAMPLE_RATES, 20);
  EXPECT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_LENGTH_MISMATCH);
}

TEST_F(Operations, SampleRateChangesAndTheirRefusals) {
  EXPECT_EQ(client_.SetSampleRate(96000, kWavbusSettingTimeoutMs), WAVBUS_STATUS_SUCCESS);
  WAVBUS_SAMPLE_RATES rates{};
  ASSERT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(rates.currentRate, 96000u);
  // A successful rate change queues a sample-rate notification for the panel.
  EXPECT_TRUE(Has(Drain(), kWavbusNotifySampleRateChanged));

  // A DSD rate from the panel is refused as unsupported, while a rate that is not in the list is
  // refused as invalid.
  EXPECT_EQ(client_.SetSampleRate(kWavbusDsdRate64, kWavbusSettingTimeoutMs), WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE);
  EXPECT_EQ(client_.SetSampleRate(12345, kWavbusSettingTimeoutMs), WAVBUS_STATUS_INVALID_SAMPLE_RATE);

  // The forbidding policy bit is sent as a whole word and then refuses.
  EXPECT_EQ(client_.SetStreamingPolicy(kWavbusPolicyForbidRateChange | 0x40, kWavbusSettingTimeoutMs),
            WAVBUS_STATUS_SUCCESS);
  std::uint32_t policy = 0;
  ASSERT_EQ(client_.GetStreamingPolicy(&policy), WAVBUS_STATUS_SUCCESS);
  // The whole word comes back, including the 0x40 bit beside the forbidding bit.
  EXPECT_EQ(policy, kWavbusPolicyForbidRateChange | 0x40);
  EXPECT_EQ(client_.SetSampleRate(44100, kWavbusSettingTimeoutMs), WAVBUS_STATUS_NOT_ALLOWED);

  // Only an ASIO host may choose a DSD rate; the panel learns of it.
  Drain();
  EXPECT_EQ(sim_.AsioHostSetSampleRate(kWavbusDsdRate64), WAVBUS_STATUS_SUCCESS);
  EXPECT_TRUE(Has(Drain(), kWavbusNotifySampleRateChanged));
  ASSERT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(rates.currentRate, kWavbusDsdRate64);
}

TEST_F(Operations, BufferSizesGoBackWithTheThirdWordAsRead) {
  WAVBUS_BUFFER_SIZES before{};
  ASSERT_EQ(client_.GetBufferSizes(&before), WAVBUS_STATUS_SUCCESS);
  // The third word is passed back exactly as it was read.
  EXPECT_EQ(client_.SetBufferSizes(4, 3, before.thirdSetting), WAVBUS_STATUS_SUCCESS);
  WAVBUS_BUFFER_SIZES after{};
  ASSERT_EQ(client_.GetBufferSizes(&after), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(after.driverBufferStep, 4u);
  EXPECT_EQ(after.asioBufferStep, 3u);
  EXPECT_EQ(after.thirdSetting, before.thirdSetting);
  // A larger ASIO step gives more ASIO buffer samples than the demo's step of 1.
  EXPECT_GT(after.asioBufferSamples, before.asioBufferSamples);
  // An ASIO step of 0 is refused.
  EXPECT_EQ(client_.SetBufferSizes(6, 0, before.thirdSetting), WAVBUS_STATUS_INVALID_PARAMETER);
}

TEST_F(Operations, StreamingDeviceAndModeAndTheChannelsTheyGive) {
  // Single mode names the device by its id split into low and high words.
  EXPECT_EQ(client_.SetStreamingDevice(kWavbusStreamingModeSingle, demo_.second.low, demo_.second.high),
            WAVBUS_STATUS_SUCCESS);
  // The driver announces a streaming device change as a device-list change.
  EXPECT_TRUE(Has(Drain(), kWavbusNotifyDeviceListChanged));
  bool changed = true;
  ASSERT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  // Only flags moved, so membership is unchanged, yet the records were refreshed with the new
  // streaming flag.
  EXPECT_FALSE(changed);
  EXPECT_NE(Device(demo_.second)->Info().flags & kWavbusDeviceFlagStreaming, 0u);
  EXPECT_EQ(Device(demo_.first)->Info().flags & kWavbusDeviceFlagStreaming, 0u);

  WAVBUS_CHANNEL_LIST inputs{};
  ASSERT_EQ(client_.GetAsioInChannels(&inputs), WAVBUS_STATUS_SUCCESS);
  // In single mode on the second device there are four ASIO inputs, and the channel info names
  // that device.
  ASSERT_EQ(inputs.count, 4u);
  WAVBUS_CHANNEL_INFO info{};
  ASSERT_EQ(client_.GetChannelInfo(inputs.channels[0], &info), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(info.deviceIdLow, demo_.second.low);
  EXPECT_EQ(info.deviceIdHigh, demo_.second.high);
  EXPECT_FALSE(WavbusFieldText(info.channelName).empty());

  // All-devices mode takes a zero id; the demo then gives eight ASIO outputs.
  EXPECT_EQ(client_.SetStreamingDevice(kWavbusStreamingModeAll, 0, 0), WAVBUS_STATUS_SUCCESS);
  WAVBUS_STREAMING_STATUS status{};
  ASSERT_EQ(client_.GetStreamingStatus(&status), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(status.mode, kWavbusStreamingModeAll);
  WAVBUS_CHANNEL_LIST outputs{};
  ASSERT_EQ(client_.GetAsioOutChannels(&outputs), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(outputs.count, 8u);

  // A channel name that fills its field ends at the field's end.
  sim_.UnterminatedText(IOCTL_WAVBUS_GET_CHANNEL_INFO);
  ASSERT_EQ(client_.GetChannelInfo(outputs.channels[7], &info), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(WavbusFieldText(info.channelName).size(), kWavbusChannelNameChars);

  // A device without the high-speed flag cannot stream.
  sim_.SetDeviceFlags(demo_.first, 0);
  EXPECT_EQ(client_.SetStreamingDevice(kWavbusStreamingModeSingle, demo_.first.low, demo_.first.high),
            WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE);
  sim_.UnplugDevice(demo_.first);
  sim_.UnplugDevice(demo_.second);
  // With both devices unplugged, all-devices mode has nothing to stream from.
  EXPECT_EQ(client_.SetStreamingDevice(kWavbusStreamingModeAll, 0, 0), WAVBUS_STATUS_NO_DEVICES);
}

TEST_F(Operations, MixerPinsLevelsVolumesAndWeights) {
  WavbusDevice* device = Device(demo_.first);
  ASSERT_NE(device, nullptr);
  std::uint32_t destinations[26];
  std::uint32_t count = 0;
  // The first device has six hardware outputs; each pin word packs a connector and a channel that
  // the helpers unpack.
  ASSERT_EQ(device->GetMixerPins(kWavbusPinKindHardwareOutputs, destinations, 26, &count), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(count, 6u);
  EXPECT_EQ(WavbusPinConnector(destinations[4]), 5u);
  EXPECT_EQ(WavbusPinChannel(destinations[1]), 1u);
  std::uint32_t inputs[18];
  // Four hardware inputs, the third of them on the S/PDIF connector.
  ASSERT_EQ(device->GetMixerPins(kWavbusPinKindHardwareInputs, inputs, 18, &count), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(WavbusPinConnector(inputs[2]), kWavbusConnectorSpdif);
  std::uint32_t playback[18];
  ASSERT_EQ(device->GetMixerPins(kWavbusPinKindSoftwareOutputs, playback, 18, &count), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(count, 4u);
  // The caller's room bounds what comes back.
  ASSERT_EQ(device->GetMixerPins(kWavbusPinKindHardwareOutputs, destinations, 2, &count), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(count, 2u);
  // A count above the room is cut to it after a successful request only;
  // the driver's own failure, with whatever count, copies nothing.
  sim_.SetByteCount(IOCTL_WAVBUS_GET_MIXER_PINS, 4096);
  // A reply claiming 4096 bytes is cut to the caller's room of 2 pins.
  ASSERT_EQ(device->GetMixerPins(kWavbusPinKindHardwareOutputs, destinations, 2, &count), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(count, 2u);
  // With either a small or a large byte count, a driver failure returns its status and leaves the
  // count at 0.
  for (std::uint32_t bytes : {8u, 4096u}) {
    sim_.FailControl(IOCTL_WAVBUS_GET_MIXER_PINS, WAVBUS_STATUS_INVALID_LENGTH);
    sim_.SetByteCount(IOCTL_WAVBUS_GET_MIXER_PINS, bytes);
    EXPECT_EQ(device->GetMixerPins(kWavbusPinKindHardwareOutputs, destinations, 2, &count),
              WAVBUS_STATUS_INVALID_LENGTH)
        << bytes;
    EXPECT_EQ(count, 0u);
  }

  WAVBUS_LEVEL_ITEM levels[4] = {};
  // Levels are asked for by pin; every input level comes back at or below 0.
  for (int i = 0; i < 4; ++i) levels[i].pin = inputs[i];
  EXPECT_EQ(device->GetInputLevels(levels, 4), WAVBUS_STATUS_SUCCESS);
  for (const WAVBUS_LEVEL_ITEM& item : levels) EXPECT_LE(item.level, 0);
  WAVBUS_LEVEL_ITEM outLevel{destinations[0], 0, 0};
  EXPECT_EQ(device->GetOutputLevels(&outLevel, 1), WAVBUS_STATUS_SUCCESS);

  WAVBUS_VOLUME_ITEM volume{destinations[0], 0, 0, 0};
  ASSERT_EQ(device->GetMixerVolumes(&volume, 1), WAVBUS_STATUS_SUCCESS);
  // A volume of -1250 with the muted flag must round-trip through set and get.
  volume.volume = -1250;
  volume.flags = kWavbusVolumeFlagMuted;
  ASSERT_EQ(device->SetMixerVolumes(&volume, 1), WAVBUS_STATUS_SUCCESS);
  WAVBUS_VOLUME_ITEM reread{destinations[0], 0, 0, 0};
  ASSERT_EQ(device->GetMixerVolumes(&reread, 1), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(reread.volume, -1250);
  EXPECT_EQ(reread.flags & kWavbusVolumeFlagMuted, kWavbusVolumeFlagMuted);

  // One output pair and one input pair: the four crosspoints in their order.
  WAVBUS_WEIGHT_ITEM weights[4] = {{destinations[0], inputs[0], 0, 0},
                                   {destinations[1], inputs[0], 0, 0},
                                   {destinations[0], inputs[1], 0, 0},
                                   {destinations[1], inputs[1], 0, 0}};
  ASSERT_EQ(device->GetMixerWeights(weights, 4), WAVBUS_STATUS_SUCCESS);
  // Only the fourth crosspoint (output 1, input 1) is changed and read back alone.
  weights[3].weight = 300;
  weights[3].flags = kWavbusWeightFlagActive;
  ASSERT_EQ(device->SetMixerWeights(&weights[3], 1), WAVBUS_STATUS_SUCCESS);
  WAVBUS_WEIGHT_ITEM check{destinations[1], inputs[1], 0, 0};
  ASSERT_EQ(device->GetMixerWeights(&check, 1), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(check.weight, 300);
  EXPECT_EQ(check.flags & kWavbusWeightFlagActive, kWavbusWeightFlagActive);

  // Another client's changes reach the panel as notifications with the id.
  Drain();
  volume.volume = -600;
  // The volume item still targets destinations[0] from the earlier read.
  ASSERT_EQ(sim_.OtherClientSetVolume(demo_.first, volume), WAVBUS_STATUS_SUCCESS);
  WAVBUS_MESSAGE message;
  ASSERT_EQ(client_.ReadNotification(&message), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(message.code, kWavbusNotifyMixerVolumesChanged);
  WAVBUS_DEVICE_ID id{};
  // A mixer notification's payload is exactly the 8-byte device id.
  ASSERT_EQ(message.GetFixedPayload(&id, sizeof(id)), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(id.low, demo_.first.low);
}

TEST_F(Operations, BypassAndTheEchoEffect) {
  WavbusDevice* plain = Device(demo_.first);
  WavbusDevice* echo = Device(demo_.second);
  bool on = true;
  ASSERT_EQ(plain->GetVolumeBypass(&on), WAVBUS_STATUS_SUCCESS);
  // The plain device starts with bypass off; setting it on reads back on.
  EXPECT_FALSE(on);
  ASSERT_EQ(plain->SetVolumeBypass(true), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(plain->GetVolumeBypass(&on), WAVBUS_STATUS_SUCCESS);
  EXPECT_TRUE(on);
  EXPECT_EQ(plain->SetMuteBypass(true), WAVBUS_STATUS_SUCCESS);

  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = kWavbusEchoChannels;
  // For the channel count and maximum delay, the answer is in countOrValue: the demo's echo device
  // has 4 channels and a 500 ms maximum.
  ASSERT_EQ(echo->GetPluginParameters(&params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.countOrValue, 4u);
  params = {};
  params.parameter = kWavbusEchoMaxDelayMs;
  ASSERT_EQ(echo->GetPluginParameters(&params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.countOrValue, 500u);

  params = {};
  params.parameter = kWavbusEchoDelayMs;
  // Sets a 120 ms delay on channels 2 and 3, then reads back channel 3 alone with a count of 1.
  params.countOrValue = 2;
  params.entries[0] = {2, 120};
  params.entries[1] = {3, 120};
  ASSERT_EQ(echo->SetPluginParameters(params), WAVBUS_STATUS_SUCCESS);
  params = {};
  params.parameter = kWavbusEchoDelayMs;
  params.countOrValue = 1;
  params.entries[0].channel = 3;
  ASSERT_EQ(echo->GetPluginParameters(&params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.entries[0].value, 120u);

  params.parameter = kWavbusEchoChannels;
  // The plain device has no echo effect, so parameter reads are not supported.
  EXPECT_EQ(plain->GetPluginParameters(&params), WAVBUS_STATUS_NOT_SUPPORTED);
}

// Replies to plug-in reads are read by the parameter that was asked for: a
// reply that changes the parameter word neither answers nor skips the clamp.
TEST_F(Operations, PluginRepliesGoByTheParameterAsked) {
  WavbusDevice* echo = Device(demo_.second);
  // Each read clears the record and asks for one entry of the given parameter.
  auto read = [&](std::uint32_t parameter, WAVBUS_PLUGIN_PARAMS* params) {
    *params = {};
    params->parameter = parameter;
    params->countOrValue = 1;
    return echo->GetPluginParameters(params);
  };
  WAVBUS_PLUGIN_PARAMS params{};
  // The simulator answers with another parameter word; the client refuses that reply instead of
  // reading it, even with a count of 65 that would otherwise be clamped.
  sim_.SetReplyParameter(kWavbusEchoChannels);
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 65);
  EXPECT_EQ(read(kWavbusEchoDelayMs, &params), WAVBUS_STATUS_INVALID_PARAMETER);
  sim_.SetReplyParameter(kWavbusEchoAmplification);
  EXPECT_EQ(read(kWavbusEchoMaxDelayMs, &params), WAVBUS_STATUS_INVALID_PARAMETER);

  sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 65);
  // With the reply matching again, amplification counts entries, so the claimed 65 is cut to the
  // entries' room.
  ASSERT_EQ(read(kWavbusEchoAmplification, &params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.countOrValue, kWavbusMaxPluginEntries);
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 100000);
  // The maximum delay is a value, not a count, so 100000 passes through unclamped.
  ASSERT_EQ(read(kWavbusEchoMaxDelayMs, &params), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(params.countOrValue, 100000u) << "a value, not a count";
}

// The test hooks that shape the simulated effect: another channel count and
// maximum, values held unchecked, and a fault for one parameter only.
TEST_F(Operations, EchoHooksOfTheSimulatedDriver) {
  WavbusDevice* echo = Device(demo_.second);
  auto read = [&](std::uint32_t parameter, std::uint32_t channel, std::uint32_t* value) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = parameter;
    params.countOrValue = 1;
    params.entries[0].channel = channel;
    WavbusStatus status = echo->GetPluginParameters(&params);
    *value = parameter <= kWavbusEchoMaxDelayMs ? params.countOrValue : params.entries[0].value;
    return status;
  };
  auto set = [&](std::uint32_t parameter, std::uint32_t channel, std::uint32_t value) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = parameter;
    params.countOrValue = 1;
    params.entries[0] = {channel, value};
    return echo->SetPluginParameters(params);
  };
  std::uint32_t value = 0;
  // Gives the echo five channels and a 70000 ms maximum; too many channels or an unknown id are
  // refused.
  ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, 5, 70000));
  EXPECT_FALSE(sim_.SetEchoLimits(demo_.second, kSimMaxEchoChannels + 1, 500));
  EXPECT_FALSE(sim_.SetEchoLimits(WAVBUS_DEVICE_ID{999, 999}, 4, 500));
  ASSERT_EQ(read(kWavbusEchoChannels, 0, &value), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(value, 5u);
  ASSERT_EQ(read(kWavbusEchoMaxDelayMs, 0, &value), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(value, 70000u);
  // Channel 4 is the last of five, and 70000 is exactly the maximum, so it is accepted; channel 5
  // and 70001 are refused.
  EXPECT_EQ(set(kWavbusEchoDelayMs, 4, 70000), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(set(kWavbusEchoDelayMs, 5, 1), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(set(kWavbusEchoDelayMs, 4, 70001), WAVBUS_STATUS_INVALID_PARAMETER);

  // Stores a per-channel value without checking it; the maximum delay is not a per-channel value,
  // so it is refused.
  ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoAmplification, 1, 1005));
  EXPECT_FALSE(sim_.SetEchoValue(demo_.second, kWavbusEchoMaxDelayMs, 1, 5));
  ASSERT_EQ(read(kWavbusEchoAmplification, 1, &value), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(value, 1005u);

  // Each fault is set for one parameter in one direction only.
  ASSERT_TRUE(
      sim_.FailPluginParameter(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, WAVBUS_STATUS_FAILED, kWavbusEchoAmplification));
  ASSERT_TRUE(
      sim_.FailPluginParameter(IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, WAVBUS_STATUS_NO_DEVICE, kWavbusEchoDelayMs));
  // A different parameter, or the other direction, is untouched by the faults; each fault fires on
  // its first matching request and then clears.
  EXPECT_EQ(read(kWavbusEchoDelayMs, 4, &value), WAVBUS_STATUS_SUCCESS) << "another parameter";
  EXPECT_EQ(set(kWavbusEchoAmplification, 0, 10), WAVBUS_STATUS_SUCCESS) << "another direction";
  EXPECT_EQ(read(kWavbusEchoAmplification, 1, &value), WAVBUS_STATUS_FAILED);
  EXPECT_EQ(set(kWavbusEchoDelayMs, 0, 10), WAVBUS_STATUS_NO_DEVICE);
  EXPECT_EQ(read(kWavbusEchoAmplification, 1, &value), WAVBUS_STATUS_SUCCESS) << "once only";
  EXPECT_EQ(set(kWavbusEchoDelayMs, 0, 10), WAVBUS_STATUS_SUCCESS);
}

TEST_F(Operations, RequestsOnAClosedOrGoneDevice) {
  WavbusDevice* device = Device(demo_.first);
  sim_.UnplugDevice(demo_.first);
  bool on = false;
  // An open device object whose device was unplugged answers DEVICE_REMOVED; once closed it
  // answers NOT_OPENED, like a client that never connected.
  EXPECT_EQ(device->GetVolumeBypass(&on), WAVBUS_STATUS_DEVICE_REMOVED);
  device->Close();
  EXPECT_EQ(device->GetVolumeBypass(&on), WAVBUS_STATUS_NOT_OPENED);
  WavbusCplClient closed;
  WAVBUS_SAMPLE_RATES rates{};
  EXPECT_EQ(closed.GetSampleRates(&rates), WAVBUS_STATUS_NOT_OPENED);
}

// A count whose size in bytes wraps past 32 bits would go out as a small
// request; it is refused before anything is sent.
TEST_F(Operations, CountsWhoseSizeWouldWrapAreRefused) {
  WavbusDevice* device = Device(demo_.first);
  ASSERT_NE(device, nullptr);
  const auto wrapping = [](std::size_t itemSize) {
    // Smallest count whose byte size reaches 2^32; for 4-byte items that is 1073741825, whose
    // 4294967300 bytes would wrap to 4.
    return static_cast<std::uint32_t>((std::uint64_t{1} << 32) / itemSize + 1);
  };
  WAVBUS_LEVEL_ITEM level{};
  WAVBUS_VOLUME_ITEM volume{};
  WAVBUS_WEIGHT_ITEM weight{};
  std::uint32_t pins[1] = {};
  // Starts at 7 to show that the refusal resets it to 0.
  std::uint32_t count = 7;
  // Comparing the fixture's control count before and after shows that no request was sent.
  const std::uint64_t before = Controls();
  EXPECT_EQ(device->GetInputLevels(&level, wrapping(sizeof(level))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->GetOutputLevels(&level, wrapping(sizeof(level))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->GetMixerVolumes(&volume, wrapping(sizeof(volume))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->SetMixerVolumes(&volume, wrapping(sizeof(volume))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->GetMixerWeights(&weight, wrapping(sizeof(weight))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->SetMixerWeights(&weight, wrapping(sizeof(weight))), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(device->GetMixerPins(kWavbusPinKindHardwareOutputs, pins, wrapping(sizeof(pins[0])), &count),
            WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Controls(), before);
}

// A request pending on a device's connection completes when the device is
// unplugged, as a request on that connection would answer now, instead of
// waiting out the time limit.
TEST_F(Operations, UnpluggingCompletesTheDevicesPendingRequests) {
  WavbusDevice* device = Device(demo_.first);
  ASSERT_NE(device, nullptr);
  // Makes the bypass read pend and never complete on its own.
  ASSERT_TRUE(sim_.SetCompletion(IOCTL_WAVBUS_GET_VOLUME_BYPASS, SimCompletion{true, kSimNeverMs}));
  // Atomic because the request thread writes it while the main thread reads it.
  std::atomic<WavbusStatus> status{WAVBUS_STATUS_PENDING};
  std::thread request([&] {
    bool on = false;
    status.store(device->GetVolumeBypass(&on));
  });
  const auto pended = [this] { return sim_.Inspect([](const SimDriverState& state) { return state.stats.pended; }); };
  // Waits up to about a second for the request to pend, so the unplug meets a pending request
  // instead of racing the call.
  for (int i = 0; i < 500 && pended() == 0; ++i) Sleep(2);
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  // The join returns only because the unplug completed the pending request.
  request.join();
  EXPECT_EQ(status.load(), WAVBUS_STATUS_DEVICE_REMOVED);
}
