#pragma once
// The panel's one count of running modal loops, on the user-interface
// thread. Every modal loop of ours (message boxes, modal dialogs, file
// dialogs, pop-up menus) runs inside a ModalLoopScope; the frame asks
// ModalLoopRunning() before it rebuilds or tears anything down, and is told
// by a posted message when the last loop has ended. Posted, not called: the
// handler that ran the loop is still on the stack when its scope ends.
#include <windows.h>

bool ModalLoopRunning();

// The message posted to window when the last running modal loop ends; a
// null window stops it.
void SetModalLoopEndNotify(HWND window, UINT message);

// Asks every modal loop of the thread to end, as its Cancel or Escape
// would: the menus, and every enabled dialog and box (the innermost of a
// nested chain; the ones under it are disabled and end in turn). For an
// exit asked for while a loop runs.
void EndModalLoops();

class ModalLoopScope {
 public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};
