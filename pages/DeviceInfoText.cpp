/*
 * Builds the device page's info text and its streaming status line from the driver's device
 * record.
 */
#include "pages/DeviceInfoText.h"

#include "pages/WideFieldText.h"

std::wstring_view DeviceStatusLine(std::uint32_t deviceFlags) {
  if ((deviceFlags & kWavbusDeviceFlagHighSpeed) == 0) return L"Connected to USB 1.1 port. CANNOT stream audio!";
  if ((deviceFlags & kWavbusDeviceFlagStreaming) != 0) return L"This device is selected for streaming.";
  return L"This device is not streaming.";
}

std::wstring DeviceInfoText(const WAVBUS_DEVICE_INFO& info) {
  // The serial number field goes through WideFieldText, and a blank line follows it before the
  // status line.
  std::wstring text = L"Zemi\nSerial: ";
  text += WideFieldText(info.serialNumber);
  text += L"\n\n";
  text += DeviceStatusLine(info.flags);
  return text;
}
