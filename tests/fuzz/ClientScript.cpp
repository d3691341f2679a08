/*
 * Runs the panel's client through operations that bytes from a ClientScriptSource choose, and
 * aborts as soon as a result breaks a promise that callers rely on. RunClientScript connects,
 * calls RunClientOp until the source ends, then disconnects. RunClientOp reads one byte, takes it
 * modulo the operation count, and either runs a driver-wide operation itself or hands a device
 * operation to RunDeviceOp, which reads two more bytes. After a read made of one request, the
 * source's LastAnswerFailed tells CheckSingle whether the seam's answer failed, and a failed
 * answer then demands a failed status. The item and pin buffers are static, so every call reuses
 * the same memory.
 */
#include "tests/fuzz/ClientScript.h"

#include <cstdio>
#include <cstdlib>

#include "driver/WavbusDevice.h"
#include "driver/WavbusNotification.h"
#include "driver/WavbusText.h"

namespace {

// Size of each static item array. RunDeviceOp takes counts as argument % 129, so a count runs from
// 0 to 128 and can equal the room but never pass it; an argument of 200 gives 71.
constexpr std::uint32_t kMaxItems = 128;
// Size of the static pin array. The room is (argument >> 2) % 65, and a byte shifted right by two
// is at most 63, so the room runs from 0 to 63.
constexpr std::uint32_t kMaxPins = 64;

// A promise of the client that does not hold: stop, so the fuzzer keeps the
// input.
void Check(bool holds, const char* what) {
  if (holds) return;
  // Names the broken promise before aborting, so a finding shows which check failed.
  std::fprintf(stderr, "client promise broken: %s\n", what);
  std::abort();
}

// A read made of one request: a failed answer must come back as a failure.
void CheckSingle(WavbusStatus status, ClientScriptSource& source, const char* what) {
  // The rule runs one way only. A failed answer must give a failed status, but a successful answer
  // may still be turned into a failure by the client, for example over a bad byte count.
  if (source.LastAnswerFailed()) Check(status != WAVBUS_STATUS_SUCCESS, what);
}

void CheckDeviceList(const WavbusCplClient& client) {
  Check(client.DeviceCount() <= kWavbusMaxDevices, "device list within its room");
  // Every index below DeviceCount must give a device, which the text checks below then
  // dereference.
  for (std::size_t i = 0; i < client.DeviceCount(); ++i) {
    const WavbusDevice* device = client.DeviceAt(i);
    Check(device != nullptr, "listed device present");
    // Texts of the driver's records never run past their fields.
    Check(WavbusFieldText(device->Info().serialNumber).size() <= kWavbusSerialChars, "serial within its field");
    Check(WavbusFieldText(device->Info().deviceName).size() <= kWavbusDeviceNameChars, "name within its field");
  }
}

// Applied only to messages the client reports as read successfully; the header and payload sizes
// must match the message's fixed layout.
void CheckMessage(const WAVBUS_MESSAGE& message) {
  Check(message.headerSize == kWavbusMessageHeaderSize, "message header size");
  Check(message.payloadLength <= kWavbusMessagePayloadSize, "message payload within its area");
}

// There is one zero-initialized array per item type, shared by all calls. A Set operation
// therefore sends whatever an earlier Get of the same type left there, or zeros at first.
template <typename Item>
Item* Items() {
  static Item items[kMaxItems];
  return items;
}

void RunDeviceOp(ClientOp op, WavbusCplClient& client, ClientScriptSource& source) {
  // Both argument bytes are read before the device count is checked. Each device operation
  // therefore always takes three bytes of the stream, even with no devices.
  const std::uint8_t which = source.Next();
  const std::uint8_t argument = source.Next();
  if (client.DeviceCount() == 0) return;
  // The first byte picks a device modulo the list size; with 3 devices, a byte of 7 picks device
  // 1.
  WavbusDevice& device = *client.DeviceAt(which % client.DeviceCount());
  const std::uint32_t count = argument % (kMaxItems + 1);
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  switch (op) {
    case ClientOp::kInputLevels:
      status = device.GetInputLevels(Items<WAVBUS_LEVEL_ITEM>(), count);
      break;
    case ClientOp::kOutputLevels:
      status = device.GetOutputLevels(Items<WAVBUS_LEVEL_ITEM>(), count);
      break;
    case ClientOp::kGetVolumes:
      status = device.GetMixerVolumes(Items<WAVBUS_VOLUME_ITEM>(), count);
      break;
    case ClientOp::kGetWeights:
      status = device.GetMixerWeights(Items<WAVBUS_WEIGHT_ITEM>(), count);
      break;
    case ClientOp::kSetVolumes:
      status = device.SetMixerVolumes(Items<WAVBUS_VOLUME_ITEM>(), count);
      break;
    case ClientOp::kSetWeights:
      status = device.SetMixerWeights(Items<WAVBUS_WEIGHT_ITEM>(), count);
      break;
    case ClientOp::kMixerPins: {
      static std::uint32_t pins[kMaxPins];
      // The argument packs the pin kind in its low two bits and the room in the rest; 65 gives
      // kind 1 and room 16.
      const std::uint32_t room = (argument >> 2) % (kMaxPins + 1);
      // Starts at the largest value, so a call that never writes the count fails the room check.
      std::uint32_t got = 0xFFFFFFFFu;
      status = device.GetMixerPins(argument & 3, pins, room, &got);
      Check(got <= room, "pins within the room");
      Check(status == WAVBUS_STATUS_SUCCESS || got == 0, "no pins from a failed read");
      break;
    }
    case ClientOp::kSetVolumeBypass:
      status = device.SetVolumeBypass(argument & 1);
      break;
    case ClientOp::kGetVolumeBypass: {
      // Starts true, so a failed read must clear it to pass the check below.
      bool on = true;
      status = device.GetVolumeBypass(&on);
      Check(status == WAVBUS_STATUS_SUCCESS || !on, "no bypass from a failed read");
      break;
    }
    case ClientOp::kSetMuteBypass:
      status = device.SetMuteBypass(argument & 1);
      break;
    case ClientOp::kSetPlugin: {
      WAVBUS_PLUGIN_PARAMS params{};
      // The low two bits pick the parameter and the upper six carry the value; (1 << 2) | 2 sets
      // parameter 2 to 1.
      params.parameter = argument & 3;
      params.countOrValue = argument >> 2;
      status = device.SetPluginParameters(params);
      break;
    }
    case ClientOp::kGetPlugin: {
      WAVBUS_PLUGIN_PARAMS params{};
      const std::uint32_t asked = argument & 3;
      params.parameter = asked;
      status = device.GetPluginParameters(&params);
      if (status == WAVBUS_STATUS_SUCCESS) {
        Check(params.parameter == asked, "plug-in reply about the parameter asked");
        // Only parameters from kWavbusEchoDelayMs upward have their value bounded by the entry
        // limit.
        if (asked >= kWavbusEchoDelayMs) Check(params.countOrValue <= kWavbusMaxPluginEntries, "plug-in entries");
      }
      break;
    }
    default:
      return;
  }
  // The one-request rule is checked only while the device is still open after the call.
  if (device.IsOpen()) CheckSingle(status, source, "device request failed as answered");
}

}  // namespace

void RunClientOp(WavbusCplClient& client, ClientScriptSource& source) {
  // There are 30 operations before kCount, so any byte maps to one; 200 % 30 = 20 gives
  // kGetWeights.
  const auto op = static_cast<ClientOp>(source.Next() % static_cast<std::uint8_t>(ClientOp::kCount));
  WavbusStatus status = WAVBUS_STATUS_SUCCESS;
  switch (op) {
    case ClientOp::kConnect:
      // The result is ignored, so a script may connect or disconnect in any state, any number of
      // times.
      client.ConnectControl(kWavbusDriverName);
      break;
    case ClientOp::kDisconnect:
      client.Disconnect();
      break;
    case ClientOp::kUpdateDeviceList: {
      bool changed = false;
      // The list is checked whatever the update returned, since callers read it after a failed
      // update too.
      client.UpdateDeviceList(&changed);
      CheckDeviceList(client);
      break;
    }
    case ClientOp::kDrainNotifications:
      // The callback runs for each action the drain produces; an ignored action must carry an
      // all-zero device id.
      DrainNotifications(client, [](const NotificationAction& action) {
        Check(action.reaction != NotificationReaction::kIgnore || (action.device.low == 0 && action.device.high == 0),
              "an ignored notification names no device");
      });
      break;
    case ClientOp::kReadNotification: {
      WAVBUS_MESSAGE message;
      // Starting with the none type means a success that leaves the message untouched fails the
      // type check.
      message.Init(kWavbusMessageTypeNone, 0);
      if (client.ReadNotification(&message) == WAVBUS_STATUS_SUCCESS) {
        CheckMessage(message);
        Check(message.type == kWavbusMessageTypeNotification, "a notification is of its type");
      }
      break;
    }
    case ClientOp::kTransact: {
      WAVBUS_MESSAGE request;
      // One argument byte picks one of eight request codes starting at
      // kWavbusRequestSetSampleRate. Each request carries the same four-byte value.
      request.Init(kWavbusMessageTypeRequest, kWavbusRequestSetSampleRate + source.Next() % 8);
      std::uint32_t value = 48000;
      request.SetPayload(&value, sizeof(value));
      WAVBUS_MESSAGE reply;
      reply.Init(kWavbusMessageTypeNone, 0);
      if (client.Transact(&request, &reply, 0) == WAVBUS_STATUS_SUCCESS) {
        CheckMessage(reply);
        Check(reply.type == kWavbusMessageTypeReply && reply.sequence == request.sequence, "the reply is ours");
      }
      break;
    }
    case ClientOp::kDriverInfo: {
      WAVBUS_DRIVER_INFO info;
      status = client.GetDriverInfo(&info);
      CheckSingle(status, source, "driver info failed as answered");
      break;
    }
    case ClientOp::kAsioInChannels:
    case ClientOp::kAsioOutChannels: {
      WAVBUS_CHANNEL_LIST list;
      // One case serves both directions, since they differ only in the call.
      status = op == ClientOp::kAsioInChannels ? client.GetAsioInChannels(&list) : client.GetAsioOutChannels(&list);
      CheckSingle(status, source, "channel list failed as answered");
      if (status == WAVBUS_STATUS_SUCCESS) Check(list.count <= kWavbusMaxChannels, "channels within the room");
      break;
    }
    case ClientOp::kChannelInfo: {
      // Always asks about a zero-initialized channel id.
      WAVBUS_CHANNEL_ID channel{};
      WAVBUS_CHANNEL_INFO info;
      status = client.GetChannelInfo(channel, &info);
      CheckSingle(status, source, "channel info failed as answered");
      if (status == WAVBUS_STATUS_SUCCESS) {
        Check(WavbusFieldText(info.channelName).size() <= kWavbusChannelNameChars, "channel name within its field");
      }
      break;
    }
    case ClientOp::kSampleRates: {
      WAVBUS_SAMPLE_RATES rates;
      status = client.GetSampleRates(&rates);
      CheckSingle(status, source, "rates failed as answered");
      if (status == WAVBUS_STATUS_SUCCESS) Check(rates.count <= kWavbusMaxSampleRates, "rates within the room");
      break;
    }
    case ClientOp::kBufferSizes: {
      WAVBUS_BUFFER_SIZES sizes;
      CheckSingle(client.GetBufferSizes(&sizes), source, "buffer sizes failed as answered");
      break;
    }
    case ClientOp::kStreamingStatus: {
      WAVBUS_STREAMING_STATUS streaming;
      CheckSingle(client.GetStreamingStatus(&streaming), source, "streaming status failed as answered");
      break;
    }
    case ClientOp::kStatusCounters: {
      WAVBUS_STATUS_COUNTERS counters;
      CheckSingle(client.GetStatusCounters(&counters), source, "counters failed as answered");
      break;
    }
    case ClientOp::kStreamingPolicy: {
      std::uint32_t policy = 0;
      CheckSingle(client.GetStreamingPolicy(&policy), source, "policy failed as answered");
      break;
    }
    case ClientOp::kSetSampleRate:
      // Fixed rate and timeout 0; only the calls this makes to the seam matter, not their result.
      client.SetSampleRate(44100, 0);
      break;
    case ClientOp::kSetStreamingPolicy:
      // One argument byte is read, and its low bit picks the policy.
      client.SetStreamingPolicy(source.Next() & 1, 0);
      break;
    case ClientOp::kObserver: {
      // The observer lives only within this case, so its second connection opens and closes inside
      // one operation.
      WavbusDriver observer;
      if (observer.ConnectObserver(kWavbusDriverName) == WAVBUS_STATUS_SUCCESS) Check(observer.IsOpen(), "open");
      break;
    }
    default:
      // Every operation from kInputLevels on is a device operation.
      RunDeviceOp(op, client, source);
      break;
  }
}

void RunClientScript(WavbusCplClient& client, ClientScriptSource& source) {
  // Connects before the first operation whatever the result, as the corpus maker does before its
  // scripts.
  client.ConnectControl(kWavbusDriverName);
  while (!source.Ended()) RunClientOp(client, source);
  // The client's last handles are released here, before the caller counts open handles.
  client.Disconnect();
}
