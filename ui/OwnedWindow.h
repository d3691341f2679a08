#pragma once
// The one owner of a plain child window made with CreateWindowEx (a bar, a
// label): destroys it with the owner.
#include <windows.h>

#include "ui/OwnedHandle.h"

struct WindowDestroy {
  void operator()(HWND window) const {
    if (::IsWindow(window) != FALSE) ::DestroyWindow(window);
  }
};

using OwnedWindow = OwnedHandle<HWND, WindowDestroy>;
