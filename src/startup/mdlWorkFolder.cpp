#include "startup/mdlWorkFolder.h"

#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mdlWorkFolder {

namespace {

const QString kPendingMoveSetting = QStringLiteral("DftPathWorkMoveFrom");

QString wfNative(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString RelistMovedSets(const QString &from, const QString &to)
{
    const QString manager = QDir(to).filePath(QStringLiteral("Data/dbmng.sys"));
    if (!QFileInfo(manager).isFile())
        return {};
    const QString fromDir = QDir::cleanPath(QDir(from).absolutePath());
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(manager);
    if (!db.OpenDb())
        return QStringLiteral("不能打开帐套列表 %1：%2").arg(wfNative(manager), db.GetLastError());
    std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select DBName, DBSource From DBList"));
    if (!rs)
        return QStringLiteral("不能读取帐套列表 %1：%2").arg(wfNative(manager), db.GetLastError());
    struct Moved {
        QString name, was, now;
    };
    QList<Moved> moved;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString was = rs->Fields(QStringLiteral("DBSource")).Text();
        const QFileInfo source(was.trimmed());
        if (source.fileName().isEmpty() || QDir::cleanPath(source.absolutePath()) != fromDir)
            continue;
        const QString there = QDir(to).filePath(source.fileName());
        if (QFileInfo(there).isFile())
            moved.append({rs->Fields(QStringLiteral("DBName")).Text(), was, QDir::cleanPath(QFileInfo(there).absoluteFilePath())});
    }
    rs->Close();
    if (moved.isEmpty())
        return {};
    // All rows or none: a list half rewritten would name some sets in the new folder and some in the old one,
    // and the next start could no longer tell the moved list from one that was never moved.
    const auto failed = [&db, &manager] {
        return QStringLiteral("不能改写帐套列表 %1：%2").arg(wfNative(manager), db.GetLastError());
    };
    DbTransaction tx(db);
    if (!tx.ok())
        return failed();
    for (const Moved &m : std::as_const(moved))
        if (!db.ExecParams(QStringLiteral("Update DBList Set DBSource=? Where DBName=? And DBSource=?"), {m.now, m.name, m.was})) {
            const QString why = failed();
            tx.rollback();
            return why;
        }
    if (!tx.commit())
        return failed();
    db.CloseDb();
    return {};
}

QStringList SetFilesIn(const QString &folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    if (!dir.exists())
        return files;
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.sys")}, QDir::Files))
        files << f.fileName();
    if (QFileInfo(dir.filePath(QStringLiteral("Data/dbmng.sys"))).isFile())
        files << QStringLiteral("Data/dbmng.sys");
    files.sort();
    return files;
}

QString MoveSets(const QString &from, const QString &to)
{
    const QStringList sets = SetFilesIn(from);
    if (sets.isEmpty())
        return {};
    const QDir source(from);
    // A set's journal files go with it: after a crash they hold committed rows the file itself lacks yet.
    QStringList files;
    for (const QString &f : sets) {
        files << f;
        for (const char *end : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(source.filePath(f + QLatin1String(end))))
                files << f + QLatin1String(end);
    }
    const QDir target(to);
    if (QDir::cleanPath(source.absolutePath()) == QDir::cleanPath(target.absolutePath()))
        return {};
    for (const QString &f : files)
        if (QFileInfo::exists(target.filePath(f)))
            return QStringLiteral("帐套文件 %1 已经存在，原目录的帐套没有移动。").arg(wfNative(target.filePath(f)));
    QStringList copied;
    QString why;
    for (const QString &f : files) {
        const QString dest = target.filePath(f);
        if (!QDir().mkpath(QFileInfo(dest).absolutePath())) {
            why = QStringLiteral("不能创建文件夹 %1").arg(wfNative(QFileInfo(dest).absolutePath()));
            break;
        }
        if (!QFile::copy(source.filePath(f), dest)) {
            why = QStringLiteral("不能把 %1 复制到 %2").arg(wfNative(source.filePath(f)), wfNative(dest));
            break;
        }
        copied << dest;
    }
    if (!why.isEmpty()) {
        for (const QString &c : copied)
            QFile::remove(c);
        return why + QStringLiteral("，原目录的帐套没有移动。");
    }
    for (const QString &f : files)
        QFile::remove(source.filePath(f));
    return {};
}

void SetPendingMove(const QString &from)
{
    mdlReg::SetRegSetting(kPendingMoveSetting, from);
}

QString PendingMove()
{
    return mdlReg::GetRegSetting(kPendingMoveSetting, QString()).toString();
}

QString RunPendingMove(QString &workFolder)
{
    const QString from = PendingMove();
    if (from.isEmpty())
        return {};
    SetPendingMove(QString());
    const QString to = workFolder;
    if (!SetFilesIn(to).isEmpty() || SetFilesIn(from).isEmpty())
        return {};
    const QString why = MoveSets(from, to);
    if (why.isEmpty()) {
        // The list names each set by its file: the moved sets are listed where they are now, under their own
        // names, instead of as missing files beside nameless copies.
        const QString unlisted = RelistMovedSets(from, to);
        return unlisted.isEmpty() ? QString()
                                  : QStringLiteral("帐套已移到新的帐套目录“%1”，但%2").arg(wfNative(to), unlisted);
    }
    // The sets stay where they are and are opened there: back to the folder that holds them.
    workFolder = from;
    mdlReg::SetRegSetting(QStringLiteral("DftPathWork"), from);
    return QStringLiteral("帐套没有移到新的帐套目录“%1”：%2\n系统仍使用原帐套目录“%3”。")
        .arg(wfNative(to), why, wfNative(from));
}

} // namespace mdlWorkFolder
