/*
 * Builds the IAccessible object a window returns for WM_GETOBJECT. The system's standard client
 * object is wrapped in a proxy that first sends a registered query message to the window and falls
 * back to the standard object whenever the window answers 0. AnswerAccessibility subclasses a
 * control so that its WM_GETOBJECT returns the proxy and its queries reach an AccessibleAnswers
 * object behind a Guarded barrier. NameForAccessibility uses that same path with a window property
 * to supply only a name. The oleacc and oleaut32 entry points are resolved once, at the first
 * request, and every proxy shares them.
 */
#include "ui/AccessibleProxy.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cwchar>
#include <iterator>
#include <new>

#include "ui/ExceptionBarrier.h"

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

  // AccessibleProxyObject builds no proxy unless all three are present, so Text can call
  // allocString without checking it for null.
  bool Loaded() const { return createStd != nullptr && fromObject != nullptr && allocString != nullptr; }
};

template <typename Function>
Function Entry(const wchar_t* library, const char* name) {
  // No FreeLibrary follows, so the module stays loaded and the pointer returned below stays
  // callable for the rest of the process.
  const HMODULE module = ::LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  // GetProcAddress returns FARPROC, and the cast through void* turns it into the typed pointer. A
  // missing export gives nullptr, which Loaded catches.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const AccessibilityLibrary& Library() {
  // The function-local static is initialised once, even across threads. A failed load is cached as
  // well, so later requests do not retry it.
  static const AccessibilityLibrary library = [] {
    AccessibilityLibrary loaded;
    loaded.createStd = Entry<AccessibilityLibrary::CreateStd>(L"oleacc.dll", "CreateStdAccessibleObject");
    loaded.fromObject = Entry<AccessibilityLibrary::FromObject>(L"oleacc.dll", "LresultFromObject");
    loaded.allocString = Entry<AccessibilityLibrary::AllocString>(L"oleaut32.dll", "SysAllocString");
    return loaded;
  }();
  return library;
}

// Asks the window; false when it gives no answer (or is gone).
bool Ask(HWND window, AccessibleAsk ask, const VARIANT& child, AccessibleQuery& query) {
  // Only integer child ids can be put into the query. Any other VARIANT type, such as VT_EMPTY,
  // goes straight to the standard object.
  if (child.vt != VT_I4) return false;
  query.ask = ask;
  query.child = child.lVal;
  // SendMessageW waits for the window procedure, so the query on the caller's stack stays valid
  // while the window fills it. A nonzero result means the window answered.
  return ::SendMessageW(window, AccessibleQueryMessage(), 0, reinterpret_cast<LPARAM>(&query)) != 0;
}

// This is the VT_I4 CHILDID_SELF variant used for questions about the window as a whole, such as
// child count and focus.
VARIANT Self() {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// A COM object is destroyed by its own Release, never through a pointer to
// the interface, which has no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class AccessibleProxy final : public IAccessible {
 public:
  // The proxy takes over one reference to standard, which the destructor releases. The window
  // handle is not owned.
  AccessibleProxy(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}
  AccessibleProxy(const AccessibleProxy&) = delete;
  AccessibleProxy& operator=(const AccessibleProxy&) = delete;

  // The methods only ask the window (whose answers run behind their own
  // barrier) and call the system's object: none can throw.

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    // With single inheritance, all three interfaces are the same pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override {
    return static_cast<ULONG>(::InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const LONG left = ::InterlockedDecrement(&references_);
    // This is the only way the object ends: the destructor is private, and objects come only from
    // the new in AccessibleProxyObject.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: the system object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) noexcept override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument) noexcept override {
    return standard_->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  // IAccessible: the window's answers where it gives them.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) noexcept override {
    return Text(AccessibleAsk::kName, child, name, &IAccessible::get_accName);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) noexcept override {
    return Text(AccessibleAsk::kValue, child, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) noexcept override {
    return Text(AccessibleAsk::kDescription, child, description, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) noexcept override {
    return Number(AccessibleAsk::kRole, child, role, &IAccessible::get_accRole);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) noexcept override {
    return Number(AccessibleAsk::kState, child, state, &IAccessible::get_accState);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) noexcept override {
    if (count == nullptr) return E_POINTER;
    AccessibleQuery query;
    if (!Ask(window_, AccessibleAsk::kChildCount, Self(), query)) return standard_->get_accChildCount(count);
    *count = query.number;
    return S_OK;
  }
  // The window's children are simple elements, known by their ids.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    AccessibleQuery query;
    // Ids 1 to the child count are simple elements. Returning S_FALSE with a null object tells the
    // client to address them by id through this object. For example, with a count of 3, id 2 gives
    // S_FALSE and id 4 goes to the standard object. Ask is sent only for a positive id.
    if (child.vt == VT_I4 && child.lVal > 0 && Ask(window_, AccessibleAsk::kChildCount, Self(), query) &&
        child.lVal <= query.number) {
      *object = nullptr;
      return S_FALSE;
    }
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) noexcept override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    AccessibleQuery query;
    // The window's RECT becomes width and height. For example, {10, 20, 110, 45} gives width 100
    // and height 25.
    if (!Ask(window_, AccessibleAsk::kLocation, child, query)) {
      return standard_->accLocation(left, top, width, height, child);
    }
    *left = query.rect.left;
    *top = query.rect.top;
    *width = query.rect.right - query.rect.left;
    *height = query.rect.bottom - query.rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) noexcept override {
    if (focus == nullptr) return E_POINTER;
    AccessibleQuery query;
    if (!Ask(window_, AccessibleAsk::kFocus, Self(), query)) return standard_->get_accFocus(focus);
    focus->vt = VT_I4;
    focus->lVal = query.number;
    return S_OK;
  }

  // The remaining members forward unchanged to the standard object.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) noexcept override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) noexcept override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) noexcept override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) noexcept override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) noexcept override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) noexcept override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) noexcept override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) noexcept override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) noexcept override {
    return standard_->put_accValue(child, value);
  }

 private:
  // The destructor drops the standard object's reference taken over at construction.
  ~AccessibleProxy() { standard_->Release(); }

  using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  using NumberGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, VARIANT*);

  HRESULT Text(AccessibleAsk ask, VARIANT child, BSTR* out, TextGetter standardGetter) noexcept {
    if (out == nullptr) return E_POINTER;
    AccessibleQuery query;
    if (!Ask(window_, ask, child, query)) return (standard_->*standardGetter)(child, out);
    // Empty text is reported as S_FALSE with a null BSTR. Otherwise the client owns and frees the
    // allocated BSTR.
    if (query.text[0] == L'\0') {
      *out = nullptr;
      return S_FALSE;
    }
    *out = Library().allocString(query.text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Number(AccessibleAsk ask, VARIANT child, VARIANT* out, NumberGetter standardGetter) noexcept {
    if (out == nullptr) return E_POINTER;
    AccessibleQuery query;
    if (!Ask(window_, ask, child, query)) return (standard_->*standardGetter)(child, out);
    out->vt = VT_I4;
    out->lVal = query.number;
    return S_OK;
  }

  HWND window_;
  IAccessible* standard_;
  // The count starts at 1 for the creator. AccessibleProxyObject gives that reference up once
  // LresultFromObject holds its own.
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace

UINT AccessibleQueryMessage() {
  // The name is registered once per process, so the proxy and every window procedure agree on the
  // same message id.
  static const UINT message = ::RegisterWindowMessageW(L"ZemiAccessibleQuery");
  return message;
}

LRESULT AccessibleProxyObject(HWND window, WPARAM wParam, LPARAM lParam) {
  // The cast keeps the low 32 bits, so OBJID_CLIENT matches even when lParam arrives zero-extended
  // on 64-bit. A result of 0 leaves the message to default handling.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
  const AccessibilityLibrary& library = Library();
  if (!library.Loaded()) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(library.createStd(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return 0;
  }
  // With nothrow, an allocation failure returns 0 instead of throwing through a window procedure.
  // The standard reference is then released here because no proxy took it.
  auto* object = new (std::nothrow) AccessibleProxy(window, standard);
  if (object == nullptr) {
    standard->Release();
    return 0;
  }
  // LresultFromObject adds its own reference. Releasing ours right after leaves the proxy alive
  // only as long as the client holds it.
  const LRESULT result = library.fromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
  object->Release();
  // A negative result is a failure code; 0 hands the request on to default handling.
  return result > 0 ? result : 0;
}

void SetQueryText(AccessibleQuery& query, const wchar_t* text) {
  // At most 127 characters are copied, and the terminator written below covers a source long
  // enough that wcsncpy adds none. For example, a 200-character name keeps its first 127
  // characters. A null text clears the field.
  std::wcsncpy(query.text, text != nullptr ? text : L"", std::size(query.text) - 1);
  query.text[std::size(query.text) - 1] = L'\0';
}

namespace {

// SetWindowSubclass with the same procedure and id updates the reference data rather than stacking
// a second subclass, so calling AnswerAccessibility again only swaps the answers.
constexpr UINT_PTR kAnswerSubclass = 0x5A41;
// The name NameForAccessibility gives a control, in its property list.
constexpr wchar_t kNameProperty[] = L"ZemiAccessibleName";

LRESULT CALLBACK AnswerProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR data) noexcept {
  // WM_NCDESTROY is the last message the control gets. After cleanup it still goes on to
  // DefSubclassProc.
  if (message == WM_NCDESTROY) {
    // A property must go before its window does.
    ::RemovePropW(control, kNameProperty);
    ::RemoveWindowSubclass(control, &AnswerProc, id);
  } else if (message == WM_GETOBJECT) {
    // A zero result means no proxy was made, so the message goes on to DefSubclassProc.
    if (const LRESULT object = AccessibleProxyObject(control, wParam, lParam); object != 0) return object;
  } else if (message == AccessibleQueryMessage() && lParam != 0) {
    // An answer that throws is no answer: the system's object gives its own.
    const bool answered = Guarded(
        [&] {
          // data is the answers pointer given to AnswerAccessibility. lParam is the query Ask
          // sent, and it was checked for null above.
          return reinterpret_cast<AccessibleAnswers*>(data)->Answer(control,
                                                                    *reinterpret_cast<AccessibleQuery*>(lParam));
        },
        [] { return false; });
    // 1 and 0 become Ask's true and false.
    return answered ? 1 : 0;
  }
  return ::DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void AnswerAccessibility(HWND control, AccessibleAnswers* answers) {
  // The answers pointer is stored as is and not owned, so it must stay valid while the control
  // lives.
  if (control == nullptr || answers == nullptr) return;
  ::SetWindowSubclass(control, &AnswerProc, kAnswerSubclass, reinterpret_cast<DWORD_PTR>(answers));
}

long ControlAccessibleState(HWND control, bool checkButton) {
  // Every control is reported focusable, with the other flags OR'd in. For example, a disabled,
  // checked check button gives FOCUSABLE | UNAVAILABLE | CHECKED.
  long state = STATE_SYSTEM_FOCUSABLE;
  if (::GetFocus() == control) state |= STATE_SYSTEM_FOCUSED;
  if (::IsWindowEnabled(control) == FALSE) state |= STATE_SYSTEM_UNAVAILABLE;
  // Only BST_CHECKED counts; an indeterminate button is not reported as checked.
  if (checkButton && ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= STATE_SYSTEM_CHECKED;
  return state;
}

namespace {

class NamedControls final : public AccessibleAnswers {
 public:
  // Only the control's own name is answered here; every other question returns false and goes to
  // the standard object.
  bool Answer(HWND control, AccessibleQuery& query) override {
    if (query.ask != AccessibleAsk::kName || query.child != CHILDID_SELF) return false;
    const auto* name = static_cast<const wchar_t*>(::GetPropW(control, kNameProperty));
    // Without the property, the standard object names the control.
    if (name == nullptr) return false;
    SetQueryText(query, name);
    return true;
  }
};

}  // namespace

void NameForAccessibility(HWND control, const wchar_t* name) {
  // One stateless instance serves every named control, and being static it outlives them all.
  static NamedControls named;
  if (control == nullptr || name == nullptr) return;
  // A property holding a pointer, not a handle: nothing to free with it.
  ::SetPropW(control, kNameProperty, const_cast<wchar_t*>(name));
  AnswerAccessibility(control, &named);
}
