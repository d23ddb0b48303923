#include "users/RegisterUsers.h"

#include "core/Registry.h"
#include "users/dlgPerm.h"
#include "users/dlgSysLog.h"

#include <QApplication>

namespace mdlSystem {

namespace {

// The grid type of the log list.
constexpr int kSysLogGridType = 110;

QWidget *usersOwner(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

void registerUsers()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The permission manager from the main window's menus: the shell has made the administrator test.
    r.addCommand(1073, [](const lwcore::CommandRequest &) {
        dlgPerm::Open(usersOwner(nullptr), true);
        return true;
    });
    r.addCommand(1031, [](const lwcore::CommandRequest &) {
        dlgSysLog::Open(usersOwner(nullptr), kSysLogGridType);
        return true;
    });
    // The openers of the windows for the command dispatcher, which makes the rights checks itself.
    r.addDialog(QString::fromLatin1(kDialogPermManager), [](QWidget *parent) {
        dlgPerm::Open(usersOwner(parent), true);
        return dlgPerm::instance().ModalResult;
    });
    r.addDialog(QString::fromLatin1(kDialogPermManagerModeless), [](QWidget *parent) {
        dlgPerm::Open(usersOwner(parent), false);
        return 0;
    });
    r.addDialog(QString::fromLatin1(kDialogSysLog), [](QWidget *parent) {
        dlgSysLog::Open(usersOwner(parent), kSysLogGridType);
        return 0;
    });
}

} // namespace mdlSystem
