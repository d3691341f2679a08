#include "pages/FormSampleRate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/TheClient.h"
#include "pages/SampleRateText.h"
#include "pages/ShowStatusError.h"

bool FormSampleRate::OnInit() {
  combo_ = Item(IDC_SAMPLERATE_COMBO);
  apply_ = Item(IDC_SAMPLERATE_APPLY);
  dsdNote_ = Item(IDC_SAMPLERATE_DSD_NOTE);
  return false;
}

// The list is made afresh from the driver each time, in the driver's order,
// with each item's rate as its data. A closed driver or a failed read leaves
// an empty, disabled list; the DSD note then keeps what it showed.
void FormSampleRate::Refresh() {
  combo_.Send(CB_RESETCONTENT);
  WavbusCplClient& client = TheClient();
  WAVBUS_SAMPLE_RATES rates{};
  if (!client.IsOpen() || client.GetSampleRates(&rates) != WAVBUS_STATUS_SUCCESS) {
    combo_.Enable(false);
    apply_.Enable(false);
    return;
  }

  const std::uint32_t count = std::min<std::uint32_t>(rates.count, kWavbusMaxSampleRates);
  std::vector<std::wstring> texts;
  texts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::wstring text = SampleRateText(rates.rates[i]);
    const LRESULT index = combo_.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) continue;
    combo_.Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(rates.rates[i]));
    texts.push_back(std::move(text));
  }
  combo_.Enable(true);
  apply_.Enable(true);

  const int current = CurrentSampleRateItem(texts, rates.currentRate);
  combo_.Send(CB_SETCURSEL, static_cast<WPARAM>(current));
  dsdNote_.Show(IsDsdSampleRate(rates.currentRate) ? SW_SHOW : SW_HIDE);
}

bool FormSampleRate::OnCommand(int controlId, int notifyCode, HWND) {
  if (controlId != IDC_SAMPLERATE_APPLY) return false;
  if (notifyCode == BN_CLICKED) Apply();
  return true;
}

// The DSD rates are refused here, before anything is sent: the driver takes
// them only from an ASIO host. The page shows the driver's rate afterwards
// whatever happened.
void FormSampleRate::Apply() {
  WavbusCplClient& client = TheClient();
  if (!client.IsOpen()) return;
  const LRESULT selected = combo_.Send(CB_GETCURSEL);
  if (selected < 0) return;
  const auto rate = static_cast<std::uint32_t>(combo_.Send(CB_GETITEMDATA, static_cast<WPARAM>(selected)));

  if (IsDsdSampleRate(rate)) {
    ShowStatusNotice(Handle(), L"Changing to this the sample rate prohibited.", WAVBUS_STATUS_UNSUPPORTED_SAMPLE_RATE);
  } else {
    const WavbusStatus status = client.SetSampleRate(rate, kWavbusSettingTimeoutMs);
    if (status != WAVBUS_STATUS_SUCCESS) ShowStatusError(Handle(), L"Changing the sample rate failed.", status);
  }
  Refresh();
}
