/*
 * Opens, stores and shows files that database rows point to: attachments listed in grids and
 * recordsets, pictures in list widgets and photo labels, and a generated HTML gallery page. A row
 * names its file by FilePath, or by RelPath, FileName and FileExt. The open paths try the file on
 * disk first (under the shared server folder when that setting is on), then a local copy in the
 * picture folder, and for a non-zero database type rebuild the file from the row's ContB bytes.
 * Thumbnails, their icons and the picture ids handed out in this process live in one static
 * PictureState keyed by ImageKey, so a thumbnail is drawn once per key until Thumbnail is asked to
 * redraw it. Storing a picture copies the file into the picture folder and inserts its row inside
 * one transaction, and removes the copy again when a later step fails.
 */
#include "goods/mdlDrawFiles.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/SystemConv.h"
#include "goods/mdlDrawGallery.h"
#include "goods/mdlDrawPictures.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/os/FileSave.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/ShellOpen.h"
#include "records/browser/PhotoStore.h"
#include "startup/mdlSystemCfgDb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace mdlDraw {

namespace {

// Drops trailing slashes or backslashes but keeps at least one character, so "C:\photos\" becomes
// "C:\photos" and a lone "/" stays "/". join can then add exactly one separator.
QString trimmedFolder(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    return folder;
}

// Takes the text after the last separator of either kind, so both "a\b\c.jpg" and "a/b/c.jpg" give
// "c.jpg". A path with no separator comes back whole.
QString fileNamePart(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.section(QLatin1Char('/'), -1);
}

// Joins with one forward slash and cleans the result, so join("D:/share/", "docs\a.pdf") gives
// "D:/share/docs/a.pdf". An empty side returns the other side unchanged and uncleaned.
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

// Looks the column up by its key on each call. A grid without that column yields an empty string,
// which the callers read as no value.
QString cell(const lw::ui::FlexGrid &g, int row, const char *key)
{
    const int c = g.colIndex(QString::fromLatin1(key));
    return c >= 0 ? g.textMatrix(row, c) : QString();
}

// Any DbError raised by Fields or Text, not only one for an absent column, ends as an empty
// string, so one reader serves tables with different columns.
QString field(Recordset &rs, const char *name)
{
    try {
        return rs.Fields(QString::fromLatin1(name)).Text();
    } catch (const DbError &) {
        return QString(); // a record type without that column keeps no file there
    }
}

// Builds the message for a file that is not there, with the path shown in the platform's native
// separators.
QString missing(const QString &path)
{
    return QStringLiteral("文件【") + QDir::toNativeSeparators(path) + QStringLiteral("】不存在或已被移走，无法打开！");
}

bool openPath(const QString &path)
{
    return lw::shellOpen(path);
}

} // namespace

// The setting is on only when the text is non-blank and its leading number is exactly 1. So "1"
// turns it on, while "0", "2" and a blank text do not.
bool UseServerShareOn(const QString &text)
{
    return !text.trimmed().isEmpty() && lwconv::leadingNumber(text) == 1.0;
}

// Snapshots the global settings at call time. Both open routines take a fresh snapshot, so a
// changed setting applies to the next file opened. server is true only when a connection exists
// and its database type is non-zero.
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

// With the server share on, the primary path is share, then the relative folder, then the
// file-name part of FilePath. Share "S:/files", an empty RelPath, default "docs", FilePath
// "C:\x\a.pdf" and recordSet false give "S:/files/docs/a.pdf". Without the share, FilePath is used
// as stored. The local copy is set only when content is kept in the database, the call is not for
// a recordset, and FileName is present.
RecordFilePaths ResolveRecordFile(const FileSettings &s, const RecordFile &f, const QString &defaultRelPath, bool recordSet)
{
    RecordFilePaths p;
    if (s.useServerShare) {
        // The default folder stands in only for a grid row with no RelPath. A recordset row keeps
        // its own RelPath, even an empty one.
        const QString rel = f.relPath.isEmpty() && !recordSet ? defaultRelPath : f.relPath;
        p.primary = join(join(s.serverSharePath, rel), fileNamePart(f.filePath));
    } else {
        p.primary = f.filePath;
    }
    if (s.fileSaveToDB && !recordSet && !f.fileName.isEmpty())
        p.localCopy = join(join(s.photoFolder, f.relPath), f.fileName + (f.fileExt.isEmpty() ? QString() : QLatin1Char('.') + f.fileExt));
    return p;
}

// Writes a binary column to disk whole, creating the parent folders first. It returns false, with
// the reason in why when given, if the column cannot be read, holds no bytes, or cannot be saved.
// An empty column counts as no stored file.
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
    // The result of mkpath is not checked here; a folder that could not be made surfaces as the
    // save error below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const lw::FileSaveResult saved = lw::saveFileWhole(path, bytes);
    if (!saved) {
        if (why)
            *why = saved.error;
        return false;
    }
    return true;
}

// Opens the file of the current record and returns an empty string on success, or else the message
// to show. For a non-zero database type whose FilePath is not on this machine, the path becomes
// picture folder, then RelPath, then FileName.FileExt. If that file is missing too, it is first
// written from ContB. With database type 0, only FilePath is tried.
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
            // The wait cursor covers only the write from the database. It is restored before any
            // message appears, whether or not the write worked.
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
    // An empty return means the file was found and handed to the shell; openedPath receives the
    // path actually used.
    if (openedPath)
        *openedPath = path;
    openPath(path);
    return QString();
}

// Tries the primary path first. When content is kept in the database, it then tries the local
// copy, and finally reads the row by ID from table and rebuilds the file through OpenFileFromRow.
// The first step that finds a file opens it. With content not in the database and the primary
// missing, the message names the primary path, or FileName when no primary could be built.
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
    // The table name is pasted into SQL text, so only a plain name is accepted. An ID of zero or
    // below cannot name a row. Either case reports the primary path as missing.
    if (!SqlQuote::isPlainName(table) || f.id <= 0)
        return missing(p.primary);
    const auto rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {f.id});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("GridOpenFile"), table, db.GetLastError());
        return QStringLiteral("无法读取该记录的文件：") + db.GetLastError();
    }
    return OpenFileFromRow(db, *rs, openedPath);
}

// Opens the file of the grid's current row. Nothing happens for a null grid, a current row among
// the fixed rows or past the last row, or no open database. Fields come from columns of the same
// names, and an absent column counts as empty.
void GridOpenFile(lw::ui::FlexGrid *grid, const QString &defaultRelPath, const QString &table)
{
    if (!grid || grid->row() < grid->fixedRows() || grid->row() >= grid->rows() || !gDbAdo)
        return;
    const int r = grid->row();
    RecordFile f;
    // The ID is the leading number of the cell text. An ID that is not above zero later stops the
    // database lookup in OpenRecordFile.
    f.id = qint64(lwconv::leadingNumber(cell(*grid, r, "ID")));
    f.filePath = cell(*grid, r, "FilePath");
    f.relPath = cell(*grid, r, "RelPath");
    f.fileName = cell(*grid, r, "FileName");
    f.fileExt = cell(*grid, r, "FileExt");
    // A row needs at least a FilePath or a FileName; with neither there is nothing to resolve.
    if (f.filePath.isEmpty() && f.fileName.isEmpty()) {
        lw::MsgBox(QStringLiteral("该行没有文件可以打开！"), lw::vbExclamation);
        return;
    }
    const QString why = OpenRecordFile(f, defaultRelPath, table, *gDbAdo, false);
    if (!why.isEmpty())
        lw::MsgBox(why, lw::vbExclamation);
}

// Works like GridOpenFile but reads the recordset's current record and passes recordSet true, so
// no default folder applies and no local copy is tried before the database. A null recordset, or
// one before the first or after the last record, does nothing.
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

// ---------------------------------------------------------------- pictures of records (mdlDrawPictures.h)

Q_LOGGING_CATEGORY(lcGoodsPictures, "lw.goods.pictures")

namespace mdlDraw {

namespace {

// Size of each piece appended to a binary field by SaveFileToField: a 10,000-byte file goes in as
// 4096, 4096 and 1808 bytes.
constexpr int kChunk = 4096;
// Four consecutive user roles hold each list item's row id, file path, owner id and cache key, all
// set by addItem.
constexpr int kRoleId = Qt::UserRole;
constexpr int kRolePath = Qt::UserRole + 1;
constexpr int kRoleOwner = Qt::UserRole + 2;
constexpr int kRoleKey = Qt::UserRole + 3;

// Process-wide caches shared by every list. images holds drawn thumbnails by key, icons holds the
// QIcon built from each, and handedOut holds every key NextPictureId has issued, so two adds to
// the same tag never get the same id.
struct PictureState {
    QHash<QString, QImage> images;
    QHash<QString, QIcon> icons;
    QSet<QString> handedOut;
};

// A function-local static built on first use; ResetPicturesForTests replaces it wholesale.
PictureState &state()
{
    static PictureState s;
    return s;
}

void logError(const QString &procedure, const QString &context, const QString &text)
{
    qCInfo(lcGoodsPictures) << procedure << context << text;
    mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), procedure, context, text);
}

// A list's Tag property becomes the suffix of its image keys, so the same row id in lists with
// different tags gets separate thumbnails.
QString listTag(const QListWidget *list)
{
    return list ? list->property("Tag").toString() : QString();
}

// Trims like trimmedFolder, reading the global afresh on each call so a changed setting takes
// effect at once.
QString pictureFolder()
{
    QString folder = gDftPathPhoto;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

bool plain(const QString &name)
{
    return SqlQuote::isPlainName(name);
}

QString cleanPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

// True when `path` lies in `folder` or below it.
bool isUnder(const QString &folder, const QString &path)
{
    // An empty folder contains nothing.
    if (folder.isEmpty())
        return false;
    const QString f = cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString p = cleanPath(QFileInfo(path).absoluteFilePath());
    // Both sides are made absolute and cleaned first. The added slash means a path equal to the
    // folder itself is not under it, and "/pics2/a.jpg" is not under "/pics".
    return p.startsWith(f + QLatin1Char('/'));
}

// Returns the icon cached for key and builds it from image only on a miss. Thumbnail drops the
// key's icon whenever it redraws, so the next call here rebuilds it.
QIcon iconOf(const QString &key, const QImage &image)
{
    auto &s = state();
    const auto it = s.icons.constFind(key);
    if (it != s.icons.constEnd())
        return *it;
    const QIcon icon(QPixmap::fromImage(image));
    s.icons.insert(key, icon);
    return icon;
}

// Grows the list's icon size to at least the thumbnail edge and never shrinks it. It then creates
// the item, owned by list, with its cached or freshly drawn thumbnail, all four data roles, and
// the full native path as tooltip.
QListWidgetItem *addItem(QListWidget *list, const QString &key, qint64 id, const QString &name, const QString &path,
                         qint64 owner)
{
    if (list->iconSize().width() < kThumbEdge)
        list->setIconSize(QSize(kThumbEdge, kThumbEdge));
    auto *item = new QListWidgetItem(iconOf(key, Thumbnail(key, path)), name, list);
    item->setData(kRoleId, id);
    item->setData(kRolePath, path);
    item->setData(kRoleOwner, owner);
    item->setData(kRoleKey, key);
    item->setToolTip(QDir::toNativeSeparators(path));
    return item;
}

// The current item counts only while it is also selected. A current but deselected item gives
// nullptr, and the list operations then do nothing.
QListWidgetItem *selectedItem(QListWidget *list)
{
    if (!list)
        return nullptr;
    QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Lets pending paint and other events run; user input stays queued until later.
void yieldToLoop()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// ---------------------------------------------------------------- drawing

int DrawPicture(QImage &surface, const QString &path, int width, int height)
{
    StartGdiPlus();
    QImage picture;
    // After the loop, status is 0 when the picture was read, or the reader's error code plus 2
    // when it was not, so a failure is never 0 or 1.
    int status = 1;
    // A failed read is tried once more while the file exists; a missing file stops after the first
    // attempt.
    for (int attempt = 0; attempt < 2 && picture.isNull(); ++attempt) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        // Decoded straight at the drawn size where the format allows it: a list of large photos stays quick.
        if (width > 0 && height > 0)
            reader.setScaledSize(QSize(width, height));
        picture = reader.read();
        status = picture.isNull() ? int(reader.error()) + 2 : 0;
        if (!QFileInfo::exists(path))
            break; // nothing to try again
    }
    // The picture is stretched into the top-left width by height rectangle of surface. With a null
    // surface or a non-positive size, the file is only read and its status returned.
    if (status == 0 && !surface.isNull() && width > 0 && height > 0) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    StopGdiPlus();
    return status;
}

void StartGdiPlus()
{
}

void StopGdiPlus()
{
}

// ---------------------------------------------------------------- cache

QString ImageKey(qint64 id, const QString &tag)
{
    // The key is the decimal id, a 'K', then the list tag: id 42 with tag "T" gives "42KT".
    return QString::number(id) + QLatin1Char('K') + tag;
}

// Reads back only the leading digits, so "42KT" gives 42. A key without leading digits, such as
// one made from a negative id, gives 0.
qint64 ImageKeyId(const QString &key)
{
    qsizetype n = 0;
    while (n < key.size() && key.at(n).isDigit())
        ++n;
    return key.left(n).toLongLong();
}

bool ImageKeyExists(const QString &key)
{
    return state().images.contains(key);
}

// Returns the cached image for key unless redraw is set. Otherwise it draws a white kThumbEdge
// square, stores it under key and drops the key's icon. A readable picture is fitted in, keeping
// its proportions, and centred. An existing file that does not read as a picture gets its
// file-type icon at 48 by 48. An empty or missing path leaves the square plain white.
QImage Thumbnail(const QString &key, const QString &path, bool redraw)
{
    auto &s = state();
    if (!redraw) {
        const auto it = s.images.constFind(key);
        if (it != s.images.constEnd())
            return *it;
    }
    QImage surface(kThumbEdge, kThumbEdge, QImage::Format_RGB32);
    surface.fill(Qt::white);
    // The picture keeps its proportions: fitted into the square and centred on white.
    QSize fit(kThumbEdge, kThumbEdge);
    if (!path.isEmpty()) {
        QImageReader probe(path);
        probe.setDecideFormatFromContent(true);
        const QSize natural = probe.size();
        // With an edge of 100, a 400 by 200 photo fits as 100 by 50 and is drawn 25 pixels down.
        // expandedTo keeps a very thin picture at least 1 pixel across.
        if (natural.isValid() && !natural.isEmpty())
            fit = natural.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    QImage fitted(fit, QImage::Format_RGB32);
    fitted.fill(Qt::white);
    // An empty path counts as a failed draw (status 1) without touching the disk.
    const int drawn = path.isEmpty() ? 1 : DrawPicture(fitted, path, fit.width(), fit.height());
    if (drawn == 0) {
        QPainter painter(&surface);
        painter.drawImage((kThumbEdge - fit.width()) / 2, (kThumbEdge - fit.height()) / 2, fitted);
    } else if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // A document or video that is there: its kind's icon in the middle, so it is not taken for a
        // picture that is gone (which stays empty).
        const QPixmap kind = QFileIconProvider().icon(QFileInfo(path)).pixmap(48, 48);
        QPainter painter(&surface);
        painter.drawPixmap((kThumbEdge - kind.width()) / 2, (kThumbEdge - kind.height()) / 2, kind);
    }
    s.images.insert(key, surface);
    s.icons.remove(key);
    return surface;
}

int ThumbnailCount()
{
    return int(state().images.size());
}

// Clears all three caches, the issued picture keys included, so a test starts as a new process
// would.
void ResetPicturesForTests()
{
    state() = PictureState();
}

// ---------------------------------------------------------------- store

QString ResolveAttachmentPath(const QString &filePath)
{
    // Absolute paths, and paths with a drive colon in second place, come back unchanged in their
    // original form. A relative path is looked up under the picture folder first. When no file is
    // there, it is placed under the data folder whether or not it exists there. "sub/a.jpg" gives
    // picture folder/sub/a.jpg if present, else data folder/sub/a.jpg.
    if (filePath.isEmpty())
        return filePath;
    QString p = filePath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:/..." written on another system is not relative here either.
    if (!QFileInfo(p).isRelative() || (p.size() > 1 && p.at(1) == QLatin1Char(':')))
        return filePath;
    const QString inPictures = QDir(pictureFolder()).filePath(p);
    if (!pictureFolder().isEmpty() && QFileInfo::exists(inPictures))
        return inPictures;
    return QDir(mdlSystem::DataFolder()).filePath(p);
}

// Picks a name in folder that no file takes yet: a.jpg, then a_1.jpg, a_2.jpg and so on. A source
// already at its target place returns its own path, so StorePicture does not copy it onto itself.
// completeBaseName keeps inner dots, so "x.tar.gz" tries "x.tar_1.gz".
QString FreeTargetPath(const QString &folder, const QString &source)
{
    const QFileInfo info(source);
    const QString dir = cleanPath(folder);
    QString target = dir + QLatin1Char('/') + info.fileName();
    if (cleanPath(target) == cleanPath(source))
        return target;
    const QString base = info.completeBaseName();
    const QString ext = info.suffix();
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(n)
                 + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
    return target;
}

// Takes the database's next id for table and skips any id whose key with this tag was already
// issued in this process, then records the one returned. Next id 7, with 7 and 8 issued, gives 9.
// A database id of zero or below returns -1.
qint64 NextPictureId(Quarrydb11 &db, const QString &table, const QString &tag)
{
    qint64 id = db.NextId(table);
    if (id <= 0)
        return -1;
    auto &keys = state().handedOut;
    while (keys.contains(ImageKey(id, tag)))
        ++id;
    keys.insert(ImageKey(id, tag));
    return id;
}

// Streams a file into field in kChunk pieces after clearing the field to null. A file that cannot
// be opened, or is empty, returns false with a message and leaves the field untouched. A read that
// stops short of the expected length throws DbError, which StorePicture turns into a failure that
// removes its copy.
bool SaveFileToField(Field field, const QString &path, QString *message)
{
    QFile file(path);
    const bool open = file.open(QIODevice::ReadOnly);
    const qint64 length = open ? file.size() : 0;
    if (length == 0) {
        if (message)
            *message = path + QStringLiteral(" 无内容或不存在 !");
        return false;
    }
    field.SetValue(QVariant());
    qint64 left = length;
    while (left > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(kChunk, left));
        if (chunk.isEmpty())
            throw DbError(DbError::Category::Other, QStringLiteral("文件【%1】读取中断：%2").arg(path, file.errorString()));
        field.AppendChunk(chunk);
        left -= chunk.size();
    }
    return true;
}

// Checks the names and the source, then copies the file into t.folder under a free name. In one
// transaction it takes an id, finds the next OrderNo among rows with the same link value, and
// inserts the row. For a non-zero database type with a binary column, the row also gets the file's
// bytes. On success, id, filePath and fileName are set, and message may still carry a note. On
// failure, message holds the reason; failures after the copy also remove it and set id to -1.
StoredPicture StorePicture(Quarrydb11 &db, const PictureTarget &t, const QString &source, const QString &shownName)
{
    StoredPicture out;
    // Table and column names are pasted into SQL text, so each must pass the plain-name check. The
    // binary and link columns are optional.
    if (!plain(t.table) || (!t.binColumn.isEmpty() && !plain(t.binColumn)) || (!t.linkColumn.isEmpty() && !plain(t.linkColumn))) {
        out.message = QStringLiteral("附件表名无效：") + t.table;
        return out;
    }
    const QFileInfo info(source);
    if (!info.isFile()) {
        out.message = QStringLiteral("文件【%1】不存在！").arg(QDir::toNativeSeparators(source));
        return out;
    }
    // Opening and closing the source checks that it can be read before anything is copied or
    // written.
    QFile probe(source);
    if (!probe.open(QIODevice::ReadOnly)) {
        out.message = QStringLiteral("文件【%1】无法读取：%2").arg(QDir::toNativeSeparators(source), probe.errorString());
        return out;
    }
    probe.close();
    if (t.folder.isEmpty() || !QDir().mkpath(t.folder)) {
        out.message = QStringLiteral("图片文件夹【%1】无法建立").arg(QDir::toNativeSeparators(t.folder));
        return out;
    }
    const QString target = FreeTargetPath(t.folder, source);
    const bool copied = cleanPath(target) != cleanPath(source);
    if (copied) {
        // QFile::copy does not overwrite, so the target place is cleared first.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            out.message = QStringLiteral("文件【%1】无法复制到图片文件夹【%2】")
                              .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(t.folder));
            return out;
        }
    }
    // From here a failure takes the copy back: the folder keeps only files that some row names.
    auto fail = [&](const QString &why) {
        if (copied)
            QFile::remove(target);
        out.id = -1;
        out.message = why;
        return out;
    };
    const QString name = shownName.trimmed().isEmpty() ? info.completeBaseName() : shownName.trimmed();
    try {
        DbTransaction tx(db);
        if (!tx.ok())
            return fail(db.GetLastError());
        const qint64 id = NextPictureId(db, t.table, t.tag);
        if (id <= 0)
            return fail(db.GetLastError());
        int orderNo = 1;
        if (!t.linkColumn.isEmpty()) {
            const auto last = db.OpenRsParams(QStringLiteral("Select Max(OrderNo) As MaxNo From ") + t.table + QStringLiteral(" Where ")
                                                  + t.linkColumn + QStringLiteral("=?"),
                                              {t.linkValue});
            if (!last)
                return fail(db.GetLastError());
            // OrderNo is one past the largest in the same link group: with 1, 2 and 5 present, the
            // new row gets 6. Without a link column, every row gets 1.
            orderNo = (last->IsEOF() ? 0 : last->Value(QStringLiteral("MaxNo")).toInt()) + 1;
        }
        // A condition no row meets opens the table's columns with no records, ready for AddNew.
        const auto rs = db.OpenRs(QStringLiteral("Select * From ") + t.table + QStringLiteral(" Where 1=-1"));
        if (!rs)
            return fail(db.GetLastError());
        rs->AddNew();
        rs->Fields(QStringLiteral("ID")).SetValue(id);
        rs->Fields(QStringLiteral("FileName")).SetValue(name);
        rs->Fields(QStringLiteral("FilePath")).SetValue(QDir::toNativeSeparators(target));
        rs->Fields(QStringLiteral("FileExt")).SetValue(info.suffix());
        rs->Fields(QStringLiteral("FileLength")).SetValue(info.size());
        if (!t.linkColumn.isEmpty())
            rs->Fields(t.linkColumn).SetValue(t.linkValue);
        // Optional columns are filled only where the table has them, so one routine serves
        // attachment tables with fewer columns.
        for (const auto &[column, value] : {std::pair<QString, QVariant>{QStringLiteral("OrderNo"), orderNo},
                                           {QStringLiteral("FileDate"), QDateTime::currentDateTime()},
                                           {QStringLiteral("EmpMan"), t.adder},
                                           {QStringLiteral("IsSys"), 0}})
            if (rs->HasField(column))
                rs->Fields(column).SetValue(value);
        // Bytes go into the row only for a non-zero database type with a named binary column;
        // otherwise only the path is kept.
        if (db.GetDbType() != 0 && !t.binColumn.isEmpty()) {
            QString note;
            if (!SaveFileToField(rs->Fields(t.binColumn), source, &note))
                out.message = note; // the row is stored without bytes: the user is told why
        }
        // If commit fails, or any DbError is thrown from the transaction on, the copy is removed
        // and id is set to -1.
        rs->Update();
        if (!tx.commit())
            return fail(db.GetLastError());
        out.id = id;
        out.filePath = QDir::toNativeSeparators(target);
        out.fileName = name;
        return out;
    } catch (const DbError &e) {
        return fail(e.text());
    }
}

// ---------------------------------------------------------------- list operations

qint64 ItemId(const QListWidgetItem *item)
{
    // Returns the id stored by addItem; a null item gives 0, which matches no row id above zero.
    return item ? item->data(kRoleId).toLongLong() : 0;
}

QString ItemPath(const QListWidgetItem *item)
{
    return item ? item->data(kRolePath).toString() : QString();
}

// Refills list from the records of rs, from its current position to its end; a null rs leaves the
// list empty. Each path goes through ResolveAttachmentPath. A blank name falls back to the file's
// base name. The owner comes from ObjID when that column exists. A DbError stops the fill, keeps
// the items added so far, and is logged.
void LoadListViewPic(QListWidget *list, Recordset *rs)
{
    if (!list)
        return;
    list->clear();
    list->setUpdatesEnabled(false);
    const QString tag = listTag(list);
    try {
        if (rs) {
            const bool hasOwner = rs->HasField(QStringLiteral("ObjID"));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const qint64 id = rs->Value(QStringLiteral("ID")).toLongLong();
                const QString path = ResolveAttachmentPath(rs->Text(QStringLiteral("FilePath")));
                QString name = rs->Text(QStringLiteral("FileName"));
                if (name.isEmpty())
                    name = QFileInfo(cleanPath(path)).completeBaseName();
                addItem(list, ImageKey(id, tag), id, name, path,
                        hasOwner ? rs->Value(QStringLiteral("ObjID")).toLongLong() : 0);
            }
        }
    } catch (const DbError &e) {
        logError(QStringLiteral("LoadListViewPic"), QString(), e.text());
    }
    // Painting is turned back on after the try, so a DbError cannot leave the list frozen.
    list->setUpdatesEnabled(true);
}

// Asks for a display name, offering the file's base name, and stores the picture through
// StorePicture with the list's tag and the current user as adder. It then redraws the thumbnail
// and adds and selects an item. Returns the new id, or -1 after logging and showing the reason. A
// note such as bytes not stored is shown but still counts as success.
qint64 AddPic(const QString &source, QListWidget *list, Quarrydb11 &db, const QString &table, const QString &binColumn,
              const QString &linkColumn, qint64 linkValue, const QString &subFolder)
{
    PictureTarget t;
    t.table = table;
    t.binColumn = binColumn;
    t.linkColumn = linkColumn;
    t.linkValue = linkValue;
    t.tag = listTag(list);
    // Every caller passes an empty sub-folder: the copies lie in the picture folder itself.
    t.folder = subFolder.isEmpty() ? pictureFolder() : mdlFile::JoinPath(pictureFolder(), subFolder);
    t.adder = gCurUserName;
    const QString base = QFileInfo(source).completeBaseName();
    const QString typed = lw::InputBox(QStringLiteral("请输入图片名称"), QString(), base);
    const StoredPicture stored = StorePicture(db, t, source, typed);
    if (stored.id <= 0) {
        logError(QStringLiteral("AddPic"), source, stored.message);
        lw::MsgBox(QStringLiteral("图片未能保存：") + stored.message, lw::vbExclamation);
        return -1;
    }
    if (!stored.message.isEmpty())
        lw::MsgBox(stored.message, lw::vbOKOnly);
    const QString key = ImageKey(stored.id, t.tag);
    // A key already cached (an id of a row deleted meanwhile) shows the new picture.
    Thumbnail(key, stored.filePath, true);
    if (list) {
        QListWidgetItem *item = addItem(list, key, stored.id, stored.fileName, stored.filePath, linkValue);
        list->setCurrentItem(item);
    }
    yieldToLoop();
    return stored.id;
}

// Refuses without an owner id of 1 or more, then adds each file chosen in a multi-select dialog.
// The answer is split at NUL characters. One part is a full path; several parts are a folder
// followed by names, so "C:/p", "a.jpg", "b.jpg" give C:/p/a.jpg and C:/p/b.jpg. With groupId
// above zero, each stored row also gets that GroupID, and a failed update is only logged.
void ListViewAddPic(QListWidget *list, Quarrydb11 &db, const QString &table, const QString &binColumn,
                    const QString &linkColumn, qint64 objId, const QString &subFolder, qint64 groupId)
{
    if (objId < 1) {
        lw::MsgBox(QStringLiteral("无主项目或者主属性，无法增加图片"), lw::vbOKOnly);
        return;
    }
    QString kind = QStringLiteral("picex");
    const QString answer = mdlFile::ShowOpenFileDlg(QString(), kind, true);
    if (answer.isEmpty())
        return;
    const QStringList parts = answer.split(QChar(0), Qt::SkipEmptyParts);
    QStringList files;
    if (parts.size() == 1)
        files << parts.first();
    else
        for (int i = 1; i < parts.size(); ++i)
            files << mdlFile::JoinPath(parts.first(), parts[i]);
    for (const QString &file : files) {
        const qint64 id = AddPic(file, list, db, table, binColumn, linkColumn, objId, subFolder);
        if (groupId > 0 && id > 0
            && !db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set GroupID=? Where ID=?"), {groupId, id}))
            logError(QStringLiteral("ListViewAddPic"), table, db.GetLastError());
    }
    yieldToLoop();
}

// Deletes the selected picture's row after the IsSys check and a yes/no question. The list item
// goes only after the row delete succeeds, so a failed delete leaves the list as it was.
void ListViewDelPic(QListWidget *list, Quarrydb11 &db, const QString &table)
{
    QListWidgetItem *item = selectedItem(list);
    if (!item || !plain(table))
        return;
    // A system row (IsSys) is not deletable; a table without that column keeps none.
    if (const auto sys = db.OpenRsParams(QStringLiteral("Select IsSys From ") + table + QStringLiteral(" Where ID=?"), {ItemId(item)});
        sys && !sys->IsEOF() && sys->Value(QStringLiteral("IsSys")).toInt() != 0) {
        lw::MsgBox(QStringLiteral("【") + item->text() + QStringLiteral("】是系统附件，不能删除！"), lw::vbExclamation);
        return;
    }
    if (lw::MsgBox(QStringLiteral("确实要删除选定的图片信息？"), lw::vbYesNo | lw::vbQuestion) != lw::vbYes)
        return;
    if (!db.ExecParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=?"), {ItemId(item)})) {
        logError(QStringLiteral("ListViewDelPic"), table, db.GetLastError());
        lw::MsgBox(QStringLiteral("图片信息未能删除：") + db.GetLastError(), lw::vbExclamation);
        return;
    }
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
    yieldToLoop();
}

// Offers the current name. A blank answer changes nothing, and the item text changes only after
// the database update succeeds.
void ListViewRenamePic(QListWidget *list, Quarrydb11 &db, const QString &table)
{
    QListWidgetItem *item = selectedItem(list);
    if (!item || !plain(table))
        return;
    const QString answer = lw::InputBox(QStringLiteral("请输入图片名称"), QString(), item->text()).trimmed();
    if (!answer.isEmpty()) {
        if (!db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set FileName=? Where ID=?"), {answer, ItemId(item)})) {
            logError(QStringLiteral("ListViewRenamePic"), table, db.GetLastError());
            lw::MsgBox(QStringLiteral("图片名称未能修改：") + db.GetLastError(), lw::vbExclamation);
        } else {
            item->setText(answer);
        }
    }
    yieldToLoop();
}

// Returns a path that exists as a file for the item, or an empty string with message set. The
// message stays empty when there is no item or the table name fails the plain check. The item's
// stored path comes first, else FilePath read from the row. For a non-zero database type, a
// missing file is rebuilt from ContB.
QString PictureFileForOpening(QListWidgetItem *item, Quarrydb11 &db, const QString &table, QString *message)
{
    auto refuse = [message](const QString &text) {
        if (message)
            *message = text;
        return QString();
    };
    if (!item || !plain(table))
        return refuse(QString());
    QString path = ItemPath(item);
    if (path.isEmpty()) {
        const auto rs = db.OpenRsParams(QStringLiteral("Select FilePath From ") + table + QStringLiteral(" Where ID=?"), {ItemId(item)});
        if (!rs)
            return refuse(QStringLiteral("无法读取图片信息：") + db.GetLastError());
        if (!rs->IsEOF())
            path = ResolveAttachmentPath(rs->Text(QStringLiteral("FilePath")));
    }
    if (db.GetDbType() != 0 && !QFileInfo::exists(path)) {
        // Another workstation's copy: rebuilt in this one's picture folder from the stored bytes.
        const auto rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {ItemId(item)});
        if (!rs)
            return refuse(QStringLiteral("无法读取图片信息：") + db.GetLastError());
        if (rs->IsEOF())
            return refuse(QStringLiteral("该图片信息已被删除！"));
        const QString stored = rs->Text(QStringLiteral("FilePath"));
        const QString folder = pictureFolder();
        QString target = cleanPath(stored);
        // The stored path is kept only if it lies under this machine's picture folder and its
        // folder can be made. Otherwise the file goes straight into the picture folder under its
        // own name, so "D:/other/a.jpg" becomes picture folder/a.jpg.
        if (!isUnder(folder, target) || !QDir().mkpath(QFileInfo(target).absolutePath()))
            target = cleanPath(folder) + QLatin1Char('/') + QFileInfo(cleanPath(stored)).fileName();
        mdlFile::CreateFolderTree(QFileInfo(target).absolutePath());
        // An earlier rebuild is reused: bytes are written only when the target file is not there
        // yet.
        if (!QFileInfo::exists(target)) {
            QString why;
            if (!SaveFieldToFile(*rs, QStringLiteral("ContB"), target, &why)) {
                logError(QStringLiteral("ListViewOpenPic"), target, why);
                return refuse(QStringLiteral("文件【%1】不存在，也无法从数据库中恢复：%2").arg(QDir::toNativeSeparators(target), why));
            }
        }
        path = target;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return refuse(QStringLiteral("附件文件【%1】不存在，可能已被移动或删除！").arg(QDir::toNativeSeparators(path)));
    return path;
}

// Opens the selected picture with the shell's handler. It stays silent when nothing is selected or
// when the lookup refuses without a message.
void ListViewOpenPic(QListWidget *list, Quarrydb11 &db, const QString &table)
{
    QListWidgetItem *item = selectedItem(list);
    if (!item)
        return;
    QString message;
    const QString path = PictureFileForOpening(item, db, table, &message);
    if (path.isEmpty()) {
        if (!message.isEmpty())
            lw::MsgBox(message, lw::vbExclamation);
        return;
    }
    if (!lw::shellOpen(path))
        lw::MsgBox(QStringLiteral("没有能打开文件【%1】的程序！").arg(QDir::toNativeSeparators(path)), lw::vbExclamation);
    yieldToLoop();
}

// Lets the user pick a picture and hands it to SetPhoto for objId's record. Returns 0 when nothing
// was picked or SetPhoto returned 0 (its message is shown), and -1, logged, when SetPhoto returned
// below zero. Returns 1 on success, after which box shows the picture stretched to its size and
// its Tag holds the source path.
int PicBoxAddPic(QLabel *box, Quarrydb11 &db, const QString &recordTable, qint64 objId, const QString &adder)
{
    QString kind = QStringLiteral("pic");
    const QString source = mdlFile::ShowOpenFileDlg(QString(), kind);
    if (source.isEmpty())
        return 0;
    QString stored;
    QString error;
    const int done = lwrecords::SetPhoto(db, recordTable, int(objId), source, pictureFolder(), adder, &stored, &error);
    if (done == 0) {
        lw::MsgBox(error, lw::vbExclamation);
        return 0;
    }
    if (done < 0) {
        logError(QStringLiteral("PicBoxAddPic"), source, error);
        lw::MsgBox(QStringLiteral("照片未能保存，原来的照片没有改动：") + error, lw::vbExclamation);
        return -1;
    }
    if (box) {
        const QSize size = box->size();
        // qMax keeps the surface at least 1 by 1, even for a label that has no size yet.
        QImage surface(qMax(1, size.width()), qMax(1, size.height()), QImage::Format_RGB32);
        surface.fill(Qt::white);
        if (DrawPicture(surface, source, surface.width(), surface.height()) == 0)
            box->setPixmap(QPixmap::fromImage(surface));
        box->setProperty("Tag", source);
    }
    return 1;
}

} // namespace mdlDraw

// ---------------------------------------------------------------- gallery page (mdlDrawGallery.h)

namespace mdlDraw {

QString WebServerAddress(const QString &serverHttp)
{
    QString server = serverHttp.left(4) == QLatin1String("http") ? serverHttp : QStringLiteral("http://") + serverHttp;
    if (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

QString WebLink(const QString &server, const QString &filePath, const QString &fileName, const QString &fileExt)
{
    return server + QLatin1Char('/') + filePath + QLatin1Char('/') + fileName + QLatin1Char('.') + fileExt;
}

// Compares the lower-cased extension with fixed picture and video lists. Anything else, an empty
// extension included, counts as a document.
WebFileKind WebFileKindOf(const QString &fileExt)
{
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                      QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("jpeg")};
    static const QStringList videos{QStringLiteral("avi"), QStringLiteral("dat"), QStringLiteral("mkv"), QStringLiteral("vob"),
                                    QStringLiteral("flv"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("swf"),
                                    QStringLiteral("wmv"), QStringLiteral("asf"), QStringLiteral("asx"), QStringLiteral("mpg"),
                                    QStringLiteral("mpeg"), QStringLiteral("mpe")};
    const QString ext = fileExt.toLower();
    if (pictures.contains(ext))
        return WebFileKind::Picture;
    if (videos.contains(ext))
        return WebFileKind::Video;
    return WebFileKind::Document;
}

// Builds a two-row table. The first row holds one 100-pixel linked thumbnail per file, opening in
// a new window: the picture itself, or the server's video.jpg or word.jpg. The second row holds
// the file names in the same order. No rows give a table with two empty rows.
QString GalleryPageHtml(const QString &serverHttp, const QList<WebFileRow> &rows)
{
    QString thumbs;
    QString names;
    const QString server = WebServerAddress(serverHttp);
    for (const WebFileRow &r : rows) {
        const QString link = WebLink(server, r.filePath, r.fileName, r.fileExt);
        QString source;
        QString closing;
        switch (WebFileKindOf(r.fileExt)) {
        case WebFileKind::Picture:
            source = link;
            closing = QStringLiteral(" border=0 alt=点击查看大图 ></a></td>");
            break;
        case WebFileKind::Video:
            source = server + QStringLiteral("/video.jpg");
            closing = QStringLiteral(" border=0 alt=点击查看视频 ></a></td>");
            break;
        case WebFileKind::Document:
            source = server + QStringLiteral("/word.jpg");
            closing = QStringLiteral(" border=0 alt=点击查看相应文档 ></a></td>");
            break;
        }
        thumbs += QStringLiteral("<td><a href=") + link + QStringLiteral(" target=_blank><img width=100 height =100 src=") + source
                  + closing;
        names += QStringLiteral("<td>") + r.fileName + QLatin1Char('.') + r.fileExt + QStringLiteral(" </td>");
    }
    return QStringLiteral("<table><tr>") + thumbs + QStringLiteral("</tr><tr>") + names + QStringLiteral("</tr></table>");
}

// index.html in the application folder, rewritten and shown again on each LoadHttpPic.
QString GalleryPagePath()
{
    return mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("index.html"));
}

// Removes and rewrites the page as UTF-8. Returns false, with the path and Qt's error text in why,
// when opening or writing fails.
bool WriteGalleryPage(const QString &page, QString *why)
{
    const QString path = GalleryPagePath();
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(page.toUtf8()) < 0) {
        if (why)
            *why = QStringLiteral("无法写入文件【%1】：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Optionally fills grid from rs, then walks rs to build, write and show the gallery page. A write
// failure is thrown as DbError so it is logged like a database error. The wait cursor is restored
// after the catch.
void LoadHttpPic(QTextBrowser *browser, lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs)
{
    if (!rs)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (grid)
            mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
        QList<WebFileRow> rows;
        // Rewinds after the grid fill so the page lists every record; an empty recordset is not
        // moved.
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.append({rs->Text(QStringLiteral("FilePath")), rs->Text(QStringLiteral("FileName")), rs->Text(QStringLiteral("FileExt"))});
        const QString page = GalleryPageHtml(gServerHTTP, rows);
        const QString path = GalleryPagePath();
        QString why;
        if (!WriteGalleryPage(page, &why))
            throw DbError(DbError::Category::Other, why);
        if (browser) {
            // reload makes the browser read the rewritten file even when its source URL is
            // unchanged.
            browser->setSource(QUrl::fromLocalFile(path));
            browser->reload();
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("LoadHttpPic"), QString(), e.text());
    }
    QApplication::restoreOverrideCursor();
}

// Mode 0 gives caption, 1 gives first/caption, 2 gives first_second, and any other mode an empty
// string. first "a", second "b", caption "c" give "c", "a/c" and "a_b".
QString GetFtpFileName(const QString &first, const QString &second, const QString &caption, int mode)
{
    switch (mode) {
    case 0:
        return caption;
    case 1:
        return first + QLatin1Char('/') + caption;
    case 2:
        return first + QLatin1Char('_') + second;
    default:
        return QString();
    }
}

bool FtpAddFile(lw::ui::FlexGrid *, Quarrydb11 &, const QString &, const QString &, const QString &, qint64, const QString &)
{
    return false;
}

bool FtpEditFile(lw::ui::FlexGrid *grid, Quarrydb11 &db, const QString &table, const QString &, const QString &, qint64,
                 const QString &)
{
    if (!grid || grid->row() < 1) {
        lw::MsgBox(QStringLiteral("请选定要修改的行！"), lw::vbExclamation);
        return false;
    }
    const int c = grid->colIndex(u"ID");
    const qint64 id = c >= 0 ? qint64(lwconv::leadingNumber(grid->textMatrix(grid->row(), c))) : 0;
    if (SqlQuote::isPlainName(table) && !db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id}))
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("FtpEditFile"), table, db.GetLastError());
    return false;
}

bool FtpDelFile(lw::ui::FlexGrid *grid, Quarrydb11 &, const QString &)
{
    if (!grid || grid->row() < 1)
        lw::MsgBox(QStringLiteral("请选定要删除的行！"), lw::vbExclamation);
    return false;
}

} // namespace mdlDraw
