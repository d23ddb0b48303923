#pragma once
// The program's own icon set (SVG pictures under data/icons, compiled in as the resource ":/icons").
// Pictures are named by their key: the tool-bar image keys of the shared image list ("AddNew", "Save",
// "Find" ...) and the keys of the main window's commands ("Cut", "Calc", "About" ...).
// Threading: UI thread. Errors: an unknown key gives a null icon (the button shows no picture).
#include <QIcon>
#include <QString>
#include <QStringList>

namespace lwcore {

// The icon of a key (case as written; a second look-up ignores case); a null icon when there is none.
QIcon IconForKey(const QString &key);
bool HasIcon(const QString &key);
// The keys of the shared tool-bar image list, in list order (88 keys).
const QStringList &ToolBarImageKeys();

} // namespace lwcore
