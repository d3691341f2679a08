#pragma once
// The panel's own version.
#include <string>

// The build's version ("1.0.0"), as the version record and the installer
// carry it.
std::wstring PanelVersionText();
