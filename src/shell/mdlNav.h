#pragma once
// mdlNav: the central command dispatcher and the command panels of the main window.
// WinCmdMsg carries out a command id chosen on a command panel or the navigation bar: the user's right
// first, then the window or action the id stands for. ShowCommandPanel opens (or brings forward) the
// command panel of a page in the work area.
// Threading: user-interface thread only.
// Errors: nothing throws; an id without a window yet says so in the status bar, a failed step is logged.
#include <QString>
#include <QVariant>

namespace mdlNav {

// Carries out the command iMsgID; wParam/lParam are the values of the entry (an absent wParam counts as
// empty text).
void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant());

// Opens the command panel of a page (16, 18, ...) with its title; false when it could not be shown.
bool ShowCommandPanel(int page, const QString &title);

} // namespace mdlNav
