/*
 * Tests a helper that moves values between a dialog's controls and variables: text, signed
 * numbers, check boxes and radio groups. The fixture builds a child dialog from a template holding
 * an edit box, a check box, a three-button radio group followed by a second group, and a control
 * of a locally registered class that refuses any text. A beep hook records every beep type the
 * helper raises. The tests check round trips and that a failed write beeps, moves focus to the
 * failing control and latches a failed state that stops later writes. A control that does not
 * exist also beeps, but focus stays where it was.
 */
#include "ui/DataExchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GuiTestSupport.h"
#include "ui/Dialog.h"
#include "ui/MessageBox.h"

namespace {

constexpr int kEdit = 20;
constexpr int kCheck = 21;
constexpr int kRadioFirst = 22;  // 22, 23, 24; 25 starts the next group
constexpr int kNextGroup = 25;
constexpr int kRejecting = 26;
constexpr int kMissing = 999;

constexpr wchar_t kRejectingClass[] = L"ZemiGuiTestRejectsText";

// A control that refuses every text, as a failing write meets it.
LRESULT CALLBACK RejectingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returning FALSE to WM_SETTEXT reports that the text was not set; every other message gets
  // default handling, so the control still creates and paints.
  if (message == WM_SETTEXT) return FALSE;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class DataExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW rejecting{};
    rejecting.lpfnWndProc = &RejectingProcedure;
    rejecting.hInstance = ::GetModuleHandleW(nullptr);
    rejecting.lpszClassName = kRejectingClass;
    ::RegisterClassW(&rejecting);

    DialogTemplate dialogTemplate(WS_CHILD | WS_VISIBLE | DS_CONTROL, 200, 120);
    dialogTemplate.Add(DialogTemplate::kEdit, kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 80, 12)
        .Add(DialogTemplate::kButton, kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 24, 80, 10, L"Check")
        .Add(DialogTemplate::kButton, kRadioFirst, BS_AUTORADIOBUTTON | WS_GROUP, 7, 40, 80, 10, L"One")
        .Add(DialogTemplate::kButton, kRadioFirst + 1, BS_AUTORADIOBUTTON, 7, 52, 80, 10, L"Two")
        .Add(DialogTemplate::kButton, kRadioFirst + 2, BS_AUTORADIOBUTTON, 7, 64, 80, 10, L"Three")
        .Add(DialogTemplate::kButton, kNextGroup, BS_AUTORADIOBUTTON | WS_GROUP, 7, 76, 80, 10, L"Other")
        .Add(kRejectingClass, kRejecting, WS_TABSTOP, 100, 7, 80, 12);
    ASSERT_NE(dialog_.CreateIndirect(parent_.Get(), dialogTemplate.Get()), nullptr);
    // The hook replaces whatever was installed, and TearDown restores that earlier hook. Each
    // beep's type lands in beeps_, so tests can count beeps and check their type.
    previousBeep_ = SetBeepHook([this](UINT type) { beeps_.push_back(type); });
    // Lets the creation messages settle before a test touches the controls.
    PumpUntilIdle();
  }
  void TearDown() override { SetBeepHook(previousBeep_); }

  bool Checked(int id) const { return ::IsDlgButtonChecked(dialog_.Handle(), id) == BST_CHECKED; }

  TestTopWindow parent_;
  Dialog dialog_;
  std::vector<UINT> beeps_;
  BeepHook previousBeep_;
};

TEST_F(DataExchangeTest, ValuesRoundTripThroughControls) {
  DataExchange exchange(dialog_.Handle());
  std::wstring text;
  ASSERT_TRUE(exchange.WriteText(kEdit, L"Zemi 中文"));
  ASSERT_TRUE(exchange.ReadText(kEdit, text));
  EXPECT_EQ(text, L"Zemi 中文");

  long long number = 0;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. The round trip therefore
  // proves the number never passes through floating point.
  for (long long value : {0LL, -5LL, 44100LL, 9007199254740993LL}) {
    ASSERT_TRUE(exchange.WriteNumber(kEdit, value));
    ASSERT_TRUE(exchange.ReadNumber(kEdit, number));
    EXPECT_EQ(number, value);
  }
  // These are an empty text, trailing junk, no digits at all, and a value above the long long
  // maximum of about 9.22e18. Each must fail and leave the output at its old value, 7.
  for (const wchar_t* bad : {L"", L"12x", L"x", L"99999999999999999999"}) {
    ::SetDlgItemTextW(dialog_.Handle(), kEdit, bad);
    number = 7;
    EXPECT_FALSE(exchange.ReadNumber(kEdit, number)) << "text " << static_cast<const void*>(bad);
    EXPECT_EQ(number, 7);
  }

  bool checked = false;
  for (bool value : {true, false}) {
    ASSERT_TRUE(exchange.WriteCheck(kCheck, value));
    ASSERT_TRUE(exchange.ReadCheck(kCheck, checked));
    EXPECT_EQ(checked, value);
  }

  ::CheckDlgButton(dialog_.Handle(), kNextGroup, BST_CHECKED);
  // An index of -1 writes no choice: all three buttons end unchecked, and ReadRadio returns -1.
  for (int index : {0, 2, 1, -1}) {
    ASSERT_TRUE(exchange.WriteRadio(kRadioFirst, index));
    EXPECT_EQ(exchange.ReadRadio(kRadioFirst), index);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Checked(kRadioFirst + i), i == index);
  }
  EXPECT_TRUE(Checked(kNextGroup)) << "the next group is left alone";
  EXPECT_EQ(exchange.ReadRadio(kMissing), -1);
  EXPECT_FALSE(exchange.Failed());
  EXPECT_TRUE(beeps_.empty());
}

TEST_F(DataExchangeTest, FailedTextWriteBeepsFocusesAndStopsLaterWrites) {
  ASSERT_TRUE(TakeFocus(::GetDlgItem(dialog_.Handle(), kEdit)));
  DataExchange exchange(dialog_.Handle());
  EXPECT_FALSE(exchange.WriteText(kRejecting, L"refused"));
  EXPECT_TRUE(exchange.Failed());
  ASSERT_EQ(beeps_.size(), 1u);
  EXPECT_EQ(beeps_[0], 0xFFFFFFFFu);
  // Focus moves from the edit box to the control whose write failed.
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog_.Handle(), kRejecting));

  // The failed state latches. Every later write returns false, changes nothing and does not beep
  // again.
  EXPECT_FALSE(exchange.WriteCheck(kCheck, true));
  EXPECT_FALSE(exchange.WriteRadio(kRadioFirst, 1));
  EXPECT_FALSE(exchange.WriteText(kEdit, L"later"));
  EXPECT_FALSE(Checked(kCheck));
  EXPECT_EQ(exchange.ReadRadio(kRadioFirst), -1);
  EXPECT_EQ(beeps_.size(), 1u) << "one failure, one beep";
}

TEST_F(DataExchangeTest, WriteToMissingControlBeepsAndKeepsFocus) {
  const HWND edit = ::GetDlgItem(dialog_.Handle(), kEdit);
  ASSERT_TRUE(TakeFocus(edit));
  DataExchange exchange(dialog_.Handle());
  EXPECT_FALSE(exchange.WriteText(kMissing, L"x"));
  EXPECT_EQ(beeps_.size(), 1u);
  // A missing control has no window to focus, so the edit box keeps focus.
  EXPECT_EQ(::GetFocus(), edit);
  EXPECT_FALSE(exchange.WriteCheck(kCheck, true));
  EXPECT_FALSE(Checked(kCheck));
}

}  // namespace
