#pragma once
// Owning wrapper of an image list (ImageList_Destroy). A control that shows
// the list does not own it: keep this owner alive longer than the control.
#include <windows.h>
#include <commctrl.h>

#include "ui/OwnedHandle.h"

struct ImageListFree {
  void operator()(HIMAGELIST list) const { ::ImageList_Destroy(list); }
};

using ImageList = OwnedHandle<HIMAGELIST, ImageListFree>;
