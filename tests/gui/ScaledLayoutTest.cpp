// The frame and a mixer window laid out for the screen's DPI: sizes scale
// with it and no text is cut. These tests also run in a prefix whose screen
// is at 144 DPI (150 %), where ZEMI_WINE_DPI names the DPI to expect.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "res/resource.h"
#include "shell/InitialWindowRect.h"
#include "sim/SimDemoScenario.h"
#include "support/FrameFixture.h"
#include "ui/DpiScale.h"

namespace {

// The DPI the run was started for, or 0 where it was not named.
int ExpectedDpi() {
  wchar_t text[8] = {};
  if (::GetEnvironmentVariableW(L"ZEMI_WINE_DPI", text, 8) == 0) return 0;
  return static_cast<int>(std::wcstol(text, nullptr, 10));
}

std::wstring Text(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// The size of text drawn in font on window's DC.
SIZE TextSize(HWND window, HFONT font, const std::wstring& text) {
  SIZE size{};
  const HDC dc = ::GetDC(window);
  const HGDIOBJ old = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size;
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)); }

class ScaledLayout : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    const ScreenRect initial = InitialWindowRect(std::nullopt, static_cast<int>(::GetDpiForSystem()));
    MakeFrame(true, RECT{initial.left, initial.top, initial.right, initial.bottom});
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(PumpUntil([this] { return frame_->DevicePageCount() == 2; }));
    dpi_ = static_cast<int>(::GetDpiForWindow(frame_->Handle()));
    if (ExpectedDpi() != 0) {
      ASSERT_EQ(dpi_, ExpectedDpi());
    }
  }

  SimDemoDevices demo_;
  int dpi_ = 96;
};

TEST_F(ScaledLayout, TheFrameScalesAndCutsNoCaption) {
  const HWND frame = frame_->Handle();
  EXPECT_EQ(WindowScreenRect(frame).right - WindowScreenRect(frame).left, ScaledForDpi(kInitialWindowWidth, dpi_));
  MINMAXINFO limits{};
  ::SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, ScaledForDpi(550, dpi_));
  EXPECT_EQ(limits.ptMinTrackSize.y, ScaledForDpi(420, dpi_));

  // Every caption of the tree as it opens ends inside the tree, but for the
  // two ASIO pages', which are cut at 96 DPI too (the tree scrolls).
  const HWND tree = frame_->Selection().Tree();
  RECT client{};
  ::GetClientRect(tree, &client);
  int checked = 0;
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr; item = TreeView_GetNextVisible(tree, item)) {
    // The item goes in where the rectangle comes out.
    RECT text{};
    std::memcpy(&text, &item, sizeof(item));
    if (::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)) == FALSE) continue;
    if (text.bottom > client.bottom) break;  // scrolled out of view
    ++checked;
    const std::wstring caption = TreeItemText(tree, item);
    if (caption.starts_with(L"ASIO")) continue;
    EXPECT_LE(text.right, client.right) << std::string(caption.begin(), caption.end());
  }
  EXPECT_GE(checked, 5);

  // The status bar's panes hold their texts whole.
  const HWND bar = frame_->StatusBarWindow();
  for (int pane = 1; pane <= 2; ++pane) {
    RECT room{};
    ::SendMessageW(bar, SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&room));
    const std::wstring text = StatusText(bar, pane);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(TextSize(bar, FontOf(bar), text).cx, room.right - room.left - 4)
        << "pane " << pane << ": " << std::string(text.begin(), text.end());
  }
}

TEST_F(ScaledLayout, TheMixerLinesUpItsColumnsAndCutsNoLabel) {
  FormMixer& mixer = *frame_->Devices().Find(demo_.first)->softwareOutputs;
  mixer.OpenMixer();
  PumpUntilIdle();
  const HWND window = mixer.Handle();
  ASSERT_EQ(static_cast<int>(::GetDpiForWindow(window)), dpi_);
  ASSERT_EQ(mixer.OutputStripCount(), 2u);
  ASSERT_EQ(mixer.CellCount(), 4u);

  // Cells 2 and 3 are column 1's: they start where its strip does.
  const int column1 = WindowScreenRect(mixer.OutputStripWindow(1)).left;
  EXPECT_EQ(WindowScreenRect(mixer.CellWindow(2)).left, column1);
  EXPECT_EQ(WindowScreenRect(mixer.CellWindow(3)).left, column1);
  EXPECT_EQ(WindowScreenRect(mixer.CellWindow(2)).right, WindowScreenRect(mixer.OutputStripWindow(1)).right);

  // Every label's text fits its height and width, and the client area ends
  // at the footers.
  RECT client{};
  ::GetClientRect(window, &client);
  int lowest = 0;
  int labels = 0;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    ::GetClientRect(child, &rect);
    const RECT outer = ChildRect(child);
    lowest = std::max<int>(lowest, outer.bottom);
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    const std::wstring text = Text(child);
    if (_wcsicmp(className, L"Static") != 0 || text.empty()) continue;
    ++labels;
    const SIZE size = TextSize(child, FontOf(child), text);
    EXPECT_LE(size.cy, rect.bottom) << std::string(text.begin(), text.end());
    EXPECT_LE(size.cx, rect.right) << std::string(text.begin(), text.end());
    EXPECT_EQ(FontOf(child), FontOf(mixer.OutputStripWindow(0)));
  }
  EXPECT_EQ(labels, 3);
  EXPECT_EQ(client.bottom, lowest);
}

}  // namespace
