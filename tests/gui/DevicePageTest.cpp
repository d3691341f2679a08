// The device page: its info text, the mixer buttons, the volume bypass and
// the driver-wide policy, and what it shows when a change fails.
#include <gtest/gtest.h>

#include "driver/WavbusIoctl.h"
#include "pages/FormDevice.h"
#include "support/PageFixture.h"

namespace {

struct CountingOpener : MixerOpener {
  void OpenMixer() override { ++opened; }
  int opened = 0;
};

std::wstring Text(HWND page, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(page, id, text, 256);
  return text;
}

bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

void ClickCheck(HWND page, int id, bool checked) {
  SendCheckClick(page, id, checked);
  PumpUntilIdle();
}

class DevicePage : public PageFixture {
 protected:
  bool VolumeBypass() const {
    return sim_.Inspect([this](const SimDriverState& state) {
      const SimDevice* device = state.FindDevice(demo_.first);
      return device != nullptr && device->volumeBypass;
    });
  }

  CountingOpener hardware_;
  CountingOpener software_;
};

TEST_F(DevicePage, TellsTheSerialAndTheStreamingState) {
  FormDevice first(demo_.first, &hardware_, &software_);
  FormDevice second(demo_.second, &hardware_, &software_);
  Open(first);
  Open(second);
  EXPECT_EQ(Text(first.Handle(), IDC_DEVICE_INFO), L"Zemi\nSerial: ZM10001\n\nThis device is selected for streaming.");
  EXPECT_EQ(Text(second.Handle(), IDC_DEVICE_INFO), L"Zemi\nSerial: ZM10002\n\nThis device is not streaming.");

  // A full-speed port wins over the streaming mark.
  ASSERT_TRUE(sim_.SetDeviceFlags(demo_.first, 0));
  UpdateDevices();
  first.Refresh();
  EXPECT_EQ(Text(first.Handle(), IDC_DEVICE_INFO),
            L"Zemi\nSerial: ZM10001\n\nConnected to USB 1.1 port. CANNOT stream audio!");

  // A device that is gone leaves the text empty and the boxes as they were.
  ClickCheck(first.Handle(), IDC_DEVICE_VOLUME_BYPASS, true);
  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  UpdateDevices();
  first.Refresh();
  EXPECT_EQ(Text(first.Handle(), IDC_DEVICE_INFO), L"");
  EXPECT_TRUE(Checked(first.Handle(), IDC_DEVICE_VOLUME_BYPASS));
}

TEST_F(DevicePage, TheButtonsOpenTheDevicesTwoMixers) {
  FormDevice page(demo_.first, &hardware_, &software_);
  Open(page);
  Click(page.Handle(), IDC_DEVICE_HW_INPUTS_MIXER);
  EXPECT_EQ(hardware_.opened, 1);
  EXPECT_EQ(software_.opened, 0);
  Click(page.Handle(), IDC_DEVICE_SW_OUTPUTS_MIXER);
  EXPECT_EQ(software_.opened, 1);
}

TEST_F(DevicePage, VolumeBypassFollowsTheBoxAndAFailedChangeShowsWhatTheDriverHolds) {
  FormDevice page(demo_.first, &hardware_, &software_);
  Open(page);
  EXPECT_FALSE(Checked(page.Handle(), IDC_DEVICE_VOLUME_BYPASS));
  ClickCheck(page.Handle(), IDC_DEVICE_VOLUME_BYPASS, true);
  EXPECT_TRUE(VolumeBypass());
  EXPECT_TRUE(boxes_.empty());

  // Switching it off fails: the driver still has it on, and the box says so.
  sim_.FailControl(IOCTL_WAVBUS_SET_VOLUME_BYPASS, WAVBUS_STATUS_NOT_ALLOWED);
  ClickCheck(page.Handle(), IDC_DEVICE_VOLUME_BYPASS, false);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.substr(0, 48), L"Set Bypass volume failed. (Status=WAVBUS_STATUS_");
  EXPECT_TRUE(VolumeBypass());
  EXPECT_TRUE(Checked(page.Handle(), IDC_DEVICE_VOLUME_BYPASS));

  // Where nothing can be read either, the box is left cleared.
  sim_.FailControl(IOCTL_WAVBUS_SET_VOLUME_BYPASS, WAVBUS_STATUS_NOT_ALLOWED);
  sim_.FailControl(IOCTL_WAVBUS_GET_VOLUME_BYPASS, WAVBUS_STATUS_NOT_ALLOWED);
  ClickCheck(page.Handle(), IDC_DEVICE_VOLUME_BYPASS, false);
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_FALSE(Checked(page.Handle(), IDC_DEVICE_VOLUME_BYPASS));
}

TEST_F(DevicePage, ThePolicyIsDriverWideAndKeepsItsOtherBits) {
  ASSERT_EQ(TheClient().SetStreamingPolicy(0xF0, kWavbusSettingTimeoutMs), WAVBUS_STATUS_SUCCESS);
  FormDevice first(demo_.first, &hardware_, &software_);
  FormDevice second(demo_.second, &hardware_, &software_);
  Open(first);
  Open(second);
  EXPECT_FALSE(Checked(first.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE));

  ClickCheck(first.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE, true);
  EXPECT_EQ(Settings().policy, 0xF1u);
  second.Refresh();
  EXPECT_TRUE(Checked(second.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE));

  ClickCheck(second.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE, false);
  EXPECT_EQ(Settings().policy, 0xF0u);

  // A refused change: the message box, and the box shows the driver's state.
  ASSERT_EQ(TheClient().SetStreamingPolicy(0xF1, kWavbusSettingTimeoutMs), WAVBUS_STATUS_SUCCESS);
  first.Refresh();
  AnswerRequestsWith(WAVBUS_STATUS_NOT_ALLOWED);
  ClickCheck(first.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE, false);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].words, (std::vector<std::uint32_t>{0xF0}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.substr(0, 28), L"Changing the policy failed. ");
  EXPECT_TRUE(Checked(first.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE));
}

// The click has flipped the box already: where nothing reached the driver
// the box goes back, and a policy word that cannot be read is not guessed.
TEST_F(DevicePage, ABoxGoesBackWhereNothingReachedTheDriver) {
  ASSERT_EQ(TheClient().SetStreamingPolicy(0xF0, kWavbusSettingTimeoutMs), WAVBUS_STATUS_SUCCESS);
  FormDevice page(demo_.first, &hardware_, &software_);
  Open(page);
  sim_.FailControl(IOCTL_WAVBUS_GET_STREAMING_POLICY, WAVBUS_STATUS_FAILED, 2);
  ClickCheck(page.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE, true);
  EXPECT_EQ(Settings().policy, 0xF0u);
  EXPECT_FALSE(Checked(page.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.substr(0, 28), L"Changing the policy failed. ");

  // Read at the second try: the change keeps the other bits.
  sim_.FailControl(IOCTL_WAVBUS_GET_STREAMING_POLICY, WAVBUS_STATUS_FAILED, 1);
  ClickCheck(page.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE, true);
  EXPECT_EQ(Settings().policy, 0xF1u);
  EXPECT_TRUE(Checked(page.Handle(), IDC_DEVICE_FORBID_RATE_CHANGE));

  ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
  UpdateDevices();
  for (const int box : {IDC_DEVICE_VOLUME_BYPASS, IDC_DEVICE_FORBID_RATE_CHANGE}) {
    const bool before = Checked(page.Handle(), box);
    ClickCheck(page.Handle(), box, !before);
    EXPECT_EQ(Checked(page.Handle(), box), before) << box;
  }
  EXPECT_EQ(Settings().policy, 0xF1u);
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
