/*
 * Keeps the replaceable message-box and beep hooks in function-local statics and sends each call
 * either to the installed hook or to the system function.
 */
#include "ui/MessageBox.h"

#include <utility>

#include "ui/ModalLoop.h"

namespace {

MessageBoxHook& InstalledMessageBoxHook() {
  static MessageBoxHook hook;
  return hook;
}

BeepHook& InstalledBeepHook() {
  static BeepHook hook;
  return hook;
}

}  // namespace

// A hook counts as the box's modal loop: it stands for one.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  // The scope lasts until the function returns, after the box or hook has answered, so the count
  // drops and any end notice is posted only then.
  const ModalLoopScope loop;
  if (const MessageBoxHook& hook = InstalledMessageBoxHook()) return hook(owner, text, caption, type);
  return ::MessageBoxW(owner, text, caption, type);
}

void Beep(UINT type) {
  if (const BeepHook& hook = InstalledBeepHook()) {
    hook(type);
    return;
  }
  ::MessageBeep(type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  // std::exchange installs the new hook and hands back the old one, so a test can put it back
  // afterwards.
  return std::exchange(InstalledMessageBoxHook(), std::move(hook));
}

BeepHook SetBeepHook(BeepHook hook) { return std::exchange(InstalledBeepHook(), std::move(hook)); }
