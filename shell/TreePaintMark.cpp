/*
 * Subclasses the page tree so that each paint showing more items than any earlier one writes a
 * debug line; the highest count so far is kept in the subclass's reference data.
 */
#include "shell/TreePaintMark.h"

#include <commctrl.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kSubclassId = 0x7A70;

// The largest count marked so far rides in the subclass's reference data.
LRESULT CALLBACK TreeProcedure(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR marked) noexcept {
  // The default procedure paints first, so the count is read after the tree has drawn.
  const LRESULT result = ::DefSubclassProc(tree, message, wParam, lParam);
  if (message == WM_PAINT) {
    const auto items = static_cast<DWORD_PTR>(::SendMessageW(tree, TVM_GETCOUNT, 0, 0));
    // For example, with marked 0 a paint with 12 items writes a line and stores 12; another with
    // 12 writes nothing; one with 15 writes again.
    if (items > marked) {
      wchar_t line[64];
      std::swprintf(line, sizeof(line) / sizeof(line[0]), L"zemi: tree painted with %u items",
                    static_cast<unsigned>(items));
      ::OutputDebugStringW(line);
      ::SetWindowSubclass(tree, &TreeProcedure, id, items);
    }
  } else if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(tree, &TreeProcedure, id);
  }
  return result;
}

}  // namespace

bool MarkTreePaints(HWND tree) {
  return tree != nullptr && ::SetWindowSubclass(tree, &TreeProcedure, kSubclassId, 0) != FALSE;
}
