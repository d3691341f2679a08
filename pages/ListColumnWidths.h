#pragma once
// Column widths of the list pages, derived from the list's client width.
#include <array>
#include <optional>

// "Device", "Serial number" and "Streaming" of the devices list; nullopt for
// a list that has no width yet (keep the widths it has).
std::optional<std::array<int, 3>> DeviceListColumnWidths(int listClientWidth);

// "Device" and "Channel name" of a channel list, half the width each.
std::optional<std::array<int, 2>> ChannelListColumnWidths(int listClientWidth);

// Widths of the devices list before its first layout.
inline constexpr std::array<int, 3> kInitialDeviceListColumnWidths = {40, 40, 30};
