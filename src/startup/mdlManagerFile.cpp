#include "startup/mdlManagerFile.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteEngine.h"
#include "platform/os/FileSave.h"

#include <QDateTime>
#include <QVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace mdlSystem {

namespace {

const char kMngFileSqliteMagic[] = "SQLite format 3";

struct MngFileDb {
    sqlite3 *db = nullptr;
    ~MngFileDb() { sqlite3_close_v2(db); }
};

// The rows of a one-column query; rc is the engine's result (SQLITE_OK when all were read).
QStringList mngFileColumn(sqlite3 *db, const char *sql, int *rc)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (*rc == SQLITE_OK) {
        while ((*rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (*rc == SQLITE_DONE)
            *rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return out;
}

ManagerFileState mngFileState(ManagerFileState::Kind kind, const QString &problem)
{
    ManagerFileState s;
    s.kind = kind;
    s.problem = problem;
    return s;
}

// The same file whatever separators or "." parts name it.
QString mngFileKey(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
#ifdef Q_OS_WIN
    return clean.toLower();
#else
    return clean;
#endif
}

ManagerFileResult mngFileCopy(const QString &path, const QString &source)
{
    ManagerFileResult r;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        r.sourceMissing = true;
        return r;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        r.sourceMissing = true;
        return r;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The list appears whole or not at all: a full disk must not leave a short copy.
    const lw::FileSaveResult saved = lw::saveFileWhole(path, bytes);
    if (!saved.ok) {
        // A full disk is named with its folder; any other failure (a folder this user cannot write) is for
        // the caller to name.
        r.diskFull = saved.diskFull;
        if (saved.diskFull)
            r.message = saved.error;
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("PrepareManagerFile"), path, saved.error);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

ManagerFileState CheckManagerFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return mngFileState(ManagerFileState::Missing, QStringLiteral("不存在"));
    if (info.isDir())
        return mngFileState(ManagerFileState::Foreign, QStringLiteral("是一个文件夹"));
    if (info.size() == 0)
        return mngFileState(ManagerFileState::Empty, QStringLiteral("是空文件"));
    // The list open now is a database: its header is not read outside SQLite (lwdb::isOpenDatabaseFile).
    if (!lwdb::isOpenDatabaseFile(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return mngFileState(ManagerFileState::Damaged, QStringLiteral("无法读取"));
        if (!f.read(16).startsWith(QByteArray(kMngFileSqliteMagic)))
            return mngFileState(ManagerFileState::Foreign, QStringLiteral("不是帐套列表文件"));
    }
    MngFileDb h;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return mngFileState(ManagerFileState::Damaged, QStringLiteral("已损坏"));
    int rc = SQLITE_OK;
    const QStringList verdict = mngFileColumn(h.db, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        // Locked by another program just now: the opening will wait for it or say so.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return mngFileState(ManagerFileState::Sound, QString());
        return mngFileState(ManagerFileState::Damaged, QStringLiteral("已损坏"));
    }
    if (verdict != QStringList{QStringLiteral("ok")})
        return mngFileState(ManagerFileState::Damaged, QStringLiteral("已损坏"));
    const QStringList columns = mngFileColumn(h.db, "SELECT lower(name) FROM pragma_table_info('DBList')", &rc);
    if (rc != SQLITE_OK || !columns.contains(QLatin1String("dbname")) || !columns.contains(QLatin1String("dbsource")))
        return mngFileState(ManagerFileState::Foreign, QStringLiteral("不是帐套列表文件"));
    return mngFileState(ManagerFileState::Sound, QString());
}

ManagerFileResult PrepareManagerFile(const QString &path, const QString &source)
{
    const ManagerFileState state = CheckManagerFile(path);
    const QString shown = QDir::toNativeSeparators(path);
    switch (state.kind) {
    case ManagerFileState::Sound:
        return ManagerFileResult{true, false, false, QString(), QString()};
    case ManagerFileState::Missing:
        return mngFileCopy(path, source);
    case ManagerFileState::Empty: {
        // An empty file lists nothing: a fresh copy loses nothing.
        ManagerFileResult r = mngFileCopy(path, source);
        if (r.ok) {
            r.message = QStringLiteral("帐套列表文件【%1】是空文件，已重新建立。").arg(shown);
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("PrepareManagerFile"), path, r.message);
        }
        return r;
    }
    case ManagerFileState::Damaged:
    case ManagerFileState::Foreign:
        break;
    }
    // What lies there is kept for the user (or the program it belongs to); the list is made afresh beside it.
    const QString kept = path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".bad");
    if (!QFile::rename(path, kept)) {
        ManagerFileResult r;
        r.message = QStringLiteral("帐套列表文件【%1】%2，且无法改名保存，不能使用。请修复或删除该文件后再启动！")
                        .arg(shown, state.problem);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("PrepareManagerFile"), path, r.message);
        return r;
    }
    lw::syncToDisk(QFileInfo(path).absolutePath());
    ManagerFileResult r = mngFileCopy(path, source);
    r.keptAs = kept;
    if (r.ok) {
        r.message = QStringLiteral("帐套列表文件【%1】%2，已另存为【%3】，并重新建立了帐套列表。")
                        .arg(shown, state.problem, QDir::toNativeSeparators(kept));
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("PrepareManagerFile"), path, r.message);
    }
    return r;
}

ListedResult EnsureSetListed(Quarrydb11 &mng, const QString &accountFile, const QString &chineseName, bool isDft,
                             bool beingMade)
{
    ListedResult r;
    const QString key = mngFileKey(accountFile);
    const QString code = QFileInfo(accountFile).completeBaseName();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::shared_ptr<Recordset> rs =
        mng.OpenRsParams(QStringLiteral("Select DBName, DBSource, CreateTime From DBList"), {});
    if (!rs) {
        r.error = mng.LastError();
        return r;
    }
    bool listed = false;
    bool codeTaken = false;
    QStringList codes; // every code of the list, to find a free one
    QString madeName; // the row of a set whose making was not seen to end
    try {
        while (!rs->IsEOF()) {
            const QString source = rs->Text(QStringLiteral("DBSource"));
            const QString name = rs->Text(QStringLiteral("DBName"));
            codes << name.toLower();
            if (mngFileKey(source) == key) {
                listed = true;
                if (rs->Text(QStringLiteral("CreateTime")).trimmed().isEmpty())
                    madeName = name;
            } else if (name.compare(code, Qt::CaseInsensitive) == 0) {
                codeTaken = true;
                r.codeTakenBy = QDir::toNativeSeparators(source);
            }
            // A row of this mode names a file; one whose file is gone is named (the list window removes it).
            if (!source.trimmed().isEmpty() && QDir::isAbsolutePath(QDir::fromNativeSeparators(source))
                && !QFileInfo::exists(QDir::fromNativeSeparators(source)))
                r.goneFiles << QDir::toNativeSeparators(source);
            rs->MoveNext();
        }
    } catch (const DbError &e) {
        r.error = e;
        return r;
    }
    if (listed) {
        // The set is there now: its row gets the time it was made.
        if (!beingMade && !madeName.isEmpty()
            && !mng.ExecParams(QStringLiteral("Update DBList Set CreateTime=? Where DBName=?"), {now, madeName}))
            r.error = mng.LastError();
        return r;
    }
    // The code names another file: that row stays, and this set is listed under the next free code, so that
    // the set in use is never left out of the list (the caller tells the user).
    QString listedCode = code;
    for (int n = 2; codeTaken && codes.contains(listedCode.toLower()); ++n)
        listedCode = code + QLatin1Char('_') + QString::number(n);
    if (codeTaken)
        r.listedAs = listedCode;
    if (!mng.ExecParams(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) "
                                       "Values (?, ?, ?, ?, ?)"),
                        {listedCode, chineseName, QDir::toNativeSeparators(accountFile), beingMade ? QVariant() : QVariant(now),
                         isDft ? 1 : 0})) {
        r.error = mng.LastError();
        return r;
    }
    r.added = true;
    return r;
}

bool SetWasListedComplete(Quarrydb11 &mng, const QString &accountFile)
{
    const std::shared_ptr<Recordset> rs = mng.OpenRsParams(QStringLiteral("Select DBSource, CreateTime From DBList"), {});
    if (!rs)
        return false;
    const QString key = mngFileKey(accountFile);
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            if (mngFileKey(rs->Text(QStringLiteral("DBSource"))) == key
                && !rs->Text(QStringLiteral("CreateTime")).trimmed().isEmpty())
                return true;
        }
    } catch (const DbError &e) {
        // An unreadable list tells nothing about the set; the start goes on as for a first start.
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SetWasListedComplete"), accountFile, e.text());
    }
    return false;
}

QString GoneFilesText(const QStringList &files)
{
    QStringList named;
    for (const QString &f : files)
        named << QStringLiteral("【") + f + QStringLiteral("】");
    return QStringLiteral("帐套列表中的帐套文件已不存在：") + named.join(QString());
}

} // namespace mdlSystem
