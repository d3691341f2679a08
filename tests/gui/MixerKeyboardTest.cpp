// The mixer window by keyboard alone: Tab reaches every strip and the
// crosspoint grid, the grid's keys move its focus and switch and edit
// crossings, Enter presses the strips' buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mixer/MixerRules.h"
#include "support/MixerFixture.h"
#include "support/PopupRunner.h"

namespace {

class MixerKeyboard : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    mixer_ = &Open(false);
  }
  // A key as the message loop hands it over: the mixer's translation first.
  void Press(WPARAM key, bool control = false) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG message{::GetFocus(), WM_KEYDOWN, key, 0x00000001, 0, {}};
    if (!mixer_->TranslateDialogMessage(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    PumpUntilIdle();
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
  }

  FormMixer* mixer_ = nullptr;
};

// Tab goes round every control of the window: both output strips and the
// grid, which comes after the input strips and before the output strips.
TEST_F(MixerKeyboard, TabReachesEveryStripAndTheGrid) {
  const HWND window = mixer_->Handle();
  ASSERT_NE(mixer_->GridWindow(), nullptr);
  ASSERT_TRUE(TakeFocus(mixer_->GridWindow()));
  std::vector<HWND> order;
  for (int i = 0; i < 20 && (order.empty() || ::GetFocus() != order.front()); ++i) {
    order.push_back(::GetFocus());
    Press(VK_TAB);
  }
  EXPECT_EQ(::GetFocus(), order.front()) << "Tab did not come round";
  std::set<HWND> parents;
  for (const HWND focus : order) parents.insert(::GetParent(focus));
  EXPECT_TRUE(parents.contains(window));  // the grid
  EXPECT_TRUE(parents.contains(mixer_->OutputStripWindow(0)));
  EXPECT_TRUE(parents.contains(mixer_->OutputStripWindow(1)));
  // Two strips of five stops each, and the grid.
  EXPECT_EQ(order.size(), 11u);
}

TEST_F(MixerKeyboard, TheGridsKeysMoveItsFocusAndSwitchAndEditCrossings) {
  const HWND grid = mixer_->GridWindow();
  ASSERT_TRUE(TakeFocus(grid));
  // Four source channels (rows) and two shown destination pairs (columns).
  const struct {
    WPARAM key;
    bool control;
    GridPlace to;
  } moves[] = {{VK_RIGHT, false, {0, 1}}, {VK_DOWN, false, {1, 1}}, {VK_END, false, {1, 3}},
               {VK_RIGHT, false, {1, 3}}, {VK_HOME, true, {0, 0}},  {VK_UP, false, {0, 0}},
               {VK_END, true, {3, 3}},    {VK_HOME, false, {3, 0}}, {VK_UP, false, {2, 0}}};
  for (const auto& move : moves) {
    Press(move.key, move.control);
    EXPECT_EQ(mixer_->GridFocus(), move.to) << "key " << move.key;
  }

  // Row 2, column 0: the second source pair's left channel to the first
  // destination pair's left channel, the top-left crossing of cell 1.
  const HWND cell = mixer_->CellWindow(1);
  const bool wasOn = (Weight(AnalogOut(0), Out(2)).flags & kWavbusWeightFlagActive) != 0;
  Press(VK_SPACE);
  const SimWeight toggled = Weight(AnalogOut(0), Out(2));
  EXPECT_NE((toggled.flags & kWavbusWeightFlagActive) != 0, wasOn);
  MixerText text;
  CellText(WAVBUS_WEIGHT_ITEM{AnalogOut(0), Out(2), toggled.weight, toggled.flags}, text);
  EXPECT_EQ(ItemText(cell, IDC_CONNECTION_TOP_LEFT), text);

  // Enter and F2 open the pop-up on that crossing; the keyboard comes back.
  for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_F2}}) {
    RECT popupRect{};
    WithPopup([&] { Press(key); },
              [&](HWND popup) {
                ::GetWindowRect(popup, &popupRect);
                ::PostMessageW(popup, WM_COMMAND, IDOK, 0);
              });
    ASSERT_NE(openPopup, nullptr) << "key " << key;
    EXPECT_EQ(popupRect.left, WindowScreenRect(::GetDlgItem(cell, IDC_CONNECTION_TOP_LEFT)).left);
    EXPECT_EQ(::GetFocus(), grid);
  }
  // The context-menu key and Shift+F10 reach the grid as WM_CONTEXTMENU.
  WithPopup([&] { ::SendMessageW(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), MAKELPARAM(-1, -1)); },
            [&](HWND popup) { ::PostMessageW(popup, WM_COMMAND, IDOK, 0); });
  EXPECT_NE(openPopup, nullptr);

  // A click on a crossing moves the grid's focus there.
  const HWND clicked = mixer_->CellWindow(2);
  WithPopup(
      [&] {
        ::SendMessageW(clicked, WM_COMMAND, MAKEWPARAM(IDC_CONNECTION_BOTTOM_RIGHT, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(clicked, IDC_CONNECTION_BOTTOM_RIGHT)));
      },
      [&](HWND popup) { ::PostMessageW(popup, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(mixer_->GridFocus(), (GridPlace{1, 3}));
}

TEST_F(MixerKeyboard, EnterPressesTheFocusedButton) {
  const HWND strip = mixer_->OutputStripWindow(0);
  MoveTrack(strip, IDC_OUTPUT_LEFT_FADER, 1800);
  ASSERT_NE(ItemText(strip, IDC_OUTPUT_LEFT_GAIN), L"0");
  ASSERT_TRUE(TakeFocus(::GetDlgItem(strip, IDC_OUTPUT_ZERO_DB)));
  Press(VK_RETURN);
  EXPECT_EQ(ItemText(strip, IDC_OUTPUT_LEFT_GAIN), L"0");
  ASSERT_TRUE(TakeFocus(::GetDlgItem(strip, IDC_OUTPUT_MUTE)));
  Press(VK_RETURN);
  EXPECT_TRUE(IsChecked(strip, IDC_OUTPUT_MUTE));
  EXPECT_EQ(ItemText(strip, IDC_OUTPUT_LEFT_GAIN), L"M");
}

// Whether a tooltip of this thread shows.
bool ATipShows() {
  bool shows = false;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t className[32] = {};
        ::GetClassNameW(window, className, 32);
        if (std::wstring(className) == TOOLTIPS_CLASSW && ::IsWindowVisible(window) != FALSE) {
          *reinterpret_cast<bool*>(found) = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shows));
  return shows;
}

TEST_F(MixerKeyboard, AButtonsTipShowsWhileItHasTheKeyboardFocus) {
  EXPECT_FALSE(ATipShows());
  ASSERT_TRUE(TakeFocus(::GetDlgItem(mixer_->OutputStripWindow(0), IDC_OUTPUT_LINK)));
  PumpUntilIdle();
  EXPECT_TRUE(ATipShows());
  ASSERT_TRUE(TakeFocus(mixer_->GridWindow()));
  PumpUntilIdle();
  EXPECT_FALSE(ATipShows());
}

}  // namespace
