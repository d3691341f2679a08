#pragma once
// The ASIO channel pages: each channel the driver offers, with the device
// that carries it. FormInChannels and FormOutChannels only say which list.
#include <windows.h>

#include <span>

#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"
#include "pages/FormBase.h"
#include "pages/PageAnchors.h"
#include "pages/ReportList.h"
#include "res/resource.h"

class FormChannels : public FormBaseImpl<FormChannels> {
 public:
  static constexpr int kTemplateId = IDD_CHANNELS;
  static std::span<const AnchorRule> Anchors() { return kChannelsPageAnchors; }

  bool OnInit() override;
  void OnLayout() override;
  void Refresh() override;

 protected:
  // The page's channel list from the driver; 0 on success.
  virtual WavbusStatus FetchChannelList(WAVBUS_CHANNEL_LIST* list) = 0;
  // The list's name for a screen reader: the page's name in the tree.
  virtual const wchar_t* ListName() const = 0;

 private:
  ReportList list_;
};
