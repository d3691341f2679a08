#pragma once
// The "Status Info" page: the driver's five error counters, read every
// second while the page is shown, non-zero values in red, and the
// description of the selected counter.
#include <windows.h>
#include <commctrl.h>

#include <span>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "pages/PageAnchors.h"
#include "pages/ReportList.h"
#include "res/resource.h"
#include "ui/WindowView.h"

class FormStatusInfo : public FormBaseImpl<FormStatusInfo> {
 public:
  static constexpr int kTemplateId = IDD_STATUSINFO;
  static constexpr UINT_PTR kRefreshTimerId = 1113;
  static constexpr UINT kRefreshPeriodMs = 1000;
  static std::span<const AnchorRule> Anchors() { return kStatusInfoPageAnchors; }

  bool OnInit() override;
  void Show() override;
  void Hide() override;
  bool OnTimer(UINT_PTR timerId) override;
  void Refresh() override;

  // The running refresh timer's id, 0 while none runs.
  UINT_PTR TimerId() const { return timerId_; }

 protected:
  bool OnNotify(const NMHDR& header, LRESULT& result) override;
  void OnDestroy() override;

 private:
  void StopTimer();
  void UpdateDescription() const;
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw) const;

  ReportList list_;
  WindowView description_;
  WAVBUS_STATUS_COUNTERS counters_{};  // the last successful reading
  UINT_PTR timerId_ = 0;
};
