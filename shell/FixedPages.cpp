#include "shell/FixedPages.h"

#include "mixer/FormPlugin.h"
#include "mixer/FormStaticText.h"
#include "pages/FormBufferSettings.h"
#include "pages/FormDevices.h"
#include "pages/FormDrvInfo.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "pages/FormSampleRate.h"
#include "pages/FormStatusInfo.h"

FixedPages MakeFixedPages() {
  FixedPages pages;
  pages.sampleRate = std::make_unique<FormSampleRate>();
  pages.bufferSettings = std::make_unique<FormBufferSettings>();
  pages.devices = std::make_unique<FormDevices>();
  pages.inChannels = std::make_unique<FormInChannels>();
  pages.outChannels = std::make_unique<FormOutChannels>();
  pages.statusInfo = std::make_unique<FormStatusInfo>();
  pages.drvInfo = std::make_unique<FormDrvInfo>();
  return pages;
}

// The device page is not built yet: its tree item shows an empty page, and
// the tree, the switching and the refreshes work the same.
std::unique_ptr<FormBase> MakeDevicePage(HWND, WAVBUS_DEVICE_ID) { return std::make_unique<FormStaticText>(); }

std::unique_ptr<FormBase> MakePluginPage(HWND, WAVBUS_DEVICE_ID device) { return std::make_unique<FormPlugin>(device); }
