#pragma once
// The tray icon's tooltip: what a user looks at the notification area for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/StatusBarText.h"

// The product name, then on a second line "No device connected" (also for
// a closed client, as the main window says), "Streaming state unknown", or
// the sampling rate and the streaming state in the status
// bar's words as panes shows them after a read with readStatus (0 =
// success): "48.000 kHz, Running". The icon cuts it to its 127 characters.
std::wstring TrayTooltipText(std::wstring_view productName, bool clientOpen, std::size_t deviceCount,
                             std::uint32_t readStatus, const StatusBarTexts& panes);
