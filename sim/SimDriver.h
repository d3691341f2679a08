#pragma once
// The simulated driver: the driver's side of the control protocol, in
// process, behind the same seam as the real control device. It validates
// every request as a careful driver would, answers with the protocol's
// statuses, and lets tests make any request fail, pend, answer late or
// never, or come back malformed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "driver/WavbusMessage.h"
#include "driver/WavbusStatus.h"
#include "platform/DeviceIo.h"
#include "sim/SimDevice.h"
#include "sim/SimDriverState.h"

// Answers one request message. `reply` comes prepared as the reply (type 2,
// code 2001, the request's sequence, result 0, no payload). Runs under the
// driver's lock: it must not call back into the driver.
using SimRequestHandler = std::function<void(const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply)>;

class SimDriver final : public DeviceIo {
 public:
  SimDriver();
  ~SimDriver() override;
  SimDriver(const SimDriver&) = delete;
  SimDriver& operator=(const SimDriver&) = delete;

  // DeviceIo
  HANDLE Open(const wchar_t* path) override;
  BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* bytesReturned,
               OVERLAPPED* overlapped) override;
  BOOL WaitResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred) override;
  BOOL Cancel(HANDLE handle, OVERLAPPED* overlapped) override;
  void Close(HANDLE handle) override;

  // The work of one control request without the seam: no overlapped, no
  // pending, the status returned instead of set as the last error.
  WavbusStatus Dispatch(HANDLE handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                        std::uint32_t outSize, std::uint32_t* bytesReturned);

  // Presence of the control device. Loaded from construction. Unloading
  // completes pended requests and fails every later request on the handles
  // open now with DEVICE_REMOVED (also after a new Load); new opens fail
  // with ERROR_FILE_NOT_FOUND until Load.
  void Load();
  void Unload();
  // Unload, then Load: the devices stay, every connection open now is dead,
  // and no client hears of it.
  void Restart();

  void SetDriverInfo(const WAVBUS_DRIVER_INFO& info);

  // Whether a new control client hears of the devices already present (a
  // 3030 queued when it sets mode 2). Off from construction: a driver need
  // not announce them.
  void AnnounceDevicesToNewClients(bool on);

  // Request messages are answered by this handler; null restores the
  // driver's own, which carries out 1001, 1002, 1003 and 1005.
  void SetRequestHandler(SimRequestHandler handler);

  // Devices, at any moment. PlugDevice gives the new device's id ({0, 0}
  // when eight are connected); UnplugDevice and SetDeviceFlags (bits 0 and
  // 8; bit 16 is the driver's) are false for an unknown id. Every control
  // client hears of the change. Requests pended on connections bound to an
  // unplugged device complete with DEVICE_REMOVED.
  WAVBUS_DEVICE_ID PlugDevice(const SimDeviceDescription& description);
  bool UnplugDevice(WAVBUS_DEVICE_ID id);
  bool SetDeviceFlags(WAVBUS_DEVICE_ID id, std::uint32_t flags);

  // Driver-wide changes from outside the panel. An ASIO host may choose any
  // supported rate, DSD included. A rate list of more than 12 is refused.
  WavbusStatus AsioHostSetSampleRate(std::uint32_t rate);
  bool SetSupportedRates(const std::uint32_t* rates, std::uint32_t count);
  void RaiseCounter(std::uint32_t index, std::uint32_t by);
  // A streaming state reported as it stands; kSimNoStateOverride follows
  // the devices again.
  void SetStreamingStateOverride(std::uint32_t state);
  // A raw mode or raw buffer steps reported by the status and buffer reads
  // (latencies keep the real steps); kSimNoOverride reports the settings.
  void SetStreamingModeOverride(std::uint32_t mode);
  void SetBufferStepsOverride(std::uint32_t driverStep, std::uint32_t asioStep);

  // Another client's mixer changes on a device, with the notification a
  // control client gets for them. ChangeMixerPins is false for an unknown
  // device or kind, or more than kSimMaxPins pins.
  WavbusStatus OtherClientSetVolume(WAVBUS_DEVICE_ID id, const WAVBUS_VOLUME_ITEM& item);
  WavbusStatus OtherClientSetWeight(WAVBUS_DEVICE_ID id, const WAVBUS_WEIGHT_ITEM& item);
  bool ChangeMixerPins(WAVBUS_DEVICE_ID id, std::uint32_t kind, const std::uint32_t* pins, std::size_t count);

  // The echo effect of a device as another effect would have it: its
  // channel count (up to kSimMaxEchoChannels, odd or 0 included) and its
  // maximum delay. The values held stay, above a lower maximum too. False for
  // an unknown device or too many channels.
  bool SetEchoLimits(WAVBUS_DEVICE_ID id, std::uint32_t channels, std::uint32_t maxDelayMs);
  // One echo value held as it stands, unchecked, as a faulty effect might
  // report it. False for an unknown device, a parameter other than delay or
  // amplification, or a channel beyond the room.
  bool SetEchoValue(WAVBUS_DEVICE_ID id, std::uint32_t parameter, std::uint32_t channel, std::uint32_t value);
  // A volume (inputPin 0) or crosspoint weight held as it stands, beyond
  // the range a request may set, as a driver may hold it. False for an
  // unknown device or pin.
  bool HoldGain(WAVBUS_DEVICE_ID id, std::uint32_t outputPin, std::uint32_t inputPin, std::int16_t gain);

  // The level meters' clock: stopped at a moment, or running again.
  void FreezeLevelClock(std::uint64_t ms);
  void ResumeLevelClock();

  // Completion of control requests with this code, or of every code without
  // a rule of its own (kSimAnyCode); pended with kSimNeverMs, a request
  // waits until it is cancelled or its connection, device or driver goes.
  // False when the rule table is full.
  bool SetCompletion(std::uint32_t code, SimCompletion completion);

  // Faults, each for a code (or kSimAnyCode) and a number of requests (or
  // kSimAlways). False when the rule table is full.
  bool FailControl(std::uint32_t code, WavbusStatus status, std::uint32_t times = 1);
  bool SetByteCount(std::uint32_t code, std::uint32_t bytes,
                    std::uint32_t times = 1);  // reported, never written past the buffer
  bool DelayReply(std::uint32_t messageCode, std::uint32_t delayMs, std::uint32_t times = 1);
  bool WithholdReply(std::uint32_t messageCode, std::uint32_t times = 1);
  bool StaleReplyFirst(std::uint32_t messageCode, SimStaleReply how, std::uint32_t times = 1);
  // The count field of the reply record (device, rate, channel or plug-in
  // entry count) states `count`, whatever the record holds.
  bool SetRecordCount(std::uint32_t code, std::uint32_t count, std::uint32_t times = 1);
  // The reply's serial numbers, device names or channel name fill their
  // whole field, without a terminator.
  bool UnterminatedText(std::uint32_t code, std::uint32_t times = 1);
  // A plug-in read or set (code) for one parameter fails with status.
  bool FailPluginParameter(std::uint32_t code, WavbusStatus status, std::uint32_t parameter, std::uint32_t times = 1);
  // The reply of a plug-in read states `parameter` as its parameter word,
  // whatever was asked.
  bool SetReplyParameter(std::uint32_t parameter, std::uint32_t times = 1);
  // The reply of a plug-in read for one parameter states `count` entries,
  // or names `channel` in its first entry, whatever was asked.
  bool SetReplyEntryCount(std::uint32_t parameter, std::uint32_t count, std::uint32_t times = 1);
  bool SetReplyEntryChannel(std::uint32_t parameter, std::uint32_t channel, std::uint32_t times = 1);
  // The next `times` reads of one queue (the read code: reply or
  // notification queue) each hand out a notification with `messageCode`
  // ahead of what the queue holds, as a driver that keeps queuing would.
  bool InterposeMessages(std::uint32_t readCode, std::uint32_t messageCode, std::uint32_t times);
  void ClearFaults();

  // Queue any message as it stands (also malformed ones) on a connection and
  // signal that queue's event unless told not to. False for an unknown handle.
  bool QueueReply(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal = true);
  bool QueueNotification(HANDLE handle, const WAVBUS_MESSAGE& message, bool signal = true);

  // Runs `read` with the whole state under the driver's lock. It must not
  // call back into the driver.
  template <typename Read>
  auto Inspect(Read&& read) const {
    std::lock_guard<std::mutex> lock(lock_);
    return read(static_cast<const SimDriverState&>(state_));
  }

 private:
  struct Request;
  using Handler = WavbusStatus (SimDriver::*)(Request&);
  struct Entry;
  static const Entry* FindEntry(std::uint32_t code);

  WavbusStatus Execute(SimHandle& handle, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                       std::uint32_t outSize, std::uint32_t* bytes);
  WavbusStatus GetDriverInfo(Request& request);
  WavbusStatus PostRequestMessage(Request& request);
  WavbusStatus ReadReplyMessage(Request& request);
  WavbusStatus ReadNotifyMessage(Request& request);
  WavbusStatus ReadQueue(Request& request, SimMessageQueue& queue);
  WavbusStatus SetEventHandles(Request& request);
  WavbusStatus SetClientMode(Request& request);
  WavbusStatus BindDevice(Request& request);
  WavbusStatus EnumerateDevices(Request& request);
  WavbusStatus GetAsioInChannels(Request& request);
  WavbusStatus GetAsioOutChannels(Request& request);
  WavbusStatus GetChannelInfo(Request& request);
  WavbusStatus GetSampleRates(Request& request);
  WavbusStatus GetBufferSizes(Request& request);
  WavbusStatus GetStreamingStatus(Request& request);
  WavbusStatus GetStatusCounters(Request& request);
  WavbusStatus GetStreamingPolicy(Request& request);
  WavbusStatus GetInputLevels(Request& request);
  WavbusStatus GetOutputLevels(Request& request);
  WavbusStatus GetMixerPins(Request& request);
  WavbusStatus GetMixerVolumes(Request& request);
  WavbusStatus GetMixerWeights(Request& request);
  WavbusStatus SetMixerVolumes(Request& request);
  WavbusStatus SetMixerWeights(Request& request);
  WavbusStatus SetVolumeBypass(Request& request);
  WavbusStatus GetVolumeBypass(Request& request);
  WavbusStatus SetMuteBypass(Request& request);
  WavbusStatus SetPluginParameters(Request& request);
  WavbusStatus GetPluginParameters(Request& request);

  SimDevice* BoundDevice(Request& request, WavbusStatus* status);
  template <typename Apply>
  WavbusStatus Batch(Request& request, std::uint32_t itemSize, Apply&& apply);
  using SimDeviceSetter = WavbusStatus (SimDevice::*)(const std::uint8_t*, std::uint8_t*, std::uint32_t, bool*);
  template <typename Item>
  WavbusStatus OtherClientSet(WAVBUS_DEVICE_ID id, const Item& item, SimDeviceSetter set, std::uint32_t code);
  WavbusStatus ChannelList(Request& request, bool input);
  WavbusStatus Levels(Request& request, bool inputs);
  WavbusStatus SetBypass(Request& request, bool SimDevice::*field);
  void TakeRecordCount(std::uint32_t code, std::uint32_t* field);

  // The driver's own answers on the message channel.
  void AnswerRequest(const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply);
  WavbusStatus RequestSampleRate(const WAVBUS_MESSAGE& request);
  WavbusStatus RequestBufferSizes(const WAVBUS_MESSAGE& request);
  WavbusStatus RequestStreamingDevice(const WAVBUS_MESSAGE& request);
  WavbusStatus RequestStreamingPolicy(const WAVBUS_MESSAGE& request);

  // Notifications to the control clients (mode 2 with a notify event), all
  // but the connection `except`; `device` is the payload when given.
  void Notify(std::uint32_t code, const WAVBUS_DEVICE_ID* device, std::uintptr_t except = 0);
  struct DeviceSnapshot;
  DeviceSnapshot Snapshot() const;
  // Brings the streaming flags up to date and tells the control clients
  // which records changed since the snapshot.
  void NotifyDeviceChanges(const DeviceSnapshot& before);
  void UpdateStreaming();
  std::uint32_t StreamingState() const;
  std::uint64_t LevelClockMs() const;
  void ChangeRate(std::uint32_t rate);

  SimCompletion CompletionFor(std::uint32_t code) const;
  SimScheduledWork* Schedule(SimScheduledWork::Kind kind, std::uintptr_t handle, std::uint32_t delayMs);
  void QueueMessage(SimHandle& handle, SimMessageQueue& queue, const WAVBUS_MESSAGE& message, bool signal);
  void Signal(std::uint32_t event, std::uint64_t* count);
  void CompleteControl(SimScheduledWork& work, WavbusStatus forced);
  void CancelPended(std::uintptr_t handle, WavbusStatus status);
  void RunCompletions();

  mutable std::mutex lock_;
  std::condition_variable changed_;  // new work scheduled, or a pended request completed
  SimDriverState state_;
  SimRequestHandler requestHandler_;
  bool stopping_ = false;
  std::thread completionThread_;  // started by the first scheduled work
};
