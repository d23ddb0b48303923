/*
 * Checks SQLite account and template files before they are used, and builds a new account file
 * from a template. A check first looks at existence, size and the file header without SQLite, then
 * opens the file read-only. A template must pass quick_check and hold each required table; an
 * account file needs only a readable schema. Both need a Sys_DBInfo version no newer than
 * kDBVerCurrent. CreateAccountFile copies the checked template to the target name plus
 * kAccountBuildSuffix and may write first data. It settles the copy into one journal-less file,
 * syncs it and renames it into place, removing the temporary files on any later failure.
 */
#include "startup/mdlSystemAccountFile.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqliteEngine.h"
#include "platform/os/FileSave.h"
#include "startup/mdlSystemNewData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace mdlSystem {

namespace {

// The tables without which a template cannot give a working account set.
const char *const kAcctFileTemplateTables[] = {"Sys_DBInfo", "Sys_Info", "Sys_Users", "Sys_Log", "Pub_CJGroup", "Pub_CJB"};

// QByteArray takes this text up to its terminator, so the first 15 of the 16 bytes read are
// compared.
const char kAcctFileSqliteMagic[] = "SQLite format 3";

// The message names the file in native separators for the user, while problem keeps the short
// cause alone for the log.
AccountFileCheck acctFileRefuse(const QString &path, DbError::Category category, const QString &problem)
{
    AccountFileCheck c;
    c.ok = false;
    c.category = category;
    c.problem = problem;
    c.message = QStringLiteral("文件【%1】%2，不能使用。请从备份中恢复该文件或重新安装软件！")
                    .arg(QDir::toNativeSeparators(path), problem);
    return c;
}

// Existence, size and the file header: what can be told without opening the file as a database.
AccountFileCheck acctFileCheckHead(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return acctFileRefuse(path, DbError::Category::Connect, QStringLiteral("不存在"));
    // An empty file is refused here because SQLite would open it as a new, empty database.
    if (info.size() == 0)
        return acctFileRefuse(path, DbError::Category::NotADatabase, QStringLiteral("是空文件"));
    // The set open now (chosen again, or imported into itself) is a database; its header is not read
    // outside SQLite, which would cost the program its locks on the file (lwdb::isOpenDatabaseFile).
    if (lwdb::isOpenDatabaseFile(path))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return acctFileRefuse(path, DbError::Category::Connect, QStringLiteral("无法读取"));
    const QByteArray head = f.read(16);
    if (!head.startsWith(QByteArray(kAcctFileSqliteMagic)))
        return acctFileRefuse(path, DbError::Category::NotADatabase, QStringLiteral("不是数据库文件"));
    return {};
}

// Closes the handle on every return path; a handle left by a failed open still needs closing, and
// sqlite3_close_v2 accepts null.
struct AcctFileDb {
    sqlite3 *db = nullptr;
    ~AcctFileDb() { sqlite3_close_v2(db); }
};

// The first column of the first row of a statement; rc is the engine's result.
QString acctFileScalar(sqlite3 *db, const char *sql, int *rc)
{
    sqlite3_stmt *st = nullptr;
    QString v;
    *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(st);
        // No row (SQLITE_DONE) also counts as success with an empty text, and so does a NULL value
        // such as max() over an empty table. Callers therefore tell failure by rc, not by the
        // value.
        if (*rc == SQLITE_ROW) {
            v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            *rc = SQLITE_OK;
        } else if (*rc == SQLITE_DONE) {
            *rc = SQLITE_OK;
        }
    }
    // Finalizing a null statement after a failed prepare is harmless, so one call covers both
    // paths.
    sqlite3_finalize(st);
    return v;
}

// asTemplate selects the strict rules; an account file is refused only when it is plainly not a
// database, lacks its version or is too new, and other doubts are left to the opening.
AccountFileCheck acctFileCheck(const QString &path, bool asTemplate)
{
    // A missing account file or a folder in its place is for the opening to report.
    const QFileInfo info(path);
    if (!asTemplate && (!info.exists() || info.isDir()))
        return {};
    AccountFileCheck head = acctFileCheckHead(path);
    if (!head)
        return head;
    AcctFileDb h;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return acctFileRefuse(path, DbError::Category::Connect, QStringLiteral("无法打开"));
    int rc = SQLITE_OK;
    if (asTemplate) {
        const QString verdict = acctFileScalar(h.db, "PRAGMA quick_check", &rc);
        // quick_check answers the single row "ok" when it finds nothing, so any other first row,
        // or an engine failure, counts as damage.
        if (rc != SQLITE_OK || verdict != QLatin1String("ok"))
            return acctFileRefuse(path, DbError::Category::NotADatabase, QStringLiteral("已损坏"));
        for (const char *table : kAcctFileTemplateTables) {
            const QByteArray sql = QByteArray("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + table
                + "' COLLATE NOCASE";
            // count(*) is 1 only when the table exists; names are matched without case.
            if (acctFileScalar(h.db, sql.constData(), &rc) != QLatin1String("1") || rc != SQLITE_OK) {
                return acctFileRefuse(path, DbError::Category::MissingTable,
                                      QStringLiteral("缺少数据表 %1").arg(QLatin1String(table)));
            }
        }
    } else {
        // Only the result code matters here: reading the schema makes SQLite read the file, and
        // the count itself is discarded.
        acctFileScalar(h.db, "SELECT count(*) FROM sqlite_master", &rc);
        if (rc != SQLITE_OK) {
            // Masking with 0xff keeps the primary result code, so an extended code is judged by
            // its base.
            const int primary = rc & 0xff;
            if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
                return acctFileRefuse(path, DbError::Category::NotADatabase, QStringLiteral("不是有效的数据库文件"));
            // Busy or another passing failure: the opening itself will say what it is.
            return {};
        }
    }
    // A missing Sys_DBInfo table fails the prepare with SQLITE_ERROR, while an empty table gives
    // an empty value with rc OK.
    const QString version = acctFileScalar(h.db, "SELECT max(DBVer) FROM Sys_DBInfo", &rc);
    // A set that is busy or locked just now is for the opening to wait for or report.
    if (!asTemplate && rc != SQLITE_OK && (rc & 0xff) != SQLITE_ERROR)
        return {};
    // For a template any failure refuses; an account file reaches here only with rc OK or
    // SQLITE_ERROR, so only a missing table or value refuses it.
    if (rc != SQLITE_OK || version.isEmpty())
        return acctFileRefuse(path, DbError::Category::MissingTable, QStringLiteral("缺少版本信息（Sys_DBInfo）"));
    AccountFileCheck ok;
    ok.version = version.toInt();
    // Example: if kDBVerCurrent were 5, a file at version 6 is refused as TooNew and carries
    // version 6 for the caller, while version 5 passes.
    if (ok.version > kDBVerCurrent) {
        AccountFileCheck c;
        c.ok = false;
        c.category = DbError::Category::TooNew;
        c.version = ok.version;
        c.problem = QStringLiteral("版本较新");
        c.message = QStringLiteral("文件【%1】由较新版本的程序建立（数据库版本 %2，本程序支持到 %3），请升级程序后再打开！")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(ok.version)
                        .arg(kDBVerCurrent);
        return c;
    }
    return ok;
}

// Removes the file and SQLite's side files of either journal mode; a name that does not exist is
// simply skipped.
void acctFileRemoveWithJournals(const QString &path)
{
    for (const char *end : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(end));
}

// Every failure after the copy starts ends here, so the partial temporary set is deleted before
// the result is logged and returned.
NewAccountResult acctFileFail(DbError::Category category, const QString &message, const QString &temp)
{
    acctFileRemoveWithJournals(temp);
    NewAccountResult r;
    r.category = category;
    r.message = message;
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CreateAccountFile"), temp, message);
    return r;
}

// One file on disk, no journal beside it: a WAL left by the first-data step is checkpointed into the
// file and removed, so that the rename moves the whole set.
DbError acctFileSettle(const QString &path)
{
    AcctFileDb h;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return DbError(DbError::Category::Connect, QString::fromUtf8(sqlite3_errmsg(h.db)));
    // Extended codes keep the full code in the returned error, while the disk-full test masks it
    // to the primary code.
    sqlite3_extended_result_codes(h.db, 1);
    int rc = SQLITE_OK;
    const QString mode = acctFileScalar(h.db, "PRAGMA journal_mode=DELETE", &rc);
    if (rc == SQLITE_OK && mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        rc = SQLITE_IOERR;
    QString verdict;
    if (rc == SQLITE_OK)
        verdict = acctFileScalar(h.db, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) {
        // The system error of the last failure lets a full disk be recognized even when SQLite
        // reports only an I/O error.
        const int sysErr = sqlite3_system_errno(h.db);
        const bool full = (rc & 0xff) == SQLITE_FULL || lw::isDiskFullError(sysErr);
        return DbError(full ? DbError::Category::DiskFull : DbError::Category::Other,
                       QString::fromUtf8(sqlite3_errmsg(h.db)), rc);
    }
    // A check that ran but found damage returns its first finding as the error text.
    if (verdict != QLatin1String("ok"))
        return DbError(DbError::Category::NotADatabase, verdict);
    return {};
}

} // namespace

AccountFileCheck CheckTemplateFile(const QString &path)
{
    return acctFileCheck(path, true);
}

AccountFileCheck CheckAccountFile(const QString &path)
{
    return acctFileCheck(path, false);
}

// Works on an already open database of either kind. A message is returned only when the newest
// version exceeds kDBVerCurrent; an unreadable table leaves version 0, so no message.
QString AccountDbTooNewMessage(Quarrydb11 &db)
{
    int version = 0;
    if (const auto rs = db.OpenRs(QStringLiteral("Select Max(DBVer) As V From Sys_DBInfo")); rs && !rs->IsEOF())
        version = rs->Fields(0).Value().toInt();
    if (version <= kDBVerCurrent)
        return QString();
    // Type 0 is named by its data source path in native separators, any other type by its database
    // name.
    const QString name = db.GetDbType() == 0 ? QDir::toNativeSeparators(db.GetDataSource()) : db.GetDbName();
    return QStringLiteral("帐套数据库【%1】由较新版本的程序建立（数据库版本 %2，本程序支持到 %3），请升级程序后再打开！")
        .arg(name)
        .arg(version)
        .arg(kDBVerCurrent);
}

QString MsgDiskFull(const QString &folder)
{
    return QStringLiteral("磁盘空间不足【%1】，请清理磁盘后再试！").arg(QDir::toNativeSeparators(folder));
}

// Returns true when at least one leftover was removed, false when none existed or none could be
// removed. remove is called before the ||, so each file is tried.
bool RemoveAccountBuildLeftovers(const QString &target)
{
    const QString temp = target + QLatin1String(kAccountBuildSuffix);
    bool removed = false;
    for (const char *end : {"", "-journal", "-wal", "-shm"}) {
        if (QFile::exists(temp + QLatin1String(end)))
            removed = QFile::remove(temp + QLatin1String(end)) || removed;
    }
    return removed;
}

// Order matters: the template is checked, the target must not exist, and leftovers of an earlier
// build are cleared before anything is written.
NewAccountResult CreateAccountFile(const QString &templatePath, const QString &target, bool firstData)
{
    const QString temp = target + QLatin1String(kAccountBuildSuffix);
    const QString folder = QFileInfo(target).absolutePath();

    const AccountFileCheck tmpl = CheckTemplateFile(templatePath);
    if (!tmpl) {
        NewAccountResult r;
        r.category = tmpl.category;
        r.message = tmpl.message;
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CreateAccountFile"), templatePath, tmpl.problem);
        return r;
    }
    // An existing target is refused before anything is written, and nothing is removed on this
    // path.
    if (QFileInfo::exists(target)) {
        NewAccountResult r;
        r.category = DbError::Category::Constraint;
        r.message = QStringLiteral("帐套文件【%1】已经存在！").arg(QDir::toNativeSeparators(target));
        return r;
    }
    QDir().mkpath(folder);
    RemoveAccountBuildLeftovers(target);

    // The copy, every write checked.
    {
        QFile source(templatePath);
        QFile out(temp);
        if (!source.open(QIODevice::ReadOnly))
            return acctFileFail(DbError::Category::Connect, lw::fileWriteFailureText(templatePath, false, source.errorString()), temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return acctFileFail(DbError::Category::Other, lw::fileWriteFailureText(temp, false, out.errorString()), temp);
        bool written = true;
        while (written && !source.atEnd()) {
            // Copied in blocks of 1 MiB. An empty block with a read error stops the loop, leaving
            // the error to the check after it.
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                break;
            written = lw::writeWhole(out, block);
        }
        // Flushing is part of success, so data still buffered when the disk fills fails here and
        // not unnoticed at close.
        written = written && source.error() == QFileDevice::NoError && out.flush();
        if (!written) {
            // The writer's error is preferred, since a full disk shows there; the reason text
            // decides whether the user gets the disk-full message.
            const QString reason = out.error() != QFileDevice::NoError ? out.errorString() : source.errorString();
            const bool full = lw::isDiskFullReason(reason);
            out.close();
            return acctFileFail(full ? DbError::Category::DiskFull : DbError::Category::Other,
                                full ? MsgDiskFull(folder) : lw::fileWriteFailureText(target, false, reason), temp);
        }
        out.close();
    }
    // Owner read and write are added to whatever the new file received, so the later steps can
    // open it for writing.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);

    DbError error;
    // First data goes into the temporary copy, never the target, so a failure leaves nothing under
    // the real name.
    if (firstData && !WriteNewAccountData(temp, QStringLiteral("sa"), QString(), &error)) {
        const bool full = error.category() == DbError::Category::DiskFull;
        return acctFileFail(error.category(),
                            full ? MsgDiskFull(folder)
                                 : QStringLiteral("建立帐套【%1】失败：%2").arg(QDir::toNativeSeparators(target), error.text()),
                            temp);
    }
    // Settling runs with or without first data, so the set is one file without side files before
    // it is synced and moved.
    error = acctFileSettle(temp);
    if (error.isError()) {
        const bool full = error.category() == DbError::Category::DiskFull;
        return acctFileFail(error.category(),
                            full ? MsgDiskFull(folder)
                                 : QStringLiteral("建立帐套【%1】失败：%2").arg(QDir::toNativeSeparators(target), error.text()),
                            temp);
    }
    // syncToDisk gives a system error number, 0 on success, which strerror turns into text.
    if (const int syncError = lw::syncToDisk(temp); syncError != 0) {
        const bool full = lw::isDiskFullError(syncError);
        return acctFileFail(full ? DbError::Category::DiskFull : DbError::Category::Other,
                            full ? MsgDiskFull(folder)
                                 : lw::fileWriteFailureText(target, false, QString::fromLocal8Bit(std::strerror(syncError))),
                            temp);
    }
    // The rename never replaces a file (one made meanwhile makes it fail) and moves the set whole.
    QFile moved(temp);
    if (!moved.rename(target)) {
        // A failed rename also discards the finished temporary copy through acctFileFail, so the
        // user must build the set again.
        const QString reason = moved.errorString();
        const bool full = lw::isDiskFullReason(reason);
        return acctFileFail(full ? DbError::Category::DiskFull : DbError::Category::Other,
                            full ? MsgDiskFull(folder) : lw::fileWriteFailureText(target, false, reason), temp);
    }
    // The set is already in place when the folder is synced, and success is reported whatever this
    // call returns.
    lw::syncToDisk(folder);
    NewAccountResult done;
    done.ok = true;
    return done;
}

} // namespace mdlSystem
