// One copy per session: a second start hands over to the first, "-exit"
// closes it, and the exit codes that scripts see.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/PanelFixture.h"

namespace {

constexpr WPARAM kAppExitCommand = 0xE141;

struct SecondStartCase {
  const char* name;
  const wchar_t* firstArguments;
  bool minimiseFirst;
  friend std::ostream& operator<<(std::ostream& out, const SecondStartCase& c) { return out << c.name; }
};

class SecondStartTest : public PanelFixture, public ::testing::WithParamInterface<SecondStartCase> {};

// Whether the first copy runs in view, minimised, hidden in the tray or
// hidden with no tray icon at all, a second start brings its window back
// and ends with 1, leaving the first copy running.
TEST_P(SecondStartTest, ShowsTheRunningCopyAndEndsWithOne) {
  PanelProcess* first = nullptr;
  const HWND window = StartPanel(GetParam().firstArguments, &first);
  ASSERT_NE(window, nullptr);
  if (GetParam().minimiseFirst) {
    ::ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(window) != FALSE; }, 5000));
  } else if (std::wstring_view(GetParam().firstArguments).find(L"-hide") != std::wstring_view::npos) {
    EXPECT_FALSE(::IsWindowVisible(window));
  } else {
    EXPECT_TRUE(::IsWindowVisible(window));
  }

  EXPECT_EQ(RunToEnd(L"-simulate"), 1u);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(window) != FALSE && ::IsIconic(window) == FALSE; }, 5000));
  EXPECT_EQ(FindPanelWindow(), window);
  EXPECT_TRUE(first->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(E2e, SecondStartTest,
                         ::testing::Values(SecondStartCase{"Shown", L"-simulate", false},
                                           SecondStartCase{"Minimised", L"-simulate", true},
                                           SecondStartCase{"HiddenInTray", L"-simulate -hide", false},
                                           SecondStartCase{"HiddenWithoutTray", L"-simulate -hide -notray", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class ExitWithoutCopyTest : public PanelFixture, public ::testing::WithParamInterface<const wchar_t*> {};

// Test names from the arguments: their letters, and the case's index.
std::string ArgumentsName(const ::testing::TestParamInfo<const wchar_t*>& testCase) {
  std::string name;
  for (const wchar_t* c = testCase.param; *c != L'\0'; ++c) {
    if ((*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z')) name.push_back(static_cast<char>(*c));
  }
  return name + std::to_string(testCase.index);
}

// With no copy running, -exit ends at once with 0 and never becomes a copy
// itself (no window, even briefly), whatever else is on its command line.
TEST_P(ExitWithoutCopyTest, EndsAtOnceWithZero) {
  PanelProcess* process = Start(GetParam());
  ASSERT_NE(process, nullptr);
  bool windowSeen = false;
  const ULONGLONG start = ::GetTickCount64();
  WaitUntil(
      [&] {
        windowSeen = windowSeen || FindPanelWindow() != nullptr;
        return !process->IsRunning();
      },
      kEndTimeoutMs);
  // The close loop that runs when a copy is found would take up to 10 s.
  EXPECT_LT(::GetTickCount64() - start, 5000u);
  EXPECT_EQ(process->WaitForExit(0), 0u);
  EXPECT_FALSE(windowSeen);
  EXPECT_EQ(FindPanelWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(E2e, ExitWithoutCopyTest, ::testing::Values(L"-exit", L"-simulate -EXIT -hide"),
                         ArgumentsName);

class ExitRunningCopyTest : public PanelFixture, public ::testing::WithParamInterface<const wchar_t*> {};

// -exit (in any case, with -hide or not) closes the running copy, which
// saves where its window was and ends with its normal code 1; -exit itself
// ends with 0 and no copy is left.
TEST_P(ExitRunningCopyTest, ClosesTheRunningCopyWhichSavesItsPlacement) {
  PanelProcess* first = nullptr;
  const HWND window = StartPanel(L"-simulate", &first);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(::SetWindowPos(window, nullptr, 130, 90, 600, 450, SWP_NOZORDER | SWP_NOACTIVATE), FALSE);
  RECT rect{};
  ASSERT_TRUE(WaitUntil([&] { return ::GetWindowRect(window, &rect) != FALSE && rect.left == 130; }, 5000));

  EXPECT_EQ(RunToEnd(GetParam()), 0u);
  EXPECT_EQ(first->WaitForExit(kEndTimeoutMs), 1u);
  EXPECT_EQ(FindPanelWindow(), nullptr);
  EXPECT_EQ(StoredPlacement(), (Placement{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}));
}

INSTANTIATE_TEST_SUITE_P(E2e, ExitRunningCopyTest,
                         ::testing::Values(L"-exit", L"-EXIT", L"-exit -hide", L"-hide -exit"), ArgumentsName);

struct CloseCase {
  const char* name;
  const wchar_t* arguments;
  UINT message;
  WPARAM wParam;
  bool ends;
  friend std::ostream& operator<<(std::ostream& out, const CloseCase& c) { return out << c.name; }
};

class CloseTest : public PanelFixture, public ::testing::WithParamInterface<CloseCase> {};

// The close box only hides a copy that has its tray icon; without one, and
// through Exit in any copy, the program ends with 1 and keeps its placement.
TEST_P(CloseTest, EndsOrHidesTheCopy) {
  PanelProcess* process = nullptr;
  const HWND window = StartPanel(GetParam().arguments, &process);
  ASSERT_NE(window, nullptr);
  if (!GetParam().ends) {
    ASSERT_TRUE(::IsWindowVisible(window));
  }

  ::PostMessageW(window, GetParam().message, GetParam().wParam, 0);
  if (GetParam().ends) {
    EXPECT_EQ(process->WaitForExit(kEndTimeoutMs), 1u);
    EXPECT_TRUE(StoredPlacement().has_value());
  } else {
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(window) == FALSE; }, 5000));
    EXPECT_FALSE(process->WaitForExit(300).has_value());
    EXPECT_EQ(FindPanelWindow(), window);
    // Hiding to the tray is not an end: nothing is saved.
    EXPECT_FALSE(StoredPlacement().has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    E2e, CloseTest,
    ::testing::Values(CloseCase{"CloseBoxWithTray", L"-simulate", WM_SYSCOMMAND, SC_CLOSE, false},
                      CloseCase{"CloseBoxWithoutTray", L"-simulate -notray", WM_SYSCOMMAND, SC_CLOSE, true},
                      CloseCase{"ExitCommand", L"-simulate", WM_COMMAND, kAppExitCommand, true},
                      CloseCase{"ExitCommandHidden", L"-simulate -hide", WM_COMMAND, kAppExitCommand, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
