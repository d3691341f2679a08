#pragma once
// The frame's status bar: fixed-width panes on the right, the first pane
// taking the rest; and the one full-width pane used for menu help.
#include <windows.h>

#include <span>
#include <vector>


class StatusBar {
 public:
  // The control is a child of parent and dies with it.
  HWND Create(HWND parent, UINT id, DWORD style, const wchar_t* text = L"");
  HWND Handle() const { return window_; }

  // Widths of the panes after the first, left to right, in pixels.
  bool SetPanes(std::span<const int> fixedWidths);
  // Recomputes the pane edges for the bar's width; call after the bar moved.
  void UpdateLayout();
  bool SetText(int pane, const wchar_t* text);

  // Switches to one full-width pane with text, and back.
  void ShowSimpleText(const wchar_t* text);
  void EndSimple();
  bool IsSimple() const;
  // Menu help: the text before the line break of string resource commandId,
  // in simple mode; an item without such a string shows an empty pane.
  void ShowMenuHelp(HINSTANCE instance, UINT commandId);
  // The owner's WM_MENUSELECT: help for the highlighted command, an empty
  // pane for a submenu or separator, the panes again when the menu closes.
  void OnMenuSelect(HINSTANCE instance, WPARAM wParam, LPARAM lParam);

 private:
  HWND window_ = nullptr;
  std::vector<int> fixedWidths_;
};
