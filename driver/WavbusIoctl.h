/*
 * Gives each request the driver understands its device-control code, computed at compile time from
 * a function number. The constants are grouped by the connection that sends them: the driver
 * connection, driver-wide reads on the control connection, and per-device requests on a connection
 * bound to one device. The static assertions pin several computed codes to literal values, so a
 * change to the formula or to one of those function numbers fails the build.
 */
#pragma once
// Control codes of the driver's private interface: buffered device-control
// codes of device type 0x8088 with any access, 0x80880000 + (function << 2).
#include <cstdint>

// This is the standard control-code layout with device type 0x8088 in the top 16 bits and zero
// access and method bits; every function here is below 0x1000, so the shifted value stays in bits
// 2 to 13. For example 0x801 << 2 = 0x2004, and 0x80880000 + 0x2004 = 0x80882004.
constexpr std::uint32_t WavbusControlCode(std::uint32_t function) { return 0x80880000u + (function << 2); }

// Driver connection
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_DRIVER_INFO = WavbusControlCode(0x801);
inline constexpr std::uint32_t IOCTL_WAVBUS_POST_REQUEST_MESSAGE = WavbusControlCode(0x810);
inline constexpr std::uint32_t IOCTL_WAVBUS_READ_REPLY_MESSAGE = WavbusControlCode(0x811);
inline constexpr std::uint32_t IOCTL_WAVBUS_READ_NOTIFY_MESSAGE = WavbusControlCode(0x812);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_EVENT_HANDLES = WavbusControlCode(0x816);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_CLIENT_MODE = WavbusControlCode(0x819);
inline constexpr std::uint32_t IOCTL_WAVBUS_ENUMERATE_DEVICES = WavbusControlCode(0x820);
inline constexpr std::uint32_t IOCTL_WAVBUS_BIND_DEVICE = WavbusControlCode(0x821);

// Driver-wide reads on the control connection
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS = WavbusControlCode(0x824);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS = WavbusControlCode(0x825);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_CHANNEL_INFO = WavbusControlCode(0x826);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_SAMPLE_RATES = WavbusControlCode(0x830);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_BUFFER_SIZES = WavbusControlCode(0x831);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_STREAMING_STATUS = WavbusControlCode(0x834);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_STATUS_COUNTERS = WavbusControlCode(0x835);
// Sits apart from the other driver-wide reads: 0x904 << 2 = 0x2410, giving 0x80882410, checked
// below.
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_STREAMING_POLICY = WavbusControlCode(0x904);

// Per-device requests on a bound device connection
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_INPUT_LEVELS = WavbusControlCode(0xB30);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_OUTPUT_LEVELS = WavbusControlCode(0xB31);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_MIXER_PINS = WavbusControlCode(0xB38);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_MIXER_VOLUMES = WavbusControlCode(0xB40);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_MIXER_WEIGHTS = WavbusControlCode(0xB41);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_MIXER_VOLUMES = WavbusControlCode(0xB44);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_MIXER_WEIGHTS = WavbusControlCode(0xB45);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_VOLUME_BYPASS = WavbusControlCode(0xB46);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_VOLUME_BYPASS = WavbusControlCode(0xB47);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_MUTE_BYPASS = WavbusControlCode(0xB48);
inline constexpr std::uint32_t IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS = WavbusControlCode(0xB90);
inline constexpr std::uint32_t IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS = WavbusControlCode(0xB91);

// Spot checks across the whole range, from the lowest function 0x801 to the highest 0xB91, where
// 0xB91 << 2 = 0x2E44.
static_assert(IOCTL_WAVBUS_GET_DRIVER_INFO == 0x80882004u);
static_assert(IOCTL_WAVBUS_POST_REQUEST_MESSAGE == 0x80882040u);
static_assert(IOCTL_WAVBUS_SET_EVENT_HANDLES == 0x80882058u);
static_assert(IOCTL_WAVBUS_SET_CLIENT_MODE == 0x80882064u);
static_assert(IOCTL_WAVBUS_ENUMERATE_DEVICES == 0x80882080u);
static_assert(IOCTL_WAVBUS_GET_STREAMING_POLICY == 0x80882410u);
static_assert(IOCTL_WAVBUS_GET_INPUT_LEVELS == 0x80882CC0u);
static_assert(IOCTL_WAVBUS_SET_MUTE_BYPASS == 0x80882D20u);
static_assert(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS == 0x80882E44u);
