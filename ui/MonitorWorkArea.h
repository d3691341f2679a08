#pragma once
// The work area (the screen less the taskbar and docked bars) of the
// monitor a point or a rectangle is on, or nearest to.
#include <windows.h>

#include "ui/AnchorLayout.h"

LayoutRect MonitorWorkArea(const RECT& rect);
