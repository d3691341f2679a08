#include "shell/PanelVersion.h"

#include "res/Version.h"

// The build's own version: the one the version record, the installer and
// its uninstall entry carry too.
std::wstring PanelVersionText() { return ZEMI_VERSION_WTEXT; }
