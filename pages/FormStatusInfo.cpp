#include "pages/FormStatusInfo.h"

#include <string>

#include "driver/TheClient.h"
#include "pages/CounterTable.h"

namespace {

constexpr int kValueColumn = 1;
constexpr COLORREF kAlarmColour = RGB(255, 0, 0);
constexpr COLORREF kNormalColour = RGB(0, 0, 0);

}  // namespace

// One row per counter, named at once; the values stay empty until the first
// reading succeeds.
bool FormStatusInfo::OnInit() {
  list_ = ReportList(Item(IDC_STATUSINFO_LIST));
  description_ = Item(IDC_STATUSINFO_DESCRIPTION);
  list_.AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list_.AddColumn(0, L"Counter", LVCFMT_LEFT, 150);
  list_.AddColumn(kValueColumn, L"Value", LVCFMT_RIGHT, 100);
  counters_ = {};
  for (const CounterInfo& counter : CounterTable()) list_.AppendRow(std::wstring(counter.name));
  UpdateDescription();
  return false;
}

// The timer runs exactly while the page is shown; showing a shown page
// again keeps the one timer it has.
void FormStatusInfo::Show() {
  if (GetPageWindow() == nullptr) return;
  if (timerId_ == 0 && Handle() != nullptr) timerId_ = ::SetTimer(Handle(), kRefreshTimerId, kRefreshPeriodMs, nullptr);
  Refresh();
  View().Show(SW_SHOW);
}

void FormStatusInfo::Hide() {
  StopTimer();
  View().Show(SW_HIDE);
}

bool FormStatusInfo::OnTimer(UINT_PTR) {
  Refresh();
  return true;
}

// A closed driver or a failed read keeps the last values on screen; the next
// tick tries again.
void FormStatusInfo::Refresh() {
  WavbusCplClient& client = TheClient();
  WAVBUS_STATUS_COUNTERS reading{};
  if (!client.IsOpen() || client.GetStatusCounters(&reading) != WAVBUS_STATUS_SUCCESS) return;
  counters_ = reading;
  const std::span<const CounterInfo> table = CounterTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].field >= kWavbusCounterCount) continue;
    list_.SetCellText(static_cast<int>(row), kValueColumn, CounterValueText(counters_.counters[table[row].field]));
  }
  UpdateDescription();
}

bool FormStatusInfo::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != IDC_STATUSINFO_LIST) return false;
  switch (header.code) {
    case LVN_ITEMCHANGED:
      UpdateDescription();
      result = 0;
      return true;
    case NM_CUSTOMDRAW:
      // The list hands its drawing record in for the page to fill.
      result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
      return true;
    default:
      return false;
  }
}

void FormStatusInfo::OnDestroy() { StopTimer(); }

void FormStatusInfo::StopTimer() {
  if (timerId_ == 0) return;
  ::KillTimer(Handle(), timerId_);
  timerId_ = 0;
}

void FormStatusInfo::UpdateDescription() const {
  description_.SetText(std::wstring(CounterDescription(list_.FirstSelectedRow())).c_str());
}

// Asks for each sub-item and draws a value red when its counter has counted
// anything, black otherwise.
LRESULT FormStatusInfo::OnCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const std::span<const CounterInfo> table = CounterTable();
      const std::size_t row = draw.nmcd.dwItemSpec;
      bool alarming = false;
      if (draw.iSubItem == kValueColumn && row < table.size() && table[row].field < kWavbusCounterCount) {
        alarming = IsCounterAlarming(counters_.counters[table[row].field]);
      }
      draw.clrText = alarming ? kAlarmColour : kNormalColour;
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}
