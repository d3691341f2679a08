/*
 * Owning handles for bitmaps, fonts, brushes and pens, each freed with DeleteObject through
 * OwnedHandle.
 */
#pragma once
// Owning wrappers of GDI objects (DeleteObject).
#include <windows.h>

#include "ui/OwnedHandle.h"

struct GdiObjectFree {
  // Templated so one deleter serves every GDI handle type.
  template <typename Handle>
  void operator()(Handle handle) const {
    ::DeleteObject(handle);
  }
};

template <typename Handle>
using GdiObject = OwnedHandle<Handle, GdiObjectFree>;

using GdiBitmap = GdiObject<HBITMAP>;
using GdiFont = GdiObject<HFONT>;
using GdiBrush = GdiObject<HBRUSH>;
using GdiPen = GdiObject<HPEN>;
