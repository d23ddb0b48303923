#pragma once
// The icons of the main window's commands. The icon set itself lives in core (core/mdlIcons.h); its
// functions are named here too for the shell's callers.
// Threading: UI thread. Errors: an id without a picture gives a null icon.
#include "core/mdlIcons.h"

namespace lwshell {

using lwcore::HasIcon;
using lwcore::IconForKey;
using lwcore::ToolBarImageKeys;

// The icon of a main-window command (its key in the command table); null when it has none.
QIcon CommandIcon(int id);

} // namespace lwshell
