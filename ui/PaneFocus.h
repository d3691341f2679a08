#pragma once
// The keyboard between two panes of a window, a navigation pane (the tree)
// and a content pane (a dialog page): Tab and F6 from the navigation pane go
// into the content (Shift+Tab to its last control); F6 from the content,
// and Tab past its last (or Shift+Tab before its first) control, come back.
// Without it the keyboard could never leave the navigation pane.
#include <windows.h>

// True when message was such a key and the focus moved.
bool MoveFocusBetweenPanes(const MSG& message, HWND navigation, HWND content);
