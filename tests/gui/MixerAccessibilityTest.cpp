// What a screen reader is told of the mixer's faders, toggles, crosspoint
// grid and weight pop-up, read back through the accessibility library as a
// screen reader reads it.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "mixer/MixerAccessNames.h"
#include "support/AccessibleReader.h"
#include "support/MixerFixture.h"
#include "support/PopupRunner.h"

namespace {

// Child IDs from focus events on the grid's client object, in the order they arrived.
std::vector<LONG> focusEvents;
// Only events from this window are recorded.
HWND focusWindow = nullptr;

// An out-of-context WinEvent callback. It is delivered through this thread's message queue, which
// is why the test pumps messages while it waits.
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (window == focusWindow && object == OBJID_CLIENT) focusEvents.push_back(child);
}

// Accessibility reads need COM on this thread, so SetUp initializes it as apartment-threaded after
// the fixture and before the mixer opens.
class MixerAccessibility : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    mixer_ = &Open(false);
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: first the fixture, then COM.
    MixerFixture::TearDown();
    ::CoUninitialize();
  }

  FormMixer* mixer_ = nullptr;
};

TEST_F(MixerAccessibility, FadersAndTogglesSayWhichPairAndTheGain) {
  const HWND strip = mixer_->OutputStripWindow(0);
  // A position of -300 reads back as "-3.00 dB".
  MoveTrack(strip, IDC_OUTPUT_LEFT_FADER, GainToPosition(-300));
  const Reader left(::GetDlgItem(strip, IDC_OUTPUT_LEFT_FADER));
  ASSERT_TRUE(left.Found());
  EXPECT_EQ(left.Name(), L"Analog Out 1/2 left gain");
  EXPECT_EQ(left.Role(), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(left.Value(), L"-3.00 dB");
  EXPECT_EQ(Reader(::GetDlgItem(strip, IDC_OUTPUT_RIGHT_FADER)).Name(), L"Analog Out 1/2 right gain");

  const Reader link(::GetDlgItem(strip, IDC_OUTPUT_LINK));
  EXPECT_EQ(link.Name(), L"Link Analog Out 1/2");
  EXPECT_NE(link.State() & STATE_SYSTEM_CHECKED, 0) << link.State();
  EXPECT_EQ(link.Role(), ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_EQ(Reader(::GetDlgItem(strip, IDC_OUTPUT_ZERO_DB)).Name(), L"0 dB Analog Out 1/2");
  EXPECT_EQ(Reader(::GetDlgItem(strip, IDC_OUTPUT_ZERO_DB)).Role(), ROLE_SYSTEM_PUSHBUTTON);
  Toggle(strip, IDC_OUTPUT_MUTE, true);
  EXPECT_EQ(Reader(::GetDlgItem(strip, IDC_OUTPUT_MUTE)).Name(), L"Mute Analog Out 1/2");
  // The same Reader as above now reads "muted". Its value is read again on each call, not kept
  // from when it was made.
  EXPECT_EQ(left.Value(), L"muted");
}

// Four source channels by four destination channels, row by row; the
// focus moves with the grid's and is announced.
TEST_F(MixerAccessibility, EachCrossingIsAChildWithItsNameValueAndState) {
  const HWND grid = mixer_->GridWindow();
  const Reader table(grid);
  ASSERT_TRUE(table.Found());
  EXPECT_EQ(table.Role(), ROLE_SYSTEM_TABLE);
  // There are 4x4 crossings as child IDs starting at 1, row by row. A crossing's ID is row*4 +
  // column + 1, so row 1, column 2 is 7 and row 1, column 1 is 6.
  ASSERT_EQ(table.Children(), 16);
  // Child 7: row 1 (Out 2), column 2 (the second shown pair's left channel).
  const SimWeight weight = Weight(SimPinId(kWavbusPinKindHardwareOutputs, 5, 0), Out(1));
  // The text after " to " is used only in the failure message of the check below.
  const std::wstring destination = table.Name(7).substr(table.Name(7).find(L" to ") + 4);
  EXPECT_EQ(table.Name(1), L"Out 1 to Analog Out 1");
  EXPECT_EQ(table.Name(2), L"Out 1 to Analog Out 2");
  EXPECT_EQ(table.Name(5), L"Out 2 to Analog Out 1");
  EXPECT_EQ(table.Name(7).rfind(L"Out 2 to ", 0), 0u);
  AccessText value;
  // The expected value is produced by the same CrossingValue formatter, from this crossing's
  // weight and flags.
  CrossingValue(WAVBUS_WEIGHT_ITEM{0, 0, weight.weight, weight.flags}, value);
  EXPECT_EQ(table.Value(7), value) << std::string(destination.begin(), destination.end());
  EXPECT_EQ(table.Role(1), ROLE_SYSTEM_CHECKBUTTON);
  const bool on = (Weight(AnalogOut(0), Out(0)).flags & kWavbusWeightFlagActive) != 0;
  // A crossing shows as checked exactly when its active flag is set.
  EXPECT_EQ((table.State(1) & STATE_SYSTEM_CHECKED) != 0, on);

  focusWindow = grid;
  focusEvents.clear();
  // The hook takes only focus events, and only from this process.
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocusEvent,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  // The focus starts on child 1. Down moves it to row 1 (child 5) and Right to column 1 (child 6).
  // Each key should announce one focus event.
  ASSERT_TRUE(TakeFocus(grid));
  ::SendMessageW(grid, WM_KEYDOWN, VK_DOWN, 1);
  ::SendMessageW(grid, WM_KEYDOWN, VK_RIGHT, 1);
  // Up to 100 rounds of pumping and a 10 ms sleep, until both events have come in.
  for (int i = 0; i < 100 && focusEvents.size() < 2; ++i) {
    PumpUntilIdle();
    ::Sleep(10);
  }
  ::UnhookWinEvent(hook);
  ASSERT_FALSE(focusEvents.empty());
  EXPECT_EQ(focusEvents.back(), 6);  // row 1, column 1
  EXPECT_NE(table.State(6) & STATE_SYSTEM_FOCUSED, 0);
  // Only the new crossing keeps the focused state. The first crossing loses it.
  EXPECT_EQ(table.State(1) & STATE_SYSTEM_FOCUSED, 0);
}

TEST_F(MixerAccessibility, ThePopUpNamesItsCrossing) {
  const HWND cell = mixer_->CellWindow(0);
  std::wstring title;
  std::wstring fader;
  std::wstring box;
  // WithPopup runs the first function to open the weight pop-up and the second on the pop-up's
  // window. The second function reads the names and then posts IDOK to close the pop-up.
  WithPopup(
      [&] {
        ::SendMessageW(cell, WM_COMMAND, MAKEWPARAM(IDC_CONNECTION_TOP_RIGHT, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(cell, IDC_CONNECTION_TOP_RIGHT)));
      },
      [&](HWND popup) {
        title = WindowText(popup);
        fader = Reader(::GetDlgItem(popup, IDC_WEIGHT_FADER)).Name();
        box = Reader(::GetDlgItem(popup, IDC_WEIGHT_ACTIVE)).Name();
        ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
      });
  // The top-right crossing of cell 0 is Out 1 to Analog Out 2. The title and both controls' names
  // are built from it.
  EXPECT_EQ(title, L"Out 1 to Analog Out 2");
  EXPECT_EQ(fader, L"Out 1 to Analog Out 2 gain");
  EXPECT_EQ(box, L"Out 1 to Analog Out 2 on");
}

}  // namespace
