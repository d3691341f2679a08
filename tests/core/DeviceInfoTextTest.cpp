// The device page's info text, its status line and the policy it sends.
#include <gtest/gtest.h>

#include <string>

#include "driver/WavbusText.h"
#include "pages/DeviceInfoText.h"

namespace {

// The high-speed flag is tested before anything else. Without it, the USB 1.1 warning appears
// whether or not the streaming flag is set, as the first two cases show. With it, streaming picks
// the "selected" text, and a device without the streaming flag gets "not streaming" even when the
// echo flag is set.
TEST(DeviceInfoText, TheStatusLineTellsAFullSpeedPortBeforeTheStreamingFlag) {
  struct Case {
    std::uint32_t flags;
    const wchar_t* line;
  };
  const Case cases[] = {
      {0, L"Connected to USB 1.1 port. CANNOT stream audio!"},
      {kWavbusDeviceFlagStreaming, L"Connected to USB 1.1 port. CANNOT stream audio!"},
      {kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagStreaming, L"This device is selected for streaming."},
      {kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho, L"This device is not streaming."},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceStatusLine(c.flags), c.line) << c.flags;
}

// The second half fills every element of the serial field with '7', so the field has no
// terminator. The text must then hold exactly std::size(info.serialNumber) characters of serial
// before the blank line, which shows the read stops at the array's end.
TEST(DeviceInfoText, NamesTheSerialAndStopsAtTheEndOfAnUnterminatedField) {
  WAVBUS_DEVICE_INFO info{};
  SetWavbusFieldText(info.serialNumber, u"ZM10001");
  info.flags = kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagStreaming;
  EXPECT_EQ(DeviceInfoText(info), L"Zemi\nSerial: ZM10001\n\nThis device is selected for streaming.");

  for (char16_t& c : info.serialNumber) c = u'7';
  const std::wstring text = DeviceInfoText(info);
  EXPECT_EQ(text.find(L"\n\n"), std::wstring(L"Zemi\nSerial: ").size() + std::size(info.serialNumber));
}

// Only bit 0 changes. For example, 0xF0 with true becomes 0xF1, and 0xFFFFFFFF with false loses
// only bit 0. Clearing an already clear bit leaves 0 unchanged.
TEST(DeviceInfoText, ThePolicyKeepsEveryOtherBit) {
  EXPECT_EQ(PolicyWithForbidRateChange(0xF0, true), 0xF1u);
  EXPECT_EQ(PolicyWithForbidRateChange(0xF1, false), 0xF0u);
  EXPECT_EQ(PolicyWithForbidRateChange(0xFFFFFFFF, false), 0xFFFFFFFEu);
  EXPECT_EQ(PolicyWithForbidRateChange(0, false), 0u);
}

}  // namespace
