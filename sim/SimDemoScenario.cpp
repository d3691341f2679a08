/*
 * Loads a fixed demo into a simulated driver. It first works on the driver directly: it sets the
 * driver info and supported rates, plugs two devices, sets the host sample rate and lifts an error
 * counter to a floor. It then opens a connection of its own and sends the remaining settings as
 * the requests and controls a client would use. DemoConnection owns the handle and pairs each
 * posted request with reading its reply. LoadMixer binds one device and writes its volumes, its
 * weights and, when asked, its echo parameters. Each step stops the sequence at the first status
 * that is not success and returns that status.
 */
#include "sim/SimDemoScenario.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "driver/WavbusIoctl.h"
#include "sim/SimDriver.h"

namespace {

constexpr const wchar_t* kPath = L"\\\\.\\{92D905AA-53E4-45E2-A45F-8A7929CC1C90}";

constexpr std::uint32_t kRates[] = {44100, 48000, 88200, 96000, 176400, 192000, kWavbusDsdRate64, kWavbusDsdRate128};
// The error counter at this index is lifted to at least kFifoErrors; a counter already at or above
// that is left alone.
constexpr std::uint32_t kFifoErrorCounter = 1;
constexpr std::uint32_t kFifoErrors = 3;

constexpr std::uint32_t AnalogOut(std::uint32_t channel) {
  return SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, channel);
}
constexpr std::uint32_t VirtualIn(std::uint32_t channel) {
  return SimPinId(kWavbusPinKindHardwareOutputs, kSimConnectorVirtual, channel);
}
constexpr std::uint32_t AnalogIn(std::uint32_t channel) {
  return SimPinId(kWavbusPinKindHardwareInputs, kWavbusConnectorAnalog, channel);
}
constexpr std::uint32_t SpdifIn(std::uint32_t channel) {
  return SimPinId(kWavbusPinKindHardwareInputs, kWavbusConnectorSpdif, channel);
}
constexpr std::uint32_t Out(std::uint32_t channel) {
  return SimPinId(kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, channel);
}

// Gains are in hundredths of a dB, so -300 is -3 dB. The third and fourth analog outputs start
// muted at -1200.
constexpr WAVBUS_VOLUME_ITEM kVolumes[] = {
    {AnalogOut(0), 0, 0, -300},
    {AnalogOut(1), 0, 0, -300},
    {AnalogOut(2), 0, kWavbusVolumeFlagMuted, -1200},
    {AnalogOut(3), 0, kWavbusVolumeFlagMuted, -1200},
    {VirtualIn(0), 0, 0, 200},
    {VirtualIn(1), 0, 0, 200},
};

// Each stereo crossing as its four crosspoints: left to left and right to
// right carry the gain, the two cross terms stay off.
struct Crossing {
  std::uint32_t outLeft;
  std::uint32_t inLeft;
  std::int16_t weight;
  bool active;
};
// LoadMixer expands each entry into four weights. An entry with active false still writes its
// gain, but all four of its crosspoints stay off, so the gain is in place for when the crossing is
// turned on.
constexpr Crossing kCrossings[] = {
    {AnalogOut(0), Out(0), 0, true},          {AnalogOut(0), AnalogIn(0), -600, true},
    {AnalogOut(0), SpdifIn(0), -1000, false}, {AnalogOut(2), Out(2), -300, true},
    {AnalogOut(2), Out(0), 0, false},         {AnalogOut(2), SpdifIn(0), -1000, false},
    {VirtualIn(0), AnalogIn(0), 0, true},     {VirtualIn(0), Out(0), -1200, false},
};

struct EchoSetting {
  std::uint32_t parameter;
  std::uint32_t leftChannel;
  std::uint32_t value;
};
// Each entry covers one stereo pair: its value goes to leftChannel and to the channel after it.
// For example, the 250 ms delay goes to echo channels 2 and 3.
constexpr EchoSetting kEcho[] = {
    {kWavbusEchoDelayMs, 0, 120},
    {kWavbusEchoDelayMs, 2, 250},
    {kWavbusEchoAmplification, 0, 400},
    {kWavbusEchoAmplification, 2, 650},
};

// A connection of the demo's own, through which it sets what a client can.
class DemoConnection {
 public:
  // The handle is opened in the constructor and closed in the destructor only if it is valid, so a
  // failed open needs no cleanup. Callers check IsOpen before sending anything.
  explicit DemoConnection(SimDriver& driver) : driver_(driver), handle_(driver.Open(kPath)) {}
  ~DemoConnection() {
    if (IsOpen()) driver_.Close(handle_);
  }
  DemoConnection(const DemoConnection&) = delete;
  DemoConnection& operator=(const DemoConnection&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The byte count the driver reports is discarded; only the status is returned.
  WavbusStatus Control(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize) {
    std::uint32_t bytes = 0;
    return driver_.Dispatch(handle_, code, in, inSize, out, outSize, &bytes);
  }

  // A request message and the result of its reply.
  WavbusStatus Send(std::uint32_t code, const void* payload, std::uint32_t length) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeRequest, code);
    // Pre-incremented, so the first request carries 1 and each later one carries the next number.
    message.sequence = ++sequence_;
    message.SetPayload(payload, length);
    // Posting the request and reading its reply are two controls made in order. A failed post
    // returns at once, and no reply is read.
    WavbusStatus status = Control(IOCTL_WAVBUS_POST_REQUEST_MESSAGE, &message, message.WireSize(), nullptr, 0);
    if (status != WAVBUS_STATUS_SUCCESS) return status;
    WAVBUS_MESSAGE reply;
    reply.Init(kWavbusMessageTypeNone, 0);
    status = Control(IOCTL_WAVBUS_READ_REPLY_MESSAGE, nullptr, 0, &reply, sizeof(reply));
    // A failed control wins. Otherwise the request's own result, carried in the reply, is
    // returned.
    return status != WAVBUS_STATUS_SUCCESS ? status : reply.result;
  }

 private:
  SimDriver& driver_;
  HANDLE handle_;
  std::uint32_t sequence_ = 0;
};

WavbusStatus LoadMixer(DemoConnection& connection, WAVBUS_DEVICE_ID id, bool echo) {
  // Every later control in this function comes after the bind, so a failed bind stops before any
  // mixer change.
  WavbusStatus status = connection.Control(IOCTL_WAVBUS_BIND_DEVICE, &id, sizeof(id), nullptr, 0);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  // The volumes are copied into a writable array because the same buffer is passed as both input
  // and output.
  WAVBUS_VOLUME_ITEM volumes[std::size(kVolumes)];
  std::memcpy(volumes, kVolumes, sizeof(volumes));
  status = connection.Control(IOCTL_WAVBUS_SET_MIXER_VOLUMES, volumes, sizeof(volumes), volumes, sizeof(volumes));
  if (status != WAVBUS_STATUS_SUCCESS) return status;

  // Eight crossings times four gives 32 items. For example, {AnalogOut(0), AnalogIn(0), -600,
  // true} becomes left to left at -600 active, the two cross terms at -600 inactive, and right to
  // right at -600 active.
  WAVBUS_WEIGHT_ITEM weights[std::size(kCrossings) * 4];
  std::size_t count = 0;
  for (const Crossing& crossing : kCrossings) {
    auto active = static_cast<std::uint16_t>(crossing.active ? kWavbusWeightFlagActive : 0);
    std::uint32_t outRight = crossing.outLeft + 0x100;  // the next channel of the same pin kind
    std::uint32_t inRight = crossing.inLeft + 0x100;
    weights[count++] = {crossing.outLeft, crossing.inLeft, crossing.weight, active};
    weights[count++] = {outRight, crossing.inLeft, crossing.weight, 0};
    weights[count++] = {crossing.outLeft, inRight, crossing.weight, 0};
    weights[count++] = {outRight, inRight, crossing.weight, active};
  }
  status = connection.Control(IOCTL_WAVBUS_SET_MIXER_WEIGHTS, weights, sizeof(weights), weights, sizeof(weights));
  // Without echo the function ends here and returns the status of the weights.
  if (status != WAVBUS_STATUS_SUCCESS || !echo) return status;

  for (const EchoSetting& setting : kEcho) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = setting.parameter;
    // Two entries, one for the pair's left channel and one for its right, both set to the same
    // value.
    params.countOrValue = 2;
    params.entries[0] = {setting.leftChannel, setting.value};
    params.entries[1] = {setting.leftChannel + 1, setting.value};
    status = connection.Control(IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, &params, sizeof(params), nullptr, 0);
    if (status != WAVBUS_STATUS_SUCCESS) return status;
  }
  return WAVBUS_STATUS_SUCCESS;
}

}  // namespace

WavbusStatus LoadDemoScenario(SimDriver& driver, SimDemoDevices* devices) {
  driver.SetDriverInfo(WAVBUS_DRIVER_INFO{kWavbusInterfaceMajor, 4, 3, 12, 5, 0});
  driver.SetSupportedRates(kRates, static_cast<std::uint32_t>(std::size(kRates)));

  SimDemoDevices plugged;
  SimDeviceDescription first;
  first.serial = u"ZM10001";
  first.name = u"Zemi 1";
  first.flags = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagStreaming;
  plugged.first = driver.PlugDevice(first);
  SimDeviceDescription second;
  second.serial = u"ZM10002";
  second.name = u"Zemi 2";
  second.flags = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho;
  plugged.second = driver.PlugDevice(second);
  // A device id whose low word is 0 counts as a failed plug; devices is then left untouched.
  if (plugged.first.low == 0 || plugged.second.low == 0) return WAVBUS_STATUS_NO_RESOURCES;
  // devices is filled before the remaining steps, so the caller gets both ids even if a later step
  // fails.
  if (devices != nullptr) *devices = plugged;

  // The sample rate is set on the driver itself, before any client connection exists.
  WavbusStatus status = driver.AsioHostSetSampleRate(48000);
  if (status != WAVBUS_STATUS_SUCCESS) return status;
  std::uint32_t fifoErrors =
      driver.Inspect([](const SimDriverState& state) { return state.settings.counters[kFifoErrorCounter]; });
  // Only the shortfall is added. A counter at 1 is raised by 2 to reach 3; at 3 or more nothing
  // happens, so on a reused driver the counter only grows.
  if (fifoErrors < kFifoErrors) driver.RaiseCounter(kFifoErrorCounter, kFifoErrors - fifoErrors);

  DemoConnection connection(driver);
  if (!connection.IsOpen()) return WAVBUS_STATUS_NOT_OPENED;
  const WAVBUS_BUFFER_SIZES_REQUEST sizes{2, 1, 0x00000024};
  // Only the first device is named for streaming, in single mode.
  const WAVBUS_STREAMING_DEVICE_REQUEST streaming{kWavbusStreamingModeSingle, plugged.first.low, plugged.first.high};
  const std::uint32_t policy = 0;
  status = connection.Send(kWavbusRequestSetBufferSizes, &sizes, sizeof(sizes));
  // Each request is sent only while every earlier one succeeded, so the first failure becomes the
  // function's result.
  if (status == WAVBUS_STATUS_SUCCESS)
    status = connection.Send(kWavbusRequestSetStreamingDevice, &streaming, sizeof(streaming));
  if (status == WAVBUS_STATUS_SUCCESS)
    status = connection.Send(kWavbusRequestSetStreamingPolicy, &policy, sizeof(policy));
  // The first device gets routing without echo. The second, plugged with the echo flag, also gets
  // its echo parameters.
  if (status == WAVBUS_STATUS_SUCCESS) status = LoadMixer(connection, plugged.first, false);
  if (status == WAVBUS_STATUS_SUCCESS) status = LoadMixer(connection, plugged.second, true);
  return status;
}
