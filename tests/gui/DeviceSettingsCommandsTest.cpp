// "Save Device Settings..." and "Load Device Settings..." of the frame
// against the simulated demo: a saved file puts back what others changed,
// a file for a device with more pins skips what does not fit, and a
// refused file changes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "res/resource.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace {

// These are pin ids on the demo device, built with 0 as the first argument for outputs and 1 for
// inputs.
constexpr std::uint32_t AnalogOut(std::uint32_t channel) { return SimPinId(0, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t AnalogIn(std::uint32_t channel) { return SimPinId(1, kWavbusConnectorAnalog, channel); }

// Text longer than 511 characters is cut off.
std::wstring LongText(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

// What a test does with a modal box of the command, from a timer of the
// box's modal loop; boxes it meets are listed by caption.
struct BoxAction {
  // The pending actions live in globals because a timer callback gets no pointer to the fixture.
  const wchar_t* caption;
  std::function<void(HWND)> act;
};
std::vector<BoxAction> pendingBoxes;
std::vector<std::wstring> boxesMet;

void CALLBACK ActOnBoxes(HWND, UINT, UINT_PTR, DWORD) {
  for (auto it = pendingBoxes.begin(); it != pendingBoxes.end(); ++it) {
    // "#32770" is the window class of standard dialog boxes. Only a visible box of that class with
    // the expected caption is acted on.
    const HWND box = ::FindWindowW(L"#32770", it->caption);
    if (box == nullptr || ::IsWindowVisible(box) == FALSE) continue;
    boxesMet.push_back(it->caption);
    const std::function<void(HWND)> act = std::move(it->act);
    pendingBoxes.erase(it);
    act(box);
    return;
  }
}

// BM_CLICK behaves like a user click. On IDOK it ends the modal box, which lets the command's
// SendMessage return.
void Click(HWND box, int id) { ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0); }

// A snapshot of one device: the volume of Analog Out 1, the weight from Analog In 1 to it, the
// echo delay of channel 0, and the volume bypass. The operator compares every field, so a change
// in any of them shows.
struct DeviceState {
  std::int16_t volume;
  std::uint8_t volumeFlags;
  SimWeight weight;
  std::uint32_t delay;
  bool bypass;
  friend bool operator==(const DeviceState& a, const DeviceState& b) {
    return a.volume == b.volume && a.volumeFlags == b.volumeFlags && a.weight.weight == b.weight.weight &&
           a.weight.flags == b.weight.flags && a.delay == b.delay && a.bypass == b.bypass;
  }
};

class DeviceSettingsCommands : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // The process id in the name keeps parallel test runs from sharing one file.
    path_ = std::wstring(folder) + L"zemi-settings-test-" + std::to_wstring(::GetCurrentProcessId()) + L".zemi";
    // No dialog is shown: every Save or Load gets path_, and saves_ counts only the Save requests.
    previousPath_ = SetFileDialogHook([this](HWND, const FileDialogRequest& request, std::wstring* path) {
      saves_ += request.save ? 1 : 0;
      *path = path_;
      return true;
    });
    // Each message box's text is recorded, and the box is answered with OK at once.
    previousBox_ = SetMessageBoxHook([this](HWND, const wchar_t* text, const wchar_t*, UINT) {
      messages_.push_back(text);
      return IDOK;
    });
    MakeFrame();
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    // The frame builds its device pages after the scenario loads, so the test waits for two pages,
    // one per demo device.
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
  }

  void TearDown() override {
    SetFileDialogHook(previousPath_);
    SetMessageBoxHook(previousBox_);
    pendingBoxes.clear();
    boxesMet.clear();
    // The error_code overload keeps a missing file from throwing.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path_), ignored);
    FrameFixture::TearDown();
  }

  // Sends a File menu command with the boxes it is expected to open acted
  // on as they show.
  void Command(int command, std::vector<BoxAction> boxes = {}) {
    pendingBoxes = std::move(boxes);
    // A thread timer with no window is dispatched by whichever message loop runs on this thread.
    // While SendMessage below blocks in the command, that is the loop of the modal box.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActOnBoxes);
    // A box left open must not hang the run.
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      // After five seconds the guard cancels either known box, so a box that is never acted on
      // cannot hold the run.
      for (const wchar_t* caption : {L"Load Device Settings", L"Choose a Device"}) {
        if (const HWND box = ::FindWindowW(L"#32770", caption)) ::EndDialog(box, IDCANCEL);
      }
    });
    ::SendMessageW(frame_->Handle(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    ::KillTimer(nullptr, timer);
    ::KillTimer(nullptr, guard);
    // An entry still pending means its box never became visible while the command ran.
    EXPECT_TRUE(pendingBoxes.empty()) << "a box did not show";
    PumpUntilIdle();
  }

  void ShowDevicePage(WAVBUS_DEVICE_ID device, bool echoPage = false) {
    const DeviceWindows::Entry* entry = frame_->Devices().Find(device);
    ASSERT_NE(entry, nullptr);
    // With echoPage set, the device's plugin page is shown instead of its main page.
    frame_->ShowPage(echoPage ? entry->plugin.get() : entry->page.get());
    ASSERT_EQ(frame_->CurrentPage(), echoPage ? entry->plugin.get() : entry->page.get());
  }

  std::string File() const {
    std::ifstream in(std::filesystem::path(path_), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& text) const {
    std::ofstream(std::filesystem::path(path_), std::ios::binary) << text;
  }
  // Only the first match is replaced. A missing match is reported as a test failure, and the text
  // comes back unchanged.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  // Devices are matched by their low id word only. The index of Analog Out 1 picks both its pin
  // entry and its row of weights.
  DeviceState State(WAVBUS_DEVICE_ID id) {
    return sim_.Inspect([&](const SimDriverState& state) {
      for (const SimDevice& device : state.devices) {
        if (device.info.deviceIdLow != id.low) continue;
        const auto out = static_cast<std::size_t>(device.FindDestination(AnalogOut(0)));
        const SimPin& pin = device.pins[0].pins[out];
        return DeviceState{pin.volume, pin.volumeFlags,
                           device.weights[out][static_cast<std::size_t>(device.FindSource(AnalogIn(0)))],
                           device.echoDelayMs[0], device.volumeBypass};
      }
      // ADD_FAILURE does not abort the lambda, so a default state is returned for the caller to
      // compare.
      ADD_FAILURE() << "no such device";
      return DeviceState{};
    });
  }
  std::uint32_t Rate() {
    return sim_.Inspect([](const SimDriverState& state) { return state.settings.currentRate; });
  }

  // Another client's changes on a device: a volume, a weight, the echo.
  void ChangeThroughTheSim(WAVBUS_DEVICE_ID device) {
    ASSERT_EQ(sim_.OtherClientSetVolume(device, {AnalogOut(0), 0, kWavbusVolumeFlagMuted, -4000}),
              WAVBUS_STATUS_SUCCESS);
    ASSERT_EQ(sim_.OtherClientSetWeight(device, {AnalogOut(0), AnalogIn(0), -2500, 0}), WAVBUS_STATUS_SUCCESS);
    // This sets the echo delay of channel 0 to 7 ms.
    sim_.SetEchoValue(device, kWavbusEchoDelayMs, 0, 7);
  }

  SimDemoDevices demo_;
  std::wstring path_;
  int saves_ = 0;
  std::vector<std::wstring> messages_;
  FileDialogHook previousPath_;
  MessageBoxHook previousBox_;
};

TEST_F(DeviceSettingsCommands, ASavedFilePutsBackWhatOthersChangedAndTheDriverWideValuesWhenTicked) {
  ShowDevicePage(demo_.second, true);  // the echo page stands for its device
  const DeviceState saved = State(demo_.second);
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  EXPECT_EQ(saves_, 1);
  const std::string file = File();
  // rfind with a start of 0 matches only at position 0, so this checks that the file begins with
  // the format header, the serial and the name.
  ASSERT_EQ(file.rfind("zemi-settings 1\r\nserial \"ZM10002\"\r\nname \"Zemi 2\"\r\n", 0), 0u) << file;
  // The save leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path_ + L".tmp")));

  ChangeThroughTheSim(demo_.second);
  ASSERT_FALSE(State(demo_.second) == saved);
  // The echo page, shown again, reads the changed delay.
  const HWND echoPage = frame_->CurrentPage()->GetPageWindow();
  // Show reads the delay from the driver again, so the page now says 7 ms.
  frame_->CurrentPage()->Show();
  ASSERT_EQ(LongText(::GetDlgItem(echoPage, IDC_PLUGIN_DELAY_TEXT)), L"7 ms");
  // The rate is edited so that the test can show it is applied, because the driver-wide box is
  // ticked below.
  WriteFile(Replaced(file, "sample-rate 48000", "sample-rate 96000"));
  std::wstring summary;
  std::wstring skipped;
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Load Device Settings", [&](HWND box) {
                                            summary = LongText(::GetDlgItem(box, IDC_SETTINGS_LOAD_SUMMARY));
                                            skipped = LongText(::GetDlgItem(box, IDC_SETTINGS_LOAD_SKIPPED));
                                            // Ticks the driver-wide box before OK, so the edited
                                            // sample rate is sent too.
                                            Click(box, IDC_SETTINGS_LOAD_DRIVERWIDE);
                                            Click(box, IDOK);
                                          }}});
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_NE(summary.find(L"6 volumes, 48 crosspoints, the volume bypass and 8 echo values"), std::wstring::npos)
      << summary;
  EXPECT_EQ(skipped, L"Every item of the file fits this device.");
  // Every value that the other client changed is back at the saved state.
  EXPECT_TRUE(State(demo_.second) == saved);
  EXPECT_EQ(Rate(), 96000u);
  // No notification tells of echo changes: the page was read again.
  EXPECT_EQ(LongText(::GetDlgItem(echoPage, IDC_PLUGIN_DELAY_TEXT)), L"120 ms");
}

TEST_F(DeviceSettingsCommands, AFileForADeviceWithMorePinsLoadsWhatFitsOntoAnotherSerial) {
  ShowDevicePage(demo_.second);
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  const DeviceState saved = State(demo_.second);
  // Adds a volume and a weight for Analog Out 9, a pin the first device lacks, just before the
  // driver-wide section.
  const std::string more =
      "volume \"Analog Out 9\" 0x00010800 0.00 unmuted\r\n"
      "weight \"Analog Out 9\" 0x00010800 \"Analog In 1\" 0x00020000 0.00 active\r\n"
      "[driver-wide]";
  WriteFile(Replaced(Replaced(File(), "sample-rate 48000", "sample-rate 96000"), "[driver-wide]", more));

  ShowDevicePage(demo_.first);
  ChangeThroughTheSim(demo_.first);
  std::wstring skipped;
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Load Device Settings", [&](HWND box) {
                                            skipped = LongText(::GetDlgItem(box, IDC_SETTINGS_LOAD_SKIPPED));
                                            Click(box, IDOK);
                                          }}});
  // Two pins of the file and its eight echo values have no place here.
  EXPECT_EQ(skipped, L"10 items for pins or echo channels this device does not have were skipped.");
  EXPECT_TRUE(messages_.empty());
  const DeviceState loaded = State(demo_.first);
  EXPECT_EQ(loaded.volume, saved.volume);
  EXPECT_EQ(loaded.weight.weight, saved.weight.weight);
  EXPECT_EQ(loaded.weight.flags, saved.weight.flags);
  // The box is not ticked here, so the edited 96000 never reaches the driver.
  EXPECT_EQ(Rate(), 48000u) << "driver-wide values only when ticked";
}

TEST_F(DeviceSettingsCommands, ARefusedFileSaysWhereAndChangesNothing) {
  ShowDevicePage(demo_.first);
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  const std::string file = File();
  const std::size_t fourth = file.find("volume \"");
  ASSERT_EQ(std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(fourth), '\n'), 4);
  // 9.00 dB lies above the 6.00 dB maximum, so the whole file is refused.
  WriteFile(Replaced(file, "-3.00 unmuted", "9.00 unmuted"));
  ChangeThroughTheSim(demo_.first);
  const DeviceState first = State(demo_.first);
  const DeviceState second = State(demo_.second);

  // With a fixed page shown, the command asks which device.
  frame_->ShowPage(frame_->Pages()[FixedPage::kSampleRate]);
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Choose a Device", [](HWND box) {
                                            const HWND list = ::GetDlgItem(box, IDC_SETTINGS_DEVICE_LIST);
                                            EXPECT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
                                            ::SendMessageW(list, LB_SETCURSEL, 1, 0);
                                            Click(box, IDOK);
                                          }}});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(L"Line 5: the gain 9.00 dB is outside -60.00 to 6.00 dB."), std::wstring::npos)
      << messages_[0];
  // The refusal comes before the Load Device Settings box, so that box never opens.
  EXPECT_EQ(boxesMet, std::vector<std::wstring>{L"Choose a Device"}) << "no confirmation";
  EXPECT_TRUE(State(demo_.first) == first);
  EXPECT_TRUE(State(demo_.second) == second);
}

// What the user reads when Save cannot keep a value, when the file cannot
// be written, when the driver would refuse the driver-wide part, and when
// an apply stops part-way.
TEST_F(DeviceSettingsCommands, EachFailureSaysWhatHappenedInWordsTheUserCanActOn) {
  ShowDevicePage(demo_.second);
  // -6100 is -61.00 dB, below the -60.00 dB lower bound, so Save refuses and writes no file.
  ASSERT_TRUE(sim_.HoldGain(demo_.second, AnalogOut(0), 0, -6100));
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(L"not saved"), std::wstring::npos) << messages_[0];
  EXPECT_NE(messages_[0].find(L"the volume of \"Analog Out 1\" 0x00010000 is -61.00 dB"), std::wstring::npos)
      << messages_[0];
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path_)));
  // Back to -300, which is -3.00 dB, so the saves below succeed.
  ASSERT_EQ(sim_.OtherClientSetVolume(demo_.second, {AnalogOut(0), 0, 0, -300}), WAVBUS_STATUS_SUCCESS);

  const std::wstring saved = path_;
  // The ".missing" folder does not exist, so writing fails with ERROR_PATH_NOT_FOUND, and the
  // message carries the system's text for it.
  path_ = saved + L".missing\\settings.zemi";
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  path_ = saved;
  ASSERT_EQ(messages_.size(), 2u);
  wchar_t system[512] = {};
  ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_PATH_NOT_FOUND, 0, system,
                   512, nullptr);
  std::wstring systemText = system;
  while (!systemText.empty() && (systemText.back() == L'\n' || systemText.back() == L'\r')) systemText.pop_back();
  EXPECT_EQ(messages_[1], L"The settings file could not be written.\n" + systemText);

  // A rate the driver does not offer: the device part loads unticked, and
  // ticked nothing is sent.
  Command(ID_FILE_SAVE_DEVICE_SETTINGS);
  // 48001 Hz is a rate the driver does not offer.
  WriteFile(Replaced(File(), "sample-rate 48000", "sample-rate 48001"));
  ChangeThroughTheSim(demo_.second);
  const DeviceState changed = State(demo_.second);
  std::wstring summary;
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Load Device Settings", [&](HWND box) {
                                            summary = LongText(::GetDlgItem(box, IDC_SETTINGS_LOAD_SUMMARY));
                                            Click(box, IDC_SETTINGS_LOAD_DRIVERWIDE);
                                            Click(box, IDOK);
                                          }}});
  EXPECT_NE(summary.find(L"The driver-wide settings cannot be applied: the driver does not offer the sample rate "
                         L"48001 Hz."),
            std::wstring::npos)
      << summary;
  ASSERT_EQ(messages_.size(), 3u);
  // With the box ticked and the rate refused, nothing is sent, and the state stays as the other
  // client left it.
  EXPECT_NE(messages_[2].find(L"nothing was changed.\nLine "), std::wstring::npos) << messages_[2];
  EXPECT_TRUE(State(demo_.second) == changed);
  // Unticked, the device part loads, and the volume returns to the saved -300.
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Load Device Settings", [&](HWND box) { Click(box, IDOK); }}});
  EXPECT_EQ(messages_.size(), 3u);
  EXPECT_EQ(State(demo_.second).volume, -300);

  ChangeThroughTheSim(demo_.second);
  // Setting the bypass times out part-way through the load. The volumes and crosspoints applied
  // before it stay, while the echo delays after it are not applied, so the delay stays at 7.
  ASSERT_TRUE(sim_.FailControl(IOCTL_WAVBUS_SET_VOLUME_BYPASS, WAVBUS_STATUS_TIMEOUT));
  Command(ID_FILE_LOAD_DEVICE_SETTINGS, {{L"Load Device Settings", [&](HWND box) { Click(box, IDOK); }}});
  ASSERT_EQ(messages_.size(), 4u);
  EXPECT_NE(messages_[3].find(L"Loading the device settings stopped part-way (Status=WAVBUS_STATUS_TIMEOUT)."),
            std::wstring::npos)
      << messages_[3];
  EXPECT_NE(messages_[3].find(L"\nApplied and in force: the volumes, the crosspoints.\nNot applied: the volume "
                              L"bypass, the echo delays of channels 1 and 2"),
            std::wstring::npos)
      << messages_[3];
  EXPECT_EQ(State(demo_.second).volume, -300);
  EXPECT_EQ(State(demo_.second).delay, 7u);
}

}  // namespace
