/*
 * Maps the driver's streaming mode to the page's radio index and gives the text of the Streaming
 * column.
 */
#include "pages/StreamingMode.h"

int StreamingModeIndex(int previousIndex, std::uint32_t driverMode) {
  if (driverMode == 0) return kSingleDeviceStreaming;
  if (driverMode == 1) return kAllDevicesStreaming;
  // Mode 2 or any higher value keeps the page's index.
  return previousIndex;
}

std::wstring_view StreamingMarkText(bool selectedForStreaming) { return selectedForStreaming ? L"X" : L""; }
