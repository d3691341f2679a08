// A mixer window built from the demo's pins: rows, columns, cells, labels
// and its size; the window without pins; odd pin lists; its life through
// open, close, rebuild and minimise; failed reads; the keyboard.
#include <gtest/gtest.h>

#include "mixer/MixerLayout.h"
#include "support/MixerFixture.h"

namespace {

// Gives the pin lists below a short name while building the same ids the simulated driver uses, so
// a test's pins match what the driver reports.
constexpr std::uint32_t Pin(std::uint32_t kind, std::uint32_t connector, std::uint32_t channel) {
  return SimPinId(kind, connector, channel);
}

// Measures the outer rectangle, frame included, unlike ClientSize; strips and cells are measured
// this way so their real sizes can be fed to MixerLayout.
SIZE WindowSizeOf(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Adds nothing to the fixture: each test opens its own window through Open, or builds a hidden one
// through Make.
class MixerWindow : public MixerFixture {};

TEST_F(MixerWindow, TheSoftwareOutputsMixerOfTheDemoDevice) {
  FormMixer& mixer = Open(false);
  const HWND window = mixer.Handle();
  EXPECT_EQ(WindowText(window), L"Software Outputs Mixer");
  EXPECT_TRUE(::IsWindowVisible(window));
  // Opening a window that has pins starts the level poll at once.
  EXPECT_TRUE(mixer.IsPolling());

  // Rows Out 1/2 and 3/4; columns for destination pairs 0 and 2 only.
  ASSERT_EQ(mixer.InputStripCount(), 2u);
  EXPECT_EQ(ItemText(mixer.InputStripWindow(0), IDC_INPUT_CAPTION), L"Out 1/2");
  EXPECT_EQ(ItemText(mixer.InputStripWindow(1), IDC_INPUT_CAPTION), L"Out 3/4");
  ASSERT_EQ(mixer.OutputStripCount(), 2u);
  const HWND analog = mixer.OutputStripWindow(0);
  const HWND virtualIn = mixer.OutputStripWindow(1);
  EXPECT_EQ(ItemText(analog, IDC_OUTPUT_CAPTION), L"Analog Out 1/2");
  EXPECT_EQ(ItemText(virtualIn, IDC_OUTPUT_CAPTION), L"Virtual In 1/2");
  ASSERT_EQ(mixer.CellCount(), 4u);

  // Pair 1 has no column, but its items go with every request.
  EXPECT_EQ(mixer.Items().volumes.count, 6u);
  EXPECT_EQ(mixer.Items().destinationLevels.count, 6u);
  EXPECT_EQ(mixer.Items().sourceLevels.count, 4u);
  EXPECT_EQ(mixer.Items().weights.count, 16u);

  // The demo's volumes: -3 dB on the analog pair, +2 dB on the virtual one.
  EXPECT_EQ(ItemText(analog, IDC_OUTPUT_LEFT_GAIN), L"-3");
  EXPECT_EQ(ItemText(analog, IDC_OUTPUT_RIGHT_GAIN), L"-3");
  EXPECT_EQ(TrackPosition(analog, IDC_OUTPUT_LEFT_FADER), 900);
  EXPECT_EQ(ItemText(virtualIn, IDC_OUTPUT_LEFT_GAIN), L"2");
  EXPECT_TRUE(IsChecked(analog, IDC_OUTPUT_LINK));
  EXPECT_FALSE(IsChecked(analog, IDC_OUTPUT_MUTE));

  // Out 1/2 reaches Analog Out 1/2 left to left and right to right at 0 dB.
  const HWND cell = mixer.CellWindow(0);
  // Indexed in kCellIds order: entries 0 and 3 read "0" on green and entries 1 and 2 read "x" on
  // white, matching the left-to-left and right-to-right routing described above.
  const wchar_t* expected[] = {L"0", L"x", L"x", L"0"};
  const COLORREF colours[] = {RGB(0, 255, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 255, 0)};
  for (std::size_t i = 0; i < 4; ++i) {
    const int id = FormMixerConnection::kCellIds[i];
    EXPECT_EQ(ItemText(cell, id), expected[i]) << i;
    EXPECT_EQ(StaticBackground(cell, ::GetDlgItem(cell, id)), colours[i]) << i;
  }
  EXPECT_EQ(ItemText(mixer.CellWindow(3), IDC_CONNECTION_TOP_LEFT), L"x");

  // Labels: the header over the rows, the two footers under the columns.
  ASSERT_EQ(mixer.LabelCount(), 3u);
  EXPECT_EQ(WindowText(mixer.Label(0)), L"Software Outputs");
  EXPECT_EQ(WindowText(mixer.Label(1)), L"Hardware Outputs");
  EXPECT_EQ(WindowText(mixer.Label(2)), L"Virtual Inputs");
  EXPECT_EQ(StaticBackground(window, mixer.Label(0)), RGB(255, 255, 0));

  // Laid out as the layout says, and the client area fits it exactly.
  const SIZE input = WindowSizeOf(mixer.InputStripWindow(0));
  const SIZE cellSize = WindowSizeOf(cell);
  const SIZE output = WindowSizeOf(analog);
  // The layout is built from the measured child sizes, so this checks where the children are
  // placed and the client size, not fixed pixel sizes.
  const MixerLayout layout({input.cx, input.cy}, {cellSize.cx, cellSize.cy}, {output.cx, output.cy}, 4, 6, 2);
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, layout.Width());
  EXPECT_EQ(client.cy, layout.Height());
  const RECT strip = ChildRect(virtualIn);
  // The second strip window matches the layout's output index 2, and below the fourth cell window
  // matches Cell(2, 1), so layout indices are not the same as window indices.
  EXPECT_EQ(strip.left, layout.OutputStrip(2).x);
  EXPECT_EQ(strip.top, layout.OutputStrip(2).y);
  EXPECT_EQ(ChildRect(mixer.CellWindow(3)).top, layout.Cell(2, 1).y);
}

TEST_F(MixerWindow, TheHardwareInputsMixerNamesItsRowsAfterTheInputs) {
  FormMixer& mixer = Open(true);
  EXPECT_EQ(WindowText(mixer.Handle()), L"Hardware Inputs Mixer");
  ASSERT_EQ(mixer.InputStripCount(), 2u);
  EXPECT_EQ(ItemText(mixer.InputStripWindow(0), IDC_INPUT_CAPTION), L"Analog In 1/2");
  EXPECT_EQ(ItemText(mixer.InputStripWindow(1), IDC_INPUT_CAPTION), L"SPDIF In 1/2");
  EXPECT_EQ(WindowText(mixer.Label(0)), L"Hardware Inputs");
  // Analog In 1/2 feeds Virtual In 1/2 at 0 dB.
  EXPECT_EQ(ItemText(mixer.CellWindow(2), IDC_CONNECTION_TOP_LEFT), L"0");
}

TEST_F(MixerWindow, WithoutPinsItShowsOnlyTheNoticeSizedToItsPage) {
  // Emptying both pin kinds leaves nothing to build, so the window shows only the notice page.
  SetPins(kWavbusPinKindHardwareOutputs, {});
  SetPins(kWavbusPinKindSoftwareOutputs, {});
  FormMixer& mixer = Open(false);
  EXPECT_EQ(mixer.TextPageCount(), 1u);
  EXPECT_EQ(mixer.InputStripCount() + mixer.OutputStripCount() + mixer.CellCount() + mixer.LabelCount(), 0u);
  EXPECT_FALSE(mixer.IsPolling());
  // The notice page is the window's first child, and the client area is sized to match it exactly.
  const HWND page = ::GetWindow(mixer.Handle(), GW_CHILD);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ItemText(page, IDC_STATICTEXT_TEXT), L"No mixer pins.");
  const SIZE client = ClientSize(mixer.Handle());
  const SIZE pageSize = WindowSizeOf(page);
  EXPECT_EQ(client.cx, pageSize.cx);
  EXPECT_EQ(client.cy, pageSize.cy);
  // No observer connections either: only the client's own are open.
  const std::size_t open = sim_.Inspect([](const SimDriverState& state) {
    std::size_t count = 0;
    // Counts open handles whose clientMode is 3 or more; zero shows that the empty window opened
    // none of these connections.
    for (const SimHandle& handle : state.handles) count += handle.open && handle.clientMode >= 3 ? 1 : 0;
    return count;
  });
  EXPECT_EQ(open, 0u);
}

TEST_F(MixerWindow, OddPinsAreLeftOutAndUnknownTypesAreNamedUnknown) {
  // In each list the first two pins share a connector with channels 0 and 1 and form one pair; the
  // third pin has a different connector and no partner, so it is left out.
  SetPins(kWavbusPinKindHardwareOutputs, {Pin(0, 4, 0), Pin(0, 4, 1), Pin(0, 0, 2)});
  SetPins(kWavbusPinKindSoftwareOutputs, {Pin(2, 9, 0), Pin(2, 9, 1), Pin(2, 2, 2)});
  FormMixer& mixer = Open(false);
  ASSERT_EQ(mixer.OutputStripCount(), 1u);
  ASSERT_EQ(mixer.InputStripCount(), 1u);
  EXPECT_EQ(ItemText(mixer.OutputStripWindow(0), IDC_OUTPUT_CAPTION), L"unknown");
  EXPECT_EQ(ItemText(mixer.InputStripWindow(0), IDC_INPUT_CAPTION), L"unknown");
  // Only the surviving pair's items are requested: two volumes, two source levels and four
  // weights.
  EXPECT_EQ(mixer.Items().volumes.count, 2u);
  EXPECT_EQ(mixer.Items().sourceLevels.count, 2u);
  EXPECT_EQ(mixer.Items().weights.count, 4u);
  EXPECT_EQ(mixer.CellCount(), 1u);
}

TEST_F(MixerWindow, OpensOnceClosesAndOpensAgainFromFreshPins) {
  FormMixer& mixer = Open(false);
  FormStereoOutputCtrl* strip = mixer.OutputStrip(0);
  // Opening an already open window does not rebuild it, so the same strip object is still in
  // place.
  mixer.OpenMixer();
  PumpUntilIdle();
  EXPECT_EQ(mixer.OutputStrip(0), strip);

  ::SendMessageW(mixer.Handle(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(mixer.Handle()));
  EXPECT_FALSE(mixer.IsPolling());
  EXPECT_EQ(mixer.OutputStripCount() + mixer.InputStripCount() + mixer.CellCount() + mixer.LabelCount(), 0u);
  EXPECT_EQ(mixer.Items().volumes.count, 0u);

  // Changed while closed, the new pin list is picked up by the next OpenMixer: one hardware output
  // pair gives one strip.
  SetPins(kWavbusPinKindHardwareOutputs, {Pin(0, 0, 0), Pin(0, 0, 1)});
  mixer.OpenMixer();
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(mixer.Handle()));
  EXPECT_EQ(mixer.OutputStripCount(), 1u);
  EXPECT_TRUE(mixer.IsPolling());
}

TEST_F(MixerWindow, RebuildsOnlyWhileShown) {
  // Make builds the window without showing it; RebuildIfOpen then does nothing and the window
  // stays hidden and empty.
  FormMixer& mixer = Make(false);
  mixer.RebuildIfOpen();
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(mixer.Handle()));
  EXPECT_EQ(mixer.OutputStripCount(), 0u);

  mixer.OpenMixer();
  PumpUntilIdle();
  // While the window is shown, a rebuild reads the new pins: one software output pair becomes one
  // input strip, and polling continues.
  SetPins(kWavbusPinKindSoftwareOutputs, {Pin(2, 2, 0), Pin(2, 2, 1)});
  mixer.RebuildIfOpen();
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(mixer.Handle()));
  EXPECT_EQ(mixer.InputStripCount(), 1u);
  EXPECT_TRUE(mixer.IsPolling());
}

TEST_F(MixerWindow, PollsOnlyWhileItCanBeSeen) {
  FormMixer& mixer = Open(false);
  ASSERT_TRUE(mixer.IsPolling());
  ::ShowWindow(mixer.Handle(), SW_MINIMIZE);
  PumpUntilIdle();
  EXPECT_FALSE(mixer.IsPolling());
  ::ShowWindow(mixer.Handle(), SW_RESTORE);
  PumpUntilIdle();
  EXPECT_TRUE(mixer.IsPolling());
}

TEST_F(MixerWindow, MetersFollowTheLevelsAndDropWhenAPollFails) {
  // Freezing the level clock makes the demo signal's level fixed, so the meter value can be
  // predicted from the polled level.
  sim_.FreezeLevelClock(1000);
  FormMixer& mixer = Open(true);
  const HWND input = mixer.InputStripWindow(0);
  mixer.PollLevels();
  // Analog In 1/2 carries the demo's test signal; SPDIF In is silent.
  EXPECT_GT(MeterValue(input, IDC_INPUT_LEFT_METER), 0);
  EXPECT_EQ(MeterValue(mixer.InputStripWindow(1), IDC_INPUT_LEFT_METER), 0);
  const int level = mixer.Items().sourceLevels.items[0].level;
  // The meter shows the level plus 6000, with 0 for anything below -6000; for example, a level of
  // -1500 puts the meter at 4500.
  EXPECT_EQ(MeterValue(input, IDC_INPUT_LEFT_METER), level < -6000 ? 0 : level + 6000);

  // A failed level read drops both meters of the strip to 0. Only this poll fails: the next
  // PollLevels reads again and the meter rises.
  sim_.FailControl(IOCTL_WAVBUS_GET_INPUT_LEVELS, WAVBUS_STATUS_FAILED);
  mixer.PollLevels();
  EXPECT_EQ(MeterValue(input, IDC_INPUT_LEFT_METER), 0);
  EXPECT_EQ(MeterValue(input, IDC_INPUT_RIGHT_METER), 0);
  // The next tick tries again.
  mixer.PollLevels();
  EXPECT_GT(MeterValue(input, IDC_INPUT_LEFT_METER), 0);
}

TEST_F(MixerWindow, AFailedReloadShowsNotAvailable) {
  FormMixer& mixer = Open(false);
  const HWND strip = mixer.OutputStripWindow(0);
  sim_.FailControl(IOCTL_WAVBUS_GET_MIXER_VOLUMES, WAVBUS_STATUS_FAILED);
  mixer.ReloadVolumes();
  EXPECT_EQ(ItemText(strip, IDC_OUTPUT_LEFT_GAIN), L"n/a");
  EXPECT_EQ(ItemText(strip, IDC_OUTPUT_RIGHT_GAIN), L"n/a");
  // A failed volume read shows "n/a" for both gains and moves the fader to position 0.
  EXPECT_EQ(TrackPosition(strip, IDC_OUTPUT_LEFT_FADER), 0);

  sim_.FailControl(IOCTL_WAVBUS_GET_MIXER_WEIGHTS, WAVBUS_STATUS_FAILED);
  mixer.ReloadWeights();
  // A failed weights read shows "n/a" in each of the cell's four fields.
  for (const int id : FormMixerConnection::kCellIds) EXPECT_EQ(ItemText(mixer.CellWindow(0), id), L"n/a");

  // The next reloads show the driver's values again.
  mixer.ReloadVolumes();
  mixer.ReloadWeights();
  EXPECT_EQ(ItemText(strip, IDC_OUTPUT_LEFT_GAIN), L"-3");
  EXPECT_EQ(ItemText(mixer.CellWindow(0), IDC_CONNECTION_TOP_LEFT), L"0");
}

TEST_F(MixerWindow, TabAndEscapeWorkInTheWindow) {
  FormMixer& mixer = Open(false);
  const HWND strip = mixer.OutputStripWindow(0);
  const HWND left = ::GetDlgItem(strip, IDC_OUTPUT_LEFT_FADER);
  ASSERT_TRUE(TakeFocus(left));
  // The lParam carries a repeat count of 1 and the key's scan code, as a real key message from the
  // message loop would.
  MSG tab{left, WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {}};
  // TranslateDialogMessage returns true when it handles the key; Tab moves focus from the left
  // fader to the right fader of the same strip.
  EXPECT_TRUE(mixer.TranslateDialogMessage(tab));
  PumpUntilIdle();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(strip, IDC_OUTPUT_RIGHT_FADER));

  MSG escape{::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
  // Escape works like closing the window: it is hidden and its strips are discarded.
  EXPECT_TRUE(mixer.TranslateDialogMessage(escape));
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(mixer.Handle()));
  EXPECT_EQ(mixer.OutputStripCount(), 0u);
}

TEST_F(MixerWindow, AWindowOfADeviceThatIsGoneStaysEmpty) {
  // With the device unplugged, the window still opens with its title but builds no strips and no
  // notice page, unlike the window without pins, and it does not poll.
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  UpdateDevices();
  FormMixer& mixer = Open(false);
  EXPECT_TRUE(::IsWindowVisible(mixer.Handle()));
  EXPECT_EQ(WindowText(mixer.Handle()), L"Software Outputs Mixer");
  EXPECT_EQ(mixer.OutputStripCount() + mixer.TextPageCount(), 0u);
  EXPECT_FALSE(mixer.IsPolling());
}

}  // namespace
