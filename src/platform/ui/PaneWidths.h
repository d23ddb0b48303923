#pragma once
// Default widths of the side panes that stand next to a list: the main window's navigation pane and a record
// browser's trees. They leave the list the room for its columns (the sum columns at the right above all) on
// a 1024 or 1280 pixel wide screen, yet hold the captions of the groups and the trees' nodes. A width the
// user dragged and that is stored wins over them.
// Threading: any. Errors: none.
#include <algorithm>

namespace lw::ui {

// The navigation pane: an eighth of the screen's width, kept within 140 and 200 pixels.
inline int NavPaneDefaultWidth(int screenWidth)
{
    return std::clamp(screenWidth / 8, 140, 200);
}

// The trees' side of a record browser: a sixth of the window's width, kept within 150 and 220 pixels.
inline int BrowserTreeDefaultWidth(int windowWidth)
{
    return std::clamp(windowWidth / 6, 150, 220);
}

} // namespace lw::ui
