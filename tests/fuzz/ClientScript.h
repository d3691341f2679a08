#pragma once
// The operations a fuzz input runs on the panel's client, one after the
// other: connecting, the device list, the notification drain, the message
// channel and every driver-wide and device request. After each, what the
// client hands back is checked against what the callers rely on; a broken
// promise stops the program, which the fuzzer reports as a finding.
#include <cstdint>

#include "driver/WavbusClient.h"

enum class ClientOp : std::uint8_t {
  kConnect,
  kDisconnect,
  kUpdateDeviceList,
  kDrainNotifications,
  kReadNotification,
  kTransact,  // argument: request code 1001 + argument % 8, timeout 0
  kDriverInfo,
  kAsioInChannels,
  kAsioOutChannels,
  kChannelInfo,
  kSampleRates,
  kBufferSizes,
  kStreamingStatus,
  kStatusCounters,
  kStreamingPolicy,
  kSetSampleRate,
  kSetStreamingPolicy,
  kInputLevels,  // this and the ones below: argument 1 the device, argument 2 a count
  kOutputLevels,
  kGetVolumes,
  kGetWeights,
  kSetVolumes,
  kSetWeights,
  kMixerPins,
  kSetVolumeBypass,
  kGetVolumeBypass,
  kSetMuteBypass,
  kSetPlugin,
  kGetPlugin,
  kObserver,  // a second connection in observer mode, opened and closed
  kCount,
};

// Where the script's operations and arguments come from, and what the seam
// last answered.
class ClientScriptSource {
 public:
  virtual ~ClientScriptSource() = default;
  virtual bool Ended() = 0;
  virtual std::uint8_t Next() = 0;
  // Whether the seam's last answer was a failure; the single-request reads
  // must then fail too.
  virtual bool LastAnswerFailed() = 0;
};

// Connects the client, then runs operations until the source ends.
void RunClientScript(WavbusCplClient& client, ClientScriptSource& source);

// Runs one operation whose code and arguments come from the source.
void RunClientOp(WavbusCplClient& client, ClientScriptSource& source);
