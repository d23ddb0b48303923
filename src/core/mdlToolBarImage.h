#pragma once
// mdlSystem (tool-bar images): the shared pictures of every window's classic tool bar, and the first button
// of a record list that depends on the list's record type. They live below the subsystems because every
// window that has such a tool bar (record browser, bill editor, report window, designers ...) calls them
// while it builds itself.
//
// A tool-bar button carries its image key in the QAction property "Key"; InitToolBarImage gives every such
// button the picture of that key from the program's icon set, then the user-edited interface texts of the
// entry "ToolBar".
//
// Threading: UI thread. Errors: nothing throws; a key without a picture leaves the button as it is, a
// missing tool bar or one without buttons is passed over.
#include <QString>

class QAction;
class QToolBar;

namespace mdlSystem {

// Adds a keyed button: the caption, the key in the action's property "Key" (which the window's button
// handler reads) and the key's picture when the icon set has one.
QAction *AddToolBarButton(QToolBar *toolBar, const char *key, const char *caption);
// Sets the picture of every keyed button of the tool bar (separators and buttons without a key keep none),
// then applies the interface texts ("ToolBar").
void InitToolBarImage(QToolBar *toolBar);
// The depreciation list (record type 5076) gets "资产计提" (key "ZCJT") in place of its first button; the
// number of buttons stays the same. Any other id leaves the tool bar unchanged.
void SetToolBarByMsgID(int msgId, QToolBar *toolBar);

} // namespace mdlSystem
