#pragma once
// Owning wrapper of an icon made by CreateIcon*, CopyIcon or LoadImage
// without LR_SHARED (DestroyIcon). Shared icons need no owner.
#include <windows.h>

#include "ui/OwnedHandle.h"

struct IconFree {
  void operator()(HICON icon) const { ::DestroyIcon(icon); }
};

using IconHandle = OwnedHandle<HICON, IconFree>;
