#pragma once
// A non-owning view of a report-mode list view: the columns, rows and
// selection calls the list pages make.
#include <windows.h>

#include <string>

#include "ui/WindowView.h"

class ReportList {
 public:
  ReportList() = default;
  explicit ReportList(HWND list) : list_(list) {}

  HWND Handle() const { return list_.Handle(); }

  void AddExtendedStyle(DWORD style) const;
  // format: LVCFMT_LEFT, LVCFMT_CENTER or LVCFMT_RIGHT.
  void AddColumn(int column, const wchar_t* text, int format, int width) const;
  void SetColumnWidth(int column, int width) const;
  int ClientWidth() const;

  void DeleteAllRows() const;
  // Inserts a row at the end with the first column's text and the row's
  // data; returns its index, or -1 when the list refused it.
  int AppendRow(const std::wstring& text, LPARAM data = 0) const;
  void SetCellText(int row, int column, const std::wstring& text) const;
  // False when there is no such row.
  bool RowData(int row, LPARAM& data) const;
  // The first selected row, or -1.
  int FirstSelectedRow() const;

 private:
  WindowView list_;
};
