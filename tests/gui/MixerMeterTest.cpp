// The mixer's level meters: the progress bar's messages, the clip light
// that a full-scale level lights and a click or Reset Peaks clears, the
// painting at once without a paint message, and what a screen reader hears.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "support/MixerFixture.h"

namespace {

bool Clipped(HWND meter) { return ::SendMessageW(meter, kMeterGetClip, 0, 0) != 0; }
int Peak(HWND meter) { return static_cast<int>(::SendMessageW(meter, kMeterGetPeak, 0, 0)); }
void SetMeter(HWND meter, int position) { ::SendMessageW(meter, PBM_SETPOS, static_cast<WPARAM>(position), 0); }

class MixerMeter : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    sim_.FreezeLevelClock(1000);
    mixer_ = &Open(false);
  }

  // Every meter of the window: each strip's left and right.
  std::vector<HWND> Meters() const {
    std::vector<HWND> meters;
    for (std::size_t i = 0; i < mixer_->InputStripCount(); ++i) {
      for (const int id : {IDC_INPUT_LEFT_METER, IDC_INPUT_RIGHT_METER}) {
        meters.push_back(::GetDlgItem(mixer_->InputStripWindow(i), id));
      }
    }
    for (std::size_t i = 0; i < mixer_->OutputStripCount(); ++i) {
      for (const int id : {IDC_OUTPUT_LEFT_METER, IDC_OUTPUT_RIGHT_METER}) {
        meters.push_back(::GetDlgItem(mixer_->OutputStripWindow(i), id));
      }
    }
    return meters;
  }
  void ClipAll() {
    for (const HWND meter : Meters()) {
      SetMeter(meter, kMeterRange);
      SetMeter(meter, 0);
      ASSERT_TRUE(Clipped(meter));
    }
  }
  std::size_t ClippedCount() const {
    std::size_t count = 0;
    for (const HWND meter : Meters())
      if (Clipped(meter)) ++count;
    return count;
  }

  FormMixer* mixer_ = nullptr;
};

TEST_F(MixerMeter, BothStripKindsMetersAnswerTheProgressBarsMessages) {
  const struct {
    HWND strip;
    int id;
    const wchar_t* name;
  } meters[] = {
      {mixer_->InputStripWindow(0), IDC_INPUT_LEFT_METER, L"Out 1/2 left level"},
      {mixer_->InputStripWindow(0), IDC_INPUT_RIGHT_METER, L"Out 1/2 right level"},
      {mixer_->OutputStripWindow(0), IDC_OUTPUT_LEFT_METER, L"Analog Out 1/2 left level"},
      {mixer_->OutputStripWindow(1), IDC_OUTPUT_RIGHT_METER, L"Virtual In 1/2 right level"},
  };
  for (const auto& m : meters) {
    const HWND meter = ::GetDlgItem(m.strip, m.id);
    wchar_t className[64] = {};
    ::GetClassNameW(meter, className, 64);
    EXPECT_STREQ(className, kMeterControlClass);
    EXPECT_EQ(WindowText(meter), m.name);

    PBRANGE range{};
    EXPECT_EQ(::SendMessageW(meter, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, kMeterRange);
    EXPECT_EQ(::SendMessageW(meter, PBM_GETRANGE, FALSE, 0), kMeterRange);
    EXPECT_EQ(::SendMessageW(meter, PBM_SETSTEP, 5, 0), 1);

    const LRESULT before = ::SendMessageW(meter, PBM_GETPOS, 0, 0);
    EXPECT_EQ(::SendMessageW(meter, PBM_SETPOS, 2500, 0), before);
    EXPECT_EQ(MeterValue(m.strip, m.id), 2500);
    SetMeter(meter, 9000);  // kept in the range
    EXPECT_EQ(MeterValue(m.strip, m.id), kMeterRange);

    // Another range: the position is the caller's, the bar its share.
    EXPECT_EQ(::SendMessageW(meter, PBM_SETRANGE32, 100, 300), MAKELONG(0, kMeterRange));
    SetMeter(meter, 200);
    EXPECT_EQ(MeterValue(m.strip, m.id), 200);
    ::SendMessageW(meter, kMeterResetPeak, 0, 0);
    EXPECT_EQ(Peak(meter), kMeterRange / 2);
    ::SendMessageW(meter, PBM_SETRANGE32, 0, kMeterRange);
  }
}

TEST_F(MixerMeter, AFullScaleLevelLatchesTheClipUntilAClickOnThePair) {
  const HWND strip = mixer_->InputStripWindow(0);
  const HWND left = ::GetDlgItem(strip, IDC_INPUT_LEFT_METER);
  const HWND right = ::GetDlgItem(strip, IDC_INPUT_RIGHT_METER);
  const HWND otherPair = ::GetDlgItem(mixer_->InputStripWindow(1), IDC_INPUT_LEFT_METER);
  mixer_->PollLevels();
  ASSERT_LT(mixer_->Items().sourceLevels.items[0].level, 0);
  EXPECT_EQ(ClippedCount(), 0u);

  // The demo's signal reaches full scale now and then: a moment where Out 1
  // does, through the level poll.
  std::uint64_t ms = 1000;
  for (; ms < 20000 && mixer_->Items().sourceLevels.items[0].level < 0; ms += 10) {
    sim_.FreezeLevelClock(ms);
    mixer_->PollLevels();
  }
  ASSERT_EQ(mixer_->Items().sourceLevels.items[0].level, 0);
  EXPECT_TRUE(Clipped(left));
  EXPECT_EQ(Peak(left), kMeterRange);

  // The level falls again; the light stays lit.
  sim_.FreezeLevelClock(ms + 500);
  mixer_->PollLevels();
  EXPECT_LT(MeterValue(strip, IDC_INPUT_LEFT_METER), kMeterRange);
  EXPECT_TRUE(Clipped(left));

  SetMeter(right, kMeterRange);
  SetMeter(otherPair, kMeterRange);
  ASSERT_TRUE(Clipped(right));
  // A click on either meter clears both of its pair, and only those.
  ::SendMessageW(right, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PumpUntilIdle();
  EXPECT_FALSE(Clipped(left));
  EXPECT_FALSE(Clipped(right));
  EXPECT_EQ(Peak(left), MeterValue(strip, IDC_INPUT_LEFT_METER));
  EXPECT_TRUE(Clipped(otherPair));

  // The same in an output strip.
  const HWND output = mixer_->OutputStripWindow(0);
  const HWND outputLeft = ::GetDlgItem(output, IDC_OUTPUT_LEFT_METER);
  SetMeter(outputLeft, kMeterRange);
  ::SendMessageW(::GetDlgItem(output, IDC_OUTPUT_RIGHT_METER), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_FALSE(Clipped(outputLeft));
}

TEST_F(MixerMeter, ResetPeaksClearsEveryMeterOfTheWindowFromTheSystemMenuAndCtrlR) {
  const HWND window = mixer_->Handle();
  wchar_t text[64] = {};
  ::GetMenuStringW(::GetSystemMenu(window, FALSE), kResetPeaksCommand, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Reset &Peaks\tCtrl+R");

  ClipAll();
  ASSERT_EQ(ClippedCount(), 8u);
  ::SendMessageW(window, WM_SYSCOMMAND, kResetPeaksCommand, 0);
  EXPECT_EQ(ClippedCount(), 0u);
  for (const HWND meter : Meters()) EXPECT_EQ(Peak(meter), 0);

  // The key, as the message loop hands it over; R alone does nothing.
  ClipAll();
  BYTE keys[256] = {};
  ASSERT_TRUE(::GetKeyboardState(keys));
  const BYTE control = keys[VK_CONTROL];
  MSG key{::GetDlgItem(mixer_->OutputStripWindow(0), IDC_OUTPUT_LEFT_FADER), WM_KEYDOWN, 'R', 0, 0, {}};
  mixer_->TranslateDialogMessage(key);
  EXPECT_EQ(ClippedCount(), 8u);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  EXPECT_TRUE(mixer_->TranslateDialogMessage(key));
  keys[VK_CONTROL] = control;
  ::SetKeyboardState(keys);
  EXPECT_EQ(ClippedCount(), 0u);
}

// A new value is on the screen at once, without a paint message: the bar
// from the bottom, the clip light at the top; after a change of size, as
// at a new DPI, over the whole new length.
TEST_F(MixerMeter, ANewValueIsPaintedAtOnceOverTheMetersWholeLength) {
  const HWND meter = ::GetDlgItem(mixer_->OutputStripWindow(0), IDC_OUTPUT_LEFT_METER);
  // The window's level poll would put the demo's signal on the meter
  // between the positions set here (a loaded machine lets a tick through).
  ::KillTimer(mixer_->Handle(), kMixerTimerId);
  PumpUntilIdle();
  RECT client{};
  ::GetClientRect(meter, &client);
  ASSERT_GT(client.bottom, 20);
  const auto pixel = [meter](int x, int y) {
    const HDC dc = ::GetDC(meter);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(meter, dc);
    return color;
  };
  const int x = client.right / 2;
  SetMeter(meter, 0);
  const COLORREF unlit = pixel(x, 0);
  const COLORREF empty = pixel(x, client.bottom - 1);
  SetMeter(meter, kMeterRange);
  EXPECT_NE(pixel(x, 0), unlit);
  EXPECT_NE(pixel(x, client.bottom - 1), empty);
  ::SendMessageW(meter, kMeterResetPeak, 0, 0);
  EXPECT_EQ(pixel(x, 0), unlit);

  // A quarter longer: the bar fills the new length, the light at the top.
  SetMeter(meter, 0);
  RECT frame{};
  ::GetWindowRect(meter, &frame);
  ::SetWindowPos(meter, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + client.bottom / 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
  RECT longer{};
  ::GetClientRect(meter, &longer);
  ASSERT_EQ(longer.bottom, client.bottom + client.bottom / 4);
  EXPECT_EQ(pixel(x, longer.bottom - 1), empty);
  SetMeter(meter, kMeterRange);
  EXPECT_NE(pixel(x, longer.bottom - 1), empty);
  EXPECT_NE(pixel(x, 0), unlit);
}

TEST_F(MixerMeter, AScreenReaderHearsNameRoleLevelAndClipLight) {
  const HWND meter = ::GetDlgItem(mixer_->InputStripWindow(0), IDC_INPUT_LEFT_METER);
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IAccessible* accessible = nullptr;
  ASSERT_EQ(::AccessibleObjectFromWindow(meter, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  const auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR value = nullptr;
    (accessible->*get)(self, &value);
    std::wstring copy = value != nullptr ? value : L"(none)";
    ::SysFreeString(value);
    return copy;
  };

  VARIANT role{};
  EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PROGRESSBAR);
  EXPECT_EQ(text(&IAccessible::get_accName), L"Out 1/2 left level");
  const struct {
    int position;
    const wchar_t* value;
    const wchar_t* description;
  } cases[] = {
      {0, L"-60.0 dB", L"(none)"},          {4765, L"-12.3 dB", L"(none)"},  {5995, L"0.0 dB", L"(none)"},
      {kMeterRange, L"0.0 dB", L"Clipped"}, {1000, L"-50.0 dB", L"Clipped"},
  };
  for (const auto& c : cases) {
    SetMeter(meter, c.position);
    EXPECT_EQ(text(&IAccessible::get_accValue), c.value) << c.position;
    EXPECT_EQ(text(&IAccessible::get_accDescription), c.description) << c.position;
  }
  accessible->Release();
  ::CoUninitialize();
}

}  // namespace
