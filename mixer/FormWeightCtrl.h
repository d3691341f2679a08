#pragma once
// The small pop-up over a connection cell that edits one crosspoint: on or
// off, and its gain. Modal; every change goes to the driver at once, and
// there is nothing to undo.
#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/AccessibleProxy.h"

class WavbusDevice;

// Sends one crosspoint's change. The driver sends no notification for a
// change it refused: then item is read back, or set to before where even
// that fails or the device is gone, and false is returned.
bool SendWeightChange(WAVBUS_DEVICE_ID device, WAVBUS_WEIGHT_ITEM& item, const WAVBUS_WEIGHT_ITEM& before);

class FormWeightCtrl : public FormBaseImpl<FormWeightCtrl>, private AccessibleAnswers {
 public:
  static constexpr int kTemplateId = IDD_WEIGHT;

  // x, y: the screen position of the pop-up's top-left corner.
  FormWeightCtrl(WAVBUS_DEVICE_ID device, int x, int y, WAVBUS_WEIGHT_ITEM* item);

  // Runs the pop-up until it is closed.
  INT_PTR Run(HWND owner) { return DoModal(owner, kTemplateId); }

  bool OnInit() override;
  void Refresh() override {}

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  bool OnScroll(bool vertical, int code, HWND control) override;

 private:
  void Send(const WAVBUS_WEIGHT_ITEM& before);
  void ShowGainLabel();
  void ShowItem();
  bool Answer(HWND control, AccessibleQuery& query) override;

  WAVBUS_DEVICE_ID device_;
  int x_;
  int y_;
  WAVBUS_WEIGHT_ITEM* item_;
  bool active_ = false;
};
