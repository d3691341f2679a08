#pragma once
// What a user does to a page's controls, as the page sees it, and what the
// test reads back from them: clicking a button, picking a drop-down item,
// reading a drop-down's items and a list's cells. None of these pumps the
// queue; the fixtures pump where their tests expect it.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

// A click as the dialog manager reports it to the control's parent.
inline void SendClick(HWND dialog, int controlId) {
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, controlId)));
}

// A check box or toggle clicked: its new state, then the click.
inline void SendCheckClick(HWND dialog, int controlId, bool checked) {
  ::CheckDlgButton(dialog, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
  SendClick(dialog, controlId);
}

// A drop-down item picked: the selection, then the notification.
inline void SendPick(HWND dialog, int comboId, int item) {
  const HWND combo = ::GetDlgItem(dialog, comboId);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The index of the first item whose text starts with prefix, or -1.
inline int FindComboItem(HWND combo, const wchar_t* prefix) {
  return static_cast<int>(
      ::SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix)));
}

inline std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::wcslen(text.c_str()));
    items.push_back(text);
  }
  return items;
}

// The selected item's text, or empty without a selection.
inline std::wstring SelectedComboItem(HWND combo) {
  const auto selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (selected < 0) return {};
  return ComboItems(combo)[static_cast<std::size_t>(selected)];
}

inline int ListRowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

inline std::wstring ListCell(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}
