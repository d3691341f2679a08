// The frame's tray tooltip follows the status bar, and the shell hears of it
// only when its text changes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "driver/TheClient.h"
#include "driver/WavbusMessage.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "support/ShellRecorder.h"

namespace {

class FrameTooltip : public FrameFixture {
 protected:
  std::size_t Modifies() const {
    std::size_t count = 0;
    for (const ShellRecorder::Call& call : shell_.calls) count += call.message == NIM_MODIFY ? 1 : 0;
    return count;
  }
  std::wstring Tip() const { return frame_->IconData().szTip; }

  ShellRecorder shell_;
};

TEST_F(FrameTooltip, FollowsTheStatusBarAndIsSentOnlyOnChange) {
  AppModule::Get().SetCommandLine(L"");
  MainFrame& frame = MakeFrame();
  // The icon is added once the frame's first paint is done.
  ASSERT_TRUE(PumpUntil([&frame] { return frame.IsInstalled(); }));
  EXPECT_EQ(Tip(), L"Zemi Control Panel\nNo device connected");

  ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([this] { return Tip() == L"Zemi Control Panel\n48.000 kHz, Running"; })) << Tip();
  ASSERT_EQ(shell_.calls.back().message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(shell_.calls.back().tip, Tip());

  // A notification that updates the status bar without a change.
  const std::size_t before = Modifies();
  WAVBUS_MESSAGE message;
  message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceChanged);
  ASSERT_TRUE(sim_.QueueNotification(ControlHandle(), message));
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Modifies(), before);

  ASSERT_EQ(sim_.AsioHostSetSampleRate(44100), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(PumpUntil([this] { return Tip() == L"Zemi Control Panel\n44.100 kHz, Running"; })) << Tip();
  EXPECT_EQ(Modifies(), before + 1);

  // The last device gone closes the driver's connection; the tooltip says
  // what the main window's notice says.
  for (const WAVBUS_DEVICE_ID& id : SimDevices()) ASSERT_TRUE(sim_.UnplugDevice(id));
  ASSERT_TRUE(PumpUntil([] { return !TheClient().IsOpen(); }));
  EXPECT_EQ(frame.CurrentPage(), &frame.NoticePage());
  EXPECT_EQ(Tip(), L"Zemi Control Panel\nNo device connected");
  frame_.reset();
}

}  // namespace
