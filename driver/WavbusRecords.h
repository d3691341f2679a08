#pragma once
// The records that cross the driver's control interface. Each is a packed,
// little-endian struct whose size and field offsets are checked below, so a
// wrong layout fails the build rather than the driver. Wide-character fields
// are UTF-16 (char16_t), whatever the size of wchar_t on the build host.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Reply of GetDriverInfo.
struct WAVBUS_DRIVER_INFO {
  std::uint32_t interfaceMajor;    // 0: must be 2
  std::uint32_t interfaceMinor;    // 4: shown only
  std::uint32_t driverMajor;       // 8
  std::uint32_t driverMinor;       // 12
  std::uint32_t driverSubVersion;  // 16
  std::uint32_t buildFlags;        // 20: bit 0 set = debug build
};
inline constexpr std::uint32_t kWavbusInterfaceMajor = 2;
inline constexpr std::uint32_t kWavbusBuildFlagDebug = 0x1;

// Input of SetEventHandles: each handle in the low 4 bytes of an 8-byte slot.
// A zero slot tells the driver not to signal that event.
struct WAVBUS_EVENT_HANDLES {
  std::uint32_t replyEvent;       // 0
  std::uint32_t replyEventHigh;   // 4: always 0
  std::uint32_t notifyEvent;      // 8
  std::uint32_t notifyEventHigh;  // 12: always 0
};

// Input of BindDevice, and the payload of notifications about one device.
struct WAVBUS_DEVICE_ID {
  std::uint32_t low;   // 0
  std::uint32_t high;  // 4
};

inline constexpr std::size_t kWavbusSerialChars = 20;
inline constexpr std::size_t kWavbusDeviceNameChars = 42;

struct WAVBUS_DEVICE_INFO {
  std::uint32_t deviceIdLow;                    // 0: with the next word, the driver's id of the device
  std::uint32_t deviceIdHigh;                   // 4
  std::uint16_t vendorId;                       // 8
  std::uint16_t productId;                      // 10
  char16_t serialNumber[kWavbusSerialChars];    // 12: zero-terminated within the field
  char16_t deviceName[kWavbusDeviceNameChars];  // 52: zero-terminated within the field
  std::uint32_t flags;                          // 136: kWavbusDeviceFlag...
};
inline constexpr std::uint32_t kWavbusDeviceFlagHighSpeed = 0x1;      // on a USB high-speed port
inline constexpr std::uint32_t kWavbusDeviceFlagEcho = 0x100;         // carries the echo effect
inline constexpr std::uint32_t kWavbusDeviceFlagStreaming = 0x10000;  // selected for streaming

inline constexpr std::size_t kWavbusMaxDevices = 8;

// Reply of EnumerateDevices.
struct WAVBUS_DEVICE_LIST {
  std::uint32_t count;                            // 0: devices that follow, at most 8
  WAVBUS_DEVICE_INFO devices[kWavbusMaxDevices];  // 4
};

inline constexpr std::size_t kWavbusMaxSampleRates = 12;

// Reply of GetSampleRates.
struct WAVBUS_SAMPLE_RATES {
  std::uint32_t currentRate;                   // 0: Hz
  std::uint32_t count;                         // 4: supported rates that follow, at most 12
  std::uint32_t rates[kWavbusMaxSampleRates];  // 8: Hz, in the driver's order
};
inline constexpr std::uint32_t kWavbusDsdRate64 = 2822400;
inline constexpr std::uint32_t kWavbusDsdRate128 = 5644800;

// Reply of GetBufferSizes.
struct WAVBUS_BUFFER_SIZES {
  std::uint32_t driverBufferStep;   // 0: 0 Minimum .. 5 Safe
  std::uint32_t asioBufferStep;     // 4: 0 Minimum .. 3 Maximum
  std::uint32_t thirdSetting;       // 8: never shown, sent back unchanged
  std::uint32_t driverLatencyUs;    // 12: resulting driver buffer duration
  std::uint32_t asioLatencyUs;      // 16: resulting ASIO buffer duration
  std::uint32_t asioBufferSamples;  // 20: resulting ASIO buffer size
  std::uint32_t reserved[2];        // 24: the driver's
};

// Reply of GetStreamingStatus.
struct WAVBUS_STREAMING_STATUS {
  std::uint32_t state;        // 0: 0 Undefined .. 6 not supported on USB 1.1
  std::uint32_t mode;         // 4: kWavbusStreamingMode...
  std::uint32_t sampleRate;   // 8: Hz
  std::uint32_t reserved[6];  // 12: the driver's
};
inline constexpr std::uint32_t kWavbusStreamingModeSingle = 0;
inline constexpr std::uint32_t kWavbusStreamingModeAll = 1;

// Reply of GetStatusCounters: five counters that the driver only increments.
inline constexpr std::size_t kWavbusCounterCount = 5;
struct WAVBUS_STATUS_COUNTERS {
  std::uint32_t counters[kWavbusCounterCount];  // 0: streaming, FIFO, ASIO, WDM audio, WDM MIDI
};

// Bit 0 of the streaming policy: refuse sample-rate changes. Other bits are
// the driver's and kept as read.
inline constexpr std::uint32_t kWavbusPolicyForbidRateChange = 0x1;

inline constexpr std::size_t kWavbusMaxChannels = 96;

// An ASIO channel as the driver names it; passed back to GetChannelInfo.
struct WAVBUS_CHANNEL_ID {
  std::uint32_t word0;  // 0
  std::uint32_t word1;  // 4
};

// Reply of GetAsioInChannels / GetAsioOutChannels.
struct WAVBUS_CHANNEL_LIST {
  std::uint32_t count;                             // 0: channels that follow, at most 96
  WAVBUS_CHANNEL_ID channels[kWavbusMaxChannels];  // 4
};

inline constexpr std::size_t kWavbusChannelNameChars = 42;

// Reply of GetChannelInfo.
struct WAVBUS_CHANNEL_INFO {
  std::uint8_t reserved0[8];                      // 0: the driver's
  std::uint32_t deviceIdLow;                      // 8: device that carries the channel
  std::uint32_t deviceIdHigh;                     // 12
  std::uint8_t reserved1[8];                      // 16: the driver's
  char16_t channelName[kWavbusChannelNameChars];  // 24: zero-terminated within the field
};

// Mixer pin identifier: byte 0 connector type, byte 1 channel number from 0,
// bytes 2 and 3 passed through. Pin lists come in stereo pairs.
inline constexpr std::uint32_t kWavbusPinKindHardwareOutputs = 0;  // the mix destinations
inline constexpr std::uint32_t kWavbusPinKindHardwareInputs = 1;
inline constexpr std::uint32_t kWavbusPinKindSoftwareOutputs = 2;  // playback streams
inline constexpr std::uint32_t kWavbusConnectorAnalog = 0;
inline constexpr std::uint32_t kWavbusConnectorSpdif = 1;
constexpr std::uint32_t WavbusPinConnector(std::uint32_t pin) { return pin & 0xFFu; }
constexpr std::uint32_t WavbusPinChannel(std::uint32_t pin) { return (pin >> 8) & 0xFFu; }

// One item of GetInputLevels / GetOutputLevels.
struct WAVBUS_LEVEL_ITEM {
  std::uint32_t pin;     // 0
  std::int16_t level;    // 4: hundredths of a dB, 0 = full scale
  std::uint16_t unused;  // 6
};

// One item of Get/SetMixerVolumes.
struct WAVBUS_VOLUME_ITEM {
  std::uint32_t pin;    // 0
  std::uint8_t unused;  // 4
  std::uint8_t flags;   // 5: kWavbusVolumeFlagMuted
  std::int16_t volume;  // 6: hundredths of a dB, -6000 .. +600 on the sliders
};
inline constexpr std::uint8_t kWavbusVolumeFlagMuted = 0x1;

// One crosspoint of the mixer matrix, for Get/SetMixerWeights.
struct WAVBUS_WEIGHT_ITEM {
  std::uint32_t outputPin;  // 0
  std::uint32_t inputPin;   // 4
  std::int16_t weight;      // 8: hundredths of a dB
  std::uint16_t flags;      // 10: kWavbusWeightFlagActive
};
inline constexpr std::uint16_t kWavbusWeightFlagActive = 0x1;

inline constexpr std::size_t kWavbusMaxPluginEntries = 64;

struct WAVBUS_PLUGIN_ENTRY {
  std::uint32_t channel;  // 0
  std::uint32_t value;    // 4
};

// Input and output of Get/SetPluginParameters.
struct WAVBUS_PLUGIN_PARAMS {
  std::uint32_t parameter;                               // 0: kWavbusEcho...
  std::uint32_t countOrValue;                            // 4: entries used, or the value of 0 and 1
  WAVBUS_PLUGIN_ENTRY entries[kWavbusMaxPluginEntries];  // 8
};
inline constexpr std::uint32_t kWavbusEchoChannels = 0;       // read only
inline constexpr std::uint32_t kWavbusEchoMaxDelayMs = 1;     // read only
inline constexpr std::uint32_t kWavbusEchoDelayMs = 2;        // per channel
inline constexpr std::uint32_t kWavbusEchoAmplification = 3;  // per channel, thousandths 0..1000

#pragma pack(pop)

// Client modes of SetClientMode.
inline constexpr std::uint32_t kWavbusClientModeControl = 2;
inline constexpr std::uint32_t kWavbusClientModeObserver = 3;
inline constexpr std::uint32_t kWavbusClientModeMixerObserver = 4;

// Message-channel codes.
inline constexpr std::uint32_t kWavbusRequestSetSampleRate = 1001;
inline constexpr std::uint32_t kWavbusRequestSetBufferSizes = 1002;
inline constexpr std::uint32_t kWavbusRequestSetStreamingDevice = 1003;
inline constexpr std::uint32_t kWavbusRequestSetStreamingPolicy = 1005;
inline constexpr std::uint32_t kWavbusReplyCode = 2001;
inline constexpr std::uint32_t kWavbusNotifySampleRateChanged = 3001;
inline constexpr std::uint32_t kWavbusNotifySampleRatePageChanged = 3011;
inline constexpr std::uint32_t kWavbusNotifyDeviceListChanged = 3030;
inline constexpr std::uint32_t kWavbusNotifyDeviceChanged = 3040;
inline constexpr std::uint32_t kWavbusNotifyMixerPinsChanged = 3050;
inline constexpr std::uint32_t kWavbusNotifyMixerVolumesChanged = 3051;
inline constexpr std::uint32_t kWavbusNotifyMixerWeightsChanged = 3052;

// Payloads of the message-channel requests.
#pragma pack(push, 1)
struct WAVBUS_BUFFER_SIZES_REQUEST {
  std::uint32_t driverBufferStep;  // 0
  std::uint32_t asioBufferStep;    // 4
  std::uint32_t thirdSetting;      // 8
};
struct WAVBUS_STREAMING_DEVICE_REQUEST {
  std::uint32_t mode;          // 0: kWavbusStreamingMode...
  std::uint32_t deviceIdLow;   // 4: 0 with mode 1
  std::uint32_t deviceIdHigh;  // 8
};
#pragma pack(pop)

#define WAVBUS_CHECK_RECORD(type, size)                 \
  static_assert(sizeof(type) == (size), #type " size"); \
  static_assert(alignof(type) == 1, #type " packing")
WAVBUS_CHECK_RECORD(WAVBUS_DRIVER_INFO, 24);
WAVBUS_CHECK_RECORD(WAVBUS_EVENT_HANDLES, 16);
WAVBUS_CHECK_RECORD(WAVBUS_DEVICE_ID, 8);
WAVBUS_CHECK_RECORD(WAVBUS_DEVICE_INFO, 140);
WAVBUS_CHECK_RECORD(WAVBUS_DEVICE_LIST, 1124);
WAVBUS_CHECK_RECORD(WAVBUS_SAMPLE_RATES, 56);
WAVBUS_CHECK_RECORD(WAVBUS_BUFFER_SIZES, 32);
WAVBUS_CHECK_RECORD(WAVBUS_STREAMING_STATUS, 36);
WAVBUS_CHECK_RECORD(WAVBUS_STATUS_COUNTERS, 20);
WAVBUS_CHECK_RECORD(WAVBUS_CHANNEL_ID, 8);
WAVBUS_CHECK_RECORD(WAVBUS_CHANNEL_LIST, 772);
WAVBUS_CHECK_RECORD(WAVBUS_CHANNEL_INFO, 108);
WAVBUS_CHECK_RECORD(WAVBUS_LEVEL_ITEM, 8);
WAVBUS_CHECK_RECORD(WAVBUS_VOLUME_ITEM, 8);
WAVBUS_CHECK_RECORD(WAVBUS_WEIGHT_ITEM, 12);
WAVBUS_CHECK_RECORD(WAVBUS_PLUGIN_ENTRY, 8);
WAVBUS_CHECK_RECORD(WAVBUS_PLUGIN_PARAMS, 520);
WAVBUS_CHECK_RECORD(WAVBUS_BUFFER_SIZES_REQUEST, 12);
WAVBUS_CHECK_RECORD(WAVBUS_STREAMING_DEVICE_REQUEST, 12);
static_assert(offsetof(WAVBUS_DEVICE_INFO, serialNumber) == 12);
static_assert(offsetof(WAVBUS_DEVICE_INFO, deviceName) == 52);
static_assert(offsetof(WAVBUS_DEVICE_INFO, flags) == 136);
static_assert(offsetof(WAVBUS_DEVICE_LIST, devices) == 4);
static_assert(offsetof(WAVBUS_SAMPLE_RATES, rates) == 8);
static_assert(offsetof(WAVBUS_BUFFER_SIZES, asioBufferSamples) == 20);
static_assert(offsetof(WAVBUS_STREAMING_STATUS, sampleRate) == 8);
static_assert(offsetof(WAVBUS_CHANNEL_INFO, deviceIdLow) == 8);
static_assert(offsetof(WAVBUS_CHANNEL_INFO, channelName) == 24);
static_assert(offsetof(WAVBUS_VOLUME_ITEM, flags) == 5);
static_assert(offsetof(WAVBUS_VOLUME_ITEM, volume) == 6);
static_assert(offsetof(WAVBUS_WEIGHT_ITEM, weight) == 8);
static_assert(offsetof(WAVBUS_WEIGHT_ITEM, flags) == 10);
static_assert(offsetof(WAVBUS_PLUGIN_PARAMS, entries) == 8);
#undef WAVBUS_CHECK_RECORD

static_assert(sizeof(char16_t) == 2);
