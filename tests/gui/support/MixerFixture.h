#pragma once
// The mixer windows of the demo's first device against the simulated
// driver, and the helpers that drive their controls as a user would and
// read back what the driver holds.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "driver/WavbusIoctl.h"
#include "mixer/FormMixer.h"
#include "mixer/FormMixerConnection.h"
#include "mixer/FormStereoInputCtrl.h"
#include "mixer/FormStereoOutputCtrl.h"
#include "mixer/MeterControl.h"
#include "support/PageFixture.h"

inline std::wstring WindowText(HWND window) {
  wchar_t text[128] = {};
  ::GetWindowTextW(window, text, 128);
  return text;
}

inline std::wstring ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

inline int TrackPosition(HWND dialog, int id) {
  return static_cast<int>(::SendMessageW(::GetDlgItem(dialog, id), TBM_GETPOS, 0, 0));
}

inline int MeterValue(HWND dialog, int id) {
  return static_cast<int>(::SendMessageW(::GetDlgItem(dialog, id), PBM_GETPOS, 0, 0));
}

// Moves a track bar as the user does: the new position, then the scroll
// notification that the track bar sends its parent.
inline void MoveTrack(HWND dialog, int id, int position, int code = TB_THUMBPOSITION) {
  const HWND track = ::GetDlgItem(dialog, id);
  ::SendMessageW(track, TBM_SETPOS, TRUE, position);
  ::SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(code, code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? position : 0),
                 reinterpret_cast<LPARAM>(track));
  PumpUntilIdle();
}

// Clicks a check box or toggle: its new state, then the click notification.
inline void Toggle(HWND dialog, int id, bool checked) {
  SendCheckClick(dialog, id, checked);
  PumpUntilIdle();
}

inline bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The background colour a page gives one of its static controls.
inline COLORREF StaticBackground(HWND page, HWND control) {
  const HDC dc = ::GetDC(control);
  ::SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  const COLORREF color = ::GetBkColor(dc);
  ::ReleaseDC(control, dc);
  return color;
}

inline SIZE ClientSize(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  return SIZE{rect.right, rect.bottom};
}

class MixerFixture : public PageFixture {
 protected:
  // The demo device's mixers, made as the frame makes them.
  FormMixer& Make(bool hardwareInputs) {
    std::unique_ptr<FormMixer>& mixer = hardwareInputs ? hardware_ : software_;
    mixer = std::make_unique<FormMixer>(demo_.first, hardwareInputs);
    EXPECT_NE(mixer->CreateMixer(parent_.Get()), nullptr);
    return *mixer;
  }
  FormMixer& Open(bool hardwareInputs) {
    FormMixer& mixer = Make(hardwareInputs);
    mixer.OpenMixer();
    PumpUntilIdle();
    return mixer;
  }

  static std::uint32_t AnalogOut(std::uint32_t channel) {
    return SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, channel);
  }
  static std::uint32_t Out(std::uint32_t channel) {
    return SimPinId(kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, channel);
  }
  // A destination pin of the first device as the driver holds it.
  SimPin Destination(std::size_t index) const {
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimDevice* device = state.FindDevice(demo_.first);
      return device != nullptr ? device->pins[kWavbusPinKindHardwareOutputs].pins[index] : SimPin{};
    });
  }
  SimWeight Weight(std::uint32_t destinationPin, std::uint32_t sourcePin) const {
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimDevice* device = state.FindDevice(demo_.first);
      if (device == nullptr || device->FindDestination(destinationPin) < 0 || device->FindSource(sourcePin) < 0) {
        return SimWeight{};
      }
      return device->weights[static_cast<std::size_t>(device->FindDestination(destinationPin))]
                            [static_cast<std::size_t>(device->FindSource(sourcePin))];
    });
  }

  void SetPins(std::uint32_t kind, std::initializer_list<std::uint32_t> pins) {
    ASSERT_TRUE(sim_.ChangeMixerPins(demo_.first, kind, std::data(pins), pins.size()));
  }

  // Destroyed before the driver and the client's connection.
  std::unique_ptr<FormMixer> hardware_;
  std::unique_ptr<FormMixer> software_;
};
