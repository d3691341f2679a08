#include "driver/WavbusStatus.h"
#include "pages/StatusErrorText.h"

#include <gtest/gtest.h>

TEST(StatusErrorText, NameSuffixAndExplanationLine) {
  struct Case {
    const wchar_t* text;
    WavbusStatus status;
    const char* name;
    const wchar_t* expected;
  } const cases[] = {
      {L"Changing the sample rate failed.", WAVBUS_STATUS_NO_STREAMING_DEVICE, "WAVBUS_STATUS_NO_STREAMING_DEVICE",
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_NO_STREAMING_DEVICE).\n"
       L"There is no device selected for streaming."},
      {L"Selecting the streaming device failed.", WAVBUS_STATUS_NO_DEVICES, "WAVBUS_STATUS_NO_DEVICES",
       L"Selecting the streaming device failed. (Status=WAVBUS_STATUS_NO_DEVICES).\n"
       L"There are no devices connected."},
      {L"Changing the buffer sizes failed.", WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE,
       "WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE",
       L"Changing the buffer sizes failed. (Status=WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE).\n"
       L"The device is not connected to a USB high-speed port."},
      {L"Get the buffer sizes failed.", WAVBUS_STATUS_TIMEOUT, "WAVBUS_STATUS_TIMEOUT",
       L"Get the buffer sizes failed. (Status=WAVBUS_STATUS_TIMEOUT)."},
      // The DSD explanation belongs to the notice, not to the error box.
      {L"Changing the sample rate failed.", WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE,
       "WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE",
       L"Changing the sample rate failed. (Status=WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE)."},
      {L"Changing the sample rate failed.", 0xE0000019u, "???", L"Changing the sample rate failed. (Status=??\?)."},
      {L"Changing the sample rate failed.", 5, nullptr, L"Changing the sample rate failed. (Status=??\?)."},
      {L"", 0, "WAVBUS_STATUS_SUCCESS", L" (Status=WAVBUS_STATUS_SUCCESS)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusErrorText(c.text, c.status, c.name), c.expected) << std::hex << c.status;
  }
}

TEST(StatusNoticeText, ExplainsOnlyAnUnsupportedRate) {
  EXPECT_EQ(DsdRateNoticeText(),
            L"Changing to this the sample rate prohibited.\n"
            L"It sample rate can be installed only from ASIO host for DSD mode.");
  // No devices and success both leave the notice text as passed, with no explanation added.
  EXPECT_EQ(StatusNoticeText(L"Notice.", WAVBUS_STATUS_NO_DEVICES), L"Notice.");
  EXPECT_EQ(StatusNoticeText(L"Notice.", 0), L"Notice.");
}
