// The weight pop-up over a connection cell: where it opens, what it shows,
// what it sends, and the cell's text when it closes.
#include <gtest/gtest.h>

#include <functional>

#include "support/MixerFixture.h"
#include "support/PopupRunner.h"

namespace {

// Opens the mixer and takes its first cell window, whose child statics are the connection cells
// the pop-up edits.
class WeightPopup : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    mixer_ = &Open(false);
    cell_ = mixer_->CellWindow(0);
  }
  // Sends the STN_CLICKED a static sends to its parent, with the child's handle in lParam as a
  // real click would.
  void ClickCell(int id) {
    ::SendMessageW(cell_, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(cell_, id)));
  }
  // Analog Out 1 from Out 1, and Analog Out 2 from Out 1 (the top-right cell).
  SimWeight LeftToLeft() const { return Weight(AnalogOut(0), Out(0)); }
  SimWeight LeftToRight() const { return Weight(AnalogOut(1), Out(0)); }

  FormMixer* mixer_ = nullptr;
  HWND cell_ = nullptr;
};

TEST_F(WeightPopup, OpensOnTheCellAndSendsEveryChangeAtOnce) {
  const HWND target = ::GetDlgItem(cell_, IDC_CONNECTION_TOP_LEFT);
  RECT cellRect{};
  ::GetWindowRect(target, &cellRect);
  RECT popupRect{};
  std::wstring label;
  bool faderEnabled = false;
  SimWeight moved{};
  // WithPopup takes an action that opens the pop-up and a body run with the pop-up's handle;
  // openPopup is checked once it returns.
  WithPopup([&] { ClickCell(IDC_CONNECTION_TOP_LEFT); },
            [&](HWND popup) {
              ::GetWindowRect(popup, &popupRect);
              label = ItemText(popup, IDC_WEIGHT_GAIN);
              faderEnabled = ::IsWindowEnabled(::GetDlgItem(popup, IDC_WEIGHT_FADER)) != FALSE;
              // On the positions used in these tests, position p gives weight 600 - p in
              // hundredths of a decibel: 1834 gives -1234, shown as -12.34; 6600 gives -6000.
              MoveTrack(popup, IDC_WEIGHT_FADER, 1834);
              moved = LeftToLeft();
              EXPECT_EQ(ItemText(popup, IDC_WEIGHT_GAIN), L"-12.34");
              // TB_BOTTOM is the end-of-track notification and must send the change as the earlier
              // move does.
              MoveTrack(popup, IDC_WEIGHT_FADER, 6600, TB_BOTTOM);
              EXPECT_EQ(ItemText(popup, IDC_WEIGHT_GAIN), L"-60.00");
              ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
            });
  ASSERT_NE(openPopup, nullptr);
  // The pop-up opens with its top-left corner on the cell's top-left corner.
  EXPECT_EQ(popupRect.left, cellRect.left);
  EXPECT_EQ(popupRect.top, cellRect.top);
  EXPECT_EQ(label, L"0.00");
  EXPECT_TRUE(faderEnabled);
  EXPECT_EQ(moved.weight, -1234);
  EXPECT_EQ(LeftToLeft().weight, -6000);
  EXPECT_TRUE(LeftToLeft().flags & kWavbusWeightFlagActive);
  // The cell shows the new gain as soon as the pop-up has closed.
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_TOP_LEFT), L"-60");
}

TEST_F(WeightPopup, OnStartsAtZeroDecibelsAndOffKeepsTheGain) {
  // Another client stores an inactive crosspoint at -650 for the top-right cell, which the cell
  // shows as x.
  ASSERT_EQ(sim_.OtherClientSetWeight(demo_.first, WAVBUS_WEIGHT_ITEM{AnalogOut(1), Out(0), -650, 0}),
            WAVBUS_STATUS_SUCCESS);
  mixer_->ReloadWeights();
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_TOP_RIGHT), L"x");
  WithPopup([&] { ClickCell(IDC_CONNECTION_TOP_RIGHT); },
            [&](HWND popup) {
              EXPECT_FALSE(IsChecked(popup, IDC_WEIGHT_ACTIVE));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(popup, IDC_WEIGHT_FADER)));
              // Weight -650 maps to position 1250 (600 - -650), and the fader is shown there
              // although disabled.
              EXPECT_EQ(TrackPosition(popup, IDC_WEIGHT_FADER), 1250);
              // Turning the crosspoint on starts it at 0 dB, not at the stored -650.
              Toggle(popup, IDC_WEIGHT_ACTIVE, true);
              EXPECT_EQ(LeftToRight().weight, 0);
              EXPECT_TRUE(LeftToRight().flags & kWavbusWeightFlagActive);
              MoveTrack(popup, IDC_WEIGHT_FADER, 900);
              // At position 900 the weight is -300; turning it off clears the active flag but
              // keeps -300.
              Toggle(popup, IDC_WEIGHT_ACTIVE, false);
              EXPECT_FALSE(LeftToRight().flags & kWavbusWeightFlagActive);
              EXPECT_EQ(LeftToRight().weight, -300);
              // The disabled fader still shows the gain.
              EXPECT_EQ(TrackPosition(popup, IDC_WEIGHT_FADER), 900);
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(popup, IDC_WEIGHT_FADER)));
              // Escape closes it like its button.
              ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            });
  EXPECT_FALSE(::IsWindow(openPopup));
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_TOP_RIGHT), L"x");
}

TEST_F(WeightPopup, ARightClickOnACellOpensItAndTheCellFollows) {
  const HWND target = ::GetDlgItem(cell_, IDC_CONNECTION_BOTTOM_RIGHT);
  // A context menu at (-1, -1) is the keyboard form, so the pop-up must open on the cell named in
  // wParam rather than at a cursor point.
  WithPopup([&] { ::SendMessageW(cell_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(-1, -1)); },
            [&](HWND popup) {
              MoveTrack(popup, IDC_WEIGHT_FADER, 1100);
              ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
            });
  ASSERT_NE(openPopup, nullptr);
  // Position 1100 gives -500, and the cell shows whole decibels, here -5.
  EXPECT_EQ(Weight(AnalogOut(1), Out(1)).weight, -500);
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_BOTTOM_RIGHT), L"-5");
}

TEST_F(WeightPopup, ACellTurnsGreenWhenItsCrosspointBecomesActive) {
  const HWND target = ::GetDlgItem(cell_, IDC_CONNECTION_TOP_RIGHT);
  // An inactive crosspoint has a white cell and an active one a green cell, even at a gain as
  // small as -50, which shows as 0.
  EXPECT_EQ(StaticBackground(cell_, target), RGB(255, 255, 255));
  ASSERT_EQ(sim_.OtherClientSetWeight(demo_.first, WAVBUS_WEIGHT_ITEM{AnalogOut(1), Out(0), -50, 1}),
            WAVBUS_STATUS_SUCCESS);
  mixer_->ReloadWeights();
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_TOP_RIGHT), L"0");
  EXPECT_EQ(StaticBackground(cell_, target), RGB(0, 255, 0));
}

// The driver sends no notification for a change it refuses: the pop-up and
// then the cell show the crosspoint the driver still holds.
TEST_F(WeightPopup, ARefusedChangeShowsTheDriversCrosspoint) {
  const SimWeight held = LeftToLeft();
  WithPopup([&] { ClickCell(IDC_CONNECTION_TOP_LEFT); },
            [&](HWND popup) {
              // The set is refused with no notification, so the pop-up must show the crosspoint it
              // reads back: fader and label return to the held weight.
              sim_.FailControl(IOCTL_WAVBUS_SET_MIXER_WEIGHTS, WAVBUS_STATUS_NOT_ALLOWED);
              MoveTrack(popup, IDC_WEIGHT_FADER, 1834);
              EXPECT_EQ(TrackPosition(popup, IDC_WEIGHT_FADER), GainToPosition(held.weight));
              MixerText text;
              WeightGainText(held.weight, text);
              EXPECT_EQ(ItemText(popup, IDC_WEIGHT_GAIN), text);
              sim_.FailControl(IOCTL_WAVBUS_SET_MIXER_WEIGHTS, WAVBUS_STATUS_NOT_ALLOWED);
              // This time the read-back fails as well, and the checkbox still stays checked rather
              // than showing the refused change.
              sim_.FailControl(IOCTL_WAVBUS_GET_MIXER_WEIGHTS, WAVBUS_STATUS_FAILED);
              Toggle(popup, IDC_WEIGHT_ACTIVE, false);
              EXPECT_TRUE(IsChecked(popup, IDC_WEIGHT_ACTIVE));
              ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
            });
  ASSERT_NE(openPopup, nullptr);
  // The driver still holds the weight it had before the pop-up opened.
  EXPECT_EQ(LeftToLeft().weight, held.weight);
  MixerText text;
  CellText(WAVBUS_WEIGHT_ITEM{AnalogOut(0), Out(0), held.weight, held.flags}, text);
  EXPECT_EQ(ItemText(cell_, IDC_CONNECTION_TOP_LEFT), text);
}

// A cell near the bottom of the screen: the pop-up opens as far down as
// the work area lets it, with its OK button in reach.
TEST_F(WeightPopup, NearTheScreensEdgeItStaysWholeOnTheScreen) {
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const HWND window = mixer_->Handle();
  const RECT cellRect = WindowScreenRect(::GetDlgItem(cell_, IDC_CONNECTION_BOTTOM_RIGHT));
  const RECT mixerRect = WindowScreenRect(window);
  // The cell's top 10 pixels above the work area's bottom.
  ::SetWindowPos(window, nullptr, area.right - 40 - (cellRect.left - mixerRect.left),
                 area.bottom - 10 - (cellRect.top - mixerRect.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT popupRect{};
  WithPopup([&] { ClickCell(IDC_CONNECTION_BOTTOM_RIGHT); },
            [&](HWND popup) {
              popupRect = WindowScreenRect(popup);
              ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
            });
  ASSERT_NE(openPopup, nullptr);
  EXPECT_TRUE(InsideWorkArea(popupRect));
  // The pop-up is pushed up and left until its bottom and right edges meet the work area's edges.
  EXPECT_EQ(popupRect.bottom, area.bottom);
  EXPECT_EQ(popupRect.right, area.right);
}

}  // namespace
