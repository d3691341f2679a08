/*
 * Builds the message-box texts: the caller's text, the status name in parentheses and, for three
 * statuses, an explanation line; the notice variant keeps only the text and the unsupported-rate
 * line.
 */
#include "pages/StatusErrorText.h"

namespace {

std::wstring_view ErrorExplanation(WavbusStatus status) {
  switch (status) {
    case WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE:
      return L"The device is not connected to a USB high-speed port.";
    case WAVBUS_STATUS_NO_DEVICES:
      return L"There are no devices connected.";
    case WAVBUS_STATUS_NO_STREAMING_DEVICE:
      return L"There is no device selected for streaming.";
    default:
      // An empty view means the status has no explanation line.
      return {};
  }
}

// Status names are ASCII; each byte becomes the character of the same value.
void AppendNarrow(std::wstring& text, const char* narrow) {
  for (const char* p = narrow; *p != '\0'; ++p) {
    // Going through unsigned char keeps a byte above 127 from sign-extending into a large wchar_t
    // value.
    text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  }
}

}  // namespace

std::wstring StatusErrorText(std::wstring_view text, WavbusStatus status, const char* statusName) {
  std::wstring result(text);
  result += L" (Status=";
  AppendNarrow(result, statusName != nullptr ? statusName : "???");
  result += L").";
  const std::wstring_view explanation = ErrorExplanation(status);
  // Without an explanation no line feed is added, so the text ends at the period.
  if (!explanation.empty()) {
    result += L'\n';
    result += explanation;
  }
  return result;
}

std::wstring StatusNoticeText(std::wstring_view text, WavbusStatus status) {
  std::wstring result(text);
  if (status == WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE) {
    result += L"\nIt sample rate can be installed only from ASIO host for DSD mode.";
  }
  return result;
}

std::wstring DsdRateNoticeText() {
  // The unsupported-rate status is passed so that the explanation line is always appended.
  return StatusNoticeText(L"Changing to this the sample rate prohibited.", WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE);
}
