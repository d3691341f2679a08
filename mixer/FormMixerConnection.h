#pragma once
// One crossing of a source pair and a destination pair in a mixer window:
// four cells with the four crosspoint gains, green when active and white
// when not. A click on a cell opens the weight pop-up for its crosspoint.
#include <array>
#include <functional>

#include "driver/WavbusRecords.h"
#include "pages/FormBase.h"
#include "res/resource.h"
#include "ui/GdiObject.h"

class FormMixerConnection : public FormBaseImpl<FormMixerConnection> {
 public:
  static constexpr int kTemplateId = IDD_MIXERCONNECTION;
  static constexpr int kCells = 4;
  // The cells in the order of the items: top left, top right, bottom left,
  // bottom right (rows are the source channels, columns the destination's).
  static constexpr std::array<int, kCells> kCellIds = {IDC_CONNECTION_TOP_LEFT, IDC_CONNECTION_TOP_RIGHT,
                                                       IDC_CONNECTION_BOTTOM_LEFT, IDC_CONNECTION_BOTTOM_RIGHT};

  FormMixerConnection(WAVBUS_DEVICE_ID device, std::array<WAVBUS_WEIGHT_ITEM*, kCells> items);

  bool OnInit() override;
  void Refresh() override {}

  void ShowWeights();
  void ShowWeightsUnavailable();

  // The grid's keyboard focus on one of the four crossings (-1: none),
  // drawn as a focus rectangle on its cell.
  void SetFocusedCrossing(int index);
  // Space on a crossing: on at 0 dB, or off keeping its gain.
  void ToggleCrossing(int index);
  // Runs the pop-up over the crossing's cell, then shows the cell's new
  // state.
  void EditCell(int index);
  // Told which crossing a click is about to edit, before its pop-up runs.
  void SetCrossingClicked(std::function<void(int index)> clicked) { clicked_ = std::move(clicked); }
  const WAVBUS_WEIGHT_ITEM& Crossing(int index) const { return *items_[static_cast<std::size_t>(index & 3)]; }
  HWND CrossingWindow(int index) const { return Item(kCellIds[static_cast<std::size_t>(index & 3)]); }

 protected:
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  int CellIndex(HWND control) const;
  void ShowCell(int index);
  void OnClick(int index);
  void OnRightButton(POINT client);
  static LRESULT CALLBACK CellProc(HWND cell, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self) noexcept;

  WAVBUS_DEVICE_ID device_;
  std::array<WAVBUS_WEIGHT_ITEM*, kCells> items_;
  // Active state each cell was last painted with; -1 before the first.
  std::array<int, kCells> shownActive_{-1, -1, -1, -1};
  int focused_ = -1;
  std::function<void(int)> clicked_;
  GdiBrush whiteBrush_;
  GdiBrush greenBrush_;
};
