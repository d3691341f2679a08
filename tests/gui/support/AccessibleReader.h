/*
 * Lets a test read a window's client object the way a screen reader would, asking for its name,
 * value, role, state and child count, either for the object itself or for one of its children. The
 * constructor acquires the object, the destructor releases it, and copying is deleted so the
 * object is released only once.
 */
#pragma once
// Reads a window's object through the accessibility library, as a screen
// reader reads it.
#include <windows.h>
#include <oleacc.h>

#include <string>

// One window's object, and its answers for itself or a child.
class Reader {
 public:
  // If the lookup fails, object_ stays null and Found() returns false.
  explicit Reader(HWND window) {
    ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object_));
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (object_ != nullptr) object_->Release();
  }
  bool Found() const { return object_ != nullptr; }
  std::wstring Name(long child = CHILDID_SELF) const { return Text(&IAccessible::get_accName, child); }
  std::wstring Value(long child = CHILDID_SELF) const { return Text(&IAccessible::get_accValue, child); }
  long Role(long child = CHILDID_SELF) const { return Number(&IAccessible::get_accRole, child); }
  long State(long child = CHILDID_SELF) const { return Number(&IAccessible::get_accState, child); }
  // object_ is used without a null check, so callers test Found() first; if the call sets nothing,
  // the result is -1.
  long Children() const {
    long count = -1;
    object_->get_accChildCount(&count);
    return count;
  }

 private:
  // CHILDID_SELF refers to the object itself; any other value names one of its children.
  static VARIANT Child(long child) {
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    return id;
  }
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long child) const {
    BSTR text = nullptr;
    (object_->*get)(Child(child), &text);
    // Returns "(none)" when no string came back; freeing a null BSTR does nothing.
    std::wstring copy = text != nullptr ? text : L"(none)";
    ::SysFreeString(text);
    return copy;
  }
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long child) const {
    VARIANT value{};
    // Returns -1 when the call fails or the answer is not a VT_I4.
    if (FAILED((object_->*get)(Child(child), &value)) || value.vt != VT_I4) return -1;
    return value.lVal;
  }

  IAccessible* object_ = nullptr;
};
