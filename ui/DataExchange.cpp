#include "ui/DataExchange.h"

#include <cerrno>
#include <cwchar>

#include "ui/MessageBox.h"
#include "ui/WindowView.h"

namespace {

bool IsRadioButton(HWND control) {
  return (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The buttons of a radio group: the first control and its following
// siblings up to the next one that starts a group.
template <typename Visit>
void ForEachInGroup(HWND first, Visit visit) {
  for (HWND control = first; control != nullptr; control = ::GetWindow(control, GW_HWNDNEXT)) {
    if (control != first && (::GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP) != 0) break;
    if (IsRadioButton(control) && !visit(control)) break;
  }
}

}  // namespace

// The beep is the same as for any rejected input; the focus shows the user
// which control could not take the value. A missing control cannot take the
// focus, and taking it from whatever has it would leave the keyboard dead.
void DataExchange::Fail(int controlId) {
  failed_ = true;
  Beep(0xFFFFFFFFu);
  if (const HWND control = ::GetDlgItem(dialog_, controlId)) ::SetFocus(control);
}

bool DataExchange::WriteText(int controlId, const wchar_t* text) {
  if (failed_) return false;
  if (::SetDlgItemTextW(dialog_, controlId, text != nullptr ? text : L"") == FALSE) {
    Fail(controlId);
    return false;
  }
  return true;
}

bool DataExchange::WriteNumber(int controlId, long long value) {
  wchar_t text[32];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%lld", value);
  return WriteText(controlId, text);
}

bool DataExchange::WriteCheck(int controlId, bool checked) {
  if (failed_) return false;
  const HWND control = ::GetDlgItem(dialog_, controlId);
  if (control == nullptr) return false;
  ::SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

bool DataExchange::WriteRadio(int firstId, int index) {
  if (failed_) return false;
  const HWND first = ::GetDlgItem(dialog_, firstId);
  if (first == nullptr) return false;
  int position = 0;
  ForEachInGroup(first, [&](HWND button) {
    ::SendMessageW(button, BM_SETCHECK, position == index ? BST_CHECKED : BST_UNCHECKED, 0);
    ++position;
    return true;
  });
  return true;
}

bool DataExchange::ReadText(int controlId, std::wstring& text) const {
  const HWND control = ::GetDlgItem(dialog_, controlId);
  if (control == nullptr) return false;
  text = WindowView(control).Text();
  return true;
}

bool DataExchange::ReadNumber(int controlId, long long& value) const {
  std::wstring text;
  if (!ReadText(controlId, text)) return false;
  const wchar_t* begin = text.c_str();
  while (*begin == L' ' || *begin == L'\t') ++begin;
  if (*begin == L'\0') return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long long parsed = std::wcstoll(begin, &end, 10);
  if (errno != 0 || end == begin) return false;
  while (*end == L' ' || *end == L'\t') ++end;
  if (*end != L'\0') return false;
  value = parsed;
  return true;
}

bool DataExchange::ReadCheck(int controlId, bool& checked) const {
  const HWND control = ::GetDlgItem(dialog_, controlId);
  if (control == nullptr) return false;
  checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return true;
}

int DataExchange::ReadRadio(int firstId) const {
  const HWND first = ::GetDlgItem(dialog_, firstId);
  if (first == nullptr) return -1;
  int position = 0;
  int checked = -1;
  ForEachInGroup(first, [&](HWND button) {
    if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      checked = position;
      return false;
    }
    ++position;
    return true;
  });
  return checked;
}
