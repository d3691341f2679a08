#pragma once
// The "Devices" page: the connected interfaces with their serial numbers and
// streaming marks, and the streaming mode (one device picked in the list, or
// all devices together).
#include <windows.h>

#include <span>
#include <vector>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "pages/PageAnchors.h"
#include "pages/ReportList.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class FormDevices : public FormBaseImpl<FormDevices> {
 public:
  static constexpr int kTemplateId = IDD_DEVICES;
  static std::span<const AnchorRule> Anchors() { return kDevicesPageAnchors; }

  bool OnInit() override;
  void OnLayout() override;
  void Refresh() override;

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  bool OnNotify(const NMHDR& header, LRESULT& result) override;

 private:
  void UpdateSelectButton() const;
  void SelectForStreaming();
  void SwitchStreamingMode();

  ReportList list_;
  WindowView select_;
  // Entry i: the id of the client's device i, (0, 0) for an index without
  // a device. Each row's data is the index of its device.
  std::vector<WAVBUS_DEVICE_ID> rowDevices_;
  int modeIndex_ = 0;
};
