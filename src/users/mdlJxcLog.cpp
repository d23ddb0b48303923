/*
 * Appends rows to Sys_Log through one internal writer, which builds an insert statement with one
 * bound parameter per column. The public entry points differ in the connection they use and in
 * whether the AutoLog switch (gAutoLog) can skip the write: AddLogInfoEx honours it unless forced,
 * AddLoginLog always writes, and AddLogoutLog honours it. The columns of a row depend on the
 * action word and on gDBVer.
 */
#include "users/mdlJxcLog.h"

#include "core/mdlFile.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QStringList>
#include <QVariantList>

namespace mdlJxc {

namespace {

bool isLoginAction(const QString &action)
{
    // Both the English and the Chinese word count, so callers may pass either.
    return action == QLatin1String("Login") || action == QStringLiteral("登陆");
}

bool isLogoutAction(const QString &action)
{
    return action == QLatin1String("LoginOut") || action == QStringLiteral("退出");
}

bool writeLogRow(Quarrydb11 *db, const QString &billCode, const QString &operation, const QString &action,
                 const QString &user)
{
    if (!db || !db->IsOpen())
        return false;
    // One timestamp feeds OccurTime and the year and month, so they always agree.
    const QDateTime now = mdlSystem::SessionNow();
    QStringList columns = {QStringLiteral("BillCode"),     QStringLiteral("Operation"),
                           QStringLiteral("Action"),       QStringLiteral("LoginUserName"),
                           QStringLiteral("OccurTime"),    QStringLiteral("ComputerName"),
                           QStringLiteral("ComputerIP"),   QStringLiteral("ComputerUser")};
    QVariantList values = {billCode, operation, action, user,
                           now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), gComputerName, gComputerIP,
                           gComputerUser};
    // For example, AddLoginLog passes "Login" and so gets Resultion "1".
    if (isLoginAction(action)) {
        // A login row opens the session: it takes part in the session check from the start.
        columns << QStringLiteral("Resultion");
        values << QStringLiteral("1");
    }
    // Accounts at version 12 or lower get none of the year, month or flag columns.
    if (gDBVer > 12) {
        columns << QStringLiteral("TJYear") << QStringLiteral("TJMonth");
        values << now.date().year() << now.date().month();
        if (isLoginAction(action)) {
            columns << QStringLiteral("FlagL");
            values << 1;
        } else if (!isLogoutAction(action)) {
            columns << QStringLiteral("FlagO");
            values << 1;
        }
    }
    QStringList marks;
    // One "?" per column, e.g. a login row at a version above 12 has 8 + 1 + 2 + 1 = 12 columns
    // and 12 marks.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("Insert Into Sys_Log (") + columns.join(QLatin1Char(','))
                        + QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // On failure the billCode is logged and false is returned, so the caller sees the missed row.
    if (!db->ExecParams(sql, values)) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("AddLogInfoEx"), billCode,
                              db->GetLastError());
        return false;
    }
    return true;
}

} // namespace

bool AddLogInfoEx(const QString &billCode, const QString &operation, const QString &action, bool forced)
{
    // A skipped write reports true, the same as a written one.
    if (!forced && gAutoLog == 0)
        return true;
    return writeLogRow(gDbAdo.get(), billCode, operation, action, gCurUserName);
}

bool AddLogInfoEx(Quarrydb11 &db, const QString &billCode, const QString &operation, const QString &action,
                  bool forced)
{
    if (!forced && gAutoLog == 0)
        return true;
    return writeLogRow(&db, billCode, operation, action, gCurUserName);
}

// BillCode is gStartTime, this run's session key; an empty name falls back to gCurUserName.
bool AddLoginLog(const QString &userName)
{
    // The session check and the forced log-off depend on this row: it is written whatever AutoLog says.
    return writeLogRow(gDbAdo.get(), gStartTime, QStringLiteral("登陆"), QStringLiteral("Login"),
                       userName.isEmpty() ? gCurUserName : userName);
}

bool AddLogoutLog()
{
    // Not forced: with the operation log off, no logout row is written and true is returned.
    return AddLogInfoEx(QStringLiteral("LoginOut"), QStringLiteral("退出登陆"), QStringLiteral("退出"), false);
}

} // namespace mdlJxc
