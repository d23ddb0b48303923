/*
 * Helpers on the account database gDbAdo and on connections built from the global connection
 * settings. DBAdoConnect makes a new connection object from gDBType, gDBSource, gDBName, gDBUser
 * and gDBPwd, sends a server connection through gServerConnectHook when one is set and, in
 * single-user mode, shows a failure and drops the object. Most other helpers build SQL around
 * table names, log what they catch and return a neutral value; GetUserTmpTable and
 * GetTableFieldList throw instead when gDbAdo is absent or a statement fails. GetDBVer also sets
 * gDBVer and may switch on gUsePermGroup.
 */
#include "startup/mdlSystemDb.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemAccountFile.h"

#include <QFileInfo>

#include <cstdlib>


namespace mdlSystem {

// When set, it replaces OpenDb, but only for server connections (type 1).
std::function<bool(Quarrydb11 &)> gServerConnectHook;

namespace {

const QString kModule = QStringLiteral("mdlSystem");

[[noreturn]] void throwNoAccountDb()
{
    throw DbError(DbError::Category::Connect, QStringLiteral("账套数据库没有打开"));
}

} // namespace

bool DBAdoConnect(std::shared_ptr<Quarrydb11> &db)
{
    try {
        db = std::make_shared<Quarrydb11>();
        db->SetDbType(gDBType);
        db->SetDataSource(gDBSource);
        db->SetDbName(gDBName);
        db->SetUserID(gDBUser);
        const bool server = db->GetDbType() == 1;
        // Only the server engine uses the stored password; a file-based set gets the fixed
        // account-file password.
        db->SetPassword(server ? gDBPwd : QString::fromLatin1(kAccountFilePassword));
        const bool connected = server && gServerConnectHook ? gServerConnectHook(*db) : db->OpenDb();
        // Only in single-user mode is the failure shown and the object released; a failed server
        // connection leaves db in place.
        if (!connected && gDBType == 0) {
            // A file that cannot be opened for want of disk space is not called broken.
            if (db->LastError().category() == DbError::Category::DiskFull)
                lw::MsgBox(MsgDiskFull(QFileInfo(gDBSource).absolutePath()), lw::vbOKOnly);
            else
                lw::MsgBox(db->GetLastError() + QStringLiteral("连接失败！"), lw::vbOKOnly);
            db->CloseDb();
            db.reset();
        }
        return connected;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kModule, QStringLiteral("DBAdoConnect"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void DBAdoDelTable(const std::shared_ptr<Quarrydb11> &db, const QString &table)
{
    try {
        // A null db is turned into a throw so that it reaches the logging catch below.
        if (!db)
            throw DbError(DbError::Category::Connect, QStringLiteral("数据库对象为空"));
        // The statement's own failure stays in the object's last error.
        if (db->GetDbType() != 0)
            db->ExecSql(QStringLiteral("Delete  From ") + table, 600);
        else
            db->ExecSql(QStringLiteral("Delete * From ") + table, 600);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kModule, QStringLiteral("DBAdoDelTable"), QString(), QString::fromUtf8(e.what()));
    }
}

QString UserTmpTableName(const QString &baseTable, const QString &suffix)
{
    // Example: user 7 with base Tmp and suffix _a gives Tmp007_a; user -12 gives Tmp-012_a; ids
    // with more than three digits keep all of them.
    const QString digits = QString::number(std::abs(qint64(gCurUserID))).rightJustified(3, QLatin1Char('0'));
    return baseTable + (gCurUserID < 0 ? QStringLiteral("-") : QString()) + digits + suffix;
}

QString GetUserTmpTable(const QString &baseTable, bool force, const QString &suffix)
{
    const QString name = UserTmpTableName(baseTable, suffix);
    if (!gDbAdo)
        throwNoAccountDb();
    if (!force && gDbAdo->GetDbType() != 1)
        return baseTable;  // single-user analyses write into the shared base table
    // An older copy is dropped first, so the new one holds the base table's current rows.
    if (gDbAdo->IsExistTableEx(name))
        gDbAdo->ExecSqlOrThrow(QStringLiteral("Drop Table ") + name, 600);
    // A failed copy must not hand out a table that is not there.
    gDbAdo->ExecSqlOrThrow(QStringLiteral("Select   *   into   ") + name + QStringLiteral("   From   ") + baseTable, 600);
    return name;
}

bool IsExistRs(const QString &table, const QString &value, const QString &field)
{
    try {
        if (!gDbAdo)
            throwNoAccountDb();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + field
                                     + QStringLiteral(" =") + SqlQuote::text(value),
                                 2, 3, 3, 300);
        // A failed open is rethrown as the database's last error and ends in the log with false.
        if (!rs)
            throw gDbAdo->LastError();
        const bool found = rs->RecordCount() > 0;
        rs->Close();
        return found;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kModule, QStringLiteral("IsExistRs"), value, QString::fromUtf8(e.what()));
        return false;
    }
}

int GetRsCount(const QString &fromText)
{
    try {
        if (!gDbAdo)
            return 0;
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From ") + fromText, 2, 3, 3, 300);
        if (!rs)
            return 0;
        int n = 0;
        if (!rs->IsEOF())
            n = lwconv::leadingLongOrZero(rs->Fields(0).Text());
        rs->Close();
        return n;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kModule, QStringLiteral("GetRsCount"), fromText, QString::fromUtf8(e.what()));
        return 0;
    }
}

QString GetTableFieldList(const QString &table)
{
    if (table.isEmpty())
        return QString();
    if (!gDbAdo)
        throwNoAccountDb();
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"), 2, 3, 3, 300);
    if (!rs)
        throw gDbAdo->LastError();
    QString list;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        Field f = rs->Fields(i);
        if (f.Type() == 205)
            continue;  // pictures and files
        list += QLatin1Char(',') + f.Name();
    }
    rs->Close();
    // Each name was added with a leading comma, so only the first one is removed; a table without
    // usable columns gives an empty text.
    if (list.startsWith(QLatin1Char(',')))
        list.remove(0, 1);
    return list;
}

// gDBVer is set whatever happens, to 0 when db is null or the read fails; gUsePermGroup is only
// switched on here, for versions above 14, and never back off.
int GetDBVer(const std::shared_ptr<Quarrydb11> &db)
{
    int ver = 0;
    try {
        if (db) {
            auto rs = db->OpenRs(QStringLiteral("Select * From Sys_DBInfo  Where DBVer=(select Max(DBVer) from Sys_DBInfo)"),
                                 2, 3, 3, 300);
            if (rs) {
                if (!rs->IsEOF())
                    ver = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("DBVer")));
                rs->Close();
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kModule, QStringLiteral("GetDBVer"), QStringLiteral("Sys_DBInfo"),
                              QString::fromUtf8(e.what()));
        ver = 0;
    }
    gDBVer = ver;
    if (gDBVer > 14)
        gUsePermGroup = 1;
    return ver;
}

void CreateGroupView(const std::shared_ptr<Quarrydb11> &db, const QString &groupTable, const QString &masterTable,
                     const QString &viewName, const QString &linkField)
{
    try {
        // A view that already exists is left alone, so a changed definition never replaces it.
        if (!db || viewName.isEmpty() || db->IsExistView(viewName))
            return;
        // RIGHT JOIN keeps every master row, with a null group code and name where no group
        // matches.
        db->ExecSql(QStringLiteral(" Create View ") + viewName + QStringLiteral(" As ")
                        + QStringLiteral("SELECT G.Code As GroupCode, G.Name As GroupName, M.*  FROM ") + groupTable
                        + QStringLiteral(" AS G RIGHT JOIN ") + masterTable + QStringLiteral(" AS M ON G.ID = M.") + linkField,
                    600);
    } catch (const std::exception &e) {
        // The view is a convenience of the lists: its failure is passed over, but written down.
        mdlFile::SaveErrorLog(kModule, QStringLiteral("CreateGroupView"), viewName, QString::fromUtf8(e.what()));
    }
}

} // namespace mdlSystem
