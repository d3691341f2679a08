// Every page whose controls follow its size, resized by a known step: each
// control stays, moves or grows by exactly that step, as its row in the
// page's table says, and a control the table leaves out stays; below the
// page's template size every control keeps its template place. Only the
// pages' windows and their controls' rectangles are looked at.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/FormDevices.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "pages/FormSelection.h"
#include "pages/FormStatusInfo.h"
#include "res/resource.h"
#include "support/PageFixture.h"

namespace {

// How a control follows the page's size; the flags combine.
enum Follow : unsigned {
  kStays = 0,
  kGrowsWide = 1u << 0,   // right edge with the page's width
  kGrowsTall = 1u << 1,   // bottom edge with the page's height
  kMovesDown = 1u << 2,   // top and bottom edges with the page's height
  kMovesRight = 1u << 3,  // left and right edges with the page's width
};

struct ControlRow {
  int id;
  const char* name;
  unsigned follow;
};

struct AnchoredPage {
  const char* name;
  std::function<std::unique_ptr<FormBase>()> make;
  std::vector<ControlRow> controls;
};

const AnchoredPage kPages[] = {
    {"Selection",
     [] { return std::make_unique<FormSelection>(); },
     {{IDC_SELECTION_TREE, "tree", kGrowsWide | kGrowsTall}}},
    {"Devices",
     [] { return std::make_unique<FormDevices>(); },
     {{IDC_DEVICES_LIST, "list", kGrowsWide | kGrowsTall},
      {IDC_DEVICES_MODE_GROUP, "mode group", kMovesDown},
      {IDC_DEVICES_MODE_SINGLE, "single-device mode", kMovesDown},
      {IDC_DEVICES_MODE_ALL, "all-devices mode", kMovesDown},
      {IDC_DEVICES_SELECT, "select button", kMovesDown}}},
    {"InChannels",
     [] { return std::make_unique<FormInChannels>(); },
     {{IDC_CHANNELS_LIST, "list", kGrowsWide | kGrowsTall}}},
    {"OutChannels",
     [] { return std::make_unique<FormOutChannels>(); },
     {{IDC_CHANNELS_LIST, "list", kGrowsWide | kGrowsTall}}},
    {"StatusInfo",
     [] { return std::make_unique<FormStatusInfo>(); },
     {{IDC_STATUSINFO_LIST, "list", kGrowsWide | kGrowsTall},
      {IDC_STATUSINFO_GROUP, "description group", kGrowsWide | kMovesDown},
      {IDC_STATUSINFO_DESCRIPTION, "description", kGrowsWide | kMovesDown}}},
};

// The step, odd and unequal so that a control moved by the wrong axis's
// step, or by half of it, shows.
constexpr int kStepX = 37;
constexpr int kStepY = 23;
// How far above its first size the page is laid out before it steps, so
// that a step down stays above the template size.
constexpr int kMarginX = 60;
constexpr int kMarginY = 40;

using Edges = std::array<LONG, 4>;  // left, top, right, bottom in the page's client

Edges EdgesOf(HWND control) {
  const RECT rect = ChildRect(control);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

Edges Followed(const Edges& from, unsigned follow, int dx, int dy) {
  Edges edges = from;
  if ((follow & kMovesRight) != 0) edges[0] += dx;
  if ((follow & (kGrowsWide | kMovesRight)) != 0) edges[2] += dx;
  if ((follow & kMovesDown) != 0) edges[1] += dy;
  if ((follow & (kGrowsTall | kMovesDown)) != 0) edges[3] += dy;
  return edges;
}

// Every control of the page with its row; one the table leaves out stays.
std::vector<ControlRow> Rows(HWND page, const AnchoredPage& table) {
  std::vector<ControlRow> rows = table.controls;
  std::map<int, bool> listed;
  for (const ControlRow& row : rows) listed[row.id] = true;
  for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    if (!listed[id]) rows.push_back(ControlRow{id, "a control the table leaves out", kStays});
  }
  return rows;
}

std::map<int, Edges> Layout(HWND page, const std::vector<ControlRow>& rows) {
  std::map<int, Edges> layout;
  for (const ControlRow& row : rows) layout[row.id] = EdgesOf(::GetDlgItem(page, row.id));
  return layout;
}

SIZE WindowSize(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Resize(HWND page, SIZE size) {
  ::SetWindowPos(page, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
}

using AnchoredPagesResize = PageFixture;

TEST_F(AnchoredPagesResize, EveryControlFollowsThePagesSizeByExactlyTheStepItsTableSays) {
  for (const AnchoredPage& table : kPages) {
    SCOPED_TRACE(table.name);
    std::unique_ptr<FormBase> made = table.make();
    FormBase& form = *made;
    ASSERT_NE(form.CreatePage(parent_.Get()), nullptr);
    form.Show();
    PumpUntilIdle();
    const HWND page = form.GetPageWindow();
    for (const ControlRow& row : table.controls) ASSERT_NE(::GetDlgItem(page, row.id), nullptr) << row.name;
    const std::vector<ControlRow> rows = Rows(page, table);
    const std::map<int, Edges> first = Layout(page, rows);
    const SIZE firstSize = WindowSize(page);

    const SIZE base{firstSize.cx + kMarginX, firstSize.cy + kMarginY};
    Resize(page, base);
    const std::map<int, Edges> atBase = Layout(page, rows);
    // Larger than the base by the step, then smaller than it by the step.
    for (const int sign : {1, -1}) {
      SCOPED_TRACE(sign > 0 ? "larger" : "smaller");
      Resize(page, SIZE{base.cx + sign * kStepX, base.cy + sign * kStepY});
      for (const ControlRow& row : rows) {
        EXPECT_EQ(EdgesOf(::GetDlgItem(page, row.id)),
                  Followed(atBase.at(row.id), row.follow, sign * kStepX, sign * kStepY))
            << row.name;
      }
    }
    // Below the template size nothing follows: every control is where the
    // template put it.
    Resize(page, SIZE{firstSize.cx - kStepX, firstSize.cy - kStepY});
    for (const ControlRow& row : rows) EXPECT_EQ(EdgesOf(::GetDlgItem(page, row.id)), first.at(row.id)) << row.name;
    // And back above it, the same step from the base as before.
    Resize(page, SIZE{base.cx + kStepX, base.cy + kStepY});
    for (const ControlRow& row : rows) {
      EXPECT_EQ(EdgesOf(::GetDlgItem(page, row.id)), Followed(atBase.at(row.id), row.follow, kStepX, kStepY))
          << row.name;
    }
    form.Hide();
  }
}

}  // namespace
