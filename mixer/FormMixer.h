#pragma once
// The mixer of one device in a window of its own: a row per source pair (an
// input strip), a column per shown destination pair (an output strip), a
// connection cell at every crossing. Two per device: the hardware-inputs
// mixer and the software-outputs mixer. Modeless, owned by the frame,
// hidden until opened; polls the levels every 20 ms while it can be seen.
#include <memory>
#include <string>
#include <vector>

#include "driver/WavbusDriver.h"
#include "driver/WavbusRecords.h"
#include "mixer/CrosspointGrid.h"
#include "mixer/CrosspointGridControl.h"
#include "mixer/MixerItems.h"
#include "mixer/MixerPlacement.h"
#include "pages/FormBase.h"
#include "pages/MixerOpener.h"
#include "ui/Dialog.h"
#include "ui/GdiObject.h"
#include "ui/OwnedWindow.h"

class FormMixerConnection;
class FormStaticText;
class FormStereoInputCtrl;
class FormStereoOutputCtrl;
class WavbusDevice;

inline constexpr UINT_PTR kMixerTimerId = 1112;
inline constexpr UINT kMixerTimerMs = 20;
// "Reset Peaks" in the window's system menu (Ctrl+R): every meter's clip
// light off and peak down to its level. A system command's low four bits
// are the system's.
inline constexpr UINT kResetPeaksCommand = 0x0110;

class FormMixer : public Dialog, public MixerOpener, private CrosspointGridKeys {
 public:
  FormMixer(WAVBUS_DEVICE_ID device, bool hardwareInputs);
  ~FormMixer() override;

  // The window from its template, hidden, owned by owner. Null on failure.
  HWND CreateMixer(HWND owner);
  // The owner of a window made only when it is first opened: most mixer
  // windows are never opened, and a top-level window is not cheap to make
  // at every rebuild of the tree.
  void SetOwner(HWND owner) { owner_ = owner; }
  // Where the window opens and is remembered; none opens it where the
  // system puts it.
  void SetPlacement(const MixerPlacement* placement) { placement_ = placement; }
  void DestroyMixer();

  void OpenMixer() override;
  // Builds the contents again from the driver's pins while the window is
  // open (at once, or when it is seen again if it is minimised or hidden
  // with its owner); never activates it.
  void RebuildIfOpen();
  // A rebuild that waited (for the window to be seen, or for a modal loop
  // to end), if it can run now.
  void RebuildIfPending();
  void ReloadVolumes();
  void ReloadWeights();
  void PollLevels();
  void ResetPeaks();

  // The window's Tab and arrow keys, for the message loop; true when the
  // message was one of them and is done.
  bool TranslateDialogMessage(MSG& message);

  WAVBUS_DEVICE_ID Device() const { return device_; }
  bool HardwareInputs() const { return hardwareInputs_; }
  bool IsPolling() const { return timer_ != 0; }
  bool RebuildPending() const { return rebuildPending_; }
  const MixerItems& Items() const { return items_; }
  std::size_t InputStripCount() const { return inputs_.size(); }
  std::size_t OutputStripCount() const { return outputs_.size(); }
  std::size_t CellCount() const { return cells_.size(); }
  std::size_t TextPageCount() const { return textPages_.size(); }
  // The children's windows in their order (cells column by column), or null.
  HWND InputStripWindow(std::size_t i) const;
  HWND OutputStripWindow(std::size_t i) const;
  HWND CellWindow(std::size_t i) const;
  // The crosspoint grid's tab stop, and where its focus is.
  HWND GridWindow() const { return grid_.Get(); }
  GridPlace GridFocus() const { return gridPlace_; }
  FormStereoOutputCtrl* OutputStrip(std::size_t i) const { return i < outputs_.size() ? outputs_[i].get() : nullptr; }
  // The labels in their order: header, then the two footers.
  HWND Label(std::size_t i) const { return i < labels_.size() ? labels_[i].Get() : nullptr; }
  std::size_t LabelCount() const { return labels_.size(); }

 protected:
  bool OnInit() override;
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  bool OnTimer(UINT_PTR timerId) override;
  bool OnSize(UINT type, int width, int height) override;
  HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;
  void OnDestroy() override;
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  WavbusDevice* FindDevice() const;
  void Build();
  void BuildNoPins();
  void Rebuild();
  void TearDown();
  void Close();
  void StartPolling();
  void StopPolling();
  void SetClientSize(int width, int height);
  HFONT LabelFont() const;
  void OnDpiChanged(const RECT* suggested);
  void MoveToPlace();
  void RememberPlace();
  HWND AddStatic(std::vector<OwnedWindow>& list, const struct MixerRect& rect, DWORD style, const wchar_t* text);
  void BuildGrid(std::uint32_t sourcePairs);
  void ShowGridFocus();
  FormMixerConnection* GridCell(GridCrossing crossing) const;
  void OnGridKey(UINT key, bool control, bool shift) override;
  void OnGridContextMenu() override;
  void OnGridFocus(bool focused) override;
  bool OnGridQuery(AccessibleQuery& query) override;
  void EditGridCrossing();

  WAVBUS_DEVICE_ID device_;
  bool hardwareInputs_;
  HWND owner_ = nullptr;
  const MixerPlacement* placement_ = nullptr;
  std::wstring placementName_;  // the device's serial and the mixer, once opened
  MixerItems items_;
  std::vector<std::unique_ptr<FormStereoOutputCtrl>> outputs_;
  std::vector<std::unique_ptr<FormStereoInputCtrl>> inputs_;
  std::vector<std::unique_ptr<FormMixerConnection>> cells_;
  std::vector<OwnedWindow> separators_;
  std::vector<OwnedWindow> labels_;
  std::vector<std::unique_ptr<FormStaticText>> textPages_;
  OwnedWindow grid_;
  CrosspointGrid gridModel_{0, 0};
  GridPlace gridPlace_;
  bool gridFocused_ = false;
  // Children torn down while one of them may still be running the weight
  // pop-up on its stack; freed at the next build or with the window.
  std::vector<std::unique_ptr<FormBase>> retired_;
  UINT_PTR timer_ = 0;
  bool built_ = false;  // pins were laid out, so the levels are polled while shown
  bool open_ = false;   // opened and not closed since, though perhaps minimised or hidden with its owner
  bool rebuildPending_ = false;
  WavbusDriver observer_;
  WavbusDriver mixerObserver_;
  GdiBrush labelBrush_;
};
