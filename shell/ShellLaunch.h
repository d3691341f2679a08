#pragma once
// Starting a program as the signed-in user: through the desktop's shell,
// which runs with the user's own rights in the user's session, so a program
// started by an elevated setup does not inherit its elevation.
#include <string>

// Asks the desktop's shell to start file with parameters in directory, as a
// double-click would. False when there is no desktop shell to ask (none
// runs, or it does not take the request); nothing is started then. The
// calling thread must have initialised COM.
bool StartThroughShell(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory);
