#pragma once

class QAction;
class QToolBar;
class QToolButton;

namespace lwrecords {

// Keeps one command of a tool bar (the window's 退出) in sight however narrow the window: its button
// stands after the bar, outside the bar's "»" overflow. The action stays one of the bar's actions, so
// everything that looks the bar's buttons up by key, hides or disables them still reaches it; the bar's
// own button for it takes no room. The bar must sit in a box layout. Returns the button in sight.
QToolButton *KeepToolBarActionInSight(QToolBar *bar, QAction *action);

} // namespace lwrecords
