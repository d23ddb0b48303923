#pragma once
// mdlSystem (tool-bar part): the shared tool-bar images of every window, the record list's first button,
// the companion query tool, the external tools of kvsys.ini; and opening a web or mail address.
//
// A window's tool-bar button carries its image key in the QAction property "Key"; InitToolBarImage gives
// every such button the picture of that key from the program's icon set.
//
// Threading: UI thread. Errors: nothing throws; a key without a picture leaves the button without one; a
// missing query tool gives the message of the installation; a failure to open is logged.
#include "core/mdlToolBarImage.h"

#include <QString>

class QToolBar;
class QAction;

namespace mdlSystem {

// The file name of the companion query tool in the program folder.
QString QueryToolFileName();

// InitToolBarImage and SetToolBarByMsgID: core/mdlToolBarImage.h (the record browser calls them too).
// Starts the query tool with the number of the command (1104 -> 1, 1027 -> 2, 1030 -> 3, 1028 -> 4,
// 1160 -> 5); a missing tool program gives the message "文件[path]丢失，请重装或者修复后再运行！".
void RunQueryTool(int id);
// The tool number of a query-tool command id, 0 for any other id.
int QueryToolNumber(int id);
// Opens external tool id - 1650 (1651 .. 1655) of kvsys.ini: the part before the first "|".
void ProcOpenUserLink(int id);

} // namespace mdlSystem
