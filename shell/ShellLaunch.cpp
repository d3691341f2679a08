/*
 * Starts a program through the desktop shell's own automation object. It gets the shell windows
 * list from a local server, finds the desktop's window, and walks from its browser and active view
 * to the shell application object, whose ShellExecute it calls. Each interface is held in a ComPtr
 * released at scope end, and each string passed is a Bstr that outlives the call.
 */
#include "shell/ShellLaunch.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace {

// A COM pointer owned for a scope.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // Releases the one reference the callee handed out through Out or OutVoid; nothing here resets
  // the pointer, so each ComPtr is filled once.
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** Out() { return &pointer_; }
  void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(text_); }
  BSTR Get() const { return text_; }

 private:
  BSTR text_;
};

VARIANT StringVariant(const Bstr& text) {
  VARIANT variant;
  ::VariantInit(&variant);
  variant.vt = VT_BSTR;
  // The variant borrows the Bstr's string without copying it and is not cleared, since the Bstr
  // frees the string.
  variant.bstrVal = text.Get();
  return variant;
}

}  // namespace

// The desktop's folder view, found through the shell's window list, hands
// out the shell's automation object; its ShellExecute runs in the shell's
// process.
bool StartThroughShell(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory) {
  ComPtr<IShellWindows> windows;
  // A failure here returns false before anything is started.
  if (FAILED(
          ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.OutVoid()))) {
    return false;
  }
  VARIANT location;
  ::VariantInit(&location);
  location.vt = VT_I4;
  location.lVal = CSIDL_DESKTOP;
  VARIANT empty;
  ::VariantInit(&empty);
  long window = 0;
  ComPtr<IDispatch> desktop;
  // S_FALSE means no desktop window was found, so only S_OK together with a non-null dispatch goes
  // on.
  if (windows->FindWindowSW(&location, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Out()) != S_OK ||
      !desktop) {
    return false;
  }
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  // The || chain stops at the first failure, so each later pointer is used only after the step
  // that filled it succeeded.
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.OutVoid())) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid())) ||
      FAILED(browser->QueryActiveShellView(view.Out())) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid())) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid())) ||
      FAILED(folderView->get_Application(application.Out())) ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, shell.OutVoid()))) {
    return false;
  }
  const Bstr fileText(file);
  const Bstr parametersText(parameters);
  const Bstr directoryText(directory);
  const Bstr operationText(L"open");
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(shell->ShellExecute(fileText.Get(), StringVariant(parametersText), StringVariant(directoryText),
                                       StringVariant(operationText), show));
}
