// Opens every mixer window of the running panel, as the device pages'
// buttons do, and waits until they show; with "close", closes them; with
// "updates", prints how many positions the meters of the open windows were
// given so far, and how many meters there are. For bench/meter-cost.sh.
// Exit code 0 when every window did as asked.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>

namespace {

constexpr wchar_t kPanelWindowClass[] = L"{D2E79E7A-AA66-4f7c-B6A4-EFA3B66A605B}";
constexpr int kHardwareInputsButton = 1052;
constexpr int kSoftwareOutputsButton = 1055;
// The meter control's class and its count of positions given
// (mixer/MeterControl.h).
constexpr wchar_t kMeterClass[] = L"ZemiLevelMeter";
constexpr UINT kMeterGetUpdates = WM_USER + 0x103;

bool IsMixerWindow(HWND window) {
  wchar_t title[64] = {};
  ::GetWindowTextW(window, title, 64);
  return std::wcscmp(title, L"Hardware Inputs Mixer") == 0 || std::wcscmp(title, L"Software Outputs Mixer") == 0;
}

int VisibleMixers() {
  int count = 0;
  ::EnumWindows(
      [](HWND window, LPARAM counted) {
        if (::IsWindowVisible(window) != FALSE && IsMixerWindow(window)) ++*reinterpret_cast<int*>(counted);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

struct MeterCount {
  long long updates = 0;
  int meters = 0;
};

BOOL CALLBACK CountMeter(HWND child, LPARAM out) {
  wchar_t name[32] = {};
  ::GetClassNameW(child, name, 32);
  if (std::wcscmp(name, kMeterClass) == 0) {
    auto& count = *reinterpret_cast<MeterCount*>(out);
    count.updates += static_cast<long long>(::SendMessageW(child, kMeterGetUpdates, 0, 0));
    ++count.meters;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HWND frame = ::FindWindowW(kPanelWindowClass, nullptr);
  if (frame == nullptr) {
    std::fputs("no panel runs\n", stderr);
    return 2;
  }
  if (argc > 1 && std::wcscmp(argv[1], L"updates") == 0) {
    MeterCount count;
    ::EnumWindows(
        [](HWND window, LPARAM out) {
          if (::IsWindowVisible(window) != FALSE && IsMixerWindow(window)) ::EnumChildWindows(window, CountMeter, out);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    std::printf("%lld %d\n", count.updates, count.meters);
    return 0;
  }
  if (argc > 1 && std::wcscmp(argv[1], L"close") == 0) {
    ::EnumWindows(
        [](HWND window, LPARAM) {
          if (::IsWindowVisible(window) != FALSE && IsMixerWindow(window)) ::PostMessageW(window, WM_CLOSE, 0, 0);
          return TRUE;
        },
        0);
    for (int tries = 0; tries < 500 && VisibleMixers() > 0; ++tries) ::Sleep(10);
    return VisibleMixers() == 0 ? 0 : 1;
  }

  // Every device page: the parent of a hardware-inputs mixer button.
  int pages = 0;
  ::EnumChildWindows(
      frame,
      [](HWND child, LPARAM counted) {
        const HWND page = ::GetParent(child);
        if (::GetDlgCtrlID(child) != kHardwareInputsButton || ::GetDlgItem(page, kSoftwareOutputsButton) == nullptr) {
          return TRUE;
        }
        for (const int button : {kHardwareInputsButton, kSoftwareOutputsButton}) {
          ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(page, button)));
        }
        ++*reinterpret_cast<int*>(counted);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&pages));
  for (int tries = 0; tries < 500 && VisibleMixers() < 2 * pages; ++tries) ::Sleep(10);
  std::printf("%d mixer windows open\n", VisibleMixers());
  return pages > 0 && VisibleMixers() == 2 * pages ? 0 : 1;
}
