#pragma once
// The crosspoint grid's one place in a mixer window's tab order: a child
// window that takes the keyboard focus for the whole grid and hands its
// keys to the mixer window, which moves the grid's focus from crossing to
// crossing and draws it on the cells. It draws nothing itself.
#include <windows.h>

#include "ui/AccessibleProxy.h"

class CrosspointGridKeys {
 public:
  virtual ~CrosspointGridKeys() = default;
  // A key pressed while the grid has the focus (virtual-key code).
  virtual void OnGridKey(UINT key, bool control, bool shift) = 0;
  // Shift+F10 or the context-menu key.
  virtual void OnGridContextMenu() = 0;
  virtual void OnGridFocus(bool focused) = 0;
  // A screen reader's question about the grid or one of its crossings
  // (child ids from 1, row by row); false leaves it to the system.
  virtual bool OnGridQuery(AccessibleQuery& query) = 0;
};

// A hidden child window of parent with id; keys go to keys, which must
// outlive it. Null on failure.
HWND CreateCrosspointGridControl(HWND parent, int id, CrosspointGridKeys* keys);
