#include "goods/mdlDrawFiles.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/os/FileSave.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace mdlDraw {

namespace {

QString trimmedFolder(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    return folder;
}

QString fileNamePart(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.section(QLatin1Char('/'), -1);
}

QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(trimmedFolder(folder) + QLatin1Char('/') + rel);
}

QString cell(const lw::ui::FlexGrid &g, int row, const char *key)
{
    const int c = g.colIndex(QString::fromLatin1(key));
    return c >= 0 ? g.textMatrix(row, c) : QString();
}

QString field(Recordset &rs, const char *name)
{
    try {
        return rs.Fields(QString::fromLatin1(name)).Text();
    } catch (const DbError &) {
        return QString(); // a record type without that column keeps no file there
    }
}

QString missing(const QString &path)
{
    return QStringLiteral("文件【") + QDir::toNativeSeparators(path) + QStringLiteral("】不存在或已被移走，无法打开！");
}

bool openPath(const QString &path)
{
    return lw::shellOpen(path);
}

} // namespace

bool UseServerShareOn(const QString &text)
{
    return !text.trimmed().isEmpty() && lwconv::leadingNumber(text) == 1.0;
}

FileSettings CurrentFileSettings()
{
    FileSettings s;
    s.useServerShare = UseServerShareOn(gUseServerShare);
    s.serverSharePath = gServerSharePath;
    s.fileSaveToDB = gFileSaveToDB == 1;
    s.photoFolder = trimmedFolder(gDftPathPhoto);
    s.server = gDbAdo && gDbAdo->GetDbType() != 0;
    return s;
}

RecordFilePaths ResolveRecordFile(const FileSettings &s, const RecordFile &f, const QString &defaultRelPath, bool recordSet)
{
    RecordFilePaths p;
    if (s.useServerShare) {
        const QString rel = f.relPath.isEmpty() && !recordSet ? defaultRelPath : f.relPath;
        p.primary = join(join(s.serverSharePath, rel), fileNamePart(f.filePath));
    } else {
        p.primary = f.filePath;
    }
    if (s.fileSaveToDB && !recordSet && !f.fileName.isEmpty())
        p.localCopy = join(join(s.photoFolder, f.relPath), f.fileName + (f.fileExt.isEmpty() ? QString() : QLatin1Char('.') + f.fileExt));
    return p;
}

bool SaveFieldToFile(Recordset &rs, const QString &fieldName, const QString &path, QString *why)
{
    QByteArray bytes;
    try {
        bytes = rs.Fields(fieldName).Value().toByteArray();
    } catch (const DbError &e) {
        if (why)
            *why = e.text();
        return false;
    }
    if (bytes.isEmpty()) {
        if (why)
            *why = QStringLiteral("数据库中没有保存该文件的内容");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const lw::FileSaveResult saved = lw::saveFileWhole(path, bytes);
    if (!saved) {
        if (why)
            *why = saved.error;
        return false;
    }
    return true;
}

QString OpenFileFromRow(Quarrydb11 &db, Recordset &rs, QString *openedPath)
{
    if (rs.IsEOF())
        return QStringLiteral("该记录已不存在，无法打开文件！");
    const FileSettings s = CurrentFileSettings();
    QString path = field(rs, "FilePath");
    if (db.GetDbType() != 0 && !QFileInfo::exists(path)) {
        const QString name = field(rs, "FileName");
        const QString ext = field(rs, "FileExt");
        path = join(join(s.photoFolder, field(rs, "RelPath")), name + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
        if (!QFileInfo::exists(path)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QString why;
            const bool ok = SaveFieldToFile(rs, QStringLiteral("ContB"), path, &why);
            QApplication::restoreOverrideCursor();
            if (!ok) {
                mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("OpenFileFromRow"), path, why);
                return QStringLiteral("文件无法从数据库中恢复：") + why;
            }
        }
    }
    if (!QFileInfo::exists(path))
        return missing(path);
    if (openedPath)
        *openedPath = path;
    openPath(path);
    return QString();
}

QString OpenRecordFile(const RecordFile &f, const QString &defaultRelPath, const QString &table, Quarrydb11 &db, bool recordSet,
                       QString *openedPath)
{
    const FileSettings s = CurrentFileSettings();
    const RecordFilePaths p = ResolveRecordFile(s, f, defaultRelPath, recordSet);
    if (!p.primary.isEmpty() && QFileInfo::exists(p.primary)) {
        if (openedPath)
            *openedPath = p.primary;
        openPath(p.primary);
        return QString();
    }
    if (!s.fileSaveToDB)
        return missing(p.primary.isEmpty() ? f.fileName : p.primary);
    if (!p.localCopy.isEmpty() && QFileInfo::exists(p.localCopy)) {
        if (openedPath)
            *openedPath = p.localCopy;
        openPath(p.localCopy);
        return QString();
    }
    if (!SqlQuote::isPlainName(table) || f.id <= 0)
        return missing(p.primary);
    const auto rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {f.id});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("GridOpenFile"), table, db.GetLastError());
        return QStringLiteral("无法读取该记录的文件：") + db.GetLastError();
    }
    return OpenFileFromRow(db, *rs, openedPath);
}

void GridOpenFile(lw::ui::FlexGrid *grid, const QString &defaultRelPath, const QString &table)
{
    if (!grid || grid->row() < grid->fixedRows() || grid->row() >= grid->rows() || !gDbAdo)
        return;
    const int r = grid->row();
    RecordFile f;
    f.id = qint64(lwconv::leadingNumber(cell(*grid, r, "ID")));
    f.filePath = cell(*grid, r, "FilePath");
    f.relPath = cell(*grid, r, "RelPath");
    f.fileName = cell(*grid, r, "FileName");
    f.fileExt = cell(*grid, r, "FileExt");
    if (f.filePath.isEmpty() && f.fileName.isEmpty()) {
        lw::MsgBox(QStringLiteral("该行没有文件可以打开！"), lw::vbExclamation);
        return;
    }
    const QString why = OpenRecordFile(f, defaultRelPath, table, *gDbAdo, false);
    if (!why.isEmpty())
        lw::MsgBox(why, lw::vbExclamation);
}

void RsOpenFile(std::shared_ptr<Recordset> &rs, const QString &table)
{
    if (!rs || rs->IsEOF() || rs->IsBOF() || !gDbAdo)
        return;
    RecordFile f;
    f.id = qint64(lwconv::leadingNumber(field(*rs, "ID")));
    f.filePath = field(*rs, "FilePath");
    f.relPath = field(*rs, "RelPath");
    f.fileName = field(*rs, "FileName");
    f.fileExt = field(*rs, "FileExt");
    if (f.filePath.isEmpty() && f.fileName.isEmpty()) {
        lw::MsgBox(QStringLiteral("该记录没有文件可以打开！"), lw::vbExclamation);
        return;
    }
    const QString why = OpenRecordFile(f, QString(), table, *gDbAdo, true);
    if (!why.isEmpty())
        lw::MsgBox(why, lw::vbExclamation);
}

} // namespace mdlDraw
