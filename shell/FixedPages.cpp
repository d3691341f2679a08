#include "shell/FixedPages.h"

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
