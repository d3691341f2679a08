/*
 * Tests the page that lists the driver's five status counters. Each value is read from the
 * simulated driver through the status-counter control and shown unsigned. A refresh timer runs
 * only while the page is shown, custom draw paints non-zero values red, and a description box
 * follows the list selection. The fixture builds list custom-draw notifications and sends them to
 * the page as WM_NOTIFY. It also polls the list while real timer ticks run, so timing is tested
 * through the message loop rather than by calling OnTimer.
 */
#include "pages/FormStatusInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/WavbusIoctl.h"
#include "pages/CounterTable.h"
#include "support/PageFixture.h"

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

class StatusInfoPageTest : public PageFixture {
 protected:
  HWND Page() const { return page_.Handle(); }
  HWND List() const { return ::GetDlgItem(Page(), IDC_STATUSINFO_LIST); }
  std::wstring Description() const {
    wchar_t text[512] = {};
    ::GetWindowTextW(::GetDlgItem(Page(), IDC_STATUSINFO_DESCRIPTION), text, 512);
    return text;
  }
  std::vector<std::wstring> Values() const {
    std::vector<std::wstring> values;
    // Column 1 holds the values; column 0 holds the counter names.
    for (int row = 0; row < RowCount(List()); ++row) values.push_back(Cell(List(), row, 1));
    return values;
  }

  // The page's answer to the list's custom-draw notification for one stage,
  // with the text colour it chose.
  struct Drawn {
    LRESULT result = 0;
    COLORREF colour = 0;
  };
  Drawn CustomDraw(DWORD stage, int row = 0, int column = 0) const {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = List();
    draw.nmcd.hdr.idFrom = IDC_STATUSINFO_LIST;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.iSubItem = column;
    // Preset to a colour the page would never choose, so a check of red or black proves the page
    // wrote clrText for that sub-item.
    draw.clrText = RGB(1, 2, 3);
    const LRESULT result = ::SendMessageW(Page(), WM_NOTIFY, IDC_STATUSINFO_LIST, reinterpret_cast<LPARAM>(&draw));
    return Drawn{result, draw.clrText};
  }

  // Pumps messages, real timer ticks included, until the values change or
  // the time is up; the values then.
  std::vector<std::wstring> ValuesAfterTicks(const std::vector<std::wstring>& before, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps around.
    while (::GetTickCount() - start < timeoutMs) {
      PumpUntilIdle();
      // Returns on the first change, so a passing run waits only about one timer period rather
      // than the whole timeout.
      if (Values() != before) break;
      ::Sleep(20);
    }
    return Values();
  }

  FormStatusInfo page_;
};

TEST_F(StatusInfoPageTest, NamesEveryCounterAndShowsItsValueUnsigned) {
  ASSERT_NE(page_.CreatePage(parent_.Get()), nullptr);
  std::vector<std::wstring> names;
  for (int row = 0; row < RowCount(List()); ++row) names.push_back(Cell(List(), row, 0));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Streaming Error Count", L"FIFO Error Count", L"ASIO Error Count",
                                              L"WDM Audio Error Count", L"WDM MIDI Error Count"}));
  // Five empty strings: the list is filled with names at creation, but no values are read until
  // the page is shown.
  EXPECT_EQ(Values(), std::vector<std::wstring>(5)) << "empty before the first reading";
  EXPECT_EQ(ColumnWidth(List(), 0), 150);
  EXPECT_EQ(ColumnWidth(List(), 1), 100);

  sim_.RaiseCounter(4, 0xFFFFFFFFu);
  page_.Show();
  // Showing the page reads at once; 0xFFFFFFFF appears as 4294967295, so the value is formatted
  // unsigned, and the 3 comes from the simulation's own FIFO count.
  EXPECT_EQ(Values(), (std::vector<std::wstring>{L"0", L"3", L"0", L"0", L"4294967295"}));

  sim_.RaiseCounter(0, 2);
  sim_.FailControl(IOCTL_WAVBUS_GET_STATUS_COUNTERS, WAVBUS_STATUS_FAILED);
  // The simulated control fails for this one reading only, as the next tick shows.
  page_.OnTimer(FormStatusInfo::kRefreshTimerId);
  EXPECT_EQ(Values()[0], L"0") << "a failed reading keeps the last values";
  page_.OnTimer(FormStatusInfo::kRefreshTimerId);
  EXPECT_EQ(Values()[0], L"2") << "the next tick reads again";
  // With the client disconnected a tick reads nothing and the list keeps its last values.
  TheClient().Disconnect();
  page_.OnTimer(FormStatusInfo::kRefreshTimerId);
  EXPECT_EQ(Values()[0], L"2");
}

TEST_F(StatusInfoPageTest, TimerRunsExactlyWhileThePageIsShown) {
  Open(page_);
  EXPECT_EQ(page_.TimerId(), FormStatusInfo::kRefreshTimerId);
  // A second Show must not start another timer or change the ID.
  page_.Show();  // the frame switching to the page that is already current
  EXPECT_EQ(page_.TimerId(), FormStatusInfo::kRefreshTimerId);

  std::vector<std::wstring> before = Values();
  sim_.RaiseCounter(2, 5);
  EXPECT_EQ(ValuesAfterTicks(before, 3000)[2], L"5") << "a tick within the second";

  page_.Hide();
  EXPECT_EQ(page_.TimerId(), 0u);
  // KillTimer failing proves that Hide stopped the Windows timer itself, not just cleared the
  // recorded ID.
  EXPECT_FALSE(::KillTimer(Page(), FormStatusInfo::kRefreshTimerId)) << "no timer left behind";
  before = Values();
  sim_.RaiseCounter(2, 1);
  EXPECT_EQ(ValuesAfterTicks(before, 1500), before) << "no reading while hidden";

  page_.Show();
  // The counter was 5 and was raised by 1 while the page was hidden, so reading 6 shows that
  // RaiseCounter adds and that Show reads without waiting for a tick.
  EXPECT_EQ(Values()[2], L"6") << "showing reads at once";
  page_.DestroyPage();
  EXPECT_EQ(page_.TimerId(), 0u) << "destroying the window stops the timer";
}

TEST_F(StatusInfoPageTest, NonZeroValuesAreDrawnRed) {
  sim_.RaiseCounter(0, 0xFFFFFFFFu);
  Open(page_);
  // The page asks for item notifications at prepaint and sub-item ones at item prepaint; the
  // colour is chosen only at the sub-item stage.
  EXPECT_EQ(CustomDraw(CDDS_PREPAINT).result, CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(CustomDraw(CDDS_ITEMPREPAINT).result, CDRF_NOTIFYSUBITEMDRAW);
  const bool red[] = {true, true, false, false, false};  // 4294967295, the demo's 3 FIFO errors, zeros
  for (int row = 0; row < 5; ++row) {
    const Drawn value = CustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, 1);
    EXPECT_EQ(value.result, CDRF_NEWFONT);
    EXPECT_EQ(value.colour, red[row] ? RGB(255, 0, 0) : RGB(0, 0, 0)) << "row " << row;
    EXPECT_EQ(CustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, 0).colour, RGB(0, 0, 0)) << "names stay black";
  }
  // Row 7 is past the five rows and must fall back to black rather than read a missing value.
  EXPECT_EQ(CustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 7, 1).colour, RGB(0, 0, 0)) << "no such row";
  EXPECT_EQ(CustomDraw(CDDS_POSTPAINT).result, CDRF_DODEFAULT);
}

TEST_F(StatusInfoPageTest, DescriptionFollowsTheSelection) {
  Open(page_);
  EXPECT_EQ(Description(), L"Select a counter to see its description.");
  SelectRow(List(), 1);
  EXPECT_EQ(Description(), CounterDescription(1));
  EXPECT_NE(Description().find(L"try to use a different USB port on your PC."), std::wstring::npos);
  // Index -1 clears the selection, which brings back the prompt.
  SelectRow(List(), -1);
  EXPECT_EQ(Description(), L"Select a counter to see its description.");
}

}  // namespace
