/*
 * Keeps this run's Sys_Log login rows up to date and reads the current user's group and department
 * into the session globals. Login rows are selected by gStartTime in BillCode together with the
 * user name. CheckLoginSession looks for a later open login of the same name from another address
 * and then refreshes OccurTime, taking its time from SessionNow. SessionNow returns a fixed time
 * once SetSessionClock has set one. InitCurUserInfo clears the group values, then runs two
 * separately guarded look-ups: group and leader first, then the department.
 */
#include "users/mdlSystemSession.h"

#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"

#include <exception>


namespace mdlSystem {

namespace {

// A default-constructed QDateTime is invalid, so the system clock is used until a test sets a
// time.
QDateTime gFixedSessionClock;

bool sessionDbOpen()
{
    return gDbAdo && gDbAdo->IsOpen();
}

QString sessionTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QDateTime SessionNow()
{
    return gFixedSessionClock.isValid() ? gFixedSessionClock : QDateTime::currentDateTime();
}

void SetSessionClock(const QDateTime &fixed)
{
    gFixedSessionClock = fixed;
}

bool UpdateLoginState(const QString &userName, int state)
{
    if (!sessionDbOpen())
        return false;
    // The state goes in as text, for example 1 becomes "1". Only Login rows of this run and this
    // user name change.
    const QString user = userName.isEmpty() ? gCurUserName : userName;
    const bool ok = gDbAdo->ExecParams(
        QStringLiteral("Update Sys_Log Set Resultion=? Where BillCode=? And LoginUserName=? And Action='Login'"),
        {QString::number(state), gStartTime, user});
    if (!ok)
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("UpdateLoginState"), QString(),
                              gDbAdo->GetLastError());
    return ok;
}

bool CheckLoginSession(const QString &userName, const QString &address)
{
    QString user = userName;
    QString ip = address;
    // If either argument is empty, both are replaced. Example: a name given without an address
    // checks the current user at this computer's address.
    if (user.isEmpty() || ip.isEmpty()) {
        user = gCurUserName;
        ip = gComputerIP;
    }
    // Without a connection object the session counts as kept. A closed connection still goes on to
    // the query.
    if (!gDbAdo)
        return true;
    bool result = true;
    // BillCode holds "yyyy-MM-dd HH:mm:ss" text, whose text order is time order. So "BillCode>?"
    // selects logins from later runs, and the ordering puts the earliest of them first.
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select * From Sys_Log Where LoginUserName=? And Resultion='1' And Action='Login' "
                       "And BillCode>? Order By BillCode"),
        {user, gStartTime});
    if (!rs) {
        // The connection reconnects by itself at the next statement once the server is back; until then
        // the status bar says why (a message box at every tick would pile up).
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CheckLoginSession"), user,
                              gDbAdo->GetLastError());
        mdlSystem::ShowOutageText(gDbAdo->LastError().userText());
        // An outage returns true, so the user stays logged in and the check runs again at the next
        // tick.
        return true;
    }
    try {
        // Only the earliest later open login is compared. The same address, such as this computer
        // starting again, does not end the session.
        if (!rs->IsEOF()) {
            const QString otherIp = rs->Text(QStringLiteral("ComputerIP"));
            if (otherIp != ip) {
                lw::MsgBox(QStringLiteral("系统检测到用户名【") + user + QStringLiteral("】,在IP=[") + otherIp
                               + QStringLiteral("]上登录！您将被迫下线！"),
                           lw::vbExclamation);
                result = false;
            }
        }
    } catch (const std::exception &e) {
        // the check is repeated at the next tick
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CheckLoginSession"), user,
                              QString::fromUtf8(e.what()));
    }
    rs->Close();
    // OccurTime is refreshed whether the session was kept or taken over.
    gDbAdo->ExecParams(QStringLiteral("Update Sys_Log Set OccurTime=? Where BillCode=? And LoginUserName=?"),
                       {sessionTimeText(SessionNow()), gStartTime, user});
    return result;
}

void InitCurUserInfo(const QString &userName)
{
    gUseSysUGruopDept = 0;
    // Every login looks the group up afresh: a user without one has none, whoever was logged in before.
    gCurGroupID = 0;
    // All group values are cleared before the look-up, so a failed or empty look-up leaves them
    // empty rather than holding the previous user's values.
    gCurGroupName.clear();
    gCurGroupLeader.clear();
    gCurDeptName.clear();
    if (sessionDbOpen()) {
        try {
            // When several users share the name, ordering by U.ID uses the lowest id. With no
            // group, the joined name reads empty.
            std::shared_ptr<Recordset> user = gDbAdo->OpenRsParams(
                QStringLiteral("Select U.GroupID, G.Name From Sys_Users As U Left Join Sys_UGroup As G On G.ID=U.GroupID "
                               "Where U.Name=? Order By U.ID"),
                {userName});
            if (user && !user->IsEOF()) {
                gCurGroupID = int(user->Fields(0).Value().toLongLong());
                gCurGroupName = user->Fields(1).Text();
                gCurDeptName = gCurGroupName;
            }
            // The leader is the user with the lowest id in the group whose AuthGrade is above 0.
            // Group 0 skips this query.
            if (gCurGroupID != 0) {
                std::shared_ptr<Recordset> leader = gDbAdo->OpenRsParams(
                    QStringLiteral("Select Name From Sys_Users Where GroupID=? And AuthGrade>0 Order By ID"), {gCurGroupID});
                if (leader && !leader->IsEOF())
                    gCurGroupLeader = leader->Text(QStringLiteral("Name"));
            }
        } catch (const std::exception &e) {
            // The group values stay empty; the department look-up below still runs.
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitCurUserInfo"), userName,
                                  QString::fromUtf8(e.what()));
        }
        try {
            // The department is taken only when the employee's department name also appears in the
            // type list with ObjID 51. Otherwise gCurUserDept and its code keep their earlier
            // values.
            std::shared_ptr<Recordset> emp = gDbAdo->OpenRsParams(
                QStringLiteral("Select NewDepartMent From RS_Employee Where Name=?"), {userName});
            if (emp && !emp->IsEOF()) {
                const QString dept = emp->Text(QStringLiteral("NewDepartMent"));
                std::shared_ptr<Recordset> list = gDbAdo->OpenRsParams(
                    QStringLiteral("Select * From Pub_TypeDetail Where Name=? And ObjID=51"), {dept});
                if (list && !list->IsEOF()) {
                    gCurUserDept = dept;
                    gCurUserDeptCode = list->Text(QStringLiteral("Code"));
                    gCurDeptName = dept;
                }
            }
        } catch (const std::exception &e) {
            // Department values stay as they were.
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitCurUserInfo"), userName,
                                  QString::fromUtf8(e.what()));
        }
    }
    // The branch follows gCurUserDept even when the look-up failed or the connection was closed,
    // so it can keep an earlier login's department.
    gCurBranch = gCurUserDept;
}

} // namespace mdlSystem
