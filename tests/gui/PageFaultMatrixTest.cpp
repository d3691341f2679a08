// Every page and mixer window whose reads fail in each way a driver can
// fail them: the failure status, a short reply, a byte count beyond the
// buffer, a request that pends and then fails. Each way must leave the
// window exactly as the plain failure does (its failure state, tested page
// by page elsewhere), never half-read values, and the next read must show
// the driver's values again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "driver/WavbusIoctl.h"
#include "mixer/FormPlugin.h"
#include "pages/FormBufferSettings.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "pages/FormDevice.h"
#include "pages/FormDevices.h"
#include "pages/FormDrvInfo.h"
#include "pages/FormSampleRate.h"
#include "pages/FormStatusInfo.h"
#include "support/MixerFixture.h"

namespace {

// What a window shows: every child control's class, text, enabled state
// and value, in the order of the window tree.
std::wstring Snapshot(HWND window) {
  // Each child adds one line: its class, its text in brackets, and + or - for its enabled state,
  // followed by a value that depends on its class.
  std::wstring shown;
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM out) -> BOOL {
        std::wstring& text = *reinterpret_cast<std::wstring*>(out);
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        const std::wstring type = name;
        text += type + L"[" + WindowText(child) + L"]";
        text += ::IsWindowEnabled(child) ? L"+" : L"-";
        // Buttons add their check state. Combo boxes add their item count, the selection, and the
        // text of up to the first 16 items. Items 64 characters or longer are left empty rather
        // than read.
        if (type == L"Button") text += std::to_wstring(::SendMessageW(child, BM_GETCHECK, 0, 0));
        if (type == L"ComboBox") {
          const auto count = ::SendMessageW(child, CB_GETCOUNT, 0, 0);
          text += L"#" + std::to_wstring(count) + L"@" + std::to_wstring(::SendMessageW(child, CB_GETCURSEL, 0, 0));
          for (WPARAM i = 0; static_cast<LRESULT>(i) < count && i < 16; ++i) {
            wchar_t item[64] = {};
            if (::SendMessageW(child, CB_GETLBTEXTLEN, i, 0) < 64) {
              ::SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            }
            text += L"|" + std::wstring(item);
          }
        }
        if (type == WC_LISTVIEWW) text += L"#" + std::to_wstring(ListView_GetItemCount(child));
        if (type == TRACKBAR_CLASSW) text += L"=" + std::to_wstring(::SendMessageW(child, TBM_GETPOS, 0, 0));
        if (type == PROGRESS_CLASSW || type == kMeterControlClass) {
          text += L"=" + std::to_wstring(::SendMessageW(child, PBM_GETPOS, 0, 0));
        }
        text += L"\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// kShortReply sets a byte count of 0, kLongCount a count of 0x10000, and kPendThenFail makes the
// request pend and then fail with the failure status.
enum class Fault { kShortReply, kLongCount, kPendThenFail };

// An open page or mixer window, with what refreshes it as the frame does.
struct Opened {
  std::unique_ptr<FormBase> page;  // null for a mixer window
  HWND window = nullptr;
  std::function<void()> refresh;
};

class PageFaultMatrix : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    sim_.FreezeLevelClock(1000);  // the meters show the same levels at every read
  }

  Opened OpenPage(std::unique_ptr<FormBase> page) {
    PageFixture::Open(*page);
    Opened opened;
    opened.window = page->GetPageWindow();
    FormBase* raw = page.get();
    // A raw pointer is captured because ownership moves into opened.page on the next step.
    opened.refresh = [raw] { raw->Refresh(); };
    opened.page = std::move(page);
    return opened;
  }

  Opened OpenMixer(bool hardwareInputs, void (FormMixer::*reload)()) {
    FormMixer& mixer = MixerFixture::Open(hardwareInputs);
    // The mixer is owned by the fixture, not by Opened. Refresh calls the given reload member on
    // it.
    return Opened{nullptr, mixer.Handle(), [&mixer, reload] { (mixer.*reload)(); }};
  }

  void Inject(std::uint32_t code, Fault fault) {
    switch (fault) {
      case Fault::kShortReply:
        sim_.SetByteCount(code, 0);
        break;
      case Fault::kLongCount:
        sim_.SetByteCount(code, 0x10000);
        break;
      case Fault::kPendThenFail:
        sim_.SetCompletion(code, SimCompletion{true, 1});
        sim_.FailControl(code, WAVBUS_STATUS_FAILED);
        break;
    }
  }
};

struct Row {
  const char* name;
  std::uint32_t code;  // the read that fails
  std::function<Opened(PageFaultMatrix&)> open;
};

// Lets the table reach the fixture's helpers.
struct Access : PageFaultMatrix {
  static Opened Page(PageFaultMatrix& f, std::unique_ptr<FormBase> page) {
    return static_cast<Access&>(f).OpenPage(std::move(page));
  }
  static Opened Mixer(PageFaultMatrix& f, bool hardwareInputs, void (FormMixer::*reload)()) {
    return static_cast<Access&>(f).OpenMixer(hardwareInputs, reload);
  }
  static WAVBUS_DEVICE_ID First(PageFaultMatrix& f) { return static_cast<Access&>(f).demo_.first; }
  static WAVBUS_DEVICE_ID Second(PageFaultMatrix& f) { return static_cast<Access&>(f).demo_.second; }
  static FormMixer& MakeMixer(PageFaultMatrix& f, bool hardwareInputs) {
    return static_cast<Access&>(f).Make(hardwareInputs);
  }
};

template <typename Page>
std::function<Opened(PageFaultMatrix&)> Plain() {
  return [](PageFaultMatrix& f) { return Access::Page(f, std::make_unique<Page>()); };
}

const Row kRows[] = {
    {"sample rate", IOCTL_WAVBUS_GET_SAMPLE_RATES, Plain<FormSampleRate>()},
    {"buffer settings", IOCTL_WAVBUS_GET_BUFFER_SIZES, Plain<FormBufferSettings>()},
    {"devices", IOCTL_WAVBUS_GET_STREAMING_STATUS, Plain<FormDevices>()},
    {"ASIO in channels", IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, Plain<FormInChannels>()},
    {"ASIO out channels", IOCTL_WAVBUS_GET_ASIO_OUT_CHANNELS, Plain<FormOutChannels>()},
    {"channel names", IOCTL_WAVBUS_GET_CHANNEL_INFO, Plain<FormOutChannels>()},
    {"status counters", IOCTL_WAVBUS_GET_STATUS_COUNTERS, Plain<FormStatusInfo>()},
    {"driver info", IOCTL_WAVBUS_GET_DRIVER_INFO, Plain<FormDrvInfo>()},
    {"device bypass", IOCTL_WAVBUS_GET_VOLUME_BYPASS,
     [](PageFaultMatrix& f) {
       // Both mixers are made first because FormDevice is constructed with them.
       FormMixer& hardware = Access::MakeMixer(f, true);
       FormMixer& software = Access::MakeMixer(f, false);
       return Access::Page(f, std::make_unique<FormDevice>(Access::First(f), &hardware, &software));
     }},
    {"echo", IOCTL_WAVBUS_GET_PLUGIN_PARAMETERS,
     [](PageFaultMatrix& f) { return Access::Page(f, std::make_unique<FormPlugin>(Access::Second(f))); }},
    {"mixer volumes", IOCTL_WAVBUS_GET_MIXER_VOLUMES,
     [](PageFaultMatrix& f) { return Access::Mixer(f, false, &FormMixer::ReloadVolumes); }},
    {"mixer weights", IOCTL_WAVBUS_GET_MIXER_WEIGHTS,
     [](PageFaultMatrix& f) { return Access::Mixer(f, true, &FormMixer::ReloadWeights); }},
    {"input meters", IOCTL_WAVBUS_GET_INPUT_LEVELS,
     [](PageFaultMatrix& f) { return Access::Mixer(f, true, &FormMixer::PollLevels); }},
    {"output meters", IOCTL_WAVBUS_GET_OUTPUT_LEVELS,
     [](PageFaultMatrix& f) { return Access::Mixer(f, false, &FormMixer::PollLevels); }},
};

struct NamedFault {
  Fault fault;
  const char* name;
};
const NamedFault kFaults[] = {{Fault::kShortReply, "short reply"},
                              {Fault::kLongCount, "over-long count"},
                              {Fault::kPendThenFail, "pended, failing"}};

}  // namespace

TEST_F(PageFaultMatrix, EveryFailedReadShowsTheFailureStateAndRecovers) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Opened opened = row.open(*this);
    opened.refresh();
    const std::wstring values = Snapshot(opened.window);
    ASSERT_FALSE(values.empty());
    // The plain failure: what the window shows for a read that failed.
    ASSERT_TRUE(sim_.FailControl(row.code, WAVBUS_STATUS_FAILED));
    opened.refresh();
    const std::wstring failed = Snapshot(opened.window);
    const std::size_t boxes = boxes_.size();
    opened.refresh();
    // A read with the fault still set must show the original values again.
    ASSERT_EQ(Snapshot(opened.window), values) << "the next read shows the driver's values";
    for (const auto& [fault, name] : kFaults) {
      SCOPED_TRACE(name);
      boxes_.clear();
      // Faults and box records are cleared before each fault, so each one is judged alone.
      sim_.ClearFaults();
      Inject(row.code, fault);
      opened.refresh();
      EXPECT_EQ(Snapshot(opened.window), failed);
      EXPECT_LE(boxes_.size(), boxes) << "no more boxes than for the plain failure";
      sim_.ClearFaults();
      // The default completion makes the next read complete normally again, so the restored values
      // can be checked.
      sim_.SetCompletion(row.code, SimCompletion{});
      opened.refresh();
      EXPECT_EQ(Snapshot(opened.window), values);
    }
    // Pages are destroyed and both mixers reset after each row, so the next row opens fresh
    // windows.
    if (opened.page) opened.page->DestroyPage();
    hardware_.reset();
    software_.reset();
  }
}
