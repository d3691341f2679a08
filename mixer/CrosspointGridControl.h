#pragma once
// The crosspoint grid's one place in a mixer window's tab order: a child
// window that takes the keyboard focus for the whole grid and hands its
// keys to the mixer window, which moves the grid's focus from crossing to
// crossing and draws it on the cells. It draws nothing itself.
#include <windows.h>

class CrosspointGridKeys {
 public:
  virtual ~CrosspointGridKeys() = default;
  // A key pressed while the grid has the focus (virtual-key code).
  virtual void OnGridKey(UINT key, bool control, bool shift) = 0;
  // Shift+F10 or the context-menu key.
  virtual void OnGridContextMenu() = 0;
  virtual void OnGridFocus(bool focused) = 0;
  // The screen reader's object for the grid (WM_GETOBJECT), 0 for the
  // system's default.
  virtual LRESULT OnGridObject(WPARAM wParam, LPARAM lParam) = 0;
};

// A hidden child window of parent with id; keys go to keys, which must
// outlive it. Null on failure.
HWND CreateCrosspointGridControl(HWND parent, int id, CrosspointGridKeys* keys);
