/*
 * Registers the users subsystem's two commands and two window openers with the shared
 * lwcore::Registry. A command opens its window straight away, owned by the active window. An
 * opener first replays the request's set-up calls on the window and then opens it. It returns the
 * text naming the last set-up call it did not know, or an empty string when it knew them all.
 */
#include "users/RegisterUsers.h"

#include "core/Registry.h"
#include "users/dlgPerm.h"
#include "users/dlgSysLog.h"

#include <QApplication>

namespace mdlSystem {

namespace {

// The grid type of the log list.
constexpr int kSysLogGridType = 110;

// The owner of every window opened here is whichever window of the application is active at the
// call, and that may be null.
QWidget *usersOwner()
{
    return QApplication::activeWindow();
}

QString usersUnknownCall(const lwcore::SetupCall &call)
{
    // Example: a set-up call to member "Show" gives "Show: not a member of this window".
    return call.member + QStringLiteral(": not a member of this window");
}

} // namespace

void registerUsers()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The permission manager from the main window's menus: the shell has made the administrator test.
    r.addCommand(1073, [](const lwcore::CommandRequest &) {
        dlgPerm::Open(usersOwner(), true);
        return true;
    });
    r.addCommand(1031, [](const lwcore::CommandRequest &) {
        dlgSysLog::Open(usersOwner(), kSysLogGridType);
        return true;
    });
    // The windows as the command dispatcher asks for them (it has checked the rights).
    r.addWindowOpener(QStringLiteral("dlgPerm"), [](const lwcore::WindowRequest &request) {
        QString failure;
        dlgPerm &d = dlgPerm::instance();
        // Calls run in request order. With stopOnFailure an unknown member returns at once and the
        // window is not opened. Otherwise the later calls still run and the window opens.
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("SetGroupSet"))
                d.SetGroupSet(call.args.value(0).toString());
            else if (call.member == QLatin1String("Init"))
                d.Init(call.args.value(0).toString(), nullptr);
            else
                failure = usersUnknownCall(call);
            if (!failure.isEmpty() && request.stopOnFailure)
                return failure;
        }
        dlgPerm::Open(usersOwner(), request.modal);
        return failure;
    });
    r.addWindowOpener(QStringLiteral("dlgSysLog"), [](const lwcore::WindowRequest &request) {
        QString failure;
        // This is the grid type when no Init call comes. An Init whose argument is missing or not
        // numeric gives 0 through toInt.
        int gridType = kSysLogGridType;
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("Init"))
                gridType = call.args.value(0).toInt();
            else
                failure = usersUnknownCall(call);
            if (!failure.isEmpty() && request.stopOnFailure)
                return failure;
        }
        dlgSysLog::Open(usersOwner(), gridType);
        return failure;
    });
}

} // namespace mdlSystem
