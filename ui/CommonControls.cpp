/*
 * Registers the common control classes this program needs once per process, caching the result in
 * a function-local static.
 */
#include "ui/CommonControls.h"

#include <windows.h>
#include <commctrl.h>

void UseCommonControls() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TREEVIEW_CLASSES |
                                                ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
    return ::InitCommonControlsEx(&init) != FALSE;
  }();
  static_cast<void>(registered);
}
