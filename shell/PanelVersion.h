#pragma once
// The panel's own version, as its version resource states it.
#include <string>

// "1.0.0.0" from the executable's file version; "unknown" without one.
std::wstring PanelVersionText();
