#pragma once
// Moves values between a dialog's controls and members. Writes stop at the
// first failure: a failed text write beeps, puts the focus on the control
// and leaves every later write of the same exchange undone.
#include <windows.h>

#include <string>

class DataExchange {
 public:
  explicit DataExchange(HWND dialog) : dialog_(dialog) {}

  bool Failed() const { return failed_; }

  // Control <- member. Each returns false when it did not write.
  bool WriteText(int controlId, const wchar_t* text);
  bool WriteText(int controlId, const std::wstring& text) { return WriteText(controlId, text.c_str()); }
  bool WriteNumber(int controlId, long long value);
  bool WriteCheck(int controlId, bool checked);
  // Checks the button at index in the group starting at firstId and clears
  // the others; -1 clears them all.
  bool WriteRadio(int firstId, int index);

  // Member <- control.
  bool ReadText(int controlId, std::wstring& text) const;
  // False when the control is missing or does not hold a whole number.
  bool ReadNumber(int controlId, long long& value) const;
  bool ReadCheck(int controlId, bool& checked) const;
  // The zero-based index of the checked radio button in the group starting
  // at firstId, or -1 when none is checked or the control is missing.
  int ReadRadio(int firstId) const;

 private:
  void Fail(int controlId);

  HWND dialog_;
  bool failed_ = false;
};
