#pragma once
// Strings of the string table.
#include <windows.h>

#include <string>

// The string id of module instance, empty when there is none.
std::wstring LoadResourceString(HINSTANCE instance, UINT id);
