#include <windows.h>
#include <commctrl.h>

#include "shell/AppModule.h"
#include "shell/Application.h"
#include "ui/ComApartment.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  AppModule& module = AppModule::Get();
  module.SetCommandLine(commandLine);
  // Bars and rebar for the frame, and the tree, list and link controls of
  // the pages and the about box.
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TREEVIEW_CLASSES |
                                              ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
  ::InitCommonControlsEx(&init);
  module.Init(instance, commandLine);
  const int result = RunApplication(commandLine);
  module.Term();
  LeaveComApartment();
  return result;
}
