// The frame with its real pages against the simulated driver: a change made
// on a page comes back as the driver's notification, and the frame brings
// the status bar and the other pages along.
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "sim/SimDemoScenario.h"
#include "support/ControlActions.h"
#include "support/FrameFixture.h"
#include "ui/MessageBox.h"

namespace {

// Picks the combo item whose text starts with prefix, as a user would.
bool Pick(HWND page, int comboId, const wchar_t* prefix) {
  const int index = FindComboItem(::GetDlgItem(page, comboId), prefix);
  if (index < 0) return false;
  SendPick(page, comboId, index);
  return true;
}

class FramePages : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    previousHook_ = SetMessageBoxHook([this](HWND, const wchar_t* text, const wchar_t*, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    MakeFrame();
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(PumpUntil([this] { return Tree().size() == 10; })) << Tree().size();
  }
  void TearDown() override {
    SetMessageBoxHook(previousHook_);
    FrameFixture::TearDown();
  }

  HWND PageWindow(FormBase* page) const { return page->GetPageWindow(); }

  SimDemoDevices demo_;
  std::vector<std::wstring> boxes_;
  MessageBoxHook previousHook_;
};

}  // namespace

TEST_F(FramePages, ARateAppliedOnItsPageReachesTheStatusBarAndTheBufferPage) {
  const HWND ratePage = PageWindow(frame_->Pages()[FixedPage::kSampleRate]);
  const HWND bufferPage = PageWindow(frame_->Pages()[FixedPage::kBufferSettings]);
  frame_->Pages()[FixedPage::kBufferSettings]->Refresh();
  const std::wstring asioBefore = WindowView(::GetDlgItem(bufferPage, IDC_BUFFER_ASIO_LATENCY)).Text();
  ASSERT_TRUE(Pick(ratePage, IDC_SAMPLERATE_COMBO, L"96"));
  SendClick(ratePage, IDC_SAMPLERATE_APPLY);

  // The driver's 3001 comes through the notify thread to the frame.
  ASSERT_TRUE(PumpUntil([this] { return Pane(2) == L"Current sampling rate: 96.000 kHz"; })) << Pane(2);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(SelectedComboItem(::GetDlgItem(ratePage, IDC_SAMPLERATE_COMBO)).substr(0, 2), L"96");
  // The buffer page was refreshed too: its ASIO latency follows the rate.
  EXPECT_NE(WindowView(::GetDlgItem(bufferPage, IDC_BUFFER_ASIO_LATENCY)).Text(), asioBefore);
}

TEST_F(FramePages, AStreamingDeviceChosenOnTheDevicesPageGetsItsMarkAfterTheNotification) {
  const HWND tree = frame_->Selection().Tree();
  const HTREEITEM devices = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
  ASSERT_TRUE(TreeView_SelectItem(tree, devices));
  PumpUntilIdle();
  ASSERT_EQ(frame_->CurrentPage(), frame_->Pages()[FixedPage::kDevices]);
  const HWND page = PageWindow(frame_->Pages()[FixedPage::kDevices]);
  const HWND list = ::GetDlgItem(page, IDC_DEVICES_LIST);
  ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);

  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  PumpUntilIdle();
  SendClick(page, IDC_DEVICES_SELECT);

  // Which column holds the mark is the page's; the second row must have it
  // and the first must not, once the frame has handled the device list.
  auto marked = [&](int row) {
    for (int column = 0; column < 3; ++column) {
      if (ListCell(list, row, column) == L"X") return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return marked(1) && !marked(0); }));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(frame_->DevicePageCount(), 2u);  // the same devices: no rebuild
}

// The "Plugin1" item under the devices is the echo page of the second device,
// read afresh each time it is shown.
TEST_F(FramePages, ThePluginItemShowsTheEchoPageOfItsDevice) {
  const HWND tree = frame_->Selection().Tree();
  const HTREEITEM devices = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
  const HTREEITEM first = TreeView_GetChild(tree, devices);
  const HTREEITEM plugin = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, first));
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(TreeView_SelectItem(tree, plugin));
  PumpUntilIdle();
  ASSERT_NE(frame_->CurrentPage(), nullptr);
  const HWND page = frame_->CurrentPage()->GetPageWindow();
  EXPECT_TRUE(::IsWindowVisible(page));
  EXPECT_EQ(SelectedComboItem(::GetDlgItem(page, IDC_PLUGIN_CHANNEL)), L"Channel 01/02");
  EXPECT_EQ(WindowView(::GetDlgItem(page, IDC_PLUGIN_DELAY_TEXT)).Text(), L"120 ms");

  ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoDelayMs, 0, 75));
  ASSERT_TRUE(TreeView_SelectItem(tree, first));
  PumpUntilIdle();
  ASSERT_TRUE(TreeView_SelectItem(tree, plugin));
  PumpUntilIdle();
  EXPECT_EQ(WindowView(::GetDlgItem(page, IDC_PLUGIN_DELAY_TEXT)).Text(), L"75 ms");
  EXPECT_TRUE(boxes_.empty());
}
