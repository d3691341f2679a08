#pragma once
// A window split by a vertical bar into a left and a right pane. The user
// drags the bar; in proportional mode the bar keeps its fraction of the
// width when the splitter is resized. Notifications of the panes' controls
// go on to the splitter's parent.
#include <windows.h>

#include "ui/Window.h"

class SplitterWindow : public Window {
 public:
  enum Pane { kLeftPane = 0, kRightPane = 1 };

  HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id = 0);

  void SetPane(Pane pane, HWND window);
  HWND GetPane(Pane pane) const { return panes_[pane]; }

  // The bar's left edge in client pixels, kept inside the client area.
  void SetSplitterPos(int position);
  int GetSplitterPos() const { return position_; }
  void SetProportional(bool proportional) { proportional_ = proportional; }
  int BarWidth() const { return barWidth_; }

  // Places the panes around the bar for the current client size.
  void UpdateLayout();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  int Span() const;
  int ClampPosition(int position) const;
  RECT BarRect() const;
  bool IsOnBar(int x, int y) const;
  void OnSize(int width);

  HWND panes_[2] = {nullptr, nullptr};
  int width_ = 0;
  int height_ = 0;
  int position_ = 0;
  int proportion_ = -1;  // of kSplitterProportionScale; -1 until a position is set
  int barWidth_ = 4;
  int dragOffset_ = 0;
  bool dragging_ = false;
  bool proportional_ = true;
};
