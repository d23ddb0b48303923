/*
 * Builds a throwaway account environment for each test and takes it down again. The constructor
 * clears process-wide state and points the program folder, registry file and ini settings into a
 * temporary folder. It then copies a shipped account file there, opens it as gDbAdo and fixes the
 * session globals. exec, query, value and firstRow run through gDbAdo, while execRaw opens its own
 * SQLite connection on the same file. addUser, setPerm and loginAs seed users and rights, and the
 * destructor closes the database and clears the paths again.
 */
#include "AccountEnv.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlString.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/os/RegistryStore.h"
#include "shell/Subsystems.h"
#include "shell/mdlMain.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace lwtest {

AccountEnv::AccountEnv(const QString &shippedFile)
{
    // State is reset first so globals left by an earlier test cannot leak into the paths and
    // connection set up below.
    resetState();
    m_prog = m_dir.file(QStringLiteral("Prog"));
    // One mkpath call creates both Prog and its Log folder; logLines later reads ErrorOper.log
    // from there.
    QDir().mkpath(m_prog + QStringLiteral("/Log"));
    mdlFile::SetAppPath(m_prog);
    mdlFile::SetAppExeName(QStringLiteral("Ledgerwyn"));
    lw::RegistryStore::setFilePath(m_dir.file(QStringLiteral("registry.json")));
    // Program settings in a kvcfg.ini of the test's own, as the start-up chain arranges.
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                        QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    mdlReg::SetRegIniFile(m_prog + QStringLiteral("/kvcfg.ini"));
    m_account = m_dir.copyFromBuildData(shippedFile, QStringLiteral("acct.sys"));
    // The build copy may arrive read-only, so owner write permission is added before the database
    // is opened for writing.
    QFile::setPermissions(m_account, QFile::permissions(m_account) | QFileDevice::WriteOwner);
    gDbAdo = std::make_shared<Quarrydb11>();
    gDbAdo->SetDbType(0);
    gDbAdo->SetDataSource(m_account);
    // If the copy failed, the path is empty, so m_ok is false and OpenDb is never tried.
    m_ok = !m_account.isEmpty() && gDbAdo->OpenDb();
    gDBSource = m_account;
    if (m_ok)
        mdlSystem::GetDBVer(gDbAdo);
    gStartTime = QStringLiteral("2026-03-01 08:00:00");
    gComputerIP = QStringLiteral("10.0.0.5");
    gComputerName = QStringLiteral("pc5");
    gComputerUser = QStringLiteral("tester");
    gSoftParmRoleStrIndex = QStringLiteral("1,2,3,4,5,6");
}

AccountEnv::~AccountEnv()
{
    if (gDbAdo)
        gDbAdo->CloseDb();
    resetState();
    mdlFile::SetAppPath(QString());
    mdlFile::SetAppExeName(QString());
    lw::RegistryStore::setFilePath(QString());
    // Clears the ini-file switch so a later test starts without this environment's ini settings.
    gRegInIni = 0;
    gRegIniFile.reset();
}

void AccountEnv::resetState()
{
    lwshell::ResetAllForTests();
    // Every login of these tests writes its session row.
    gAutoLog = 1;
}

bool AccountEnv::exec(const QString &sql, const QVariantList &params)
{
    return gDbAdo && gDbAdo->ExecParams(sql, params);
}

QStringList AccountEnv::query(const QString &sql, const QVariantList &params)
{
    QStringList out;
    if (!gDbAdo)
        return out;
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        return {QStringLiteral("<error: ") + gDbAdo->GetLastError() + QLatin1Char('>')};
    while (!rs->IsEOF()) {
        out << rs->Fields(0).Text();
        rs->MoveNext();
    }
    return out;
}

QString AccountEnv::value(const QString &sql, const QVariantList &params)
{
    const QStringList rows = query(sql, params);
    // If the query failed, value passes on that "<error: …>" row, which looks like an ordinary
    // first row.
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
}

QString AccountEnv::firstRow(const QString &sql, const QVariantList &params)
{
    if (!gDbAdo)
        return QStringLiteral("<no database>");
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        return QStringLiteral("<error: ") + gDbAdo->GetLastError() + QLatin1Char('>');
    if (rs->IsEOF())
        return QStringLiteral("<no row>");
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i)
        cells << rs->Fields(i).Text();
    return cells.join(QLatin1Char('|'));
}

bool AccountEnv::execRaw(const QString &script, QString *error)
{
    sqlite3 *db = nullptr;
    // When the open fails, sqlite3_open still gives a handle in most cases, so errmsg can report
    // why and close must still run.
    if (sqlite3_open(m_account.toUtf8().constData(), &db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // The 5000 ms busy timeout lets the script wait while gDbAdo holds a lock on the same file.
    sqlite3_busy_timeout(db, 5000);
    char *msg = nullptr;
    const bool ok = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(msg);
    // sqlite3_free does nothing with a null message, so this is fine when the script succeeded.
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

void AccountEnv::addUser(int id, const QString &name, const QString &password, int permId, int userAuthId,
                         int isTemp)
{
    // The row sits under parent 1, with Code and Name both set to name and OrderNo equal to id;
    // addUser(3, "clerk", "pw") gives ID 3 and OrderNo 3.
    exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo, PermID, UserAuthID, IsTemp) "
                        "Values (?, ?, ?, ?, 1, ?, ?, ?, ?)"),
         {id, name, name, mdlString::EncodePwd(password), id, permId, userAuthId, isTemp});
}

void AccountEnv::setPerm(int holder, int kind, int roleId, const QString &permString)
{
    mdlSystem::EnsureHolderKindColumn();
    // Deleting first makes repeated calls for the same holder, role and kind replace the row
    // instead of adding another.
    exec(QStringLiteral("Delete From Sys_Permission Where UserID=? And RoleID=? And HolderKind=?"),
         {holder, roleId, kind});
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, HolderKind, PermID) "
                        "Values (?, ?, ?, ?, ?)"),
         {holder, roleId, permString, kind, holder});
}

bool AccountEnv::loginAs(int userId, const QString &name)
{
    gCurUserID = userId;
    gCurUserName = name;
    return mdlSystem::LoadUserPermAll(0);
}

QStringList AccountEnv::logLines() const
{
    QFile f(m_prog + QStringLiteral("/Log/ErrorOper.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Splitting on CRLF with empty parts skipped keeps a trailing line break from adding a blank
    // line; a missing log gives an empty list.
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace lwtest
