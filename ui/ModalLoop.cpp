#include "ui/ModalLoop.h"

#include "ui/ModalLoopCount.h"

namespace {

HWND notifyWindow = nullptr;
UINT notifyMessage = 0;

ModalLoopCount& Count() {
  static ModalLoopCount count([] {
    if (notifyWindow != nullptr) ::PostMessageW(notifyWindow, notifyMessage, 0, 0);
  });
  return count;
}

}  // namespace

bool ModalLoopRunning() { return Count().Running(); }

void SetModalLoopEndNotify(HWND window, UINT message) {
  notifyWindow = window;
  notifyMessage = message;
}

ModalLoopScope::ModalLoopScope() { Count().Enter(); }

ModalLoopScope::~ModalLoopScope() { Count().Leave(); }
