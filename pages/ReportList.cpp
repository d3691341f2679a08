/*
 * Wraps list-view messages sent through WindowView; each method fills the LVCOLUMNW or LVITEMW
 * structure its message needs and passes its address, so texts only have to live for the call.
 */
#include "pages/ReportList.h"

#include <commctrl.h>

void ReportList::AddExtendedStyle(DWORD style) const {
  // The style is both the mask and the value, so these bits are set and the other extended styles
  // are kept.
  list_.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, static_cast<LPARAM>(style));
}

void ReportList::AddColumn(int column, const wchar_t* text, int format, int width) const {
  LVCOLUMNW info{};
  info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  info.fmt = format;
  info.cx = width;
  info.pszText = const_cast<wchar_t*>(text);
  // LVCF_SUBITEM ties the column to subitem index column, the same index SetCellText uses.
  info.iSubItem = column;
  list_.Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
}

void ReportList::SetColumnWidth(int column, int width) const {
  list_.Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

int ReportList::ClientWidth() const {
  const RECT client = list_.ClientRect();
  // The client rectangle leaves out borders and scroll bars, which gives the width the column
  // layout divides.
  return client.right - client.left;
}

void ReportList::DeleteAllRows() const { list_.Send(LVM_DELETEALLITEMS); }

int ReportList::AppendRow(const std::wstring& text, LPARAM data) const {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // The current row count is one past the last row, so the new row goes at the end.
  item.iItem = static_cast<int>(list_.Send(LVM_GETITEMCOUNT));
  item.pszText = const_cast<wchar_t*>(text.c_str());
  item.lParam = data;
  return static_cast<int>(list_.Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ReportList::SetCellText(int row, int column, const std::wstring& text) const {
  LVITEMW item{};
  // LVM_SETITEMTEXTW takes the row from wParam and reads only iSubItem and pszText, so no mask is
  // set.
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  list_.Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool ReportList::RowData(int row, LPARAM& data) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (list_.Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == FALSE) return false;
  data = item.lParam;
  return true;
}

int ReportList::FirstSelectedRow() const {
  // Starting from -1 makes the search begin at the first row.
  return static_cast<int>(list_.Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}
