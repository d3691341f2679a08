#include "mixer/FormPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "support/PageFixture.h"

namespace {

// What the simulated effect holds for one parameter, channel by channel.
using EchoValues = std::array<std::uint32_t, 4>;

class PluginPageTest : public PageFixture {
 protected:
  // The page reads the maximum delay when its window is made: a test that
  // shapes the effect does so before it opens the page.
  FormPlugin& OpenPage() {
    pages_.push_back(std::make_unique<FormPlugin>(demo_.second));
    Open(*pages_.back());
    return *pages_.back();
  }

  HWND Page() const { return pages_.back()->Handle(); }
  HWND Control(int id) const { return ::GetDlgItem(Page(), id); }
  std::wstring Text(int id) const {
    wchar_t text[64] = {};
    ::GetWindowTextW(Control(id), text, 64);
    return text;
  }
  long Position(int faderId) const { return static_cast<long>(::SendMessageW(Control(faderId), TBM_GETPOS, 0, 0)); }
  long RangeMax(int faderId) const {
    return static_cast<long>(::SendMessageW(Control(faderId), TBM_GETRANGEMAX, 0, 0));
  }
  // The control's text fits on its one line in the control's font.
  bool TextFits(int id) const {
    const HWND control = Control(id);
    const std::wstring text = Text(id);
    const HDC dc = ::GetDC(control);
    const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return size.cx <= ClientWidth(control);
  }
  int Ticks(int faderId) const { return static_cast<int>(::SendMessageW(Control(faderId), TBM_GETNUMTICS, 0, 0)); }

  std::vector<LRESULT> ItemData() const {
    std::vector<LRESULT> data;
    const HWND list = Control(IDC_PLUGIN_CHANNEL);
    const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) data.push_back(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
  }

  EchoValues Held(std::uint32_t parameter) const {
    const WAVBUS_DEVICE_ID id = demo_.second;
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimDevice* device = state.FindDevice(id);
      const auto& values = parameter == kWavbusEchoDelayMs ? device->echoDelayMs : device->echoAmplification;
      return EchoValues{values[0], values[1], values[2], values[3]};
    });
  }

  // A key on a fader, as the track bar turns it into a scroll code.
  void Key(int faderId, UINT key) {
    const HWND fader = Control(faderId);
    ::SendMessageW(fader, WM_KEYDOWN, key, 0);
    ::SendMessageW(fader, WM_KEYUP, key, 0);
    PumpUntilIdle();
  }

  // The fader at a position, then the scroll code the track bar would send.
  void Scroll(int faderId, long position, int code) {
    const HWND fader = Control(faderId);
    ::SendMessageW(fader, TBM_SETPOS, TRUE, position);
    ::SendMessageW(Page(), WM_VSCROLL, MAKEWPARAM(code, position & 0xFFFF), reinterpret_cast<LPARAM>(fader));
    PumpUntilIdle();
  }

  std::vector<std::unique_ptr<FormPlugin>> pages_;
};

}  // namespace

TEST_F(PluginPageTest, ShowsTheFirstPairWithFadersAndTextsThenFollowsTheSelection) {
  OpenPage();
  EXPECT_EQ(ComboItems(Control(IDC_PLUGIN_CHANNEL)), (std::vector<std::wstring>{L"Channel 01/02", L"Channel 03/04"}));
  EXPECT_EQ(ItemData(), (std::vector<LRESULT>{0, 2}));
  EXPECT_EQ(SelectedItem(Control(IDC_PLUGIN_CHANNEL)), L"Channel 01/02");
  EXPECT_EQ(RangeMax(IDC_PLUGIN_DELAY_FADER), 500);
  EXPECT_EQ(RangeMax(IDC_PLUGIN_AMP_FADER), 1000);
  EXPECT_EQ(Ticks(IDC_PLUGIN_DELAY_FADER), 11) << "a tick every 50 ms";
  EXPECT_EQ(Ticks(IDC_PLUGIN_AMP_FADER), 11);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"120 ms");
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.40");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 380) << "inverted: the top is the maximum";
  EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), 600);

  PickItem(Page(), IDC_PLUGIN_CHANNEL, 1);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"250 ms");
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.65");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 250);
  EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), 350);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PluginPageTest, ListsWholePairsOfTheChannelCount) {
  FormPlugin& page = OpenPage();
  struct Case {
    std::uint32_t channels;
    std::vector<LRESULT> data;
  };
  const Case cases[] = {
      {5, {0, 2}},  // the odd last channel has no pair
      {8, {0, 2, 4, 6}}, {1, {}}, {0, {}}, {4, {0, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, c.channels, 500));
    page.Refresh();
    EXPECT_EQ(ItemData(), c.data) << c.channels << " channels";
  }
  EXPECT_EQ(ComboItems(Control(IDC_PLUGIN_CHANNEL)).back(), L"Channel 03/04");

  // A count no effect has: the list stops at the record's room.
  sim_.SetRecordCount(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, 0xFFFFFFFFu);
  page.Refresh();
  ASSERT_EQ(ItemData().size(), 32u);
  EXPECT_EQ(ComboItems(Control(IDC_PLUGIN_CHANNEL)).back(), L"Channel 63/64");
}

TEST_F(PluginPageTest, WithoutPairsTheFadersSendNothing) {
  ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, 0, 500));
  OpenPage();
  EXPECT_TRUE(ItemData().empty());
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"Static");
  const std::uint64_t before = Controls();
  Key(IDC_PLUGIN_DELAY_FADER, VK_END);
  Scroll(IDC_PLUGIN_AMP_FADER, 300, TB_THUMBPOSITION);
  EXPECT_EQ(Controls(), before);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"Static");
}

// Home and End go to the top (the maximum) and the bottom (0), both channels
// of the selected pair alike; the other pair keeps its values.
TEST_F(PluginPageTest, FadersSetBothChannelsOfThePairAndReadBack) {
  OpenPage();
  PickItem(Page(), IDC_PLUGIN_CHANNEL, 1);
  Key(IDC_PLUGIN_DELAY_FADER, VK_HOME);
  EXPECT_EQ(Held(kWavbusEchoDelayMs), (EchoValues{120, 120, 500, 500}));
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"500 ms");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 0);
  Key(IDC_PLUGIN_DELAY_FADER, VK_END);
  EXPECT_EQ(Held(kWavbusEchoDelayMs), (EchoValues{120, 120, 0, 0}));
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"0 ms");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 500);

  Key(IDC_PLUGIN_AMP_FADER, VK_HOME);
  EXPECT_EQ(Held(kWavbusEchoAmplification), (EchoValues{400, 400, 1000, 1000}));
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"1.00");
  Key(IDC_PLUGIN_AMP_FADER, VK_END);
  EXPECT_EQ(Held(kWavbusEchoAmplification), (EchoValues{400, 400, 0, 0}));
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.00");
  EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), 1000);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PluginPageTest, EveryMovementCodeSendsAndTheEndOfATrackDoesNot) {
  OpenPage();
  struct Case {
    int code;
    long position;
    std::uint32_t sent;  // 0: nothing is sent
  };
  const Case cases[] = {
      {TB_LINEUP, 10, 490},   {TB_LINEDOWN, 20, 480},      {TB_PAGEUP, 30, 470},
      {TB_PAGEDOWN, 40, 460}, {TB_THUMBPOSITION, 50, 450}, {TB_THUMBTRACK, 60, 440},
      {TB_TOP, 0, 500},       {TB_BOTTOM, 500, 0},         {TB_ENDTRACK, 70, 0},
  };
  for (const Case& c : cases) {
    const EchoValues before = Held(kWavbusEchoDelayMs);
    const std::uint64_t controls = Controls();
    Scroll(IDC_PLUGIN_DELAY_FADER, c.position, c.code);
    if (c.code == TB_ENDTRACK) {
      EXPECT_EQ(Controls(), controls) << "end of track";
      EXPECT_EQ(Held(kWavbusEchoDelayMs), before);
    } else {
      EXPECT_EQ(Held(kWavbusEchoDelayMs), (EchoValues{c.sent, c.sent, 250, 250})) << "code " << c.code;
      EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), std::to_wstring(c.sent) + L" ms");
    }
  }
}

// The driver's words are not trusted: a maximum beyond 16 bits keeps its
// whole range, a tiny one still has ticks, and values beyond the range put
// the fader at its end while the text tells what the driver said.
TEST_F(PluginPageTest, RangesAndValuesBeyondTheFaders) {
  struct Case {
    std::uint32_t maxDelayMs;
    std::uint32_t delayMs;
    std::uint32_t amplification;
    long rangeMax;
    int ticks;
    long delayPosition;
    const wchar_t* delayText;
    long ampPosition;
    const wchar_t* ampText;
  };
  const Case cases[] = {
      {100000, 70000, 5, 100000, 11, 30000, L"70000 ms", 995, L"0.00"},
      {9, 4, 1005, 9, 10, 5, L"4 ms", 0, L"1.00"},
      {100, 250, 1000, 100, 11, 0, L"250 ms", 0, L"1.00"},
      {0, 0, 0, 0, 2, 0, L"0 ms", 1000, L"0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "maximum " << c.maxDelayMs);
    ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, 4, c.maxDelayMs));
    ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoDelayMs, 0, c.delayMs));
    ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoAmplification, 0, c.amplification));
    OpenPage();
    EXPECT_EQ(RangeMax(IDC_PLUGIN_DELAY_FADER), c.rangeMax);
    EXPECT_EQ(Ticks(IDC_PLUGIN_DELAY_FADER), c.ticks);
    EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), c.delayPosition);
    EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), c.delayText);
    EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), c.ampPosition);
    EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), c.ampText);
    EXPECT_TRUE(TextFits(IDC_PLUGIN_DELAY_TEXT)) << "the unit would wrap out of sight";
  }

  // The top of a range beyond 16 bits sends its whole maximum.
  ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, 4, 100000));
  OpenPage();
  Scroll(IDC_PLUGIN_DELAY_FADER, 30000, TB_THUMBTRACK);
  EXPECT_EQ(Held(kWavbusEchoDelayMs)[1], 70000u);
  Key(IDC_PLUGIN_DELAY_FADER, VK_HOME);
  EXPECT_EQ(Held(kWavbusEchoDelayMs), (EchoValues{100000, 100000, 250, 250}));
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"100000 ms");
}

// Failures show no box: a failed read leaves fader and text as they were, a
// failed maximum query leaves 100 ms, a failed set is followed by the
// read-back of what the driver kept.
TEST_F(PluginPageTest, FailuresLeaveWhatWasShown) {
  sim_.FailPluginParameter(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, WAVBUS_STATUS_FAILED, kWavbusEchoMaxDelayMs);
  sim_.FailPluginParameter(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, WAVBUS_STATUS_FAILED, kWavbusEchoDelayMs);
  OpenPage();
  EXPECT_EQ(RangeMax(IDC_PLUGIN_DELAY_FADER), 100);
  EXPECT_EQ(Ticks(IDC_PLUGIN_DELAY_FADER), 11);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"Static");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 0);
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.40") << "the other read goes on";

  // A failed read, and a reply about another parameter, which is no answer.
  sim_.FailPluginParameter(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, WAVBUS_STATUS_DEVICE_REMOVED, kWavbusEchoAmplification);
  PickItem(Page(), IDC_PLUGIN_CHANNEL, 1);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"250 ms");
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.40");
  EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), 600);
  sim_.SetReplyParameter(kWavbusEchoAmplification);
  PickItem(Page(), IDC_PLUGIN_CHANNEL, 0);
  EXPECT_EQ(Text(IDC_PLUGIN_DELAY_TEXT), L"250 ms");
  EXPECT_EQ(Position(IDC_PLUGIN_DELAY_FADER), 0) << "100 ms maximum: 250 ms stands at the top";
  EXPECT_EQ(Text(IDC_PLUGIN_AMP_TEXT), L"0.40");

  sim_.FailPluginParameter(IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, WAVBUS_STATUS_INVALID_PARAMETER,
                           kWavbusEchoAmplification);
  Key(IDC_PLUGIN_AMP_FADER, VK_END);
  EXPECT_EQ(Held(kWavbusEchoAmplification), (EchoValues{400, 400, 650, 650}));
  EXPECT_EQ(Position(IDC_PLUGIN_AMP_FADER), 600) << "back where the driver's value puts it";

  // Without the channel count the list is empty.
  sim_.FailPluginParameter(IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS, WAVBUS_STATUS_FAILED, kWavbusEchoChannels);
  pages_.back()->Refresh();
  EXPECT_TRUE(ItemData().empty());
  EXPECT_TRUE(boxes_.empty());
}
