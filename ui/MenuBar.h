#pragma once
// A menu bar made of a flat toolbar in a rebar band: one drop-down button per
// top-level item of a menu resource. It opens the popups, moves between them
// with Left/Right or the mouse, answers Alt, F10 and the mnemonics, shows the
// images of a toolbar resource next to the commands that have one, and sends
// WM_COMMAND, WM_INITMENUPOPUP and WM_MENUSELECT on to its owner.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/GdiObject.h"
#include "ui/MenuHandle.h"
#include "ui/MenuImages.h"
#include "ui/Window.h"

class MenuBar : public Window {
 public:
  MenuBar() = default;
  ~MenuBar() override;

  // menuId: the menu resource; toolbarId: the toolbar record (resource type
  // 241: version, image width, image height, count, commands) whose images
  // are bitmap bitmapId. Without a toolbar record (0) the menu has no images.
  bool Create(HWND rebar, HWND owner, HINSTANCE instance, UINT menuId, UINT toolbarId, UINT bitmapId);

  // For the message loop's filter: Alt alone and F10 put the bar in keyboard
  // mode, Alt with a mnemonic opens that popup. True when the message was
  // consumed and must not be dispatched.
  bool PreTranslateMessage(MSG& message);

  HWND ToolBar() const { return toolBar_; }
  HMENU Menu() const { return menu_.Get(); }
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  int HotItem() const;
  bool IsKeyboardMode() const { return keyboardMode_; }
  bool IsMenuOpen() const { return menuOpen_; }
  SIZE IdealSize() const;

  // Opens the popup of a top-level item as if chosen by keyboard or mouse;
  // returns when the menu loop has ended.
  void OpenPopup(int index, bool byKeyboard);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  struct Button {
    std::wstring text;
    wchar_t mnemonic;  // lower case, 0 when the text has none
    bool enabled;
  };

  bool CreateButtons();
  bool AddBand(HWND rebar);

  int FindMnemonic(WPARAM character) const;
  int NextEnabled(int from, int step) const;
  void EnterKeyboardMode(int hotIndex);
  void LeaveKeyboardMode(bool restoreFocus);
  bool HandleKeyboardModeKey(UINT message, WPARAM key);

  void RunMenuLoop(int index, bool byKeyboard);
  bool FilterMenuMessage(const MSG& message);
  int ButtonAt(POINT screenPoint) const;

  static LRESULT CALLBACK ToolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                                           DWORD_PTR data) noexcept;
  static LRESULT ToolBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MenuBar* self);
  static LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) noexcept;

  HWND owner_ = nullptr;
  HWND toolBar_ = nullptr;
  std::vector<GdiBitmap> images_;  // shown by menu_'s items: declared first, freed last
  MenuHandle menu_;
  std::vector<Button> buttons_;

  bool keyboardMode_ = false;
  bool altAlone_ = false;
  HWND focusBefore_ = nullptr;

  bool menuOpen_ = false;
  int currentIndex_ = -1;
  int nextIndex_ = -1;
  bool nextByKeyboard_ = false;
  bool escapedToBar_ = false;
  HMENU currentMenu_ = nullptr;  // the menu holding the highlighted item
  bool currentIsPopup_ = false;  // the highlighted item opens a submenu
  HHOOK hook_ = nullptr;
};
