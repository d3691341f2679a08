#pragma once
// One simulated audio interface: its record, its ASIO channels, its mixer
// (pins, levels, volumes, crosspoint weights), its bypass switches and its
// echo effect. Plain data with fixed room, read by tests under the driver's
// lock; the operations validate a whole request before they change anything.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"

inline constexpr std::uint16_t kSimVendorId = 0x3A7C;
inline constexpr std::uint16_t kSimProductId = 0x0210;
inline constexpr std::uint32_t kSimDeviceIdHigh = 0x00005A4Du;  // every device id's high word

// What a test plugs in. Serial and name are cut to their fields; one that
// fills its field comes back without a terminator. Flag bit 16 asks for the
// device to become the streaming device.
struct SimDeviceDescription {
  std::u16string_view serial = u"ZM00000";
  std::u16string_view name = u"Zemi";
  std::uint32_t flags = kWavbusDeviceFlagHighSpeed;
  std::uint16_t vendorId = kSimVendorId;
  std::uint16_t productId = kSimProductId;
};

inline constexpr std::size_t kSimPinKinds = 3;
inline constexpr std::size_t kSimMaxPins = 32;  // per kind: above the mixer window's room, so its cut shows
inline constexpr std::size_t kSimMaxSources = 2 * kSimMaxPins;
inline constexpr std::size_t kSimAsioChannels = 4;        // each way, per device
inline constexpr std::uint32_t kSimEchoChannels = 4;      // of a freshly plugged device
inline constexpr std::uint32_t kSimMaxEchoChannels = 8;   // room, for tests that ask for another count
inline constexpr std::uint32_t kSimEchoMaxDelayMs = 500;  // of a freshly plugged device
inline constexpr std::uint32_t kSimEchoMaxAmplification = 1000;
inline constexpr std::int16_t kSimMinGain = -6000;  // volumes and weights, hundredths of a dB
inline constexpr std::int16_t kSimMaxGain = 600;
inline constexpr std::int16_t kSimSilence = -9600;  // the level of a pin without signal
inline constexpr std::uint32_t kSimConnectorSoftware = 2;
inline constexpr std::uint32_t kSimConnectorVirtual = 5;

// A pin identifier: connector type, channel, and the kind in byte 2 (plus
// one), so that pins of different kinds never share an id and no pin is 0.
constexpr std::uint32_t SimPinId(std::uint32_t kind, std::uint32_t connector, std::uint32_t channel) {
  return connector | (channel << 8) | ((kind + 1) << 16);
}

struct SimPin {
  std::uint32_t id = 0;
  std::int16_t signal = kSimSilence;  // sources: centre of the level envelope; -6000 or below is silent
  std::int16_t volume = 0;            // destination pins only
  std::uint8_t volumeFlags = 0;       // kWavbusVolumeFlagMuted
};

struct SimPinList {
  std::array<SimPin, kSimMaxPins> pins{};
  std::size_t count = 0;
};

struct SimWeight {
  std::int16_t weight = 0;
  std::uint16_t flags = 0;  // kWavbusWeightFlagActive
};

// The ASIO channel id of channel `index` of a device: the device id's low
// word, then a tag with the direction and the index.
WAVBUS_CHANNEL_ID SimChannelId(std::uint32_t deviceIdLow, bool input, std::uint32_t index);
// Splits a channel id; false for one that no device could have made.
bool SimSplitChannelId(const WAVBUS_CHANNEL_ID& channel, std::uint32_t* deviceIdLow, bool* input, std::uint32_t* index);

// The level of a source pin at a moment: a slow envelope round the pin's
// signal with a faster flicker and a short burst at full scale every few
// seconds, different per pin, the same for the same moment. A destination's level is the mix of the sources routed to
// it.
std::int16_t SimLevelAt(const SimPin& pin, std::uint64_t ms);

struct SimDevice {
  WAVBUS_DEVICE_INFO info{};  // flag bit 16 is kept current by the driver
  std::array<SimPinList, kSimPinKinds> pins{};
  // weights[destination][source]: sources are the hardware inputs (0..31),
  // then the software outputs (32..63).
  std::array<std::array<SimWeight, kSimMaxSources>, kSimMaxPins> weights{};
  bool volumeBypass = false;
  bool muteBypass = false;
  std::uint32_t echoChannels = kSimEchoChannels;
  std::uint32_t echoMaxDelayMs = kSimEchoMaxDelayMs;
  std::array<std::uint32_t, kSimMaxEchoChannels> echoDelayMs{};
  std::array<std::uint32_t, kSimMaxEchoChannels> echoAmplification{};

  // A freshly plugged device: the record, four ASIO channels each way and
  // the standard mixer (Analog Out 1/2, 3/4 and Virtual In 1/2; Analog In
  // 1/2 and SPDIF In 1/2; Out 1/2 and 3/4), every software output routed to
  // its analog output at 0 dB.
  void Init(const SimDeviceDescription& description, WAVBUS_DEVICE_ID id);

  WAVBUS_DEVICE_ID Id() const { return {info.deviceIdLow, info.deviceIdHigh}; }
  bool HasEcho() const { return (info.flags & kWavbusDeviceFlagEcho) != 0; }

  // Index of a destination pin (kind 0) or of a source pin (kinds 1 and 2,
  // as in weights), or -1.
  int FindDestination(std::uint32_t pin) const;
  int FindSource(std::uint32_t pin) const;
  const SimPin* Source(int index) const;

  // Replaces the pins of one kind; pins that stay keep their state. False
  // (nothing changed) for an unknown kind or more than kSimMaxPins pins.
  bool SetPins(std::uint32_t kind, const std::uint32_t* ids, std::size_t count);

  // The requests, on raw item arrays that may be one buffer both ways. Each
  // checks every item before it writes any; *changed tells whether a set
  // changed anything.
  WavbusStatus GetPins(std::uint32_t kind, std::uint8_t* out, std::uint32_t room, std::uint32_t* bytes) const;
  WavbusStatus GetLevels(bool inputs, const std::uint8_t* in, std::uint8_t* out, std::uint32_t count,
                         std::uint64_t ms) const;
  WavbusStatus GetVolumes(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count) const;
  WavbusStatus SetVolumes(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count, bool* changed);
  WavbusStatus GetWeights(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count) const;
  WavbusStatus SetWeights(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count, bool* changed);
  WavbusStatus GetPlugin(WAVBUS_PLUGIN_PARAMS* params) const;
  WavbusStatus SetPlugin(const WAVBUS_PLUGIN_PARAMS& params);

  // The name of ASIO channel `index` ("Analog In 1", "Analog Out 3", ...).
  void ChannelName(bool input, std::uint32_t index, char16_t (&name)[kWavbusChannelNameChars]) const;
};
