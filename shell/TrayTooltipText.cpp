#include "shell/TrayTooltipText.h"

namespace {

std::wstring_view WithoutPrefix(std::wstring_view text, std::wstring_view prefix) {
  if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
  return text;
}

// A tooltip line is not a sentence.
std::wstring_view WithoutFullStop(std::wstring_view text) {
  if (!text.empty() && text.back() == L'.') text.remove_suffix(1);
  return text;
}

}  // namespace

std::wstring TrayTooltipText(std::wstring_view productName, bool clientOpen, std::size_t deviceCount,
                             std::uint32_t readStatus, const StatusBarTexts& panes) {
  std::wstring text(productName);
  text += L'\n';
  if (!clientOpen || deviceCount == 0) {
    // As the main window's notice says: the driver's control interface goes
    // with its last device, so a closed client is no device to the user.
    text += L"No device connected";
  } else if (readStatus != 0) {
    // "Streaming state unknown".
    text += WithoutFullStop(panes.streamingState);
  } else {
    text += WithoutPrefix(panes.samplingRate, kSamplingRatePrefix);
    const std::wstring_view state = WithoutFullStop(WithoutPrefix(panes.streamingState, kStreamingStatePrefix));
    // A state the status bar could not name yet adds nothing.
    if (!state.empty()) {
      text += L", ";
      text += state;
    }
  }
  return text;
}
