#pragma once
// Registers the record browser dialog: the window opener the dispatcher and the permission manager use
// ("dlgCustomer"), the main window's list commands (人事资料, 会员管理 by caption, 员工管理, 技师管理, 客户管理 ...)
// and the field buttons' record pickers.
//
// Threading: start-up (and tests), UI thread.
#include "core/Registry.h"

#include <QList>
#include <QString>

namespace mdlSystem {

// The set-up of the shared dialog for a main-window command, by its id and the control's caption; whether
// it is shown modal and whether the command is consumed (not passed on to the active record browser).
QList<lwcore::SetupCall> MainWindowListCalls(int id, const QString &caption, bool *modal, bool *consumed);

// The main-window commands that open the dialog on a record list (each is checked by its own operation 1).
QList<int> MainWindowListIds();

void registerRecordDialog();

} // namespace mdlSystem
