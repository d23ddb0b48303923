// Quarrydb11Tool::BackupDb: the online copy of an open SQLite database into a file that is whole or absent.
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqliteEngine.h"
#include "platform/os/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Pages copied per step (256 MB of 4 KiB pages): few steps are quicker; a larger set still reports progress.
constexpr int kBackupPagesPerStep = 65536;

// Closes the target connection when the block ends, on any path. Code that closes it early sets db
// to null so it is not closed a second time.
struct BackupDbHandle {
    sqlite3 *db = nullptr;
    ~BackupDbHandle()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

// Removes the temporary file and any journal, WAL and shared-memory files SQLite left beside it.
// Files that do not exist are passed over.
void backupRemoveTemp(const QString &temp)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
}

// Returns the first column of the first row, or 0 when preparing or stepping fails.
// sqlite3_finalize accepts a null statement.
qint64 backupPragmaNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    qint64 v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Disk full is detected from the low byte of the extended result code or from the OS errno, and
// gets a message naming the folder instead of SQLite's text. Without a connection, the text comes
// from the result code alone.
DbError backupError(sqlite3 *db, int rc, const QString &folder)
{
    const int sysErr = db ? sqlite3_system_errno(db) : 0;
    const bool full = (rc & 0xff) == SQLITE_FULL || lw::isDiskFullError(sysErr);
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (full)
        return DbError(DbError::Category::DiskFull, QStringLiteral("磁盘空间不足【%1】").arg(QDir::toNativeSeparators(folder)), rc);
    return DbError(DbError::Category::Other, text, rc);
}

} // namespace

bool Quarrydb11Tool::BackupDb(Quarrydb11 &source, const QString &target, const std::function<void(int percent)> &progress)
{
    // Clears the last error, so a success leaves none behind.
    m_lastError = DbError();
    // Only a SQLite engine with an open handle can be copied through the backup API.
    auto *engine = dynamic_cast<lwdb::SqliteEngine *>(source.engine());
    if (!engine || !engine->handle()) {
        m_lastError = DbError(DbError::Category::Connect, QStringLiteral("数据库未打开或不是单机版数据库，无法备份"));
        return false;
    }
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        m_lastError = DbError(DbError::Category::Other, QStringLiteral("文件夹【%1】不存在").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The copy is built in target + .part and renamed over the target only after it is complete
    // and synced, so a failure at any step leaves the target as it was. Leftovers of an earlier
    // attempt are removed first.
    const QString temp = targetInfo.absoluteFilePath() + QStringLiteral(".part");
    backupRemoveTemp(temp);

    {
        BackupDbHandle out;
        int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &out.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a connection even when it fails. backupError reads its
            // message, and the guard then closes it.
            m_lastError = backupError(out.db, rc, folder);
            backupRemoveTemp(temp);
            return false;
        }
        // Turns on extended codes, which backupError masks to test for disk full.
        sqlite3_extended_result_codes(out.db, 1);
        // The temporary file needs no journal of its own: it is flushed once when whole, and a failure
        // removes it.
        sqlite3_exec(out.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
        sqlite3_backup *job = sqlite3_backup_init(out.db, "main", engine->handle(), "main");
        if (!job) {
            m_lastError = backupError(out.db, sqlite3_extended_errcode(out.db), folder);
            sqlite3_close_v2(out.db);
            out.db = nullptr;
            backupRemoveTemp(temp);
            return false;
        }
        if (progress)
            progress(0);
        // The source is read through a memory map for the copy (fewer reads by far), and put back after.
        const qint64 mapBefore = backupPragmaNumber(engine->handle(), "PRAGMA mmap_size");
        // The map size is the source file's size plus 1 MiB, so the whole file fits; a size of 0
        // still maps 1 MiB. The earlier value is read first so it can be restored afterwards.
        const QByteArray mapAll = "PRAGMA mmap_size=" + QByteArray::number(qMax<qint64>(QFileInfo(source.GetDataSource()).size(), 0) + (1 << 20));
        sqlite3_exec(engine->handle(), mapAll.constData(), nullptr, nullptr, nullptr);
        int busyRounds = 0;
        for (;;) {
            rc = sqlite3_backup_step(job, kBackupPagesPerStep);
            if (rc == SQLITE_DONE)
                break;
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                // Another connection holds a lock for a moment: wait and go on (about 10 s in all).
                if (++busyRounds > 200)
                    break;
                QThread::msleep(50);
                continue;
            }
            if (rc != SQLITE_OK)
                break;
            busyRounds = 0;
            // Progress is the share of pages copied: with 1000 pages of which 400 remain, it
            // reports 60.
            const int total = sqlite3_backup_pagecount(job);
            if (progress && total > 0)
                progress(int(qint64(total - sqlite3_backup_remaining(job)) * 100 / total));
        }
        // finish runs on every way out of the loop and frees the job. The source's map size is
        // restored right after, whether the copy worked or not.
        const int finish = sqlite3_backup_finish(job);
        const QByteArray mapBack = "PRAGMA mmap_size=" + QByteArray::number(qMax<qint64>(mapBefore, 0));
        sqlite3_exec(engine->handle(), mapBack.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_DONE || finish != SQLITE_OK) {
            // When the loop stopped early, the step's code is reported rather than the code from
            // finish.
            m_lastError = backupError(out.db, rc != SQLITE_DONE ? rc : finish, folder);
            sqlite3_close_v2(out.db);
            out.db = nullptr;
            backupRemoveTemp(temp);
            return false;
        }
        // The copy carries the source's journal mode; a backup file stands alone, without a journal beside it.
        char *msg = nullptr;
        rc = sqlite3_exec(out.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) {
            m_lastError = backupError(out.db, rc, folder);
            sqlite3_close_v2(out.db);
            out.db = nullptr;
            backupRemoveTemp(temp);
            return false;
        }
    }
    // Syncing runs after the guard closed the connection at the end of the block, so all of its
    // writes are in the file. A disk-full errno gets the folder message, and any other errno gets
    // the strerror text.
    if (const int syncError = lw::syncToDisk(temp); syncError != 0) {
        const bool full = lw::isDiskFullError(syncError);
        m_lastError = DbError(full ? DbError::Category::DiskFull : DbError::Category::Other,
                              full ? QStringLiteral("磁盘空间不足【%1】").arg(QDir::toNativeSeparators(folder))
                                   : lw::fileWriteFailureText(target, false, QString::fromLocal8Bit(std::strerror(syncError))));
        backupRemoveTemp(temp);
        return false;
    }
    std::error_code ec;
    // The rename replaces an existing target. If it fails, the target is left as it was and the
    // temporary file is removed.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                            std::filesystem::path(QFile::encodeName(targetInfo.absoluteFilePath()).toStdString()), ec);
    if (ec) {
        m_lastError = DbError(DbError::Category::Other,
                              lw::fileWriteFailureText(target, false, QString::fromLocal8Bit(ec.message().c_str())));
        backupRemoveTemp(temp);
        return false;
    }
    // 100 is reported only after the rename, so a caller sees it only for a finished backup.
    if (progress)
        progress(100);
    return true;
}
