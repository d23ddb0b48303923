#pragma once
// Splitter panes that reopen as the user left them: the size and the open / collapsed state of one
// pane of a QSplitter, kept in a row of RegPostion (configuration database) under a name the window
// chooses. Orientation code 4 keeps the pane's height, any other code its width. Sizes are pixels.
// Threading: UI thread only. Errors: a failing statement stops the procedure, is logged with the source
// "mdlControl" and the pane's name, and shows nothing; the splitter keeps what was done before.
#include <QString>

class QSplitter;

namespace mdlControl {

// Applies the stored pane: open at its stored size (state 1) or collapsed to 0 (any other state). With
// no stored row the pane keeps its size and the state is 1; a row that never stored this orientation's size
// (a height entry read for a width) keeps the size too. Returns the state.
int RegLoadSaveElasticPos(const QString &regName, QSplitter *splitter, int orientation, int pane);
// Stores the state and, when the pane is larger than 20, its size (a collapsed pane keeps the size it
// will reopen with). False when it could not be stored.
bool RegSaveElasticPos(const QString &regName, QSplitter *splitter, int orientation, int pane, int state);

} // namespace mdlControl
