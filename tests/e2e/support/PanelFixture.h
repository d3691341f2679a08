#pragma once
// A test with no copy of the panel running and no saved placement before it
// starts, and none left behind when it ends, passed or failed.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "support/PanelProcess.h"

// A window that shows, closes or ends its process well within these.
inline constexpr DWORD kStartTimeoutMs = 20000;
inline constexpr DWORD kEndTimeoutMs = 15000;

// The page tree in the frame (another process's window), null while it has
// none; the number of its items, 0 then.
HWND PageTree(HWND frame);
LRESULT PageTreeItemCount(HWND frame);

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A started process, kept until the test ends; null if it did not start.
  PanelProcess* Start(std::wstring_view arguments);
  // Starts a copy and waits until its window exists and shows the demo's
  // devices; the window, or null.
  HWND StartPanel(std::wstring_view arguments, PanelProcess** process = nullptr);
  // Starts a copy that should end by itself; its exit code, or nullopt if it
  // did not start or did not end in time.
  std::optional<DWORD> RunToEnd(std::wstring_view arguments);

 private:
  // Asks any copy of the panel to close as -exit would, then ends what is
  // still running.
  void CloseEveryPanel();

  std::vector<std::unique_ptr<PanelProcess>> processes_;
};
