#pragma once
// Decisions of the devices page about the streaming mode.
#include <cstdint>
#include <string_view>

// Radio index of the mode: 0 one single device, 1 all devices.
inline constexpr int kSingleDeviceStreaming = 0;
inline constexpr int kAllDevicesStreaming = 1;

// The radio index after the driver reported driverMode: the driver's mode
// when it is one the page knows, else the index the page had.
int StreamingModeIndex(int previousIndex, std::uint32_t driverMode);

// Text of the "Streaming" column.
std::wstring_view StreamingMarkText(bool selectedForStreaming);
