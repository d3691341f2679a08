// The simulated driver's own contract for devices, settings, mixer and
// notifications: where a fault here would mislead every client test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "driver/WavbusText.h"
#include "driver/WnHandle.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDriver.h"

namespace {

// The path handed to every Open; the tests expect the simulated driver to accept it.
constexpr const wchar_t* kPath = L"\\\\.\\{92D905AA-53E4-45e2-A45F-8A7929CC1C90}";

// The first argument of SimPinId is the pin kind that GET_MIXER_PINS lists: 0 for the destinations
// (analog outputs and virtual inputs), 1 for the hardware inputs and 2 for the software outputs.
constexpr std::uint32_t AnalogOut(std::uint32_t channel) { return SimPinId(0, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t VirtualIn(std::uint32_t channel) { return SimPinId(0, kSimConnectorVirtual, channel); }
constexpr std::uint32_t AnalogIn(std::uint32_t channel) { return SimPinId(1, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t SpdifIn(std::uint32_t channel) { return SimPinId(1, kWavbusConnectorSpdif, channel); }
constexpr std::uint32_t Out(std::uint32_t channel) { return SimPinId(2, kSimConnectorSoftware, channel); }

using Notice = std::pair<std::uint32_t, std::uint32_t>;  // code, device id low (0 without payload)

// Each test gets a fresh SimDriver with the demo scenario loaded; sequence_ numbers the request
// messages so Send can match each reply to its request.
class SimDriverSettingsTest : public ::testing::Test {
 protected:
  // A status of 0 means success throughout these tests; demo_ receives the ids of the two demo
  // devices.
  void SetUp() override { ASSERT_EQ(LoadDemoScenario(sim_, &demo_), 0u); }

  HANDLE Open() {
    HANDLE handle = sim_.Open(kPath);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    return handle;
  }

  // Device-level codes such as mixer, bypass and plugin requests act on the bound device; an
  // unbound connection gets WAVBUS_STATUS_NO_DEVICE, as DeviceRequestsNeedABoundLiveDevice checks.
  HANDLE OpenBound(WAVBUS_DEVICE_ID id) {
    HANDLE handle = Open();
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_BIND_DEVICE, &id, sizeof(id), nullptr, 0), 0u);
    return handle;
  }

  // A control client as the panel makes it: mode 2 with a notify event.
  HANDLE OpenControl(WnEvent& notify) {
    // The driver signals this event when it queues a notice for the connection, which
    // EachChangeNotifiesTheControlClients checks through notifySignals.
    EXPECT_EQ(notify.Create(false, false, nullptr), 0u);
    HANDLE handle = Open();
    // The event handle travels as a 32-bit value in the third field of the request.
    WAVBUS_EVENT_HANDLES events{0, 0, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(notify.Get())), 0};
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_EVENT_HANDLES, &events, sizeof(events), nullptr, 0), 0u);
    // Control mode is what lets the connection receive change notices; the observer mode set in
    // EachChangeNotifiesTheControlClients gets none.
    std::uint32_t mode = kWavbusClientModeControl;
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_CLIENT_MODE, &mode, sizeof(mode), nullptr, 0), 0u);
    return handle;
  }

  // One request straight into the driver's dispatch, past the seam: it
  // never pends.
  WavbusStatus CallDispatch(HANDLE handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                            std::uint32_t outSize, std::uint32_t* bytes = nullptr) {
    // The byte count is always taken from the driver and passed on only when the caller asks for
    // it.
    std::uint32_t count = 0;
    WavbusStatus status = sim_.Dispatch(handle, code, in, inSize, out, outSize, &count);
    if (bytes != nullptr) *bytes = count;
    return status;
  }

  template <typename Record>
  Record Get(HANDLE handle, std::uint32_t code) {
    // Value-initialised, so whatever the call does not write reads as zero.
    Record record{};
    EXPECT_EQ(CallDispatch(handle, code, nullptr, 0, &record, sizeof(record)), 0u) << std::hex << code;
    return record;
  }

  // The result of one request message, read from the reply.
  WavbusStatus Send(HANDLE handle, std::uint32_t code, const void* payload, std::uint32_t length) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeRequest, code);
    message.sequence = ++sequence_;
    EXPECT_EQ(message.SetPayload(payload, length), 0u);
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_POST_REQUEST_MESSAGE, &message, message.WireSize(), nullptr, 0), 0u);
    WAVBUS_MESSAGE reply;
    reply.Init(0, 0);
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_READ_REPLY_MESSAGE, nullptr, 0, &reply, sizeof(reply)), 0u);
    EXPECT_EQ(reply.code, kWavbusReplyCode);
    EXPECT_EQ(reply.sequence, sequence_);
    return reply.result;
  }
  WavbusStatus SendU32(HANDLE handle, std::uint32_t code, std::uint32_t value) {
    return Send(handle, code, &value, sizeof(value));
  }
  // Mode 0 picks one device by id and mode 1 all devices; the id goes out as its low and high
  // halves.
  WavbusStatus SendStreaming(HANDLE handle, std::uint32_t mode, WAVBUS_DEVICE_ID id) {
    WAVBUS_STREAMING_DEVICE_REQUEST request{mode, id.low, id.high};
    return Send(handle, kWavbusRequestSetStreamingDevice, &request, sizeof(request));
  }

  // Every notification queued on a connection, taken off its queue.
  std::vector<Notice> Drain(HANDLE handle) {
    std::vector<Notice> notices;
    WAVBUS_MESSAGE message;
    while (CallDispatch(handle, IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, nullptr, 0, &message, sizeof(message)) == 0) {
      EXPECT_EQ(message.type, kWavbusMessageTypeNotification);
      WAVBUS_DEVICE_ID id{};
      if (message.payloadLength != 0) {
        EXPECT_EQ(message.GetFixedPayload(&id, sizeof(id)), 0u);
        EXPECT_EQ(id.high, kSimDeviceIdHigh);
      }
      notices.emplace_back(message.code, id.low);
    }
    return notices;
  }

  SimDriver sim_;
  SimDemoDevices demo_;
  // Shared by every Send on every connection of a test.
  std::uint32_t sequence_ = 0;
};

// Pins down every value the demo scenario starts with.
TEST_F(SimDriverSettingsTest, DemoScenarioValues) {
  HANDLE handle = Open();
  EXPECT_EQ(demo_.first.low, 1u);
  EXPECT_EQ(demo_.second.low, 2u);
  EXPECT_EQ(demo_.first.high, kSimDeviceIdHigh);

  auto info = Get<WAVBUS_DRIVER_INFO>(handle, IOCTL_WAVBUS_GET_DRIVER_INFO);
  // Compared byte for byte, padding included.
  const WAVBUS_DRIVER_INFO expectedInfo{2, 4, 3, 12, 5, 0};
  EXPECT_EQ(std::memcmp(&info, &expectedInfo, sizeof(info)), 0);

  auto list = Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(WavbusFieldText(list.devices[0].serialNumber), u"ZM10001");
  EXPECT_EQ(WavbusFieldText(list.devices[0].deviceName), u"Zemi 1");
  // The first device streams and the second offers the echo plugin; both are high speed.
  EXPECT_EQ(list.devices[0].flags, kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagStreaming);
  EXPECT_EQ(WavbusFieldText(list.devices[1].serialNumber), u"ZM10002");
  EXPECT_EQ(WavbusFieldText(list.devices[1].deviceName), u"Zemi 2");
  EXPECT_EQ(list.devices[1].flags, kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho);
  EXPECT_EQ(list.devices[1].deviceIdLow, demo_.second.low);
  EXPECT_EQ(list.devices[1].vendorId, kSimVendorId);

  auto rates = Get<WAVBUS_SAMPLE_RATES>(handle, IOCTL_WAVBUS_GET_SAMPLE_RATES);
  // Twelve slots with the eight offered rates first; the unused slots must be zero too.
  const std::uint32_t expectedRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 2822400, 5644800, 0, 0, 0, 0};
  EXPECT_EQ(rates.currentRate, 48000u);
  EXPECT_EQ(rates.count, 8u);
  EXPECT_EQ(std::memcmp(rates.rates, expectedRates, sizeof(expectedRates)), 0);

  auto sizes = Get<WAVBUS_BUFFER_SIZES>(handle, IOCTL_WAVBUS_GET_BUFFER_SIZES);
  EXPECT_EQ(sizes.driverBufferStep, 2u);
  EXPECT_EQ(sizes.asioBufferStep, 1u);
  EXPECT_NE(sizes.thirdSetting, 0u);
  // These follow the table of BufferFiguresFollowStepAndRate: driver step 2 gives 4000 µs, and 128
  // samples at 48000 Hz last 2666 µs.
  EXPECT_EQ(sizes.driverLatencyUs, 4000u);
  EXPECT_EQ(sizes.asioBufferSamples, 128u);
  EXPECT_EQ(sizes.asioLatencyUs, 2666u);

  auto streaming = Get<WAVBUS_STREAMING_STATUS>(handle, IOCTL_WAVBUS_GET_STREAMING_STATUS);
  // State 4 is what one streaming high-speed device gives; StreamingFollowsTheDevices shows 6 and
  // NoDevices-style 1 in other setups.
  EXPECT_EQ(streaming.state, 4u);
  EXPECT_EQ(streaming.mode, 0u);
  EXPECT_EQ(streaming.sampleRate, 48000u);
  auto counters = Get<WAVBUS_STATUS_COUNTERS>(handle, IOCTL_WAVBUS_GET_STATUS_COUNTERS);
  const WAVBUS_STATUS_COUNTERS expectedCounters{{0, 3, 0, 0, 0}};
  EXPECT_EQ(std::memcmp(&counters, &expectedCounters, sizeof(counters)), 0);
  EXPECT_EQ(Get<std::uint32_t>(handle, IOCTL_WAVBUS_GET_STREAMING_POLICY), 0u);

  // The ASIO channels are those of the streaming device, each naming it.
  const char16_t* inNames[] = {u"Analog In 1", u"Analog In 2", u"SPDIF In 1", u"SPDIF In 2"};
  // The input names are those of the first device, the streaming one.
  auto inputs = Get<WAVBUS_CHANNEL_LIST>(handle, IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS);
  auto outputs = Get<WAVBUS_CHANNEL_LIST>(handle, IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS);
  ASSERT_EQ(inputs.count, 4u);
  ASSERT_EQ(outputs.count, 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    WAVBUS_CHANNEL_INFO channel{};
    // The request takes the 8-byte channel id exactly as the list returned it.
    ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_CHANNEL_INFO, &inputs.channels[i], 8, &channel, sizeof(channel)),
              0u);
    EXPECT_EQ(WavbusFieldText(channel.channelName), inNames[i]);
    EXPECT_EQ(channel.deviceIdLow, demo_.first.low);
    EXPECT_EQ(channel.deviceIdHigh, demo_.first.high);
    ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_CHANNEL_INFO, &outputs.channels[i], 8, &channel, sizeof(channel)),
              0u);
    // Only the start of each output name is checked.
    EXPECT_EQ(WavbusFieldText(channel.channelName).substr(0, 10), u"Analog Out");
  }

  // The mixer of either device.
  for (WAVBUS_DEVICE_ID id : {demo_.first, demo_.second}) {
    // Both devices start with the same mixer.
    HANDLE device = OpenBound(id);
    struct Kind {
      std::uint32_t kind;
      std::vector<std::uint32_t> pins;
    };
    const Kind kinds[] = {
        {0, {AnalogOut(0), AnalogOut(1), AnalogOut(2), AnalogOut(3), VirtualIn(0), VirtualIn(1)}},
        {1, {AnalogIn(0), AnalogIn(1), SpdifIn(0), SpdifIn(1)}},
        {2, {Out(0), Out(1), Out(2), Out(3)}},
    };
    for (const Kind& kind : kinds) {
      // Room for 26 pins, more than any list here, so the byte count alone gives the number of
      // pins.
      std::uint32_t pins[26] = {};
      std::uint32_t bytes = 0;
      ASSERT_EQ(CallDispatch(device, IOCTL_WAVBUS_GET_MIXER_PINS, &kind.kind, 4, pins, sizeof(pins), &bytes), 0u);
      EXPECT_EQ(std::vector<std::uint32_t>(pins, pins + bytes / 4), kind.pins) << kind.kind;
    }
    // The read fills the items in place: each names its pin and gets volume and flags back. Analog
    // Out 3/4 start muted at −12 dB.
    WAVBUS_VOLUME_ITEM volumes[6] = {{AnalogOut(0), 0, 0, 0}, {AnalogOut(1), 0, 0, 0}, {AnalogOut(2), 0, 0, 0},
                                     {AnalogOut(3), 0, 0, 0}, {VirtualIn(0), 0, 0, 0}, {VirtualIn(1), 0, 0, 0}};
    ASSERT_EQ(CallDispatch(device, IOCTL_WAVBUS_GET_MIXER_VOLUMES, volumes, sizeof(volumes), volumes, sizeof(volumes)),
              0u);
    const std::int16_t expectedVolumes[] = {-300, -300, -1200, -1200, 200, 200};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(volumes[i].volume, expectedVolumes[i]) << i;
      EXPECT_EQ(volumes[i].flags, (i == 2 || i == 3) ? kWavbusVolumeFlagMuted : 0) << i;
    }
    // Items name the destination, then the source; the weight of 1 is a placeholder that the read
    // overwrites.
    WAVBUS_WEIGHT_ITEM weights[] = {{AnalogOut(0), Out(0), 1, 0},
                                    {AnalogOut(1), Out(0), 1, 0},
                                    {AnalogOut(0), AnalogIn(0), 1, 0},
                                    {AnalogOut(2), SpdifIn(0), 1, 0},
                                    {VirtualIn(1), AnalogIn(1), 1, 0}};
    ASSERT_EQ(CallDispatch(device, IOCTL_WAVBUS_GET_MIXER_WEIGHTS, weights, sizeof(weights), weights, sizeof(weights)),
              0u);
    EXPECT_EQ(weights[0].flags, kWavbusWeightFlagActive);
    EXPECT_EQ(weights[0].weight, 0);
    EXPECT_EQ(weights[1].flags, 0u);
    // Analog In 1 reaches Analog Out 1 at −6 dB.
    EXPECT_EQ(weights[2].weight, -600);
    EXPECT_EQ(weights[2].flags, kWavbusWeightFlagActive);
    EXPECT_EQ(weights[3].flags, 0u);
    EXPECT_EQ(weights[4].flags, kWavbusWeightFlagActive);
    // Preset to 9 so a read that writes nothing cannot pass.
    std::uint8_t bypass = 9;
    EXPECT_EQ(CallDispatch(device, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &bypass, 1), 0u);
    EXPECT_EQ(bypass, 0u);

    WAVBUS_PLUGIN_PARAMS params{};
    // Only the second device offers the echo plugin; the first refuses the request as not
    // supported.
    WavbusStatus echo = CallDispatch(device, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, &params, 520, &params, 520);
    EXPECT_EQ(echo, id.low == demo_.second.low ? 0u : WAVBUS_STATUS_NOT_SUPPORTED);
  }

  HANDLE echo = OpenBound(demo_.second);
  // Parameters from 2 up are read per channel, one entry here, with the value in that entry;
  // parameters 0 and 1 come back as a single value in countOrValue.
  auto plugin = [&](std::uint32_t parameter, std::uint32_t channel) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = parameter;
    params.countOrValue = parameter >= 2 ? 1 : 0;
    params.entries[0].channel = channel;
    EXPECT_EQ(CallDispatch(echo, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, &params, 520, &params, 520), 0u);
    return parameter >= 2 ? params.entries[0].value : params.countOrValue;
  };
  EXPECT_EQ(plugin(kWavbusEchoChannels, 0), 4u);
  EXPECT_EQ(plugin(kWavbusEchoMaxDelayMs, 0), 500u);
  EXPECT_EQ(plugin(kWavbusEchoDelayMs, 1), 120u);
  EXPECT_EQ(plugin(kWavbusEchoDelayMs, 2), 250u);
  EXPECT_EQ(plugin(kWavbusEchoAmplification, 0), 400u);
  EXPECT_EQ(plugin(kWavbusEchoAmplification, 3), 650u);
}

// Every code wants exact sizes: fixed records for the reads, whole items for the batches (8 bytes
// per level or volume, 12 per weight) with output as large as input, and one byte for the bypass
// switches. A zero-item level batch is refused. GET_MIXER_PINS alone takes 0 or 104 bytes of
// output but not 6. Sizes that pass reach the content checks, where the all-zero input names pin
// 0.
TEST_F(SimDriverSettingsTest, EveryCodeChecksItsSizes) {
  HANDLE handle = OpenBound(demo_.second);
  std::uint8_t in[1200] = {};
  std::uint8_t out[1200] = {};
  struct Case {
    std::uint32_t code;
    std::uint32_t inSize;
    std::uint32_t outSize;
    WavbusStatus expected;
  };
  constexpr WavbusStatus kIn = WAVBUS_STATUS_INVALID_INBUFFER_SIZE;
  constexpr WavbusStatus kOut = WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE;
  constexpr WavbusStatus kPin = WAVBUS_STATUS_INVALID_PARAMETER;  // right sizes, but pin 0 is no pin
  const Case cases[] = {
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, 0, 1124, 0},
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, 0, 1123, kOut},
      {IOCTL_WAVBUS_ENUMERATE_DEVICES, 4, 1124, kIn},
      {IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 0, 772, 0},
      {IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 0, 776, kOut},
      {IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 0, 772, 0},
      {IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 1, 772, kIn},
      {IOCTL_WAVBUS_GET_CHANNEL_INFO, 8, 108, WAVBUS_STATUS_OBJECT_NOT_FOUND},
      {IOCTL_WAVBUS_GET_CHANNEL_INFO, 4, 108, kIn},
      {IOCTL_WAVBUS_GET_CHANNEL_INFO, 8, 107, kOut},
      {IOCTL_WAVBUS_GET_SAMPLE_RATES, 0, 56, 0},
      {IOCTL_WAVBUS_GET_SAMPLE_RATES, 0, 52, kOut},
      {IOCTL_WAVBUS_GET_BUFFER_SIZES, 0, 32, 0},
      {IOCTL_WAVBUS_GET_BUFFER_SIZES, 0, 24, kOut},
      {IOCTL_WAVBUS_GET_STREAMING_STATUS, 0, 36, 0},
      {IOCTL_WAVBUS_GET_STREAMING_STATUS, 0, 12, kOut},
      {IOCTL_WAVBUS_GET_STATUS_COUNTERS, 0, 20, 0},
      {IOCTL_WAVBUS_GET_STATUS_COUNTERS, 0, 16, kOut},
      {IOCTL_WAVBUS_GET_STREAMING_POLICY, 0, 4, 0},
      {IOCTL_WAVBUS_GET_STREAMING_POLICY, 0, 8, kOut},
      {IOCTL_WAVBUS_GET_INPUT_LEVELS, 8, 8, kPin},
      {IOCTL_WAVBUS_GET_INPUT_LEVELS, 0, 0, kIn},
      {IOCTL_WAVBUS_GET_INPUT_LEVELS, 12, 12, kIn},
      {IOCTL_WAVBUS_GET_OUTPUT_LEVELS, 16, 8, kOut},
      {IOCTL_WAVBUS_GET_OUTPUT_LEVELS, 208, 208, kPin},
      {IOCTL_WAVBUS_GET_MIXER_PINS, 4, 104, 0},
      {IOCTL_WAVBUS_GET_MIXER_PINS, 4, 0, 0},
      {IOCTL_WAVBUS_GET_MIXER_PINS, 8, 104, kIn},
      {IOCTL_WAVBUS_GET_MIXER_PINS, 4, 6, kOut},
      {IOCTL_WAVBUS_GET_MIXER_VOLUMES, 8, 8, kPin},
      {IOCTL_WAVBUS_GET_MIXER_VOLUMES, 9, 9, kIn},
      {IOCTL_WAVBUS_SET_MIXER_VOLUMES, 16, 16, kPin},
      {IOCTL_WAVBUS_SET_MIXER_VOLUMES, 16, 0, kOut},
      {IOCTL_WAVBUS_GET_MIXER_WEIGHTS, 12, 12, kPin},
      {IOCTL_WAVBUS_GET_MIXER_WEIGHTS, 8, 8, kIn},
      {IOCTL_WAVBUS_SET_MIXER_WEIGHTS, 24, 12, kOut},
      {IOCTL_WAVBUS_SET_VOLUME_BYPASS, 1, 0, 0},
      {IOCTL_WAVBUS_SET_VOLUME_BYPASS, 4, 0, kIn},
      {IOCTL_WAVBUS_GET_VOLUME_BYPASS, 0, 1, 0},
      {IOCTL_WAVBUS_GET_VOLUME_BYPASS, 0, 4, kOut},
      {IOCTL_WAVBUS_SET_MUTE_BYPASS, 1, 0, 0},
      {IOCTL_WAVBUS_SET_MUTE_BYPASS, 1, 1, kOut},
      {IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, 520, 0, kPin},  // parameter 0 is read only
      {IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, 516, 0, kIn},
      {IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 520, 520, 0},
      {IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 520, 8, kOut},
      {WavbusControlCode(0xB32), 0, 0, WAVBUS_STATUS_INVALID_IOCTL},
  };
  for (const Case& c : cases) {
    // Preset so a call that leaves the count alone shows up; a failure must set it to 0.
    std::uint32_t bytes = 77;
    // Each case starts from zero input, so pins, channel ids and parameter numbers all read as 0.
    std::memset(in, 0, sizeof(in));
    EXPECT_EQ(CallDispatch(handle, c.code, in, c.inSize, out, c.outSize, &bytes), c.expected) << std::hex << c.code;
    // Six destination pins; every other success fills its whole output.
    std::uint32_t filled = c.code == IOCTL_WAVBUS_GET_MIXER_PINS ? std::min(c.outSize, 24u) : c.outSize;
    EXPECT_EQ(bytes, c.expected == 0 ? filled : 0u) << std::hex << c.code;
  }
}

// Device requests need a connection bound to a device that is still plugged in.
TEST_F(SimDriverSettingsTest, DeviceRequestsNeedABoundLiveDevice) {
  HANDLE unbound = Open();
  std::uint8_t value = 0;
  EXPECT_EQ(CallDispatch(unbound, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), WAVBUS_STATUS_NO_DEVICE);
  // Binding checks both halves of the id: an unknown low half, or the right low half with a high
  // half of 0, are both not found, and a failed bind leaves the connection unbound.
  WAVBUS_DEVICE_ID unknown{7, kSimDeviceIdHigh};
  EXPECT_EQ(CallDispatch(unbound, IOCTL_WAVBUS_BIND_DEVICE, &unknown, 8, nullptr, 0), WAVBUS_STATUS_OBJECT_NOT_FOUND);
  WAVBUS_DEVICE_ID wrongHigh{demo_.first.low, 0};
  EXPECT_EQ(CallDispatch(unbound, IOCTL_WAVBUS_BIND_DEVICE, &wrongHigh, 8, nullptr, 0), WAVBUS_STATUS_OBJECT_NOT_FOUND);
  EXPECT_EQ(CallDispatch(unbound, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), WAVBUS_STATUS_NO_DEVICE);

  // A bound connection changes its own device only.
  HANDLE first = OpenBound(demo_.first);
  HANDLE second = OpenBound(demo_.second);
  // Changes go through the first device's connection, while the second's reads still show its own
  // defaults: bypass off and −3 dB on Analog Out 1.
  value = 1;
  ASSERT_EQ(CallDispatch(first, IOCTL_WAVBUS_SET_VOLUME_BYPASS, &value, 1, nullptr, 0), 0u);
  WAVBUS_VOLUME_ITEM volume{AnalogOut(0), 0, 0, -4500};
  ASSERT_EQ(CallDispatch(first, IOCTL_WAVBUS_SET_MIXER_VOLUMES, &volume, 8, &volume, 8), 0u);
  EXPECT_EQ(CallDispatch(second, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), 0u);
  EXPECT_EQ(value, 0u);
  volume.volume = 0;
  ASSERT_EQ(CallDispatch(second, IOCTL_WAVBUS_GET_MIXER_VOLUMES, &volume, 8, &volume, 8), 0u);
  EXPECT_EQ(volume.volume, -300);

  // Unplugged: the device's connections fail for good, also when the same
  // interface comes back under a new id; driver-wide reads still work.
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  // A second unplug of the same id reports false.
  EXPECT_FALSE(sim_.UnplugDevice(demo_.first));
  EXPECT_EQ(CallDispatch(first, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), WAVBUS_STATUS_DEVICE_REMOVED);
  EXPECT_EQ(CallDispatch(first, IOCTL_WAVBUS_GET_MIXER_VOLUMES, &volume, 8, &volume, 8), WAVBUS_STATUS_DEVICE_REMOVED);
  SimDeviceDescription again;
  again.serial = u"ZM10001";
  // The same serial comes back as a new device with the next id, 3, and the old connection still
  // fails. Driver-wide requests such as the device list keep working on it.
  WAVBUS_DEVICE_ID back = sim_.PlugDevice(again);
  EXPECT_EQ(back.low, 3u);
  EXPECT_EQ(CallDispatch(first, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), WAVBUS_STATUS_DEVICE_REMOVED);
  EXPECT_EQ(Get<WAVBUS_DEVICE_LIST>(first, IOCTL_WAVBUS_ENUMERATE_DEVICES).count, 2u);
  EXPECT_EQ(CallDispatch(second, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), 0u);
  // Binding again moves the connection to the live device.
  EXPECT_EQ(CallDispatch(first, IOCTL_WAVBUS_BIND_DEVICE, &back, 8, nullptr, 0), 0u);
  EXPECT_EQ(CallDispatch(first, IOCTL_WAVBUS_GET_VOLUME_BYPASS, nullptr, 0, &value, 1), 0u);

  // Room for eight devices.
  for (int i = 0; i < 6; ++i) EXPECT_NE(sim_.PlugDevice(SimDeviceDescription{}).low, 0u);
  // With the second device and id 3 live, the six plugs above make eight; the ninth returns a zero
  // low id, which means it was refused.
  EXPECT_EQ(sim_.PlugDevice(SimDeviceDescription{}).low, 0u);
}

// Checks each request message's payload size and values through the reply; the reads after the
// cases show that only the accepted requests took effect.
TEST_F(SimDriverSettingsTest, MessageChannelValidation) {
  HANDLE handle = Open();
  // A device without flags is not high speed, so it cannot be chosen as the single streaming
  // device.
  SimDeviceDescription slow;
  slow.serial = u"ZM10003";
  slow.flags = 0;
  WAVBUS_DEVICE_ID fullSpeed = sim_.PlugDevice(slow);
  struct Case {
    const char* what;
    std::uint32_t code;
    std::vector<std::uint32_t> payload;
    WavbusStatus expected;
  };
  const std::uint32_t high = kSimDeviceIdHigh;
  // Payloads must be exact in length. The DSD rates are offered but refused to these requests. The
  // driver step tops out at 5 and the ASIO step at 3. Mode 0 needs a known high-speed device, mode
  // 1 a zero id, and mode 0 with a zero id goes back to the earlier single choice.
  const Case cases[] = {
      {"rate", kWavbusRequestSetSampleRate, {96000}, 0},
      {"rate short", kWavbusRequestSetSampleRate, {}, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"rate long", kWavbusRequestSetSampleRate, {96000, 0}, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"DSD 64", kWavbusRequestSetSampleRate, {2822400}, WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE},
      {"DSD 128", kWavbusRequestSetSampleRate, {5644800}, WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE},
      {"unknown rate", kWavbusRequestSetSampleRate, {32000}, WAVBUS_STATUS_INVALID_SAMPLE_RATE},
      {"buffers", kWavbusRequestSetBufferSizes, {5, 3, 0xABCD}, 0},
      {"buffers short", kWavbusRequestSetBufferSizes, {1, 1}, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"driver step 6", kWavbusRequestSetBufferSizes, {6, 0, 0}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"ASIO step 4", kWavbusRequestSetBufferSizes, {0, 4, 0}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"unsigned step", kWavbusRequestSetBufferSizes, {0xFFFFFFFFu, 0, 0}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"stream second", kWavbusRequestSetStreamingDevice, {0, 2, high}, 0},
      {"stream full speed",
       kWavbusRequestSetStreamingDevice,
       {0, fullSpeed.low, high},
       WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE},
      {"stream unknown", kWavbusRequestSetStreamingDevice, {0, 9, high}, WAVBUS_STATUS_OBJECT_NOT_FOUND},
      {"stream wrong high", kWavbusRequestSetStreamingDevice, {0, 1, 0}, WAVBUS_STATUS_OBJECT_NOT_FOUND},
      {"stream mode 2", kWavbusRequestSetStreamingDevice, {2, 0, 0}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"all with an id", kWavbusRequestSetStreamingDevice, {1, 1, high}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"all", kWavbusRequestSetStreamingDevice, {1, 0, 0}, 0},
      {"single again", kWavbusRequestSetStreamingDevice, {0, 0, 0}, 0},
      {"stream short", kWavbusRequestSetStreamingDevice, {0, 1}, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"policy", kWavbusRequestSetStreamingPolicy, {0x80000000u}, 0},
      {"policy short", kWavbusRequestSetStreamingPolicy, {}, WAVBUS_STATUS_INVALID_MSG_SIZE},
      {"unused 1004", 1004, {0}, WAVBUS_STATUS_INVALID_COMMAND},
      {"reply code", kWavbusReplyCode, {}, WAVBUS_STATUS_INVALID_COMMAND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(handle, c.code, c.payload.data(), static_cast<std::uint32_t>(c.payload.size() * 4)), c.expected)
        << c.what;
  }
  // Only the accepted buffer request is kept, with the third value stored as given.
  auto sizes = Get<WAVBUS_BUFFER_SIZES>(handle, IOCTL_WAVBUS_GET_BUFFER_SIZES);
  EXPECT_EQ(sizes.driverBufferStep, 5u);
  EXPECT_EQ(sizes.asioBufferStep, 3u);
  EXPECT_EQ(sizes.thirdSetting, 0xABCDu);
  // "single again" went back to the device chosen before "all".
  auto list = Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES);
  EXPECT_EQ(list.devices[0].flags & kWavbusDeviceFlagStreaming, 0u);
  EXPECT_NE(list.devices[1].flags & kWavbusDeviceFlagStreaming, 0u);
  EXPECT_EQ(Get<std::uint32_t>(handle, IOCTL_WAVBUS_GET_STREAMING_POLICY), 0x80000000u);

  // The policy forbids the panel's rate changes, not the ASIO host's; the
  // current rate is no change.
  ASSERT_EQ(SendU32(handle, kWavbusRequestSetStreamingPolicy, 0x80000001u), 0u);
  EXPECT_EQ(SendU32(handle, kWavbusRequestSetSampleRate, 44100), WAVBUS_STATUS_NOT_ALLOWED);
  // 96000 was set by the first case, so it is the current rate and passes the policy.
  EXPECT_EQ(SendU32(handle, kWavbusRequestSetSampleRate, 96000), 0u);
  // The ASIO host may set DSD rates that requests refuse, and the policy does not bind it; an
  // unknown rate is still refused.
  EXPECT_EQ(sim_.AsioHostSetSampleRate(5644800), 0u);
  EXPECT_EQ(sim_.AsioHostSetSampleRate(32000), WAVBUS_STATUS_INVALID_SAMPLE_RATE);
  EXPECT_EQ(Get<WAVBUS_SAMPLE_RATES>(handle, IOCTL_WAVBUS_GET_SAMPLE_RATES).currentRate, 5644800u);

  // A test's handler overrides the driver's; null restores it.
  sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = WAVBUS_STATUS_TIMEOUT; });
  // Code 1004, otherwise an invalid command, now gets the handler's timeout.
  EXPECT_EQ(SendU32(handle, 1004, 0), WAVBUS_STATUS_TIMEOUT);
  sim_.SetRequestHandler(nullptr);
  EXPECT_EQ(SendU32(handle, 1004, 0), WAVBUS_STATUS_INVALID_COMMAND);

  // Without devices.
  for (WAVBUS_DEVICE_ID id : {demo_.first, demo_.second, fullSpeed}) ASSERT_TRUE(sim_.UnplugDevice(id));
  // With every device gone, device-dependent requests and the ASIO host get NO_DEVICES, and the
  // streaming state drops to 1.
  EXPECT_EQ(SendU32(handle, kWavbusRequestSetSampleRate, 44100), WAVBUS_STATUS_NO_DEVICES);
  EXPECT_EQ(SendStreaming(handle, 0, demo_.first), WAVBUS_STATUS_NO_DEVICES);
  EXPECT_EQ(SendStreaming(handle, 1, {}), WAVBUS_STATUS_NO_DEVICES);
  EXPECT_EQ(sim_.AsioHostSetSampleRate(44100), WAVBUS_STATUS_NO_DEVICES);
  EXPECT_EQ(Get<WAVBUS_STREAMING_STATUS>(handle, IOCTL_WAVBUS_GET_STREAMING_STATUS).state, 1u);
}

// Each case makes one change on the state the earlier ones left, then drains every connection.
// Both control clients must get the same notices in the same order; neither the observer nor the
// plain bound connection gets any. A change that alters nothing, a refused request and a level
// read give none.
TEST_F(SimDriverSettingsTest, EachChangeNotifiesTheControlClients) {
  WnEvent notifyA;
  WnEvent notifyB;
  HANDLE a = OpenControl(notifyA);
  HANDLE b = OpenControl(notifyB);
  HANDLE observer = Open();
  std::uint32_t mode = kWavbusClientModeObserver;
  ASSERT_EQ(CallDispatch(observer, IOCTL_WAVBUS_SET_CLIENT_MODE, &mode, 4, nullptr, 0), 0u);
  HANDLE device = OpenBound(demo_.first);
  const std::uint32_t one = demo_.first.low;
  const std::uint32_t two = demo_.second.low;
  // Filled by the plug case so the unplug case removes the same device.
  WAVBUS_DEVICE_ID third{};

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<Notice> expected;
  };
  const std::vector<Case> cases = {
      {"plug", [&] { third = sim_.PlugDevice(SimDeviceDescription{}); }, {{3030, 0}}},
      {"unplug", [&] { sim_.UnplugDevice(third); }, {{3030, 0}}},
      {"flags", [&] { sim_.SetDeviceFlags(demo_.second, 0); }, {{3030, 0}, {3040, two}}},
      {"same flags", [&] { sim_.SetDeviceFlags(demo_.second, 0); }, {}},
      {"flags back", [&] { sim_.SetDeviceFlags(demo_.second, 0x101); }, {{3030, 0}, {3040, two}}},
      {"select", [&] { SendStreaming(a, 0, demo_.second); }, {{3030, 0}, {3040, one}, {3040, two}}},
      {"select same", [&] { SendStreaming(a, 0, demo_.second); }, {}},
      {"all", [&] { SendStreaming(a, 1, {}); }, {{3030, 0}, {3040, one}}},
      {"rate", [&] { SendU32(a, kWavbusRequestSetSampleRate, 44100); }, {{3001, 0}}},
      {"same rate", [&] { SendU32(a, kWavbusRequestSetSampleRate, 44100); }, {}},
      {"refused rate", [&] { SendU32(a, kWavbusRequestSetSampleRate, 2822400); }, {}},
      {"ASIO host", [&] { sim_.AsioHostSetSampleRate(2822400); }, {{3001, 0}}},
      {"buffers",
       [&] {
         // New buffer sizes give the same notice, 3001, as a rate change.
         WAVBUS_BUFFER_SIZES_REQUEST sizes{0, 0, 0x24};
         Send(a, kWavbusRequestSetBufferSizes, &sizes, 12);
       },
       {{3001, 0}}},
      {"policy", [&] { SendU32(a, kWavbusRequestSetStreamingPolicy, 1); }, {{3011, 0}, {3040, one}, {3040, two}}},
      {"rate list",
       [&] {
         const std::uint32_t rates[] = {44100, 48000};
         sim_.SetSupportedRates(rates, 2);
       },
       {{3011, 0}}},
      {"other volume",
       [&] {
         // Changes made by another client reach the control clients as notices carrying the
         // device's id.
         sim_.OtherClientSetVolume(demo_.second, {AnalogOut(1), 0, 1, -100});
       },
       {{3051, two}}},
      {"other weight",
       [&] {
         sim_.OtherClientSetWeight(demo_.first, {AnalogOut(0), Out(1), -100, 1});
       },
       {{3052, one}}},
      {"pins",
       [&] {
         const std::uint32_t pins[] = {Out(0), Out(1)};
         sim_.ChangeMixerPins(demo_.second, 2, pins, 2);
       },
       {{3050, two}}},
      {"volumes",
       [&] {
         WAVBUS_VOLUME_ITEM item{AnalogOut(0), 0, 0, -2000};
         // A change through the plain bound connection also notifies the control clients.
         CallDispatch(device, IOCTL_WAVBUS_SET_MIXER_VOLUMES, &item, 8, &item, 8);
       },
       {{3051, one}}},
      {"weights",
       [&] {
         WAVBUS_WEIGHT_ITEM item{AnalogOut(0), SpdifIn(1), -2000, 1};
         CallDispatch(device, IOCTL_WAVBUS_SET_MIXER_WEIGHTS, &item, 12, &item, 12);
       },
       {{3052, one}}},
      {"bypass",
       [&] {
         std::uint8_t on = 1;
         CallDispatch(device, IOCTL_WAVBUS_SET_MUTE_BYPASS, &on, 1, nullptr, 0);
       },
       {{3040, one}}},
      {"levels and echo read nothing",
       [&] {
         WAVBUS_LEVEL_ITEM level{AnalogIn(0), 0, 0};
         CallDispatch(device, IOCTL_WAVBUS_GET_INPUT_LEVELS, &level, 8, &level, 8);
       },
       {}},
  };
  // Each drain empties the queues, so the next case sees only its own notices.
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Drain(a), c.expected) << c.what;
    EXPECT_EQ(Drain(b), c.expected) << c.what;
    EXPECT_TRUE(Drain(observer).empty()) << c.what;
    EXPECT_TRUE(Drain(device).empty()) << c.what;
  }

  // A control client that changes the mixer itself is not told; the others are.
  WAVBUS_DEVICE_ID id = demo_.first;
  // Bound and changing the mixer itself, a skips its own notice while b still gets it and has its
  // event signalled.
  ASSERT_EQ(CallDispatch(a, IOCTL_WAVBUS_BIND_DEVICE, &id, 8, nullptr, 0), 0u);
  WAVBUS_VOLUME_ITEM item{AnalogOut(0), 0, 0, -2500};
  ASSERT_EQ(CallDispatch(a, IOCTL_WAVBUS_SET_MIXER_VOLUMES, &item, 8, &item, 8), 0u);
  EXPECT_TRUE(Drain(a).empty());
  EXPECT_EQ(Drain(b), (std::vector<Notice>{{3051, one}}));
  // Inspect reads the driver's state; notifySignals counts how often b's event was signalled.
  EXPECT_GT(sim_.Inspect([&](const SimDriverState& s) {
    const SimHandle* handle = s.FindHandle(b);
    return handle != nullptr ? handle->notifySignals : 0u;
  }),
            0u);
}

// The reported state follows which devices stream: 4 while every streaming device is high speed, 6
// when one that streams is not.
TEST_F(SimDriverSettingsTest, StreamingFollowsTheDevices) {
  HANDLE handle = Open();
  auto state = [&] { return Get<WAVBUS_STREAMING_STATUS>(handle, IOCTL_WAVBUS_GET_STREAMING_STATUS).state; };
  auto channels = [&] { return Get<WAVBUS_CHANNEL_LIST>(handle, IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS).count; };
  ASSERT_EQ(SendStreaming(handle, 1, {}), 0u);
  // All devices stream, so the two demo devices' four inputs each add up to eight.
  EXPECT_EQ(channels(), 8u);
  EXPECT_EQ(state(), 4u);
  SimDeviceDescription slow;
  slow.flags = 0;
  WAVBUS_DEVICE_ID fullSpeed = sim_.PlugDevice(slow);
  EXPECT_EQ(state(), 6u);  // all devices stream, one of them cannot
  // Mode 0 with a zero id returns to the single first device, leaving the full-speed one out.
  ASSERT_EQ(SendStreaming(handle, 0, {}), 0u);
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(channels(), 4u);

  // The streaming device gone: the first high-speed device takes over.
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  auto list = Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES);
  // The second demo device now leads the list and carries the streaming flag.
  EXPECT_NE(list.devices[0].flags & kWavbusDeviceFlagStreaming, 0u);
  EXPECT_EQ(list.devices[0].deviceIdLow, demo_.second.low);
  // A device that asks to stream gets it, even without high speed.
  ASSERT_TRUE(sim_.UnplugDevice(fullSpeed));
  slow.flags = kWavbusDeviceFlagStreaming;
  sim_.PlugDevice(slow);
  EXPECT_EQ(state(), 6u);
  // An override replaces the computed state until kSimNoStateOverride lifts it.
  sim_.SetStreamingStateOverride(7);
  EXPECT_EQ(state(), 7u);
  sim_.SetStreamingStateOverride(kSimNoStateOverride);
  ASSERT_TRUE(sim_.UnplugDevice(demo_.second));
  // Only the full-speed device asking to stream remains, so the state stays 6.
  EXPECT_EQ(state(), 6u);

  // Channel ids of a device that is gone are unknown.
  WAVBUS_CHANNEL_INFO info{};
  WAVBUS_CHANNEL_ID gone = SimChannelId(demo_.first.low, true, 0);
  // The id names a device that is gone, so it is not found.
  EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_CHANNEL_INFO, &gone, 8, &info, sizeof(info)),
            WAVBUS_STATUS_OBJECT_NOT_FOUND);
}

// The ASIO latency is the buffer in samples over the rate, in whole µs: 64 / 44100 gives 1451, 512
// / 48000 gives 10666 and 65536 / 5644800 gives 11609. The driver latency follows the driver step
// alone: 1000, 2000, 4000, 6000 and 8000 µs for steps 0 to 4, and 16000 for step 5.
TEST_F(SimDriverSettingsTest, BufferFiguresFollowStepAndRate) {
  HANDLE handle = Open();
  struct Case {
    std::uint32_t rate;
    std::uint32_t driverStep;
    std::uint32_t asioStep;
    std::uint32_t driverUs;
    std::uint32_t samples;
    std::uint32_t asioUs;
  };
  const Case cases[] = {
      {44100, 0, 0, 1000, 64, 1451},    {48000, 5, 3, 16000, 512, 10666},  {96000, 3, 1, 6000, 256, 2666},
      {192000, 1, 2, 2000, 1024, 5333}, {2822400, 4, 0, 8000, 4096, 1451}, {5644800, 2, 3, 4000, 65536, 11609},
  };
  for (const Case& c : cases) {
    // The rate goes through the ASIO host, since requests refuse the DSD rates.
    ASSERT_EQ(sim_.AsioHostSetSampleRate(c.rate), 0u);
    WAVBUS_BUFFER_SIZES_REQUEST request{c.driverStep, c.asioStep, 0x24};
    ASSERT_EQ(Send(handle, kWavbusRequestSetBufferSizes, &request, 12), 0u);
    auto sizes = Get<WAVBUS_BUFFER_SIZES>(handle, IOCTL_WAVBUS_GET_BUFFER_SIZES);
    EXPECT_EQ(sizes.driverLatencyUs, c.driverUs) << c.rate;
    EXPECT_EQ(sizes.asioBufferSamples, c.samples) << c.rate;
    EXPECT_EQ(sizes.asioLatencyUs, c.asioUs) << c.rate;
  }
}

// Levels come from a clock the test freezes, so reads at the same moment agree; a batch with any
// unknown pin, or a pin of the wrong side, fails whole.
TEST_F(SimDriverSettingsTest, LevelsMoveWithTheClockAndFailWholeBatches) {
  HANDLE handle = OpenBound(demo_.first);
  auto read = [&](std::uint32_t code, std::vector<std::uint32_t> pins) {
    std::vector<WAVBUS_LEVEL_ITEM> items;
    // Each item starts with level 1 and 0x5555 in its unused field; a good read replaces the level
    // and clears the field.
    for (std::uint32_t pin : pins) items.push_back({pin, 1, 0x5555});
    auto size = static_cast<std::uint32_t>(items.size() * 8);
    EXPECT_EQ(CallDispatch(handle, code, items.data(), size, items.data(), size), 0u);
    std::vector<std::int16_t> levels;
    for (const auto& item : items) {
      EXPECT_EQ(item.unused, 0u);
      levels.push_back(item.level);
    }
    return levels;
  };
  const std::vector<std::uint32_t> sources = {AnalogIn(0), AnalogIn(1), SpdifIn(0), Out(0), Out(2)};
  const std::vector<std::uint32_t> destinations = {AnalogOut(0), AnalogOut(2), VirtualIn(0)};
  sim_.FreezeLevelClock(1000);
  auto early = read(IOCTL_WAVBUS_GET_INPUT_LEVELS, sources);
  EXPECT_EQ(read(IOCTL_WAVBUS_GET_INPUT_LEVELS, sources), early);  // the same moment, the same levels
  sim_.FreezeLevelClock(1700);
  auto later = read(IOCTL_WAVBUS_GET_INPUT_LEVELS, sources);
  EXPECT_NE(early[0], later[0]);
  EXPECT_NE(early[3], later[3]);
  // Live signals sit above −60 dB and at or below 0 dB.
  for (std::int16_t level : {early[0], early[1], early[3], later[0]}) {
    EXPECT_LE(level, 0);
    EXPECT_GT(level, -6000);
  }
  EXPECT_LE(early[2], -6000);  // nothing on the S/PDIF input
  EXPECT_LE(early[4], -6000);  // nothing played on Out 3/4
  auto outputs = read(IOCTL_WAVBUS_GET_OUTPUT_LEVELS, destinations);
  EXPECT_GT(outputs[0], -6000);
  EXPECT_LE(outputs[1], -6000);                // muted
  EXPECT_NEAR(outputs[2], later[0] + 200, 1);  // Analog In 1 alone at 0 dB, 2 dB up

  // One unknown pin, or a pin of the other side, fails the batch and leaves the items alone.
  for (std::uint32_t code : {IOCTL_WAVBUS_GET_INPUT_LEVELS, IOCTL_WAVBUS_GET_OUTPUT_LEVELS}) {
    // One input and one output pin: each level request knows only one of the two sides, so both
    // requests fail and both 7s stay.
    WAVBUS_LEVEL_ITEM items[2] = {{AnalogIn(0), 7, 0}, {AnalogOut(0), 7, 0}};
    EXPECT_EQ(CallDispatch(handle, code, items, 16, items, 16), WAVBUS_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(items[0].level, 7);
    EXPECT_EQ(items[1].level, 7);
  }
}

// A batch is checked whole before anything is stored. Volumes must lie in −6000..600 and name a
// destination pin, and only the mute bit of the flags is kept. A refused batch leaves the buffer
// and the stored volumes as they were.
TEST_F(SimDriverSettingsTest, MixerChangesAreValidatedAsAWhole) {
  HANDLE handle = OpenBound(demo_.first);
  struct Case {
    const char* what;
    WAVBUS_VOLUME_ITEM second;
    WavbusStatus expected;
  };
  const Case volumes[] = {
      {"floor", {AnalogOut(1), 0, 0, -6000}, 0},
      {"ceiling", {AnalogOut(1), 0, 0x81, 600}, 0},
      {"below", {AnalogOut(1), 0, 0, -6001}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"above", {AnalogOut(1), 0, 0, 601}, WAVBUS_STATUS_INVALID_PARAMETER},
      {"source pin", {AnalogIn(0), 0, 0, 0}, WAVBUS_STATUS_INVALID_PARAMETER},
  };
  for (const Case& c : volumes) {
    WAVBUS_VOLUME_ITEM items[2] = {{AnalogOut(0), 0, 1, -1000}, c.second};
    WAVBUS_VOLUME_ITEM sent[2];
    std::memcpy(sent, items, sizeof(items));
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_MIXER_VOLUMES, items, 16, items, 16), c.expected) << c.what;
    WAVBUS_VOLUME_ITEM now[2] = {{AnalogOut(0), 0, 0, 0}, {AnalogOut(1), 0, 0, 0}};
    ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_VOLUMES, now, 16, now, 16), 0u);
    if (c.expected == 0) {
      EXPECT_EQ(now[0].volume, -1000) << c.what;
      EXPECT_EQ(now[1].volume, c.second.volume) << c.what;
      // 0x81 is stored as 1, and the stored flags come back in the buffer.
      EXPECT_EQ(now[1].flags, c.second.flags & 1) << c.what;
      EXPECT_EQ(items[1].flags, c.second.flags & 1) << c.what;  // what was stored comes back
    } else {
      EXPECT_EQ(std::memcmp(items, sent, sizeof(items)), 0) << c.what;
      EXPECT_EQ(now[1].volume, 600) << c.what;  // unchanged since "ceiling"
    }
  }

  // The second item's 0x8000 comes back as 0; only the active bit is kept.
  WAVBUS_WEIGHT_ITEM weights[2] = {{VirtualIn(0), Out(3), -4200, 1}, {AnalogOut(3), SpdifIn(1), -300, 0x8000}};
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_MIXER_WEIGHTS, weights, 24, weights, 24), 0u);
  EXPECT_EQ(weights[1].flags, 0u);
  // The second item names a source pin as its destination, so the batch fails and the first item's
  // zero weight is not stored.
  WAVBUS_WEIGHT_ITEM bad[2] = {{VirtualIn(0), Out(3), 0, 0}, {AnalogIn(0), Out(3), 0, 0}};
  EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_MIXER_WEIGHTS, bad, 24, bad, 24), WAVBUS_STATUS_INVALID_PARAMETER);
  // A weight of 700 is above the 600 ceiling.
  bad[1] = {VirtualIn(0), Out(3), 700, 1};
  EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_MIXER_WEIGHTS, bad, 24, bad, 24), WAVBUS_STATUS_INVALID_PARAMETER);
  // Still the active −4200 weight of the accepted batch.
  WAVBUS_WEIGHT_ITEM read{VirtualIn(0), Out(3), 0, 0};
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_WEIGHTS, &read, 12, &read, 12), 0u);
  EXPECT_EQ(read.weight, -4200);
  EXPECT_EQ(read.flags, kWavbusWeightFlagActive);

  // The bypass switches take only 0 and 1.
  for (std::uint8_t value : {std::uint8_t{2}, std::uint8_t{0xFF}}) {
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_VOLUME_BYPASS, &value, 1, nullptr, 0),
              WAVBUS_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_SET_MUTE_BYPASS, &value, 1, nullptr, 0),
              WAVBUS_STATUS_INVALID_PARAMETER);
  }

  // A room smaller than the list gets the pins that fit; an unknown kind fails.
  std::uint32_t pins[4] = {};
  std::uint32_t bytes = 0;
  std::uint32_t kind = 0;
  // Room for three pins gets exactly three, 12 bytes, and the fourth slot is not written.
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_PINS, &kind, 4, pins, 12, &bytes), 0u);
  EXPECT_EQ(bytes, 12u);
  EXPECT_EQ(pins[2], AnalogOut(2));
  EXPECT_EQ(pins[3], 0u);
  // Kinds run from 0 to 2, so 3 is refused.
  kind = 3;
  EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_PINS, &kind, 4, pins, 16, &bytes),
            WAVBUS_STATUS_INVALID_PARAMETER);

  // New pins: those that stay keep their volume and their crosspoints.
  std::uint32_t destinations[30];
  // Thirty destination pins, channels 29 down to 0; more than kSimMaxPins, or kind 3, is refused.
  for (std::uint32_t i = 0; i < 30; ++i) destinations[i] = SimPinId(0, 0, 29 - i);
  ASSERT_TRUE(sim_.ChangeMixerPins(demo_.first, 0, destinations, 30));
  EXPECT_FALSE(sim_.ChangeMixerPins(demo_.first, 0, destinations, kSimMaxPins + 1));
  EXPECT_FALSE(sim_.ChangeMixerPins(demo_.first, 3, destinations, 1));
  // 26 slots take the first 26 pins of the new list, 104 bytes.
  std::uint32_t room[26] = {};
  kind = 0;
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_PINS, &kind, 4, room, sizeof(room), &bytes), 0u);
  EXPECT_EQ(bytes, 104u);
  // A pin kept by the new list keeps its 600 from the "ceiling" case and its −6 dB crossing from
  // the demo.
  WAVBUS_VOLUME_ITEM kept{AnalogOut(1), 0, 0, 0};
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_VOLUMES, &kept, 8, &kept, 8), 0u);
  EXPECT_EQ(kept.volume, 600);
  WAVBUS_WEIGHT_ITEM crossing{AnalogOut(0), AnalogIn(0), 0, 0};
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_WEIGHTS, &crossing, 12, &crossing, 12), 0u);
  EXPECT_EQ(crossing.weight, -600);
  EXPECT_EQ(crossing.flags, kWavbusWeightFlagActive);
  // The virtual input is not in the new list and is now unknown.
  WAVBUS_VOLUME_ITEM removed{VirtualIn(0), 0, 0, 0};
  EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_MIXER_VOLUMES, &removed, 8, &removed, 8),
            WAVBUS_STATUS_INVALID_PARAMETER);
}

// Delays go up to 500 ms and amplifications up to 1000. A set needs a count from 1 up to the four
// channels, naming channels 0 to 3. Parameters 0 and 1 are read-only and 4 and 9 unknown. Reads
// need a count of at least 1 and refuse 65 entries.
TEST_F(SimDriverSettingsTest, EchoParametersAreChecked) {
  HANDLE handle = OpenBound(demo_.second);
  struct Case {
    const char* what;
    bool set;
    std::uint32_t parameter;
    std::uint32_t count;
    std::uint32_t channel;
    std::uint32_t value;
    WavbusStatus expected;
  };
  constexpr WavbusStatus kBad = WAVBUS_STATUS_INVALID_PARAMETER;
  const Case cases[] = {
      {"set delay", true, 2, 2, 2, 500, 0},           {"set amplification", true, 3, 2, 0, 1000, 0},
      {"delay too long", true, 2, 2, 0, 501, kBad},   {"amplification too high", true, 3, 2, 0, 1001, kBad},
      {"no entries", true, 2, 0, 0, 0, kBad},         {"more entries than channels", true, 2, 5, 0, 0, kBad},
      {"channel 4", true, 2, 2, 3, 10, kBad},  // the second entry names channel 4
      {"read-only channels", true, 0, 2, 0, 0, kBad}, {"read-only maximum", true, 1, 2, 0, 0, kBad},
      {"parameter 4", true, 4, 2, 0, 0, kBad},        {"get count 0", false, 2, 0, 0, 0, kBad},
      {"get channel 4", false, 3, 1, 4, 0, kBad},     {"get many", false, 2, 65, 0, 0, kBad},
      {"get parameter 9", false, 9, 0, 0, 0, kBad},
  };
  for (const Case& c : cases) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = c.parameter;
    params.countOrValue = c.count;
    // Every case fills two entries, its channel and the next, so a count of 2 reaches channel + 1.
    params.entries[0] = {c.channel, c.value};
    params.entries[1] = {c.channel + 1, c.value};
    WavbusStatus status = c.set ? CallDispatch(handle, IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, &params, 520, nullptr, 0)
                                : CallDispatch(handle, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, &params, 520, &params, 520);
    EXPECT_EQ(status, c.expected) << c.what;
  }
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = kWavbusEchoDelayMs;
  params.countOrValue = 4;
  // Entries ask for channels 3 down to 0, and values come back in entry order: 500 for channels 3
  // and 2 from the accepted set, 120 for channel 0.
  for (std::uint32_t i = 0; i < 4; ++i) params.entries[i].channel = 3 - i;
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, &params, 520, &params, 520), 0u);
  EXPECT_EQ(params.entries[0].value, 500u);
  EXPECT_EQ(params.entries[1].value, 500u);
  EXPECT_EQ(params.entries[3].value, 120u);  // untouched by the refused requests

  // The first device has no echo plugin.
  HANDLE plain = OpenBound(demo_.first);
  EXPECT_EQ(CallDispatch(plain, IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, &params, 520, nullptr, 0),
            WAVBUS_STATUS_NOT_SUPPORTED);
}

// Fault hooks make the next reply of a code report a wrong count or unterminated text, once; the
// second round reads the true values again.
TEST_F(SimDriverSettingsTest, MalformedRecordFaults) {
  HANDLE handle = Open();
  HANDLE echo = OpenBound(demo_.second);
  // Each count set here is larger than the true one; the 13 rates exceed the twelve slots seen in
  // DemoScenarioValues.
  ASSERT_TRUE(sim_.SetRecordCount(IOCTL_WAVBUS_ENUMERATE_DEVICES, 9));
  ASSERT_TRUE(sim_.SetRecordCount(IOCTL_WAVBUS_GET_SAMPLE_RATES, 13));
  ASSERT_TRUE(sim_.SetRecordCount(IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, 97));
  ASSERT_TRUE(sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 65));
  for (int round = 0; round < 2; ++round) {
    bool faulty = round == 0;
    EXPECT_EQ(Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES).count, faulty ? 9u : 2u);
    EXPECT_EQ(Get<WAVBUS_SAMPLE_RATES>(handle, IOCTL_WAVBUS_GET_SAMPLE_RATES).count, faulty ? 13u : 8u);
    EXPECT_EQ(Get<WAVBUS_CHANNEL_LIST>(handle, IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS).count, faulty ? 97u : 4u);
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = kWavbusEchoDelayMs;
    params.countOrValue = 1;
    ASSERT_EQ(CallDispatch(echo, IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, &params, 520, &params, 520), 0u);
    // Under the fault the read reports 65 entries although one was asked for.
    EXPECT_EQ(params.countOrValue, faulty ? 65u : 1u);
  }

  // Text fields without a terminator, from a fault or from a device whose
  // name fills its field.
  ASSERT_TRUE(sim_.UnterminatedText(IOCTL_WAVBUS_ENUMERATE_DEVICES));
  auto list = Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES);
  // The faulty reply fills each text field to its full length with no terminator, so the read
  // stops at the field's size; the second device's name runs on past its real text.
  EXPECT_EQ(WavbusFieldText(list.devices[0].serialNumber).size(), kWavbusSerialChars);
  EXPECT_EQ(WavbusFieldText(list.devices[1].deviceName).size(), kWavbusDeviceNameChars);
  EXPECT_EQ(WavbusFieldText(list.devices[1].deviceName).substr(0, 7), u"Zemi 2X");
  ASSERT_TRUE(sim_.UnterminatedText(IOCTL_WAVBUS_GET_CHANNEL_INFO));
  WAVBUS_CHANNEL_ID channel = SimChannelId(demo_.first.low, false, 1);
  WAVBUS_CHANNEL_INFO info{};
  ASSERT_EQ(CallDispatch(handle, IOCTL_WAVBUS_GET_CHANNEL_INFO, &channel, 8, &info, sizeof(info)), 0u);
  EXPECT_EQ(WavbusFieldText(info.channelName).size(), kWavbusChannelNameChars);

  // A serial longer than its field is cut to the field; a name exactly as long as its field is
  // kept whole, with no room for a terminator.
  SimDeviceDescription longNames;
  const std::u16string serial(kWavbusSerialChars + 5, u'S');
  const std::u16string name(kWavbusDeviceNameChars, u'N');
  longNames.serial = serial;
  longNames.name = name;
  sim_.PlugDevice(longNames);
  list = Get<WAVBUS_DEVICE_LIST>(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES);
  ASSERT_EQ(list.count, 3u);
  EXPECT_EQ(WavbusFieldText(list.devices[2].serialNumber), serial.substr(0, kWavbusSerialChars));
  EXPECT_EQ(WavbusFieldText(list.devices[2].deviceName), name);
  EXPECT_EQ(WavbusFieldText(list.devices[0].serialNumber), u"ZM10001");  // the fault was used up
}

// After one warm-up session, a second identical session of bound opens, level reads, device lists
// and closes must not raise the driver's allocation count.
TEST_F(SimDriverSettingsTest, DeviceRequestsAllocateNothingOnceWarm) {
  auto allocations = [&] { return sim_.Inspect([](const SimDriverState& s) { return s.stats.allocations; }); };
  // Sets how every code completes; the loop below is ready for either outcome.
  sim_.SetCompletion(kSimAnyCode, SimCompletion{true, 0});
  WnEvent completion;
  ASSERT_EQ(completion.Create(true, false, nullptr), 0u);
  WAVBUS_LEVEL_ITEM levels[26];
  // 26 source pins, alternating Analog In 1 and Out 2.
  for (std::uint32_t i = 0; i < 26; ++i) levels[i] = {i % 2 == 0 ? AnalogIn(0) : Out(1), 0, 0};
  auto session = [&] {
    HANDLE handle = OpenBound(demo_.first);
    for (int i = 0; i < 20; ++i) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = completion.Get();
      DWORD bytes = 0;
      BOOL done = sim_.Control(handle, IOCTL_WAVBUS_GET_INPUT_LEVELS, levels, sizeof(levels), levels, sizeof(levels),
                               &bytes, &overlapped);
      // A pending request is finished by WaitResult, which gives the byte count as a direct
      // completion would.
      if (!done && GetLastError() == ERROR_IO_PENDING) done = sim_.WaitResult(handle, &overlapped, &bytes);
      EXPECT_TRUE(done);
      EXPECT_EQ(bytes, sizeof(levels));
      WAVBUS_DEVICE_LIST list;
      EXPECT_EQ(CallDispatch(handle, IOCTL_WAVBUS_ENUMERATE_DEVICES, nullptr, 0, &list, sizeof(list)), 0u);
    }
    sim_.Close(handle);
  };
  session();
  // The allocations the first session needed are the baseline.
  const std::uint64_t warm = allocations();
  session();
  EXPECT_EQ(allocations(), warm);
}

}  // namespace
