#pragma once
// Owning wrapper of a menu (DestroyMenu, which also destroys its submenus).
#include <windows.h>

#include "ui/OwnedHandle.h"

struct MenuFree {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};

using MenuHandle = OwnedHandle<HMENU, MenuFree>;
