// The about box: its versions, its link, its place over the owner, and the
// ways to close it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "res/Version.h"
#include "res/resource.h"
#include "shell/AboutDlg.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"

namespace {

// What the test does once the modal box is up, from a timer of the box's
// modal loop.
std::function<void(HWND)> whileOpen;
HWND openBox = nullptr;

void CALLBACK ActOnBox(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND box = ::FindWindowW(L"#32770", L"About Zemi Control Panel");
  if (box == nullptr || ::IsWindowVisible(box) == FALSE) return;
  ::KillTimer(nullptr, timer);
  openBox = box;
  if (whileOpen) whileOpen(box);
}

// Runs the box modally with action applied once it shows; the box's result.
INT_PTR RunBox(HWND owner, CAboutDlg& about, std::function<void(HWND)> action) {
  whileOpen = std::move(action);
  openBox = nullptr;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActOnBox);
  // A box the action failed to close must not hang the run.
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (openBox != nullptr) ::EndDialog(openBox, -2);
  });
  const INT_PTR result = about.DoModal(owner);
  ::KillTimer(nullptr, timer);
  ::KillTimer(nullptr, guard);
  whileOpen = nullptr;
  return result;
}

struct CloseCase {
  const char* name;
  std::function<void(HWND)> close;
  INT_PTR result;
};

TEST(AboutBox, ClosesWithOkEscapeAndTheCloseBox) {
  TestTopWindow owner;
  const CloseCase cases[] = {
      {"OK", [](HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }, IDOK},
      {"Escape",
       [](HWND box) {
         const HWND focus = ::GetFocus();
         ::PostMessageW(focus != nullptr ? focus : box, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
       },
       IDCANCEL},
      {"close box", [](HWND box) { ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      // The box opens with the focus on OK, so Enter closes it (and does not
      // follow the link).
      {"Enter",
       [](HWND box) {
         const HWND focus = ::GetFocus();
         EXPECT_EQ(focus, ::GetDlgItem(box, IDOK));
         ::PostMessageW(focus != nullptr ? focus : box, WM_KEYDOWN, VK_RETURN, 0x001C0001);
       },
       IDOK},
  };
  for (const CloseCase& test : cases) {
    CAboutDlg about;
    EXPECT_EQ(RunBox(owner.Get(), about, test.close), test.result) << test.name;
  }
}

std::wstring AboutText(HWND box) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(box, IDC_ABOUT_TEXT, text, 256);
  return text;
}

TEST(AboutBox, WithoutDriverTellsSoBesideThePanelVersion) {
  TestTopWindow owner;
  CAboutDlg about;
  std::wstring text;
  RunBox(owner.Get(), about, [&](HWND box) {
    text = AboutText(box);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(text, L"Version " ZEMI_VERSION_WTEXT L"\nNo device connected\nCopyright \u00A9 2026 Calvex.");
}

TEST(AboutBox, CentredOverItsOwnerWithTheAddressAsALink) {
  TestTopWindow owner;
  std::wstring opened;
  CAboutDlg about([&opened](HWND, const wchar_t* address) { opened = address; });
  RECT box{};
  RECT ownerRect{};
  std::wstring linkClass;
  RunBox(owner.Get(), about, [&](HWND dialog) {
    ::GetWindowRect(dialog, &box);
    ::GetWindowRect(owner.Get(), &ownerRect);
    const HWND link = ::GetDlgItem(dialog, IDC_ABOUT_LINK);
    wchar_t name[32] = {};
    ::GetClassNameW(link, name, 32);
    linkClass = name;
    NMLINK click{};
    click.hdr.hwndFrom = link;
    click.hdr.idFrom = IDC_ABOUT_LINK;
    click.hdr.code = NM_CLICK;
    ::SendMessageW(dialog, WM_NOTIFY, IDC_ABOUT_LINK, reinterpret_cast<LPARAM>(&click));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(linkClass, L"SysLink");
  EXPECT_EQ(opened, L"https://www.calvex.example/zemi");
  EXPECT_LE(std::abs((box.left + box.right) - (ownerRect.left + ownerRect.right)), 2);
  EXPECT_LE(std::abs((box.top + box.bottom) - (ownerRect.top + ownerRect.bottom)), 2);
}

TEST(AboutBox, ShowsTheBuildsVersionAboveTheCopyright) {
  TestTopWindow owner;
  CAboutDlg about;
  std::wstring text;
  RunBox(owner.Get(), about, [&text](HWND dialog) {
    wchar_t buffer[256] = {};
    ::GetDlgItemTextW(dialog, IDC_ABOUT_TEXT, buffer, 256);
    text = buffer;
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(text.rfind(L"Version " ZEMI_VERSION_WTEXT L"\n", 0), 0u) << text;
  EXPECT_NE(text.find(L"Copyright"), std::wstring::npos) << text;
}

class AboutFromFrame : public FrameFixture {};

// With the driver open the box shows its version as the driver info page
// reads it.
TEST_F(AboutFromFrame, TheHelpCommandOpensTheBoxOverTheFrame) {
  ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
  MainFrame& frame = MakeFrame();
  ASSERT_TRUE(TakeFocus(frame.Selection().Tree()));
  std::wstring text;
  whileOpen = [&frame, &text](HWND box) {
    EXPECT_EQ(::GetWindow(box, GW_OWNER), frame.Handle());
    text = AboutText(box);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  openBox = nullptr;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActOnBox);
  ::SendMessageW(frame.Handle(), WM_COMMAND, ID_APP_ABOUT, 0);
  ::KillTimer(nullptr, timer);
  whileOpen = nullptr;
  EXPECT_NE(openBox, nullptr);
  EXPECT_EQ(
      text,
      L"Version " ZEMI_VERSION_WTEXT L"\nDriver 3.12.5 (release)\nDriver interface 2.4\nCopyright \u00A9 2026 Calvex.");
  EXPECT_FALSE(::IsWindow(openBox));
  EXPECT_TRUE(::IsWindowEnabled(frame.Handle()));
}

// The last device gone takes the driver's interface with it: the box says
// so, with the version read while a device was connected.
TEST_F(AboutFromFrame, WithoutDevicesTheBoxKeepsTheVersionLastRead) {
  ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
  MainFrame& frame = MakeFrame();
  ASSERT_TRUE(PumpUntil([&frame] { return frame.DevicePageCount() == 2; }));
  for (const WAVBUS_DEVICE_ID& id : SimDevices()) ASSERT_TRUE(sim_.UnplugDevice(id));
  ASSERT_TRUE(PumpUntil([&frame] { return frame.DevicePageCount() == 0; }));
  std::wstring text;
  whileOpen = [&text](HWND box) {
    text = AboutText(box);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ActOnBox);
  ::SendMessageW(frame.Handle(), WM_COMMAND, ID_APP_ABOUT, 0);
  ::KillTimer(nullptr, timer);
  whileOpen = nullptr;
  EXPECT_EQ(text, L"Version " ZEMI_VERSION_WTEXT
                  L"\nNo device connected\nDriver 3.12.5 (release), read while a device was connected\nCopyright "
                  L"\u00A9 2026 Calvex.");
}

}  // namespace
