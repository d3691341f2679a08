#pragma once
// The two driver panes of the status bar: streaming state and sampling rate.
#include <cstdint>
#include <string>
#include <string_view>

// The words that begin the two panes' texts when they tell a state and a
// rate; the tray icon's tooltip leaves them out.
inline constexpr std::wstring_view kStreamingStatePrefix = L"Streaming state: ";
inline constexpr std::wstring_view kSamplingRatePrefix = L"Current sampling rate: ";

struct StatusBarTexts {
  std::wstring streamingState;
  std::wstring samplingRate;

  friend bool operator==(const StatusBarTexts&, const StatusBarTexts&) = default;
};

// What the driver's streaming status record says, as far as the panes use it.
struct StreamingStatusValues {
  std::uint32_t state = 0;
  std::uint32_t currentRateHz = 0;
};

// The panes after a streaming-status read. readStatus is the read's status
// (0 = success); values are used only after a successful read. A state the
// table does not know leaves the previous state text, while the rate is still
// updated.
StatusBarTexts NextStatusBarTexts(const StatusBarTexts& previous, bool clientOpen, std::uint32_t readStatus,
                                  const StreamingStatusValues& values);
