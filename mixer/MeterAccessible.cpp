#include "mixer/MeterAccessible.h"

#include <oleacc.h>

#include <cwchar>
#include <new>

#include "mixer/MeterControl.h"

namespace {

// The few entry points of the accessibility and automation libraries, loaded
// at the first request: most sessions never have a screen reader ask.
struct AccessibilityLibrary {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using AllocString = BSTR(WINAPI*)(const OLECHAR*);

  CreateStd createStd = nullptr;
  FromObject fromObject = nullptr;
  AllocString allocString = nullptr;

  bool Loaded() const { return createStd != nullptr && fromObject != nullptr && allocString != nullptr; }
};

template <typename Function>
Function Entry(const wchar_t* library, const char* name) {
  const HMODULE module = ::LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const AccessibilityLibrary& Library() {
  static const AccessibilityLibrary library = [] {
    AccessibilityLibrary loaded;
    loaded.createStd = Entry<AccessibilityLibrary::CreateStd>(L"oleacc.dll", "CreateStdAccessibleObject");
    loaded.fromObject = Entry<AccessibilityLibrary::FromObject>(L"oleacc.dll", "LresultFromObject");
    loaded.allocString = Entry<AccessibilityLibrary::AllocString>(L"oleaut32.dll", "SysAllocString");
    return loaded;
  }();
  return library;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object for the meter's client area with role, value and
// description of its own; everything else is the system object's. It asks
// the window for the level each time: a screen reader may keep the object
// after the meter is gone, and a message to a destroyed window is answered
// with 0.
// A COM object is destroyed by its own Release, never through a pointer to
// the interface, which has no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MeterAccessible final : public IAccessible {
 public:
  MeterAccessible(HWND meter, IAccessible* standard) : meter_(meter), standard_(standard) {}
  MeterAccessible(const MeterAccessible&) = delete;
  MeterAccessible& operator=(const MeterAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: the system object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument) override {
    return standard_->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  // IAccessible: role, value and description are the meter's.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_PROGRESSBAR;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!IsSelf(child)) return standard_->get_accValue(child, value);
    if (value == nullptr) return E_POINTER;
    wchar_t text[16];
    MeterValueText(static_cast<int>(::SendMessageW(meter_, kMeterGetLevel, 0, 0)), text);
    *value = Library().allocString(text);
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!IsSelf(child)) return standard_->get_accDescription(child, description);
    if (description == nullptr) return E_POINTER;
    if (::SendMessageW(meter_, kMeterGetClip, 0, 0) == 0) {
      *description = nullptr;
      return S_FALSE;
    }
    *description = Library().allocString(L"Clipped");
    return *description != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~MeterAccessible() { standard_->Release(); }

  HWND meter_;
  IAccessible* standard_;
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace

LRESULT MeterAccessibleObject(HWND meter, WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
  const AccessibilityLibrary& library = Library();
  if (!library.Loaded()) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(library.createStd(meter, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return 0;
  }
  auto* object = new (std::nothrow) MeterAccessible(meter, standard);
  if (object == nullptr) {
    standard->Release();
    return 0;
  }
  const LRESULT result = library.fromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
  object->Release();
  return result > 0 ? result : 0;
}

void MeterValueText(int position, wchar_t (&text)[16]) {
  if (position < 0) position = 0;
  if (position > kMeterRange) position = kMeterRange;
  const int tenths = (position - kMeterRange) / 10;  // toward zero: -12.35 dB reads -12.3
  const int magnitude = tenths < 0 ? -tenths : tenths;
  if (std::swprintf(text, 16, L"%ls%d.%d dB", tenths < 0 ? L"-" : L"", magnitude / 10, magnitude % 10) < 0) {
    text[0] = L'\0';
  }
}
