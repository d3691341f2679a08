// The frame under a long run of what a real system does to it: devices
// unplugged and plugged again while their pages are shown and both mixer
// windows of one are open, and storms of notifications between. Across the
// cycles the process must not grow in kernel handles, GDI or USER objects.
// ZEMI_SOAK_CYCLES sets the number of cycles (for a longer run by hand);
// on a loaded machine the run stops early at its time budget, after a few
// cycles at least, so it stays within the test's time-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"

namespace {

// The process's counts as the documented calls report them, 0 where the
// system does not answer (GetGuiResources gives 0 on failure; Wine answers
// 0 to all three), and the windows of the thread, which every system counts.
struct ResourceCounts {
  DWORD handles = 0;
  DWORD gdi = 0;
  DWORD user = 0;
  int windows = 0;
  bool handleCallSucceeded = false;

  static ResourceCounts Now() {
    ResourceCounts counts;
    counts.handleCallSucceeded = ::GetProcessHandleCount(::GetCurrentProcess(), &counts.handles) != FALSE;
    if (!counts.handleCallSucceeded) counts.handles = 0;
    counts.gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    counts.user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM counter) -> BOOL {
          auto countOne = [](HWND, LPARAM total) -> BOOL {
            ++*reinterpret_cast<int*>(total);
            return TRUE;
          };
          countOne(window, counter);
          ::EnumChildWindows(window, countOne, counter);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&counts.windows));
    return counts;
  }
};

constexpr DWORD kBudgetMs = 25000;
constexpr int kMinimumCycles = 3;
constexpr DWORD kStepTimeoutMs = 20000;  // one plug or unplug on a busy machine

int SoakCycles() {
  const char* text = std::getenv("ZEMI_SOAK_CYCLES");
  const int cycles = text != nullptr ? std::atoi(text) : 0;
  return cycles > 0 ? cycles : 12;
}

class FrameSoak : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    MakeFrame();
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }, kStepTimeoutMs));
  }

  void OpenBothMixers() {
    const DeviceWindows::Entry* entry = frame_->Devices().Find(demo_.first);
    ASSERT_NE(entry, nullptr);
    entry->softwareOutputs->OpenMixer();
    entry->hardwareInputs->OpenMixer();
    PumpUntilIdle();
    ASSERT_TRUE(::IsWindowVisible(entry->softwareOutputs->Handle()));
    ASSERT_TRUE(::IsWindowVisible(entry->hardwareInputs->Handle()));
  }

  // Shows the tree's items one after the other, a step each call.
  void ShowNextPage() {
    const HWND tree = frame_->Selection().Tree();
    HTREEITEM item = TreeView_GetSelection(tree);
    HTREEITEM next = item != nullptr ? TreeView_GetNextVisible(tree, item) : nullptr;
    if (next == nullptr) next = TreeView_GetRoot(tree);
    TreeView_SelectItem(tree, next);
    PumpUntilIdle();
  }

  // What waits in the frame's queue (the control connection's).
  std::size_t QueuedNotifications() {
    return sim_.Inspect([](const SimDriverState& state) {
      std::size_t queued = 0;
      for (const SimHandle& handle : state.handles) {
        if (handle.open && handle.clientMode == kWavbusClientModeControl) queued += handle.notifications.Size();
      }
      return queued;
    });
  }

  // Changes of every kind the panel reacts to, faster than it reads them.
  void Storm(int round) {
    WAVBUS_VOLUME_ITEM volume{};
    sim_.Inspect([&](const SimDriverState& state) {
      const SimDevice* device = state.FindDevice(demo_.first);
      if (device != nullptr) volume.pin = device->pins[kWavbusPinKindHardwareOutputs].pins[0].id;
      return 0;
    });
    for (int i = 0; i < 40; ++i) {
      volume.volume = static_cast<std::int16_t>(-100 * ((round + i) % 30));
      sim_.OtherClientSetVolume(demo_.first, volume);
      sim_.RaiseCounter(static_cast<std::uint32_t>(i % 5), 1);
      if (i % 10 == 0) sim_.AsioHostSetSampleRate(i % 20 == 0 ? 96000 : 48000);
    }
  }

  // Unplugs the first device with its windows open, plugs it back (it
  // comes back under a new id) and opens its two mixers again.
  void Cycle(int round) {
    ASSERT_TRUE(sim_.UnplugDevice(demo_.first));
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 1; }, kStepTimeoutMs));
    SimDeviceDescription description;
    description.serial = u"ZM10001";
    description.name = u"Zemi 1";
    demo_.first = sim_.PlugDevice(description);
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }, kStepTimeoutMs));
    OpenBothMixers();
    Storm(round);
    ShowNextPage();
    ASSERT_TRUE(PumpUntil([this] { return QueuedNotifications() == 0; }, kStepTimeoutMs));
    PumpUntilIdle();
  }

  SimDemoDevices demo_;
};

}  // namespace

TEST_F(FrameSoak, PlugCyclesAndNotificationStormsLeaveNoHandlesOrObjectsBehind) {
  OpenBothMixers();
  // Two cycles first: lazily made things (classes, fonts, themes) exist by then.
  for (int round = 0; round < 2 && !HasFatalFailure(); ++round) Cycle(round);
  if (HasFatalFailure()) return;
  const ResourceCounts before = ResourceCounts::Now();
  const int planned = SoakCycles();
  const DWORD start = ::GetTickCount();
  int cycles = 0;
  while (cycles < planned && (cycles < kMinimumCycles || ::GetTickCount() - start < kBudgetMs)) {
    Cycle(cycles++);
    if (HasFatalFailure()) return;
  }
  const ResourceCounts after = ResourceCounts::Now();
  std::printf("%d cycles in %lu ms; GetProcessHandleCount %s\n", cycles,
              static_cast<unsigned long>(::GetTickCount() - start), after.handleCallSucceeded ? "succeeded" : "failed");
  std::printf("after %d cycles: windows %d -> %d, handles %lu -> %lu, GDI %lu -> %lu, USER %lu -> %lu\n", cycles,
              before.windows, after.windows, static_cast<unsigned long>(before.handles),
              static_cast<unsigned long>(after.handles), static_cast<unsigned long>(before.gdi),
              static_cast<unsigned long>(after.gdi), static_cast<unsigned long>(before.user),
              static_cast<unsigned long>(after.user));
  // A leak of one object per cycle shows well above the slack; a count the
  // system does not answer (0) cannot be checked.
  constexpr DWORD kSlack = 8;
  EXPECT_EQ(after.windows, before.windows);
  if (before.handles != 0) {
    EXPECT_LE(after.handles, before.handles + kSlack);
  }
  if (before.gdi != 0) {
    EXPECT_LE(after.gdi, before.gdi + kSlack);
  }
  if (before.user != 0) {
    EXPECT_LE(after.user, before.user + kSlack);
  }
  EXPECT_EQ(frame_->DevicePageCount(), 2u);
}
