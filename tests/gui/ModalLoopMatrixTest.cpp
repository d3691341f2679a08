// Every modal loop of the panel with every driver event arriving while it
// runs, each loop ended with OK and with Cancel: nothing its handler holds
// is torn down under it, and once it has ended the tree and the open mixer
// window show what the driver holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "driver/WavbusIoctl.h"
#include "mixer/MixerItems.h"
#include "mixer/MixerRules.h"
#include "res/resource.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "support/MixerFixture.h"
#include "support/ShellRecorder.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace {

// The order must match kLoops in Describe, which is indexed by the enum's integer value.
enum class Loop { kWeightPopup, kErrorBox, kAboutBox, kDeviceChooser, kLoadConfirmation, kFileDialog, kTrayMenu };
// The order must match kNames in EventName, which is indexed by the enum's integer value.
enum class Event { kRestart, kUnplugOwn, kUnplugOther, kPlug, kDeviceList, kPins, kVolume, kWeight, kRate };
enum class Ending { kOk, kCancel };

// The test runs every case against each of these events in turn. It builds a new Panel for each
// one, so one event's effect does not carry into the next.
constexpr Event kEvents[] = {Event::kRestart, Event::kUnplugOwn, Event::kUnplugOther, Event::kPlug, Event::kDeviceList,
                             Event::kPins,    Event::kVolume,    Event::kWeight,      Event::kRate};

const char* EventName(Event event) {
  constexpr const char* kNames[] = {
      "driver restart", "unplug of its device", "unplug of another device", "plug", "3030", "3050", "3051",
      "3052",           "rate change"};
  // A new Event needs its name at the same position in kNames.
  return kNames[static_cast<int>(event)];
}

constexpr wchar_t kInterfaceName[] = L"\\\\?\\ROOT#ZEMI#0000#{92d905aa-53e4-45e2-a45f-8a7929cc1c90}";
// The pin id of channel c on the hardware outputs with connector 0. SoftwareOut builds the same
// kind of id on the software connector. Fire uses both to name pins, volumes and crosspoints.
constexpr std::uint32_t AnalogOut(std::uint32_t c) { return SimPinId(kWavbusPinKindHardwareOutputs, 0, c); }
constexpr std::uint32_t SoftwareOut(std::uint32_t c) {
  return SimPinId(kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, c);
}

// Lets what an event causes arrive: the notify thread posts from its own
// thread, a little later.
void Settle() {
  // Fifteen rounds of a 10 ms sleep and then a pump, about 150 ms in all. Posts the notify thread
  // makes during the wait are dispatched before the caller goes on.
  for (int i = 0; i < 15; ++i) {
    ::Sleep(10);
    PumpUntilIdle();
  }
}

// What runs inside a modal loop once its window shows: the event, then the
// end. Found from a timer of the loop, which runs in any message loop of
// the thread.
std::function<void(HWND)> insideLoop;
// The visible windows of the thread just before open() runs. FindNewBox skips them, so only a
// window the loop itself shows counts.
std::set<HWND> windowsBefore;
// Set once the loop's window was found. The matrix test checks it, and ActInsideLoop uses it so
// the action runs at most once.
bool loopMet = false;

// EnumThreadWindows callback. It returns FALSE to stop the walk at the first new visible window
// and stores that window through found.
BOOL CALLBACK FindNewBox(HWND window, LPARAM found) {
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  // #32768 is the pop-up menu class and #32770 the dialog class. A window of any other class is
  // passed over.
  const bool menu = std::wcscmp(className, L"#32768") == 0;
  if (::IsWindowVisible(window) == FALSE || windowsBefore.contains(window)) return TRUE;
  if (!menu && std::wcscmp(className, L"#32770") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// A thread timer callback. It runs every 20 ms from whichever message loop is pumping, including
// the modal one. If no new window has shown yet, it returns and waits for the next tick.
void CALLBACK ActInsideLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindNewBox, reinterpret_cast<LPARAM>(&box));
  // Wine's pop-up menu window belongs to the desktop's process.
  if (box == nullptr) {
    const HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu != nullptr && ::IsWindowVisible(menu) != FALSE) box = menu;
  }
  // A tick arriving while the action is still running, for example while Settle pumps, does
  // nothing once loopMet is set.
  if (box == nullptr || loopMet) return;
  ::KillTimer(nullptr, timer);
  loopMet = true;
  // The timer is killed and insideLoop emptied before the action runs. A nested WithLoopWindow
  // inside act can then install its own action and timer without this tick running again.
  const std::function<void(HWND)> act = std::move(insideLoop);
  insideLoop = nullptr;
  act(box);
}

BOOL CALLBACK RememberWindow(HWND window, LPARAM) {
  // Hidden windows are not recorded, so a dialog that was hidden before and shows for the loop
  // still counts as new.
  if (::IsWindowVisible(window) != FALSE) windowsBefore.insert(window);
  return TRUE;
}

// Runs open() (which starts a modal loop with a window of its own) with act
// applied inside the loop; a loop act leaves running is ended after a while.
void WithLoopWindow(const std::function<void()>& open, std::function<void(HWND)> act) {
  // The snapshot is taken before the timer starts and before open(), so windows that already exist
  // are never taken for the loop's window.
  windowsBefore.clear();
  ::EnumThreadWindows(::GetCurrentThreadId(), &RememberWindow, 0);
  insideLoop = std::move(act);
  loopMet = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActInsideLoop);
  // The guard fires once after 8 s, since it kills itself first. It closes any menu and posts
  // IDCANCEL to the active window, so a loop the action left running ends and open() returns.
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 8000, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::EndMenu();
    if (const HWND active = ::GetActiveWindow(); active != nullptr) ::PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
  });
  // open() returns only after the modal loop has ended. The timers are then killed and insideLoop
  // cleared, which also covers a loop whose window never showed.
  open();
  ::KillTimer(nullptr, timer);
  ::KillTimer(nullptr, guard);
  insideLoop = nullptr;
}

// A dialog ended as a user does: its OK button, or Escape.
void EndDialogBox(HWND box, Ending ending) {
  if (ending == Ending::kOk) {
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return;
  }
  // Escape goes where a keystroke would go: to the focused control if it lies inside the box,
  // otherwise to the box itself. Both key-down and key-up are posted.
  const HWND focus = ::GetFocus();
  const HWND target = focus != nullptr && ::IsChild(box, focus) != FALSE ? focus : box;
  ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
  ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0);
}

// The frame and the demo against a driver of the round's own.
class Panel {
 public:
  // A tray panel records shell calls and runs with an empty command line. Any other panel runs
  // with -notray. sim_ is made the device I/O before the frame is created, so the frame talks to
  // this round's driver.
  explicit Panel(bool tray) {
    if (tray) shell_.emplace();
    AppModule::Get().SetCommandLine(tray ? L"" : L"-notray");
    SetCurrentDeviceIo(&sim_);
    frame_ = std::make_unique<MainFrame>(ScratchKeyPath());
    EXPECT_NE(frame_->CreateFrame(RECT{100, 100, 650, 520}), nullptr);
    ::ShowWindow(frame_->Handle(), SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    // The demo scenario has two devices, first and second, and the constructor waits until the
    // frame has a page for each.
    EXPECT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  ~Panel() { CloseFrameAndDriver(frame_); }

  MainFrame& Frame() { return *frame_; }
  // Null once the first device has no entry in the frame. ShowsTheDriversState takes null to mean
  // there is no mixer to compare.
  const DeviceWindows::Entry* First() const { return frame_->Devices().Find(demo_.first); }

  void OpenMixer() {
    First()->softwareOutputs->OpenMixer();
    PumpUntilIdle();
  }
  void ShowDevicePage() { frame_->ShowPage(First()->page.get()); }
  // SendMessageW returns only after the command handler, and any modal loop it opened, has
  // finished.
  void Command(UINT command) { ::SendMessageW(frame_->Handle(), WM_COMMAND, command, 0); }

  void Fire(Event event) {
    switch (event) {
      case Event::kRestart: {
        // A restart alone is followed by the device arrival the system would broadcast for the
        // driver's interface.
        sim_.Restart();
        const ArrivalRecord arrival(kInterfaceName);
        ::SendMessageW(frame_->Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.Get());
        break;
      }
      case Event::kUnplugOwn:
        sim_.UnplugDevice(demo_.first);
        break;
      case Event::kUnplugOther:
        sim_.UnplugDevice(demo_.second);
        break;
      case Event::kPlug: {
        // A third device with its own serial, beside the demo's two.
        SimDeviceDescription description;
        description.serial = u"ZM20001";
        sim_.PlugDevice(description);
        break;
      }
      case Event::kDeviceList: {
        WAVBUS_MESSAGE message;
        // Only the notification is queued; the driver's device list itself is not changed.
        message.Init(kWavbusMessageTypeNotification, kWavbusNotifyDeviceListChanged);
        sim_.QueueNotification(ControlHandleOf(sim_), message);
        break;
      }
      case Event::kPins: {
        const std::uint32_t pins[] = {AnalogOut(0), AnalogOut(1)};
        // The first device's hardware outputs are replaced by two analog outputs, channels 0 and
        // 1.
        sim_.ChangeMixerPins(demo_.first, kWavbusPinKindHardwareOutputs, pins, 2);
        break;
      }
      case Event::kVolume:
        sim_.OtherClientSetVolume(demo_.first, WAVBUS_VOLUME_ITEM{AnalogOut(0), 0, 0, -1700});
        break;
      case Event::kWeight:
        sim_.OtherClientSetWeight(demo_.first, WAVBUS_WEIGHT_ITEM{AnalogOut(0), SoftwareOut(0), -900, 1});
        break;
      case Event::kRate:
        sim_.AsioHostSetSampleRate(44100);
        break;
    }
    // Every event ends with Settle, so what the notify thread posts has reached the frame before
    // the caller continues.
    Settle();
  }

  // The tree has a page for every device of the driver, and the open mixer
  // window the driver's pins, volumes and crosspoints, in its items and on
  // its controls.
  testing::AssertionResult ShowsTheDriversState() {
    const std::size_t devices = sim_.Inspect([](const SimDriverState& state) { return state.deviceCount; });
    std::size_t pagesInTree = 0;
    // Tree entries whose text is "Zemi" are counted as device pages. Both this count and the
    // frame's own page count must equal the driver's device count.
    for (const TreeEntry& entry : TreeEntries(frame_->Selection().Tree())) pagesInTree += entry.text == L"Zemi";
    if (frame_->DevicePageCount() != devices || pagesInTree != devices) {
      return testing::AssertionFailure() << devices << " devices, " << pagesInTree << " pages";
    }
    const DeviceWindows::Entry* entry = First();
    // With the first device gone, or its mixer window hidden, only the page count is checked.
    if (entry == nullptr || !::IsWindowVisible(entry->softwareOutputs->Handle())) return testing::AssertionSuccess();
    const FormMixer& mixer = *entry->softwareOutputs;
    WavbusDevice* device = TheClient().FindDevice(demo_.first);
    if (device == nullptr) return testing::AssertionFailure() << "an open mixer of a device that is gone";
    // held is built from the driver the way the mixer builds its items: read the pins, create the
    // items, then fill in volumes and weights. held and shown are then compared byte for byte.
    MixerItems held;
    ReadMixerPins(*device, false, held);
    CreateMixerItems(held);
    device->GetMixerVolumes(held.volumes.Data(), held.volumes.count);
    device->GetMixerWeights(held.weights.Data(), held.weights.count);
    const MixerItems& shown = mixer.Items();
    if (shown.volumes.count != held.volumes.count || shown.weights.count != held.weights.count ||
        std::memcmp(shown.volumes.items.data(), held.volumes.Data(), held.volumes.count * sizeof(WAVBUS_VOLUME_ITEM)) !=
            0 ||
        std::memcmp(shown.weights.items.data(), held.weights.Data(), held.weights.count * sizeof(WAVBUS_WEIGHT_ITEM)) !=
            0) {
      return testing::AssertionFailure() << "the mixer's items differ from the driver's";
    }
    MixerText text;
    // The label text is derived from the driver's first volume with the same helper, so the label
    // must match the derived text exactly.
    StripGainText(held.volumes.items[0], text);
    if (ItemText(mixer.OutputStripWindow(0), IDC_OUTPUT_LEFT_GAIN) != text) {
      return testing::AssertionFailure() << "the first fader's label is not the driver's volume";
    }
    // The crosspoint of output 0 and input 0 is looked up in held's weights, and its derived text
    // must be on the first cell's top-left control.
    CellText(held.weights.items[CrossingWeightIndex(held, 0, 0)], text);
    if (ItemText(mixer.CellWindow(0), IDC_CONNECTION_TOP_LEFT) != text) {
      return testing::AssertionFailure() << "the first cell is not the driver's crosspoint";
    }
    return testing::AssertionSuccess();
  }

  SimDriver& Sim() { return sim_; }

 private:
  std::optional<ShellRecorder> shell_;
  // Declared before frame_, so sim_ is destroyed after the frame that uses it as its device I/O.
  SimDriver sim_;
  SimDemoDevices demo_;
  std::unique_ptr<MainFrame> frame_;
};

struct Case {
  Loop loop;
  Ending ending;
};

std::string Describe(const Case& c) {
  constexpr const char* kLoops[] = {"WeightPopup",      "ErrorBox",   "AboutBox", "DeviceChooser",
                                    "LoadConfirmation", "FileDialog", "TrayMenu"};
  // Gives names such as "AboutBoxEndedByCancel", which also serve as the test names.
  return std::string(kLoops[static_cast<int>(c.loop)]) + (c.ending == Ending::kOk ? "EndedByOk" : "EndedByCancel");
}

void PrintTo(const Case& c, std::ostream* out) { *out << Describe(c); }

class ModalLoopMatrix : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"zemi-modal-matrix-" + std::to_wstring(::GetCurrentProcessId()) + L".zemi";
    // Without boxAction_, the box hook answers IDOK. An action that is set is moved out before it
    // runs, so it answers exactly one box.
    previousBox_ = SetMessageBoxHook([this](HWND, const wchar_t*, const wchar_t*, UINT) {
      if (!boxAction_) return IDOK;
      const std::function<int()> act = std::move(boxAction_);
      boxAction_ = nullptr;
      return act();
    });
    // The file dialog hook always answers with path_. It returns true unless fileAction_ is set,
    // which then runs once and decides the answer.
    previousPath_ = SetFileDialogHook([this](HWND, const FileDialogRequest&, std::wstring* path) {
      *path = path_;
      if (!fileAction_) return true;
      const std::function<bool()> act = std::move(fileAction_);
      fileAction_ = nullptr;
      return act();
    });
  }
  void TearDown() override {
    // The previous hooks are put back after each case, and the settings file is deleted.
    SetMessageBoxHook(std::move(previousBox_));
    SetFileDialogHook(std::move(previousPath_));
    ::DeleteFileW(path_.c_str());
  }

  // Opens the case's loop in panel and fires event inside it, then ends it.
  void Run(Panel& panel, Event event) {
    const Ending ending = GetParam().ending;
    const auto endDialog = [&](HWND box) {
      panel.Fire(event);
      EndDialogBox(box, ending);
    };
    switch (GetParam().loop) {
      case Loop::kWeightPopup: {
        const HWND cell = panel.First()->softwareOutputs->CellWindow(0);
        WithLoopWindow(
            [&] {
              ::SendMessageW(cell, WM_COMMAND, MAKEWPARAM(IDC_CONNECTION_TOP_LEFT, STN_CLICKED),
                             reinterpret_cast<LPARAM>(::GetDlgItem(cell, IDC_CONNECTION_TOP_LEFT)));
            },
            [&](HWND popup) {
              panel.Fire(event);
              // A change sent after the event, to a driver that may no
              // longer hold the crosspoint.
              if (ending == Ending::kOk) MoveTrack(popup, IDC_WEIGHT_FADER, 1834);
              EndDialogBox(popup, ending);
            });
        break;
      }
      case Loop::kErrorBox:
        // With the set-bypass control failing, toggling the bypass box shows an error box. The box
        // hook stands in for it, fires the event and returns the ending's answer. No window shows,
        // so WithLoopWindow is not used.
        panel.Sim().FailControl(IOCTL_WAVBUS_SET_VOLUME_BYPASS, WAVBUS_STATUS_FAILED);
        boxAction_ = [&] {
          panel.Fire(event);
          return ending == Ending::kOk ? IDOK : IDCANCEL;
        };
        Toggle(panel.First()->page->GetPageWindow(), IDC_DEVICE_VOLUME_BYPASS, true);
        break;
      case Loop::kAboutBox:
        WithLoopWindow([&] { panel.Command(ID_APP_ABOUT); }, endDialog);
        break;
      case Loop::kDeviceChooser:
        // No device page shown and two devices: the command asks which.
        WithLoopWindow([&] { panel.Command(ID_FILE_SAVE_DEVICE_SETTINGS); }, endDialog);
        break;
      case Loop::kLoadConfirmation:
        // With the device page shown, the save skips the chooser and writes path_ through the file
        // dialog hook. The load command then opens its confirmation.
        panel.ShowDevicePage();
        panel.Command(ID_FILE_SAVE_DEVICE_SETTINGS);
        WithLoopWindow([&] { panel.Command(ID_FILE_LOAD_DEVICE_SETTINGS); }, endDialog);
        break;
      case Loop::kFileDialog:
        panel.ShowDevicePage();
        // The file dialog hook fires the event and answers OK or Cancel. No dialog window shows.
        fileAction_ = [&] {
          panel.Fire(event);
          return ending == Ending::kOk;
        };
        panel.Command(ID_FILE_SAVE_DEVICE_SETTINGS);
        break;
      case Loop::kTrayMenu:
        // A right-button-up on the tray icon opens the tray menu. Cancel closes it with EndMenu.
        // OK moves down to an item and presses Enter.
        WithLoopWindow([&] { ::SendMessageW(panel.Frame().Handle(), kTrayIconMessage, IDM_TRAY, WM_RBUTTONUP); },
                       [&](HWND menu) {
                         panel.Fire(event);
                         if (ending == Ending::kCancel) {
                           ::EndMenu();
                         } else {
                           ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                           ::PostMessageW(menu, WM_CHAR, L'\r', 0);
                         }
                       });
        break;
    }
    // Whatever the ended loop posted is dispatched before the state is checked.
    PumpUntilIdle();
  }

  std::wstring path_;
  std::function<int()> boxAction_;
  std::function<bool()> fileAction_;
  MessageBoxHook previousBox_;
  FileDialogHook previousPath_;
};

TEST_P(ModalLoopMatrix, NothingIsTornDownUnderTheLoopAndTheDriversStateShowsAfterIt) {
  for (const Event event : kEvents) {
    SCOPED_TRACE(EventName(event));
    // Only the tray-menu case needs a tray icon, so only it builds the panel with a tray.
    Panel panel(GetParam().loop == Loop::kTrayMenu);
    panel.OpenMixer();
    ASSERT_TRUE(::IsWindowVisible(panel.First()->softwareOutputs->Handle()));
    Run(panel, event);
    // The error box and the file dialog are answered by hooks, so no loop window shows for them
    // and loopMet stays false.
    if (GetParam().loop != Loop::kErrorBox && GetParam().loop != Loop::kFileDialog) {
      EXPECT_TRUE(loopMet) << "the loop's window never showed";
    }
    // Waits up to 3000 ms for the panel to match the driver. The check is repeated once more so a
    // failure can print its message.
    EXPECT_TRUE(PumpUntil([&] { return static_cast<bool>(panel.ShowsTheDriversState()); }, 3000))
        << panel.ShowsTheDriversState().message();
  }
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return Describe(info.param); }

INSTANTIATE_TEST_SUITE_P(
    EveryLoop, ModalLoopMatrix,
    testing::Values(Case{Loop::kWeightPopup, Ending::kOk}, Case{Loop::kWeightPopup, Ending::kCancel},
                    Case{Loop::kErrorBox, Ending::kOk}, Case{Loop::kErrorBox, Ending::kCancel},
                    Case{Loop::kAboutBox, Ending::kOk}, Case{Loop::kAboutBox, Ending::kCancel},
                    Case{Loop::kDeviceChooser, Ending::kOk}, Case{Loop::kDeviceChooser, Ending::kCancel},
                    Case{Loop::kLoadConfirmation, Ending::kOk}, Case{Loop::kLoadConfirmation, Ending::kCancel},
                    Case{Loop::kFileDialog, Ending::kOk}, Case{Loop::kFileDialog, Ending::kCancel},
                    Case{Loop::kTrayMenu, Ending::kOk}, Case{Loop::kTrayMenu, Ending::kCancel}),
    CaseName);

// An exit asked for under a loop (here the frame's WM_CLOSE, as -exit sends
// it, under the weight pop-up and under the about box over it) ends the
// loops first, then the panel.
TEST(ModalLoopExit, AnExitUnderLoopsEndsThemAndThenThePanel) {
  Panel panel(false);
  panel.OpenMixer();
  const HWND frame = panel.Frame().Handle();
  const HWND cell = panel.First()->softwareOutputs->CellWindow(0);
  bool aboutMet = false;
  // The outer loop is the weight pop-up. Its action opens the about box through the frame's menu
  // command, which nests a second loop.
  WithLoopWindow(
      [&] {
        ::SendMessageW(cell, WM_COMMAND, MAKEWPARAM(IDC_CONNECTION_TOP_LEFT, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(cell, IDC_CONNECTION_TOP_LEFT)));
      },
      [&](HWND) {
        // The pop-up disables only its mixer window: the frame's menu still
        // opens the about box.
        WithLoopWindow([&] { panel.Command(ID_APP_ABOUT); },
                       [&](HWND) {
                         aboutMet = true;
                         ::SendMessageW(frame, WM_CLOSE, 0, 0);
                         // The frame still exists right after WM_CLOSE while both loops run. Only
                         // after they end must it be destroyed, within 3 s.
                         EXPECT_TRUE(::IsWindow(frame));
                       });
      });
  EXPECT_TRUE(aboutMet);
  EXPECT_TRUE(PumpUntil([&] { return ::IsWindow(frame) == FALSE; }, 3000));
}

}  // namespace
