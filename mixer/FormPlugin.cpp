#include "mixer/FormPlugin.h"

#include <commctrl.h>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "mixer/EchoRules.h"

namespace {

void SetFaderRange(const WindowView& fader, std::uint32_t maximum, std::uint32_t tickFrequency) {
  // The 32-bit range messages: TBM_SETRANGE would cut the maximum to 16 bits.
  fader.Send(TBM_SETRANGEMIN, FALSE, 0);
  fader.Send(TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maximum));
  fader.Send(TBM_SETTICFREQ, static_cast<WPARAM>(tickFrequency));
  fader.Send(TBM_SETPOS, TRUE, 0);
}

}  // namespace

WavbusDevice* FormPlugin::Device() const { return TheClient().FindDevice(device_); }

// The maximum delay is asked for once: it is the effect's own and does not
// change while the device stays.
bool FormPlugin::OnInit() {
  channels_ = Item(IDC_PLUGIN_CHANNEL);
  delayFader_ = Item(IDC_PLUGIN_DELAY_FADER);
  amplificationFader_ = Item(IDC_PLUGIN_AMP_FADER);
  delayText_ = Item(IDC_PLUGIN_DELAY_TEXT);
  amplificationText_ = Item(IDC_PLUGIN_AMP_TEXT);

  std::uint32_t maxDelayMs = kEchoDefaultMaxDelayMs;
  if (WavbusDevice* device = Device()) {
    WAVBUS_PLUGIN_PARAMS params{};
    params.parameter = kWavbusEchoMaxDelayMs;
    if (device->GetPluginParameters(&params) == WAVBUS_STATUS_SUCCESS) maxDelayMs = params.countOrValue;
  }
  maxDelayMs_ = EchoDelayFaderMaximum(maxDelayMs);
  SetFaderRange(delayFader_, maxDelayMs_, EchoDelayTickFrequency(maxDelayMs_));
  SetFaderRange(amplificationFader_, kEchoMaxAmplification, kEchoAmplificationTick);
  return false;
}

void FormPlugin::Refresh() {
  ListPairs();
  ReadDelay();
  ReadAmplification();
}

// Without the device or its channel count the list stays empty, and the
// faders then send and read nothing.
void FormPlugin::ListPairs() {
  channels_.Send(CB_RESETCONTENT);
  WavbusDevice* device = Device();
  if (device == nullptr) return;
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = kWavbusEchoChannels;
  if (device->GetPluginParameters(&params) != WAVBUS_STATUS_SUCCESS) return;

  const std::uint32_t pairs = EchoPairCount(params.countOrValue);
  for (std::uint32_t pair = 0; pair < pairs; ++pair) {
    const std::uint32_t left = 2 * pair;
    // The list sorts by text; each item carries its pair's left channel.
    const LRESULT index = channels_.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EchoPairText(left).c_str()));
    if (index >= 0) channels_.Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(left));
  }
  channels_.Send(CB_SETCURSEL, 0);
}

bool FormPlugin::SelectedChannel(std::uint32_t* channel) const {
  const LRESULT selected = channels_.Send(CB_GETCURSEL);
  if (selected < 0) return false;
  const LRESULT data = channels_.Send(CB_GETITEMDATA, static_cast<WPARAM>(selected));
  if (data == CB_ERR) return false;
  *channel = static_cast<std::uint32_t>(data);
  return true;
}

bool FormPlugin::ReadValue(std::uint32_t parameter, std::uint32_t* value) const {
  std::uint32_t channel = 0;
  WavbusDevice* device = Device();
  if (device == nullptr || !SelectedChannel(&channel)) return false;
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = parameter;
  params.countOrValue = 1;
  params.entries[0].channel = channel;
  if (device->GetPluginParameters(&params) != WAVBUS_STATUS_SUCCESS) return false;
  *value = params.entries[0].value;
  return true;
}

// A failed read leaves fader and text as they were. The text shows what the
// driver said even where the fader cannot.
void FormPlugin::ReadDelay() {
  std::uint32_t delayMs = 0;
  if (!ReadValue(kWavbusEchoDelayMs, &delayMs)) return;
  delayFader_.Send(TBM_SETPOS, TRUE, static_cast<LPARAM>(EchoFaderPosition(delayMs, maxDelayMs_)));
  delayText_.SetText(EchoDelayText(delayMs).c_str());
}

void FormPlugin::ReadAmplification() {
  std::uint32_t thousandths = 0;
  if (!ReadValue(kWavbusEchoAmplification, &thousandths)) return;
  amplificationFader_.Send(TBM_SETPOS, TRUE,
                           static_cast<LPARAM>(EchoFaderPosition(thousandths, kEchoMaxAmplification)));
  amplificationText_.SetText(EchoAmplificationText(thousandths).c_str());
}

bool FormPlugin::OnCommand(int controlId, int notifyCode, HWND) {
  if (controlId != IDC_PLUGIN_CHANNEL) return false;
  if (notifyCode == CBN_SELCHANGE) {
    ReadDelay();
    ReadAmplification();
  }
  return true;
}

bool FormPlugin::OnScroll(bool vertical, int code, HWND control) {
  if (!vertical) return false;
  OnFaderMoved(control, code);
  return true;
}

// Every code that moves the fader sends, Home and End (top and bottom)
// included; the end of a drag or a key press moves nothing. The position is
// asked of the fader: the message carries only 16 bits of it.
void FormPlugin::OnFaderMoved(HWND fader, int code) {
  switch (code) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
    case TB_TOP:
    case TB_BOTTOM:
      break;
    default:
      return;
  }
  const bool delay = fader == delayFader_.Handle();
  if (!delay && fader != amplificationFader_.Handle()) return;
  std::uint32_t channel = 0;
  WavbusDevice* device = Device();
  if (device == nullptr || !SelectedChannel(&channel)) return;

  const auto position = static_cast<std::int32_t>(WindowView(fader).Send(TBM_GETPOS));
  const std::uint32_t value = EchoFaderValue(position, delay ? maxDelayMs_ : kEchoMaxAmplification);
  WAVBUS_PLUGIN_PARAMS params{};
  params.parameter = delay ? kWavbusEchoDelayMs : kWavbusEchoAmplification;
  params.countOrValue = 2;
  params.entries[0] = {channel, value};
  params.entries[1] = {channel + 1, value};
  // The result does not matter: the read-back shows what the driver holds.
  device->SetPluginParameters(params);
  if (delay) {
    ReadDelay();
  } else {
    ReadAmplification();
  }
}
