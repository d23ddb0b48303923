/*
 * Opens the installation's databases in the Data folder and brings the configuration database's
 * schema up to date. cfgOpenSystemFile does every open: it resolves the path under DataFolder,
 * refuses a missing or empty file, makes the file owner-writable, opens it as engine type 0 and
 * reports the outcome in a DbOpenResult, logging each failed open. InitDbSys chains OpenDbSys, the
 * two version readers and UpgradeCfgSchema, and stores the versions in gDBSysVer and gSysVer. Each
 * upgrade step runs in its own transaction together with the DBSysVer mark it writes, so a step
 * counts only once both are committed.
 */
#include "startup/mdlSystemCfgDb.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "core/SystemConv.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Filled by InitDbSys: first read from DBInfo, then replaced by the version UpgradeCfgSchema
// reaches; 0 until then or when no row is found.
int gDBSysVer = 0;
// Read once by InitDbSys through GetSysVer; the schema upgrade does not change it.
int gSysVer = 0;

namespace mdlSystem {

namespace {

// The passwords of the original Access files; SQLite files ignore them, they are kept so that an
// encrypted engine can use the same values.
const char kCfgDbPasswordCfg[] = "plovek";
const char kCfgDbPasswordData[] = "mqlurt_907381";

// Adds owner read and write to the permissions the file already has and keeps the rest; returns
// true at once when both are set, else the result of setPermissions, which the opener does not
// check: a file that stays read-only shows up as a failed open.
bool cfgMakeNormalFile(const QString &path)
{
    QFile file(path);
    const QFileDevice::Permissions want = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if ((file.permissions() & want) == want)
        return true;
    return file.setPermissions(file.permissions() | want);
}

// After a failed open: was it for want of the right to write the file or its folder?
bool cfgCannotWrite(const QString &path, const DbError &error)
{
    // The engine's own verdict comes first; otherwise a file, or a containing folder, that this
    // user cannot write also counts as the cause.
    if (error.category() == DbError::Category::ReadOnly)
        return true;
    const QFileInfo file(path);
    return !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
}

// target is replaced by a fresh, unopened object before any check, so Missing and NotOpened
// results still leave it non-null. The order of checks is the LanMul gate, existence, the
// permission repair, the empty size and then the open; the empty file, a failed open and a thrown
// error are logged, Missing and the LanMul gate are not.
DbOpenResult cfgOpenSystemFile(std::shared_ptr<Quarrydb11> &target, const QString &fileName, const char *password,
                            const QString &procedure, bool onlyWhenLanMul)
{
    DbOpenResult result;
    try {
        target = std::make_shared<Quarrydb11>();
        result.path = mdlFile::JoinPath(DataFolder(), fileName);
        // With the gate set and gLanMul other than 1 the file is never looked at, but result.path
        // is already filled.
        if (onlyWhenLanMul && gLanMul != 1) {
            result.status = DbOpenResult::NotOpened;
            return result;
        }
        const QFileInfo info(result.path);
        if (!info.exists() || info.isDir()) {
            result.status = DbOpenResult::Missing;
            return result;
        }
        cfgMakeNormalFile(result.path);
        // An empty file is no database: opening it would silently make it one.
        if (info.size() == 0) {
            result.status = DbOpenResult::NotOpened;
            result.error = QStringLiteral("文件为空");
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, result.path, result.error);
            return result;
        }
        // Engine type 0 is used for these files whatever gDBType says about the account set.
        target->SetDbType(0);
        target->SetDataSource(result.path);
        target->SetPassword(QString::fromLatin1(password));
        if (target->OpenDb()) {
            result.status = DbOpenResult::Opened;
        } else {
            result.status = DbOpenResult::NotOpened;
            result.error = target->GetLastError();
            // Worked out only after the open fails; InitDbSys turns it into NotWritable.
            result.notWritable = cfgCannotWrite(result.path, target->LastError());
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, result.path, result.error);
        }
    } catch (const std::exception &e) {
        // Kept apart from NotOpened so that InitDbSys reports OpenError rather than OpenFailed.
        result.status = DbOpenResult::Error;
        result.error = QString::fromUtf8(e.what());
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, result.path, result.error);
    }
    return result;
}

// Reads the given field of the first row as a number through leadingLong; no record set, no row or
// a thrown error all give 0, and only the thrown error is logged.
int cfgReadVersion(Quarrydb11 &db, const QString &procedure, const QString &sql, const QString &field)
{
    try {
        const auto rs = db.OpenRs(sql);
        if (!rs || rs->IsEOF())
            return 0;
        return lwconv::leadingLong(rs->Fields(field).Text());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, sql, QString::fromUtf8(e.what()));
        return 0;
    }
}

bool cfgHasColumn(Quarrydb11 &db, const QString &table, const QString &column)
{
    // The condition 1=-1 matches no row, so only the column list comes back.
    const auto rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    return rs && rs->HasField(column);
}

bool cfgTableExists(Quarrydb11 &db, const QString &table)
{
    // The same empty probe: a record set that opens is taken as the table existing.
    return bool(db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1")));
}

// Adds a column unless the table already has it; false when the table is missing or the column
// cannot be added.
bool cfgEnsureColumn(Quarrydb11 &db, const QString &table, const QString &column, const QString &type)
{
    if (!cfgTableExists(db, table))
        return false;
    if (cfgHasColumn(db, table, column))
        return true;
    // The type text is used as given: table AnlyList, column IsHide, type int builds "Alter Table
    // AnlyList Add IsHide int ".
    return db.ExecSql(QStringLiteral("Alter Table ") + table + QStringLiteral(" Add ") + column
                      + QLatin1Char(' ') + type + QLatin1Char(' '));
}

// The step and its mark go together: a step whose mark could not be written is rolled back and runs again.
bool cfgWriteVersionMark(Quarrydb11 &db, int version)
{
    // Only the row with the highest DBVer receives the mark.
    return db.ExecSql(QStringLiteral("Update DBInfo Set DBSysVer=") + QString::number(version)
               + QStringLiteral(" Where DBVer=(select Max(DBVer) From DBInfo)"));
}

} // namespace

QString DataFolder()
{
    const QString base = gRunInfo == 1 ? mdlFile::GetParentPath(QString()) : mdlFile::AppPath();
    return mdlFile::JoinPath(base, QStringLiteral("Data"));
}

DbOpenResult OpenDbSys()
{
    // The result of OpenDbLan is not kept, so the caller sees only kvcfg.sys's result.
    const DbOpenResult result =
        cfgOpenSystemFile(gDbSys, QStringLiteral("kvcfg.sys"), kCfgDbPasswordCfg, QStringLiteral("OpenDbSys"), false);
    OpenDbLan();
    return result;
}

DbOpenResult OpenDbLan()
{
    return cfgOpenSystemFile(gDbLan, QStringLiteral("bmLan.sys"), kCfgDbPasswordCfg, QStringLiteral("OpenDbLan"), true);
}

DbOpenResult OpenDbTemp()
{
    // The template file is opened with the data password, unlike the other two.
    return cfgOpenSystemFile(gDbTemp, QStringLiteral("kvtmp.sys"), kCfgDbPasswordData, QStringLiteral("OpenDbTemp"), false);
}

int GetDBSysVer(Quarrydb11 &db)
{
    // Picks the row whose DBSysVer is highest.
    return cfgReadVersion(db, QStringLiteral("GetDBSysVer"),
                          QStringLiteral("Select * From DBInfo Where DBSysVer=(select Max(DBSysVer) from DBInfo) "),
                          QStringLiteral("DBSysVer"));
}

int GetSysVer(Quarrydb11 &db)
{
    return cfgReadVersion(db, QStringLiteral("GetSysVer"),
                          QStringLiteral("Select * From SysVer Where ValueF=(select Max(ValueF) from SysVer) "),
                          QStringLiteral("ValueF"));
}

// Steps run in order, each only from the version just below it: step 2 needs version exactly 1.
// Example: from 0, step 1 fails, so version stays 0, its error is noted, step 2 is skipped and 0
// is returned; from 0 with step 1 committed and step 2 failing, 1 is returned with step 2's error.
int UpgradeCfgSchema(Quarrydb11 &db, int fromVersion, DbError *failure)
{
    int version = fromVersion;
    // The first failed step's error, for the caller to tell a full disk from a schema it cannot upgrade.
    auto noteFailure = [&] {
        // Only the first error is kept: nothing overwrites a stored one, and nothing is stored
        // when the database reports no error.
        if (failure && !failure->isError() && db.LastError().isError())
            *failure = db.LastError();
    };

    // Version 1: reports can be hidden (AnlyList.IsHide).
    if (version < 1) {
        // Without a commit the step is undone when tx leaves its scope, and version stays where it
        // was.
        DbTransaction tx(db);
        if (tx.ok() && cfgEnsureColumn(db, QStringLiteral("AnlyList"), QStringLiteral("IsHide"), QStringLiteral("int"))
            && cfgWriteVersionMark(db, 1)) {
            if (tx.commit())
                version = 1;
        }
        // Checked after the commit as well, so a failed commit is noted like a failed statement.
        if (version < 1)
            noteFailure();
    }

    // Version 2: grid columns have a name of their own, first taken from their caption.
    if (version == 1) {
        DbTransaction tx(db);
        if (tx.ok()
            && cfgEnsureColumn(db, QStringLiteral("GridDisp"), QStringLiteral("Name"), QStringLiteral("Varchar(250)"))
            && db.ExecSql(QStringLiteral("Update GridDisp Set Name=Caption Where Name Is Null"))
            && cfgWriteVersionMark(db, 2)) {
            if (tx.commit())
                version = 2;
        }
        if (version < 2)
            noteFailure();
    }

    // Runs on every call, outside any transaction and whatever version was reached; when it fails,
    // its error is noted only if no step failed before.
    if (!db.ExecSql(QStringLiteral("Update AnlyList Set IsHide=0 Where IsHide Is Null")))
        noteFailure();
    return version;
}

// Stops at the first failed open with a status for the caller; the version reads and the upgrade
// run only on an opened kvcfg.sys. A failed schema step does not change status: it is passed on
// only as upgradeFailure.
InitDbSysResult InitDbSys()
{
    InitDbSysResult result;
    try {
        result.open = OpenDbSys();
        switch (result.open.status) {
        case DbOpenResult::Opened:
            break;
        case DbOpenResult::Missing:
            result.status = InitDbSysResult::FileMissing;
            return result;
        case DbOpenResult::Error:
            result.status = InitDbSysResult::OpenError;
            return result;
        case DbOpenResult::NotOpened:
            // NotWritable is chosen only when the open failed and the rights check found the
            // cause.
            result.status = result.open.notWritable ? InitDbSysResult::NotWritable : InitDbSysResult::OpenFailed;
            return result;
        }
        gDBSysVer = GetDBSysVer(*gDbSys);
        gSysVer = GetSysVer(*gDbSys);
        DbError upgradeFailure;
        gDBSysVer = UpgradeCfgSchema(*gDbSys, gDBSysVer, &upgradeFailure);
        result.upgradeFailure = upgradeFailure.category();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitDbSys"), mdlFile::AppPath(),
                              QString::fromUtf8(e.what()));
        // A throw anywhere, even after a successful open, gives OpenError.
        result.status = InitDbSysResult::OpenError;
        result.open.error = QString::fromUtf8(e.what());
    }
    return result;
}

// Checks presence, size, readability and then the header; the first check that fails names the
// problem.
QString ShippedDbFileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return QStringLiteral("文件丢失");
    if (info.size() == 0)
        return QStringLiteral("文件为空");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取");
    static const QByteArray head("SQLite format 3", 16); // with its closing zero byte
    // A file shorter than the header yields fewer bytes and so fails the comparison too.
    if (file.read(head.size()) != head)
        return QStringLiteral("不是有效的数据库文件");
    return QString();
}

QString MsgSysFileDamaged(const QString &path, const QString &problem)
{
    // The path is shown with the platform's separators; MsgSysFileMissing shows it as given.
    return QStringLiteral("系统文件【") + QDir::toNativeSeparators(path) + QStringLiteral("】已损坏（") + problem
        + QStringLiteral("），请重新安装软件！");
}

QString MsgSysFileMissing(const QString &path)
{
    return QStringLiteral("系统文件丢失【") + path + QStringLiteral("】，请重新安装软件！");
}

QString MsgInitSysFileFailed()
{
    return QStringLiteral("初始化系统文件失败，请修复系统!可以到软件的安装目录点击强制绿化！");
}

QString MsgDataFolderNotWritable(const QString &folder)
{
    // The two sentences are joined with a carriage return.
    return QStringLiteral("无法写入数据文件夹【") + folder
           + QStringLiteral("】：当前用户对该文件夹或其中的文件没有写入权限。") + QLatin1Char('\r')
           + QStringLiteral("请为当前用户开放该文件夹及其中文件的读写权限后再运行程序。");
}

} // namespace mdlSystem
