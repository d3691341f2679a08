// The output strip's faders, link, mute and 0 dB, read back from the driver.
#include <gtest/gtest.h>

#include "support/MixerFixture.h"

namespace {

class MixerStrip : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    mixer_ = &Open(false);
    strip_ = mixer_->OutputStripWindow(0);
  }
  // Analog Out 1 and 2: the demo's first destination pair.
  std::int16_t LeftVolume() const { return Destination(0).volume; }
  std::int16_t RightVolume() const { return Destination(1).volume; }
  bool Muted(std::size_t pin) const { return (Destination(pin).volumeFlags & kWavbusVolumeFlagMuted) != 0; }

  FormMixer* mixer_ = nullptr;
  HWND strip_ = nullptr;
};

TEST_F(MixerStrip, LinkedFadersMoveTogetherWithEveryMovementKey) {
  struct Case {
    int code;
    int position;
    std::int16_t gain;
  };
  // Thumb, arrows and pages as the track bar reports them, and Home and End
  // (top and bottom), which must send too.
  const Case cases[] = {
      {TB_THUMBPOSITION, 1800, -1200},
      {TB_THUMBTRACK, 2000, -1400},
      {TB_LINEDOWN, 2100, -1500},
      {TB_PAGEUP, 1500, -900},
      {TB_TOP, 0, 600},
      {TB_BOTTOM, 6600, -6000},
  };
  for (const Case& c : cases) {
    MoveTrack(strip_, IDC_OUTPUT_LEFT_FADER, c.position, c.code);
    EXPECT_EQ(LeftVolume(), c.gain) << c.code;
    EXPECT_EQ(RightVolume(), c.gain) << c.code;
    EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_RIGHT_FADER), c.position) << c.code;
  }
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"-60");
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_RIGHT_GAIN), L"-60");

  // The end of a move sends nothing more. Sent without pumping, so that no
  // tick of the level poll comes between the two counts.
  const std::uint64_t before = Controls();
  ::SendMessageW(strip_, WM_VSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                 reinterpret_cast<LPARAM>(::GetDlgItem(strip_, IDC_OUTPUT_LEFT_FADER)));
  EXPECT_EQ(Controls(), before);
}

TEST_F(MixerStrip, UnlinkedFadersMoveAloneAndLinkingMeetsAtTheMean) {
  Toggle(strip_, IDC_OUTPUT_LINK, false);
  MoveTrack(strip_, IDC_OUTPUT_LEFT_FADER, 0);
  MoveTrack(strip_, IDC_OUTPUT_RIGHT_FADER, 6600);
  EXPECT_EQ(LeftVolume(), 600);
  EXPECT_EQ(RightVolume(), -6000);
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"6");

  Toggle(strip_, IDC_OUTPUT_LINK, true);
  EXPECT_EQ(LeftVolume(), -2700);
  EXPECT_EQ(RightVolume(), -2700);
  EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_LEFT_FADER), 3300);
  EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_RIGHT_FADER), 3300);
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_RIGHT_GAIN), L"-27");
}

TEST_F(MixerStrip, MuteAndZeroDecibels) {
  Toggle(strip_, IDC_OUTPUT_MUTE, true);
  EXPECT_TRUE(Muted(0));
  EXPECT_TRUE(Muted(1));
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"M");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_LEFT_FADER)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_RIGHT_FADER)));

  // 0 dB on a muted pair sets the gains and keeps it muted.
  ::SendMessageW(strip_, WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_ZERO_DB, BN_CLICKED), 0);
  PumpUntilIdle();
  EXPECT_EQ(LeftVolume(), 0);
  EXPECT_EQ(RightVolume(), 0);
  EXPECT_TRUE(Muted(0));
  EXPECT_TRUE(IsChecked(strip_, IDC_OUTPUT_MUTE));
  EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_LEFT_FADER), 600);

  Toggle(strip_, IDC_OUTPUT_MUTE, false);
  EXPECT_FALSE(Muted(0));
  EXPECT_FALSE(Muted(1));
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"0");
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_LEFT_FADER)));
}

TEST_F(MixerStrip, OneMutedChannelShowsThePairMutedAndUnmutingClearsBoth) {
  WAVBUS_VOLUME_ITEM item{SimPinId(kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 1), 0, kWavbusVolumeFlagMuted,
                          -300};
  ASSERT_EQ(sim_.OtherClientSetVolume(demo_.first, item), WAVBUS_STATUS_SUCCESS);
  mixer_->ReloadVolumes();
  EXPECT_TRUE(IsChecked(strip_, IDC_OUTPUT_MUTE));
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"-3");
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_RIGHT_GAIN), L"M");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_LEFT_FADER)));

  Toggle(strip_, IDC_OUTPUT_MUTE, false);
  EXPECT_FALSE(Muted(0));
  EXPECT_FALSE(Muted(1));
}

TEST_F(MixerStrip, WithTheDeviceGoneAFaderChangesNothingInTheDriver) {
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  UpdateDevices();
  MoveTrack(strip_, IDC_OUTPUT_LEFT_FADER, 1800);
  // Nothing was sent, so the fader goes back to the gain the strip had.
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"-3");
  EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_LEFT_FADER), GainToPosition(-300));
  EXPECT_EQ(mixer_->Items().volumes.items[0].volume, -300);
}

TEST_F(MixerStrip, TheButtonsTellWhatTheyDo) {
  FormStereoOutputCtrl* strip = mixer_->OutputStrip(0);
  ASSERT_NE(strip, nullptr);
  const HWND toolTip = strip->ToolTipHandle();
  ASSERT_NE(toolTip, nullptr);
  const struct {
    int id;
    const wchar_t* text;
  } tools[] = {
      {IDC_OUTPUT_LINK, L"Link L and R"}, {IDC_OUTPUT_MUTE, L"Mute"}, {IDC_OUTPUT_ZERO_DB, L"Set gain to 0dB"}};
  for (const auto& tool : tools) {
    wchar_t text[80] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = strip_;
    info.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(strip_, tool.id));
    info.lpszText = text;
    ::SendMessageW(toolTip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, tool.text);
  }
}

// Its tools subclass the buttons, so the tooltip must not outlive them.
TEST_F(MixerStrip, TheTooltipGoesBeforeTheButtonsItWatches) {
  FormStereoOutputCtrl* strip = mixer_->OutputStrip(0);
  ASSERT_NE(strip, nullptr);
  const HWND toolTip = strip->ToolTipHandle();
  const HWND mute = ::GetDlgItem(strip_, IDC_OUTPUT_MUTE);
  ASSERT_TRUE(::IsWindow(toolTip));
  ::DestroyWindow(strip_);
  EXPECT_FALSE(::IsWindow(mute));
  EXPECT_FALSE(::IsWindow(toolTip));
  EXPECT_EQ(strip->ToolTipHandle(), nullptr);
}

// The driver sends no notification for a change it refuses: the strip reads
// the pair again and shows what the driver holds.
TEST_F(MixerStrip, ARefusedChangeShowsTheDriversVolumes) {
  const std::int16_t left = LeftVolume();
  const auto refuse = [this] { sim_.FailControl(IOCTL_WAVBUS_SET_MIXER_VOLUMES, WAVBUS_STATUS_NOT_ALLOWED); };
  refuse();
  MoveTrack(strip_, IDC_OUTPUT_LEFT_FADER, 1800);
  refuse();
  Toggle(strip_, IDC_OUTPUT_ZERO_DB, true);
  refuse();
  Toggle(strip_, IDC_OUTPUT_MUTE, true);
  EXPECT_EQ(LeftVolume(), left);
  EXPECT_FALSE(Muted(0));
  MixerText text;
  StripGainText(mixer_->Items().volumes.items[0], text);
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), text);
  EXPECT_EQ(TrackPosition(strip_, IDC_OUTPUT_LEFT_FADER), GainToPosition(left));
  EXPECT_EQ(mixer_->Items().volumes.items[0].volume, left);
  EXPECT_FALSE(IsChecked(strip_, IDC_OUTPUT_MUTE));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_LEFT_FADER)));
}

// Unreadable volumes: the faders' positions are placeholders, so nothing
// that would send one is enabled, and nothing is sent.
TEST_F(MixerStrip, WithTheVolumesUnreadableNothingSends) {
  const std::int16_t left = LeftVolume();
  const std::int16_t right = RightVolume();
  sim_.FailControl(IOCTL_WAVBUS_GET_MIXER_VOLUMES, WAVBUS_STATUS_FAILED);
  mixer_->ReloadVolumes();
  EXPECT_EQ(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"n/a");
  for (const int id :
       {IDC_OUTPUT_LEFT_FADER, IDC_OUTPUT_RIGHT_FADER, IDC_OUTPUT_LINK, IDC_OUTPUT_MUTE, IDC_OUTPUT_ZERO_DB}) {
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(strip_, id))) << id;
  }
  Toggle(strip_, IDC_OUTPUT_LINK, false);
  Toggle(strip_, IDC_OUTPUT_LINK, true);
  Toggle(strip_, IDC_OUTPUT_ZERO_DB, true);
  MoveTrack(strip_, IDC_OUTPUT_LEFT_FADER, 900);
  EXPECT_EQ(LeftVolume(), left);
  EXPECT_EQ(RightVolume(), right);
  // The next read brings them back.
  mixer_->ReloadVolumes();
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(strip_, IDC_OUTPUT_LINK)));
  EXPECT_NE(ItemText(strip_, IDC_OUTPUT_LEFT_GAIN), L"n/a");
}

}  // namespace
