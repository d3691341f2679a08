/*
 * Checks that the tray tooltip is the product name, a newline and a line built from the status-bar
 * panes. A closed client or zero devices gives "No device connected", a failed read gives the
 * unknown state, and otherwise the rate comes first, then the state word without its "Streaming
 * state: " prefix or final period. With no state text at all, only the rate is shown.
 */
#include "shell/TrayTooltipText.h"

#include <gtest/gtest.h>

TEST(TrayTooltipText, ProductNameThenWhatTheStatusBarTells) {
  struct Case {
    bool open;
    std::size_t devices;
    std::uint32_t readStatus;
    StreamingStatusValues values;
    const wchar_t* second;
  } const cases[] = {
      // As the main window: a closed client is no device connected.
      {false, 0, 0, {}, L"No device connected"},
      {false, 2, 0, {}, L"No device connected"},
      {true, 0, 0, {4, 48000}, L"No device connected"},
      {true, 2, 0xE0000005u, {}, L"Streaming state unknown"},
      {true, 2, 0, {4, 48000}, L"48.000 kHz, Running"},
      {true, 1, 0, {0, 44100}, L"44.100 kHz, Undefined"},
      {true, 1, 0, {6, 96000}, L"96.000 kHz, Streaming not supported on USB 1.1 port"},
      // A state the status bar cannot name, before it named any.
      {true, 1, 0, {9, 192000}, L"192.000 kHz"},
  };
  for (const Case& c : cases) {
    // Panes start from empty texts, so an unknown state code leaves no state word to show.
    const StatusBarTexts panes = NextStatusBarTexts({}, c.open, c.readStatus, c.values);
    EXPECT_EQ(TrayTooltipText(L"Zemi Control Panel", c.open, c.devices, c.readStatus, panes),
              std::wstring(L"Zemi Control Panel\n") + c.second)
        << c.open << " " << c.devices << " " << c.values.state;
  }
}

TEST(TrayTooltipText, UnknownStateKeepsThePreviousWord) {
  // State 2 names "Ready" first; state 9 in the next update keeps that word while the rate moves
  // to 44.100 kHz.
  StatusBarTexts panes = NextStatusBarTexts({}, true, 0, {2, 48000});
  panes = NextStatusBarTexts(panes, true, 0, {9, 44100});
  EXPECT_EQ(TrayTooltipText(L"Zemi", true, 1, 0, panes), L"Zemi\n44.100 kHz, Ready");
}
