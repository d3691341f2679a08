#include "pages/FormDrvInfo.h"

#include "driver/TheClient.h"
#include "pages/DriverInfoText.h"

bool FormDrvInfo::OnInit() {
  text_ = Item(IDC_DRVINFO_TEXT);
  return false;
}

// A closed driver or a failed read keeps the text shown last (the template's
// placeholder before the first reading).
void FormDrvInfo::Refresh() {
  WavbusCplClient& client = TheClient();
  WAVBUS_DRIVER_INFO info{};
  if (!client.IsOpen() || client.GetDriverInfo(&info) != WAVBUS_STATUS_SUCCESS) return;
  DriverInfoValues values;
  values.interfaceMajor = info.interfaceMajor;
  values.interfaceMinor = info.interfaceMinor;
  values.driverMajor = info.driverMajor;
  values.driverMinor = info.driverMinor;
  values.driverSubVersion = info.driverSubVersion;
  values.buildFlags = info.buildFlags;
  text_.SetText(DriverInfoText(values).c_str());
}
