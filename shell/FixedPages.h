#pragma once
// The pages the frame keeps for its whole life.
#include <memory>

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
