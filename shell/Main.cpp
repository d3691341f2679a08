/*
 * The entry point hands the command line to the module, prepares the common controls, runs the
 * application and returns its exit code after teardown.
 */
#include <windows.h>

#include "shell/AppModule.h"
#include "shell/Application.h"
#include "ui/ComApartment.h"
#include "ui/CommonControls.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  AppModule& module = AppModule::Get();
  module.SetCommandLine(commandLine);
  UseCommonControls();
  module.Init(instance, commandLine);
  const int result = RunApplication(commandLine);
  module.Term();
  LeaveComApartment();
  return result;
}
