#pragma once
// Where the frame gets its page objects: the fixed pages it keeps for its
// whole life, and the pages it makes per connected device.
#include <memory>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"

struct FixedPages {
  std::unique_ptr<FormBase> sampleRate;
  std::unique_ptr<FormBase> bufferSettings;
  std::unique_ptr<FormBase> devices;
  std::unique_ptr<FormBase> inChannels;
  std::unique_ptr<FormBase> outChannels;
  std::unique_ptr<FormBase> statusInfo;
  std::unique_ptr<FormBase> drvInfo;
};

FixedPages MakeFixedPages();

// The page of one connected device, and the page of its echo effect.
std::unique_ptr<FormBase> MakeDevicePage(HWND frame, WAVBUS_DEVICE_ID device);
std::unique_ptr<FormBase> MakePluginPage(HWND frame, WAVBUS_DEVICE_ID device);
