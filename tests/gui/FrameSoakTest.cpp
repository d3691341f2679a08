// The frame under a long run of what a real system does to it: devices
// unplugged and plugged again while their pages are shown and both mixer
// windows of one are open, and storms of notifications between. Across the
// cycles the process must not grow in kernel handles, GDI or USER objects,
// nor, over a long run, in the C runtime's heap.
// The default run stops early at its time budget on a loaded machine, after
// a few cycles at least, so it stays within the test's time-out.
// ZEMI_SOAK_CYCLES sets the number of cycles for a longer run by hand; all
// of them are run, however long they take.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"

namespace {

// Bytes in use in the C runtime's heap, where every new and malloc of the
// panel's own code goes; 0 when it cannot be walked.
SIZE_T RuntimeHeapBytes() {
  const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
  if (heap == nullptr || ::HeapLock(heap) == FALSE) return 0;
  SIZE_T busy = 0;
  PROCESS_HEAP_ENTRY entry{};
  while (::HeapWalk(heap, &entry) != FALSE) {
    if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += entry.cbData;
  }
  ::HeapUnlock(heap);
  return busy;
}

// The process's counts as the documented calls report them, 0 where the
// system does not answer (GetGuiResources gives 0 on failure; Wine answers
// 0 to all three), the windows of the thread, which every system counts,
// the process's private bytes (0 when the call fails) and the C runtime's
// heap in use.
struct ResourceCounts {
  DWORD handles = 0;
  DWORD gdi = 0;
  DWORD user = 0;
  int windows = 0;
  SIZE_T privateBytes = 0;
  SIZE_T runtimeHeap = 0;
  bool handleCallSucceeded = false;

  static ResourceCounts Now() {
    ResourceCounts counts;
    counts.handleCallSucceeded = ::GetProcessHandleCount(::GetCurrentProcess(), &counts.handles) != FALSE;
    if (!counts.handleCallSucceeded) counts.handles = 0;
    counts.gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    counts.user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    // PagefileUsage is the process's private commit, documented as the same
    // value as PrivateUsage; Wine 8 answers only the basic record.
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory)) != FALSE) {
      counts.privateBytes = memory.PagefileUsage;
    }
    counts.runtimeHeap = RuntimeHeapBytes();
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
// Only a long run tells a steady leak of memory from a heap's own caching.
// The check goes by the C runtime's heap, which holds the panel's own
// allocations and nothing else on Wine: the private bytes also hold the
// system's libraries, which grow on Wine by a few kilobytes a cycle, so
// they are printed only.
constexpr int kMemoryCheckCycles = 500;
constexpr SIZE_T kRuntimeHeapSlackBytes = SIZE_T{256} << 10;

// The cycles to run; the default run has a time budget, a number set by
// hand has none.
struct SoakPlan {
  int cycles = 12;
  bool budgeted = true;
};

SoakPlan PlannedSoak() {
  const char* text = std::getenv("ZEMI_SOAK_CYCLES");
  const int cycles = text != nullptr ? std::atoi(text) : 0;
  if (cycles > 0) return SoakPlan{cycles, false};
  return SoakPlan{};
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
  const SoakPlan plan = PlannedSoak();
  const DWORD start = ::GetTickCount();
  int cycles = 0;
  while (cycles < plan.cycles &&
         (!plan.budgeted || cycles < kMinimumCycles || ::GetTickCount() - start < kBudgetMs)) {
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
  std::printf("private bytes %llu -> %llu, C runtime heap in use %llu -> %llu\n",
              static_cast<unsigned long long>(before.privateBytes), static_cast<unsigned long long>(after.privateBytes),
              static_cast<unsigned long long>(before.runtimeHeap), static_cast<unsigned long long>(after.runtimeHeap));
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
  if (cycles >= kMemoryCheckCycles && before.runtimeHeap != 0) {
    EXPECT_LE(after.runtimeHeap, before.runtimeHeap + kRuntimeHeapSlackBytes);
  }
  EXPECT_EQ(frame_->DevicePageCount(), 2u);
}
