#pragma once
// A mark for start-up measurements (bench/startup-cost.sh): a debug-output
// line each time the page tree has painted more items than it ever had,
// "zemi: tree painted with N items". It costs one item count per paint of
// the tree and nothing else; without a debugger or debug-output monitor
// the line goes nowhere.
#include <windows.h>

// Watches tree's painting until the window is destroyed. False when the
// window could not be watched.
bool MarkTreePaints(HWND tree);
