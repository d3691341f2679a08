// The simulated mixer as a client sees it: output meters that mix what is
// routed, and mixer requests that fail on demand without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "sim/SimDevice.h"
#include "support/SimFixture.h"

namespace {

// Each helper builds a pin id with SimPinId from a group number, a connector kind and a channel
// number. The tests use these ids as destinations and sources.
constexpr std::uint32_t AnalogOut(std::uint32_t channel) { return SimPinId(0, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t VirtualIn(std::uint32_t channel) { return SimPinId(0, kSimConnectorVirtual, channel); }
constexpr std::uint32_t AnalogIn(std::uint32_t channel) { return SimPinId(1, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t SpdifIn(std::uint32_t channel) { return SimPinId(1, kWavbusConnectorSpdif, channel); }
constexpr std::uint32_t Out(std::uint32_t channel) { return SimPinId(2, kSimConnectorSoftware, channel); }

// The full source list in the order Mix writes it. Every weight request covers all eight sources,
// so one request replaces a destination's whole row.
constexpr std::uint32_t kSources[] = {AnalogIn(0), AnalogIn(1), SpdifIn(0), SpdifIn(1), Out(0), Out(1), Out(2), Out(3)};

struct Route {
  std::uint32_t source;
  // In hundredths of a dB, as the test cases show: -600 is 6 dB down.
  int weight;
  bool active = true;
};

// One freshly plugged device (every playback pin routed to its analog
// output), reached through a connected control client.
class SimMixer : public SimFixture {
 protected:
  SimMixer() {
    // Plugs a device with the default description, then finds it through a connected control
    // client's device list.
    id_ = sim_.PlugDevice(SimDeviceDescription{});
    EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    bool changed = false;
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    device_ = client_.FindDevice(id_);
    // Discards the notifications caused by plugging and listing, so each test starts with an empty
    // notification queue.
    Drain();
  }

  // The constructor can only record a missing device; this fatal check stops the test before
  // device_ is used.
  void SetUp() override { ASSERT_NE(device_, nullptr); }

  int Level(std::uint32_t code, std::uint32_t pin) {
    WAVBUS_LEVEL_ITEM item{pin, 0, 0};
    // A one-item request. The level is read back from the item the driver filled.
    WavbusStatus status =
        code == IOCTL_WAVBUS_GET_INPUT_LEVELS ? device_->GetInputLevels(&item, 1) : device_->GetOutputLevels(&item, 1);
    EXPECT_EQ(status, WAVBUS_STATUS_SUCCESS);
    return item.level;
  }
  int SourceLevel(std::uint32_t pin) { return Level(IOCTL_WAVBUS_GET_INPUT_LEVELS, pin); }
  int OutputLevel(std::uint32_t pin) { return Level(IOCTL_WAVBUS_GET_OUTPUT_LEVELS, pin); }

  // Makes `routes` the whole routing of a destination, with its volume.
  void Mix(std::uint32_t destination, const std::vector<Route>& routes, int volume, bool muted) {
    // Every source starts with weight 0 and flags 0, inactive. Sources named in routes then get
    // their weight, with the active flag unless the route says otherwise. Any source not listed is
    // therefore switched off.
    WAVBUS_WEIGHT_ITEM weights[std::size(kSources)];
    for (std::size_t i = 0; i < std::size(kSources); ++i) {
      weights[i] = {destination, kSources[i], 0, 0};
      for (const Route& route : routes) {
        if (route.source != kSources[i]) continue;
        weights[i].weight = static_cast<std::int16_t>(route.weight);
        weights[i].flags = route.active ? kWavbusWeightFlagActive : 0;
      }
    }
    ASSERT_EQ(device_->SetMixerWeights(weights, std::size(kSources)), WAVBUS_STATUS_SUCCESS);
    // Volume and mute are set after the weights, in a separate request.
    WAVBUS_VOLUME_ITEM item{destination, 0, muted ? kWavbusVolumeFlagMuted : std::uint8_t{0},
                            static_cast<std::int16_t>(volume)};
    ASSERT_EQ(device_->SetMixerVolumes(&item, 1), WAVBUS_STATUS_SUCCESS);
  }

  // The notifications queued since the last drain: code and device id low.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Drain() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> notices;
    WAVBUS_MESSAGE message;
    while (client_.ReadNotification(&message) == WAVBUS_STATUS_SUCCESS) {
      // Notices with no payload keep a zero id.
      WAVBUS_DEVICE_ID id{};
      if (message.payloadLength != 0) {
        EXPECT_EQ(message.GetFixedPayload(&id, sizeof(id)), WAVBUS_STATUS_SUCCESS);
      }
      notices.emplace_back(message.code, id.low);
    }
    return notices;
  }

  WAVBUS_DEVICE_ID id_{};
  WavbusCplClient client_;
  WavbusDevice* device_ = nullptr;
};

TEST_F(SimMixer, OutputsArePowerSumsOfWhatIsRouted) {
  // A moment where Out 1 and Analog In 1 are both loud, so that the sum can
  // reach full scale.
  std::uint64_t loudest = 0;
  // Scans 8 seconds of the level clock in 20 ms steps. It keeps the moment when the quieter of the
  // two sources is at its loudest.
  int best = kSimSilence;
  for (std::uint64_t ms = 0; ms < 8000; ms += 20) {
    sim_.FreezeLevelClock(ms);
    int quieter = std::min(SourceLevel(Out(0)), SourceLevel(AnalogIn(0)));
    if (quieter > best) {
      best = quieter;
      loudest = ms;
    }
  }
  sim_.FreezeLevelClock(loudest);
  const int a = SourceLevel(Out(0));
  const int b = SourceLevel(AnalogIn(0));
  const int quiet = std::min(a, b);
  // Above -12 dB, so that two equal parts raised by 6 dB plus a 6 dB volume exceed full scale and
  // the clamp case can be tested.
  ASSERT_GT(quiet, -1200);
  ASSERT_LE(SourceLevel(SpdifIn(0)), kSimMinGain);  // nothing on the S/PDIF input

  struct Case {
    const char* what;
    std::uint32_t destination;
    std::vector<Route> routes;
    int volume;
    bool muted;
    int expected;
  };
  // Levels combine as a power sum. Two equal parts at quiet give quiet + 301. With each part 600
  // higher and volume 600, the sum is quiet + 1501. Since quiet is above -1200, that is above 0,
  // so the result clamps to 0. The VirtualIn case gives b - 600 + 200 = b - 400.
  const Case cases[] = {
      {"one source at 0 dB, volume -3 dB", AnalogOut(0), {{Out(0), 0}}, -300, false, a - 300},
      {"weight -6 dB", AnalogOut(0), {{Out(0), -600}}, 0, false, a - 600},
      {"another destination's own row", VirtualIn(1), {{AnalogIn(0), -600}}, 200, false, b - 400},
      {"two equal parts add 3 dB",
       AnalogOut(0),
       {{Out(0), quiet - a}, {AnalogIn(0), quiet - b}},
       0,
       false,
       quiet + 301},
      {"clamped at full scale",
       AnalogOut(0),
       {{Out(0), quiet - a + 600}, {AnalogIn(0), quiet - b + 600}},
       600,
       false,
       0},
      {"clamped at the floor", AnalogOut(0), {{Out(0), -6000}}, -6000, false, kSimSilence},
      {"inactive crosspoint adds nothing", AnalogOut(0), {{Out(0), 0}, {AnalogIn(0), 600, false}}, 0, false, a},
      {"silent source adds nothing", AnalogOut(0), {{Out(0), 0}, {SpdifIn(0), 600}}, 0, false, a},
      {"only a silent source", AnalogOut(0), {{SpdifIn(0), 600}}, 600, false, kSimSilence},
      {"nothing routed", AnalogOut(0), {}, 600, false, kSimSilence},
      {"muted", AnalogOut(0), {{Out(0), 600}, {AnalogIn(0), 0}}, 600, true, kSimSilence},
  };
  for (const Case& c : cases) {
    Mix(c.destination, c.routes, c.volume, c.muted);
    // A tolerance of 1 allows for rounding in the power sum.
    EXPECT_NEAR(OutputLevel(c.destination), c.expected, 1) << c.what;
  }
}

TEST_F(SimMixer, OutputsFollowTheClockAndOnlyIt) {
  const std::uint32_t destinations[] = {AnalogOut(0), AnalogOut(1), AnalogOut(2), AnalogOut(3), VirtualIn(0)};
  auto read = [&] {
    std::vector<int> levels;
    for (std::uint32_t pin : destinations) levels.push_back(OutputLevel(pin));
    return levels;
  };
  // With the clock frozen, levels depend only on the frozen time, so repeated reads must agree
  // exactly.
  sim_.FreezeLevelClock(1000);
  const std::vector<int> first = read();
  EXPECT_EQ(read(), first);
  sim_.FreezeLevelClock(1700);
  const std::vector<int> later = read();
  EXPECT_NE(later[0], first[0]);
  EXPECT_EQ(later[0], SourceLevel(Out(0)));  // Out 1 alone at 0 dB: its own level
  EXPECT_EQ(later[2], kSimSilence);          // Out 3 carries nothing
  EXPECT_EQ(later[4], kSimSilence);          // nothing routed
  // Returning to the earlier time reproduces the earlier levels, so the levels depend on nothing
  // but the clock.
  sim_.FreezeLevelClock(1000);
  EXPECT_EQ(read(), first);
}

// Each request fails once with the status asked for, changes nothing and
// tells nobody; made again it succeeds, and a change reaches the control
// client with the device's id (so a second mixer window can follow).
TEST_F(SimMixer, EachMixerRequestFailsOnDemandAndChangesNothing) {
  const WavbusStatus kStatus = WAVBUS_STATUS_IN_ERROR_STATE;
  // Room for eight pins; the successful read fills six, as the check at the end shows.
  std::uint32_t pins[8];
  std::uint32_t count = 0;
  WAVBUS_LEVEL_ITEM level{AnalogOut(0), 0, 0};
  WAVBUS_LEVEL_ITEM source{AnalogIn(0), 0, 0};
  WAVBUS_VOLUME_ITEM volume{AnalogOut(1), 0, 0, 0};
  WAVBUS_WEIGHT_ITEM weight{AnalogOut(1), AnalogIn(1), 0, 0};
  bool on = true;
  struct Case {
    const char* what;
    std::uint32_t code;
    std::function<WavbusStatus()> call;
    std::uint32_t notice;  // 0 for a read
  };
  const Case cases[] = {
      {"pins", IOCTL_WAVBUS_GET_MIXER_PINS, [&] { return device_->GetMixerPins(0, pins, 8, &count); }, 0},
      {"input levels", IOCTL_WAVBUS_GET_INPUT_LEVELS, [&] { return device_->GetInputLevels(&source, 1); }, 0},
      {"output levels", IOCTL_WAVBUS_GET_OUTPUT_LEVELS, [&] { return device_->GetOutputLevels(&level, 1); }, 0},
      {"get volumes", IOCTL_WAVBUS_GET_MIXER_VOLUMES, [&] { return device_->GetMixerVolumes(&volume, 1); }, 0},
      {"set volumes", IOCTL_WAVBUS_SET_MIXER_VOLUMES,
       [&] {
         WAVBUS_VOLUME_ITEM item{AnalogOut(1), 0, kWavbusVolumeFlagMuted, -1500};
         return device_->SetMixerVolumes(&item, 1);
       },
       kWavbusNotifyMixerVolumesChanged},
      {"get weights", IOCTL_WAVBUS_GET_MIXER_WEIGHTS, [&] { return device_->GetMixerWeights(&weight, 1); }, 0},
      {"set weights", IOCTL_WAVBUS_SET_MIXER_WEIGHTS,
       [&] {
         WAVBUS_WEIGHT_ITEM item{AnalogOut(1), AnalogIn(1), -1500, kWavbusWeightFlagActive};
         return device_->SetMixerWeights(&item, 1);
       },
       kWavbusNotifyMixerWeightsChanged},
      {"get volume bypass", IOCTL_WAVBUS_GET_VOLUME_BYPASS, [&] { return device_->GetVolumeBypass(&on); }, 0},
      {"set volume bypass", IOCTL_WAVBUS_SET_VOLUME_BYPASS, [&] { return device_->SetVolumeBypass(true); },
       kWavbusNotifyDeviceChanged},
      {"set mute bypass", IOCTL_WAVBUS_SET_MUTE_BYPASS, [&] { return device_->SetMuteBypass(true); },
       kWavbusNotifyDeviceChanged},
  };
  auto mixer = [&] {
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimDevice& device = *state.FindDevice(id_);
      // The snapshot covers the fields the set cases write: volume and flags of the second
      // hardware output, its crosspoint with the second input, and both bypass switches.
      const SimPin& pin = device.pins[kWavbusPinKindHardwareOutputs].pins[1];
      const SimWeight& crosspoint = device.weights[1][1];
      return std::vector<int>{pin.volume,       pin.volumeFlags,     crosspoint.weight,
                              crosspoint.flags, device.volumeBypass, device.muteBypass};
    });
  };
  // The read cases come before the write cases. This lets the volume bypass read see its default
  // before the set case turns it on.
  for (const Case& c : cases) {
    const std::vector<int> before = mixer();
    // FailControl reports whether the fault was registered; it applies to the next call only.
    ASSERT_TRUE(sim_.FailControl(c.code, kStatus)) << c.what;
    EXPECT_EQ(c.call(), kStatus) << c.what;
    EXPECT_EQ(mixer(), before) << c.what;
    // A failed call must queue no notice, not even one for a change it refused.
    EXPECT_TRUE(Drain().empty()) << c.what;

    // The same call with no fault injected must now succeed.
    EXPECT_EQ(c.call(), WAVBUS_STATUS_SUCCESS) << c.what;
    if (c.notice == 0) {
      EXPECT_EQ(mixer(), before) << c.what;
      EXPECT_TRUE(Drain().empty()) << c.what;
    } else {
      EXPECT_NE(mixer(), before) << c.what;
      EXPECT_EQ(Drain(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{c.notice, id_.low}})) << c.what;
    }
  }
  // Six is the pin count from the successful pin read, which is how the failed attempt is told
  // apart from the successful one.
  EXPECT_EQ(count, 6u);  // the reads that succeeded filled their records
  EXPECT_FALSE(on);
}

}  // namespace
