// Every control request and every setting of the message channel against
// each way a driver can fail it: a failure status, a short reply, a byte
// count beyond the buffer, a request that pends and then fails, and no reply
// at all. Each cell checks the status the operation hands back, and that the
// connection still works once the fault is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "sim/SimDemoScenario.h"
#include "support/SimFixture.h"

namespace {

enum class Fault {
  kFailStatus,   // the request fails with the driver's status
  kShortReply,   // fewer bytes than the reply record
  kLongCount,    // a byte count beyond the caller's buffer
  kPendThenFail  // pends, then completes with a failure
};

// What an operation does with a reply: a whole record, a list whose length
// is the count (the mixer pins), nothing (a change), or a message exchange
// (with the caller's time-out, or the fixed one of the buffer and streaming
// settings, too long to wait for here).
enum class Shape { kRecord, kList, kNoOutput, kMessage, kMessageFixedTimeout };

class FaultMatrix : public SimFixture {
 protected:
  FaultMatrix() {
    EXPECT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    bool changed = false;
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    plain_ = client_.FindDevice(demo_.first);
    echo_ = client_.FindDevice(demo_.second);
    std::uint32_t count = 0;
    EXPECT_EQ(plain_->GetMixerPins(kWavbusPinKindHardwareOutputs, &output_, 1, &count), WAVBUS_STATUS_SUCCESS);
    EXPECT_EQ(plain_->GetMixerPins(kWavbusPinKindHardwareInputs, &input_, 1, &count), WAVBUS_STATUS_SUCCESS);
  }

  SimDemoDevices demo_;
  WavbusCplClient client_;
  WavbusDevice* plain_ = nullptr;
  WavbusDevice* echo_ = nullptr;
  std::uint32_t output_ = 0;
  std::uint32_t input_ = 0;
};

struct Operation {
  const char* name;
  std::uint32_t code;  // the control code the fault is put on
  Shape shape;
  std::function<WavbusStatus(FaultMatrix&)> run;
};

// Gives tests access to the fixture's members from the table's lambdas.
struct Access : FaultMatrix {
  static WavbusCplClient& Client(FaultMatrix& f) { return static_cast<Access&>(f).client_; }
  static WavbusDevice& Plain(FaultMatrix& f) { return *static_cast<Access&>(f).plain_; }
  static WavbusDevice& Echo(FaultMatrix& f) { return *static_cast<Access&>(f).echo_; }
  static std::uint32_t Output(FaultMatrix& f) { return static_cast<Access&>(f).output_; }
  static std::uint32_t Input(FaultMatrix& f) { return static_cast<Access&>(f).input_; }
};

template <typename Record, typename Read>
std::function<WavbusStatus(FaultMatrix&)> ReadInto(Read read) {
  return [read](FaultMatrix& f) {
    Record record{};
    return read(Access::Client(f), &record);
  };
}

const Operation kOperations[] = {
    {"GetDriverInfo", IOCTL_WAVBUS_GET_DRIVER_INFO, Shape::kRecord,
     ReadInto<WAVBUS_DRIVER_INFO>([](WavbusCplClient& c, WAVBUS_DRIVER_INFO* r) { return c.GetDriverInfo(r); })},
    {"EnumerateDevices", IOCTL_WAVBUS_ENUMERATE_DEVICES, Shape::kRecord,
     ReadInto<WAVBUS_DEVICE_LIST>([](WavbusCplClient& c, WAVBUS_DEVICE_LIST* r) { return c.EnumerateDevices(r); })},
    {"GetAsioInChannels", IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, Shape::kRecord,
     ReadInto<WAVBUS_CHANNEL_LIST>([](WavbusCplClient& c, WAVBUS_CHANNEL_LIST* r) { return c.GetAsioInChannels(r); })},
    {"GetAsioOutChannels", IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, Shape::kRecord,
     ReadInto<WAVBUS_CHANNEL_LIST>([](WavbusCplClient& c, WAVBUS_CHANNEL_LIST* r) { return c.GetAsioOutChannels(r); })},
    {"GetChannelInfo", IOCTL_WAVBUS_GET_CHANNEL_INFO, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_CHANNEL_LIST list{};
       WavbusStatus status = Access::Client(f).GetAsioOutChannels(&list);
       if (status != WAVBUS_STATUS_SUCCESS) return status;
       WAVBUS_CHANNEL_INFO info{};
       return Access::Client(f).GetChannelInfo(list.channels[0], &info);
     }},
    {"GetSampleRates", IOCTL_WAVBUS_GET_SAMPLE_RATES, Shape::kRecord,
     ReadInto<WAVBUS_SAMPLE_RATES>([](WavbusCplClient& c, WAVBUS_SAMPLE_RATES* r) { return c.GetSampleRates(r); })},
    {"GetBufferSizes", IOCTL_WAVBUS_GET_BUFFER_SIZES, Shape::kRecord,
     ReadInto<WAVBUS_BUFFER_SIZES>([](WavbusCplClient& c, WAVBUS_BUFFER_SIZES* r) { return c.GetBufferSizes(r); })},
    {"GetStreamingStatus", IOCTL_WAVBUS_GET_STREAMING_STATUS, Shape::kRecord,
     ReadInto<WAVBUS_STREAMING_STATUS>(
         [](WavbusCplClient& c, WAVBUS_STREAMING_STATUS* r) { return c.GetStreamingStatus(r); })},
    {"GetStatusCounters", IOCTL_WAVBUS_GET_STATUS_COUNTERS, Shape::kRecord,
     ReadInto<WAVBUS_STATUS_COUNTERS>(
         [](WavbusCplClient& c, WAVBUS_STATUS_COUNTERS* r) { return c.GetStatusCounters(r); })},
    {"GetStreamingPolicy", IOCTL_WAVBUS_GET_STREAMING_POLICY, Shape::kRecord,
     ReadInto<std::uint32_t>([](WavbusCplClient& c, std::uint32_t* r) { return c.GetStreamingPolicy(r); })},
    {"GetInputLevels", IOCTL_WAVBUS_GET_INPUT_LEVELS, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_LEVEL_ITEM item{Access::Input(f), 0, 0};
       return Access::Plain(f).GetInputLevels(&item, 1);
     }},
    {"GetOutputLevels", IOCTL_WAVBUS_GET_OUTPUT_LEVELS, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_LEVEL_ITEM item{Access::Output(f), 0, 0};
       return Access::Plain(f).GetOutputLevels(&item, 1);
     }},
    {"GetMixerPins", IOCTL_WAVBUS_GET_MIXER_PINS, Shape::kList,
     [](FaultMatrix& f) {
       std::uint32_t pins[26];
       std::uint32_t count = 0;
       return Access::Plain(f).GetMixerPins(kWavbusPinKindHardwareOutputs, pins, 26, &count);
     }},
    {"GetMixerVolumes", IOCTL_WAVBUS_GET_MIXER_VOLUMES, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_VOLUME_ITEM item{Access::Output(f), 0, 0, 0};
       return Access::Plain(f).GetMixerVolumes(&item, 1);
     }},
    {"GetMixerWeights", IOCTL_WAVBUS_GET_MIXER_WEIGHTS, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_WEIGHT_ITEM item{Access::Output(f), Access::Input(f), 0, 0};
       return Access::Plain(f).GetMixerWeights(&item, 1);
     }},
    {"SetMixerVolumes", IOCTL_WAVBUS_SET_MIXER_VOLUMES, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_VOLUME_ITEM item{Access::Output(f), 0, 0, -600};
       return Access::Plain(f).SetMixerVolumes(&item, 1);
     }},
    {"SetMixerWeights", IOCTL_WAVBUS_SET_MIXER_WEIGHTS, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_WEIGHT_ITEM item{Access::Output(f), Access::Input(f), 300, kWavbusWeightFlagActive};
       return Access::Plain(f).SetMixerWeights(&item, 1);
     }},
    {"SetVolumeBypass", IOCTL_WAVBUS_SET_VOLUME_BYPASS, Shape::kNoOutput,
     [](FaultMatrix& f) { return Access::Plain(f).SetVolumeBypass(true); }},
    {"GetVolumeBypass", IOCTL_WAVBUS_GET_VOLUME_BYPASS, Shape::kRecord,
     [](FaultMatrix& f) {
       bool on = false;
       return Access::Plain(f).GetVolumeBypass(&on);
     }},
    {"SetMuteBypass", IOCTL_WAVBUS_SET_MUTE_BYPASS, Shape::kNoOutput,
     [](FaultMatrix& f) { return Access::Plain(f).SetMuteBypass(true); }},
    {"SetPluginParameters", IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, Shape::kNoOutput,
     [](FaultMatrix& f) {
       WAVBUS_PLUGIN_PARAMS params{};
       params.parameter = kWavbusEchoDelayMs;
       params.countOrValue = 1;
       params.entries[0] = {0, 100};
       return Access::Echo(f).SetPluginParameters(params);
     }},
    {"GetPluginParameters", IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, Shape::kRecord,
     [](FaultMatrix& f) {
       WAVBUS_PLUGIN_PARAMS params{};
       params.parameter = kWavbusEchoMaxDelayMs;
       return Access::Echo(f).GetPluginParameters(&params);
     }},
    // The settings of the message channel: the fault is put on posting the
    // request (control faults) or on reading its reply.
    {"SetSampleRate", IOCTL_WAVBUS_POST_REQUEST_MESSAGE, Shape::kMessage,
     [](FaultMatrix& f) { return Access::Client(f).SetSampleRate(44100, 500); }},
    {"SetBufferSizes", IOCTL_WAVBUS_POST_REQUEST_MESSAGE, Shape::kMessageFixedTimeout,
     [](FaultMatrix& f) {
       WAVBUS_BUFFER_SIZES sizes{};
       WavbusStatus status = Access::Client(f).GetBufferSizes(&sizes);
       if (status != WAVBUS_STATUS_SUCCESS) return status;
       return Access::Client(f).SetBufferSizes(1, 1, sizes.thirdSetting);
     }},
    {"SetStreamingDevice", IOCTL_WAVBUS_POST_REQUEST_MESSAGE, Shape::kMessageFixedTimeout,
     [](FaultMatrix& f) {
       const WAVBUS_DEVICE_INFO& info = Access::Plain(f).Info();
       return Access::Client(f).SetStreamingDevice(kWavbusStreamingModeSingle, info.deviceIdLow, info.deviceIdHigh);
     }},
    {"SetStreamingPolicy", IOCTL_WAVBUS_POST_REQUEST_MESSAGE, Shape::kMessage,
     [](FaultMatrix& f) { return Access::Client(f).SetStreamingPolicy(0, 500); }},
};

constexpr WavbusStatus kDriverFailure = WAVBUS_STATUS_IN_ERROR_STATE;
constexpr std::uint32_t kBeyondAnyBuffer = 0x10000;

// Puts one fault on the operation's code for its next request; false when
// the fault has no meaning for this shape of reply.
bool Inject(SimDriver& sim, const Operation& op, Fault fault) {
  const bool message = op.shape == Shape::kMessage || op.shape == Shape::kMessageFixedTimeout;
  const std::uint32_t replyCode = message ? IOCTL_WAVBUS_READ_REPLY_MESSAGE : op.code;
  switch (fault) {
    case Fault::kFailStatus:
      return sim.FailControl(op.code, kDriverFailure);
    case Fault::kShortReply:
      // A shorter list is a list; a change has no reply to cut.
      if (op.shape == Shape::kList || op.shape == Shape::kNoOutput) return false;
      if (op.shape == Shape::kMessageFixedTimeout) return false;
      return sim.SetByteCount(replyCode, message ? kWavbusMessageHeaderSize - 4 : 0);
    case Fault::kLongCount:
      if (op.shape == Shape::kMessageFixedTimeout) return false;
      return sim.SetByteCount(replyCode, kBeyondAnyBuffer);
    case Fault::kPendThenFail:
      return sim.SetCompletion(op.code, SimCompletion{true, 1}) && sim.FailControl(op.code, kDriverFailure);
  }
  return false;
}

struct NamedFault {
  Fault fault;
  const char* name;
};
const NamedFault kFaults[] = {{Fault::kFailStatus, "failure status"},
                              {Fault::kShortReply, "short reply"},
                              {Fault::kLongCount, "over-long count"},
                              {Fault::kPendThenFail, "pended, failing"}};

}  // namespace

TEST_F(FaultMatrix, EveryRequestReportsEveryFailureAndRecovers) {
  for (const Operation& op : kOperations) {
    ASSERT_EQ(op.run(*this), WAVBUS_STATUS_SUCCESS) << op.name << " without a fault";
    for (const auto& [fault, faultName] : kFaults) {
      SCOPED_TRACE(std::string(op.name) + ", " + faultName);
      sim_.ClearFaults();
      if (!Inject(sim_, op, fault)) continue;
      const WavbusStatus status = op.run(*this);
      if (fault == Fault::kFailStatus || fault == Fault::kPendThenFail) {
        // The driver's own status comes through unchanged.
        EXPECT_EQ(status, kDriverFailure);
      } else if (op.shape == Shape::kList && fault == Fault::kLongCount) {
        // More pins than the room: the ones that fit are used.
        EXPECT_EQ(status, WAVBUS_STATUS_SUCCESS);
      } else {
        EXPECT_NE(status, WAVBUS_STATUS_SUCCESS);
      }
      sim_.ClearFaults();
      sim_.SetCompletion(op.code, SimCompletion{});
      // The failure left nothing behind: a late reply or a pended request
      // would show here as a wrong answer.
      EXPECT_EQ(op.run(*this), WAVBUS_STATUS_SUCCESS) << "after the fault";
    }
  }
  EXPECT_TRUE(client_.IsOpen());
}

// The settings of the message channel with a reply that never comes, or
// whose result is the driver's refusal.
TEST_F(FaultMatrix, SettingsTimeOutWithoutAReplyAndPassTheDriversRefusalOn) {
  struct Case {
    const char* name;
    std::uint32_t messageCode;
    std::function<WavbusStatus(DWORD)> run;
  };
  const Case cases[] = {
      {"SetSampleRate", kWavbusRequestSetSampleRate,
       [this](DWORD timeoutMs) { return client_.SetSampleRate(44100, timeoutMs); }},
      {"SetStreamingPolicy", kWavbusRequestSetStreamingPolicy,
       [this](DWORD timeoutMs) { return client_.SetStreamingPolicy(0, timeoutMs); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sim_.WithholdReply(c.messageCode));
    EXPECT_EQ(c.run(50), WAVBUS_STATUS_TIMEOUT);
    sim_.SetRequestHandler([](const WAVBUS_MESSAGE&, WAVBUS_MESSAGE& reply) { reply.result = kDriverFailure; });
    EXPECT_EQ(c.run(2000), kDriverFailure);
    sim_.SetRequestHandler(nullptr);
    EXPECT_EQ(c.run(2000), WAVBUS_STATUS_SUCCESS);
  }
}

// Connecting and binding: a failure at any step reports the driver's status
// and leaves the connection closed.
TEST_F(FaultMatrix, ConnectingFailsAtEveryStepAndLeavesNothingOpen) {
  for (std::uint32_t code :
       {IOCTL_WAVBUS_GET_DRIVER_INFO, IOCTL_WAVBUS_SET_EVENT_HANDLES, IOCTL_WAVBUS_SET_CLIENT_MODE}) {
    for (Fault fault : {Fault::kFailStatus, Fault::kPendThenFail}) {
      SCOPED_TRACE(std::to_string(code) + (fault == Fault::kFailStatus ? ", failure status" : ", pended, failing"));
      const Operation op{"connect", code, Shape::kNoOutput, nullptr};
      ASSERT_TRUE(Inject(sim_, op, fault));
      WavbusCplClient other;
      EXPECT_EQ(other.ConnectControl(kWavbusDriverName), kDriverFailure);
      EXPECT_FALSE(other.IsOpen());
      sim_.ClearFaults();
      sim_.SetCompletion(code, SimCompletion{});
    }
  }
  ASSERT_TRUE(sim_.FailControl(IOCTL_WAVBUS_BIND_DEVICE, kDriverFailure));
  WavbusDevice device;
  EXPECT_EQ(device.OpenDevice(kWavbusDriverName, plain_->Info()), kDriverFailure);
  EXPECT_FALSE(device.IsOpen());
}
