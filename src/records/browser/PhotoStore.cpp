/*
 * Keeps one photo per record of a record table in a side table named after it with "Photo"
 * appended, storing both a copy of the file in a photo folder and its bytes in the row. SetPhoto
 * checks the file, writes the copy and replaces the record's rows in one transaction; ReadPhoto
 * returns the newest row as a StoredPhoto, which LoadPhotoImage and PhotoFileForOpening then take,
 * each preferring the copy on disk and falling back to the stored bytes. UpgradePhotoSchema
 * creates the side tables that existing record tables lack.
 */
#include "records/browser/PhotoStore.h"

#include "core/mdlFile.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileSave.h"
#include "records/browser/RecordListSql.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace lwrecords {

namespace {

QString megabytes(qint64 bytes)
{
    // Example: 1572864 bytes gives "1.5".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Why the reader gave no picture, in the user's words.
QString readerFailure(const QImageReader &reader)
{
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("无法识别的图片格式");
    case QImageReader::InvalidDataError:
        return QStringLiteral("图片数据不完整或已损坏");
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return QStringLiteral("文件无法读取");
    default:
        return QStringLiteral("图片无法读取：") + reader.errorString();
    }
}

// Reads a picture scaled to fit `fit` without holding the full-size picture when the format allows it.
QImage readScaled(QImageReader &reader, const QSize &fit, QString *why)
{
    // Lets a file whose extension does not match its content still be read.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        if (why)
            *why = readerFailure(reader);
        return QImage();
    }
    const QSize size = reader.size();
    // Only shrinks: a 4000×3000 picture with fit 800×800 is decoded at 800×600, while a smaller
    // picture or an invalid fit keeps its size.
    if (size.isValid() && fit.isValid() && (size.width() > fit.width() || size.height() > fit.height()))
        reader.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() && why)
        *why = readerFailure(reader);
    // Covers readers that ignore the scaled size or report no size before reading.
    if (!image.isNull() && fit.isValid() && (image.width() > fit.width() || image.height() > fit.height()))
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString notAPicture(const QString &path, const QString &why)
{
    return QStringLiteral("文件【%1】不是能显示的图片（%2），照片未改动！请选用 jpg、png、bmp 或 gif 图片。")
        .arg(QFileInfo(path).fileName(), why.isEmpty() ? QStringLiteral("无法识别的格式") : why);
}

// A name in `folder` that no file has yet: <table>_<id>_<time>[_n].<ext>.
QString freePhotoPath(const QString &folder, const QString &recordTable, int objId, const QString &ext)
{
    // Example: record 12 of EquipMent becomes EquipMent_12_<time>.jpg, then
    // EquipMent_12_<time>_2.jpg if that is taken, and so on until a free name is found.
    const QString stem = QStringLiteral("%1_%2_%3").arg(recordTable).arg(objId).arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    const QString suffix = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
    QString path = QDir(folder).filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stem + QLatin1Char('_') + QString::number(n) + suffix);
    return path;
}

QString photoColumnsSqlite(const QString &table)
{
    return QStringLiteral("Create Table ") + table
           + QStringLiteral(" (ID INTEGER PRIMARY KEY, ObjID INTEGER DEFAULT 0, GroupID INTEGER DEFAULT 0, "
                            "OrderNo INTEGER DEFAULT 0, FileName VARCHAR(100) COLLATE NOCASE, "
                            "FilePath VARCHAR(255) COLLATE NOCASE, RelPath VARCHAR(255) COLLATE NOCASE, "
                            "FileExt VARCHAR(10) COLLATE NOCASE, FileLength INTEGER DEFAULT 0, FileDate DATETIME, "
                            "Cont TEXT COLLATE NOCASE, NoteF TEXT COLLATE NOCASE, EmpMan VARCHAR(50) COLLATE NOCASE, "
                            "Remark TEXT COLLATE NOCASE, IsSys INTEGER DEFAULT 0, ContB BLOB)");
}

QString photoColumnsPg(const QString &table)
{
    // This form lower-cases the table name and uses citext where the SQLite form uses NOCASE, so
    // text comparisons stay case-insensitive in both.
    return QStringLiteral("Create Table ") + table.toLower()
           + QStringLiteral(" (id integer PRIMARY KEY, objid integer DEFAULT 0, groupid integer DEFAULT 0, "
                            "orderno integer DEFAULT 0, filename citext, filepath citext, relpath citext, fileext citext, "
                            "filelength integer DEFAULT 0, filedate timestamp, cont citext, notef citext, empman citext, "
                            "remark citext, issys integer DEFAULT 0, contb bytea)");
}

} // namespace

QString PhotoTableOf(const QString &recordTable)
{
    // Example: "EquipMent" gives "EquipMentPhoto".
    return recordTable + QStringLiteral("Photo");
}

QStringList PhotoRecordTables()
{
    return {QStringLiteral("EquipMent"), QStringLiteral("RS_Employee")};
}

bool HasPhotoTable(Quarrydb11 &db, const QString &recordTable)
{
    // IsPlainName is tested first, so a name that fails it never reaches the existence query;
    // SetPhoto and ReadPhoto pass this test before building their statements from the name.
    return IsPlainName(recordTable) && db.IsExistTable(PhotoTableOf(recordTable));
}

QString CheckPhotoFile(const QString &path, QImage *image, const QSize &fit)
{
    const QFileInfo info(path);
    // Checks run cheapest first: existence, the size limit, an empty file, and only then decoding.
    // An empty result means the file is usable and, when asked, `image` holds it scaled to `fit`.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return QStringLiteral("照片文件【%1】不存在！").arg(path);
    if (info.size() > kMaxPhotoBytes)
        return QStringLiteral("照片文件【%1】有 %2 MB，超过照片的上限 %3 MB，照片未改动！请选用较小的图片。")
            .arg(info.fileName(), megabytes(info.size()), megabytes(kMaxPhotoBytes));
    if (info.size() == 0)
        return notAPicture(path, QStringLiteral("文件是空的"));
    QImageReader reader(path);
    QString why;
    const QImage scaled = readScaled(reader, fit, &why);
    if (scaled.isNull())
        return notAPicture(path, why);
    if (image)
        *image = scaled;
    return QString();
}

int SetPhoto(Quarrydb11 &db, const QString &recordTable, int objId, const QString &sourcePath,
             const QString &photoFolder, const QString &adder, QString *storedPath, QString *error)
{
    // Return 0 means refused before anything was written; -1 below means a failure after the
    // folder or copy may have been touched; 1 means stored.
    auto refuse = [error](const QString &text) {
        if (error)
            *error = text;
        return 0;
    };
    if (objId <= 0)
        return refuse(QStringLiteral("没有选择主表内容！"));
    if (!HasPhotoTable(db, recordTable))
        return refuse(QStringLiteral("这类记录没有照片表（%1），不能保存照片！").arg(PhotoTableOf(recordTable)));
    const QString why = CheckPhotoFile(sourcePath);
    if (!why.isEmpty())
        return refuse(why);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("照片文件【%1】无法读取：%2").arg(sourcePath, source.errorString()));
    const QByteArray bytes = source.readAll();
    source.close();
    // The size is checked again on the bytes actually read, since the file can change between the
    // check and the read.
    if (bytes.size() > kMaxPhotoBytes) // grown since it was checked
        return refuse(QStringLiteral("照片文件【%1】超过照片的上限 %2 MB，照片未改动！").arg(sourcePath, megabytes(kMaxPhotoBytes)));

    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return -1;
    };
    if (photoFolder.isEmpty() || !QDir().mkpath(photoFolder))
        return fail(QStringLiteral("照片文件夹【%1】无法建立").arg(photoFolder));
    const QFileInfo info(sourcePath);
    const QString copy = freePhotoPath(photoFolder, recordTable, objId, info.suffix());
    if (const lw::FileSaveResult saved = lw::saveFileWhole(copy, bytes); !saved)
        return fail(saved.error);
    // From here a failure takes the copy back, so the folder keeps only photos that some row names.
    auto failWithCopy = [&](const QString &text) {
        QFile::remove(copy);
        return fail(text);
    };
    const QString table = PhotoTableOf(recordTable);
    DbTransaction tx(db);
    if (!tx.ok())
        return failWithCopy(db.GetLastError());
    // Removing the record's existing rows before inserting keeps one photo row per record.
    if (!db.ExecParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ObjID=?"), {objId}))
        return failWithCopy(db.GetLastError());
    const qint64 id = db.NextId(table);
    if (id <= 0)
        return failWithCopy(db.GetLastError());
    // FileName keeps the source's name, FilePath the copy's full path and RelPath only the copy's
    // file name; the bytes go into ContB so the photo can be restored without the copy.
    if (!db.ExecParams(QStringLiteral("Insert Into ") + table
                           + QStringLiteral(" (ID, ObjID, GroupID, OrderNo, FileName, FilePath, RelPath, FileExt, FileLength, "
                                            "FileDate, EmpMan, IsSys, ContB) Values (?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                       {id, objId, info.fileName(), copy, QFileInfo(copy).fileName(), info.suffix(), qint64(bytes.size()),
                        QDateTime::currentDateTime(), adder, bytes}))
        return failWithCopy(db.GetLastError());
    if (!tx.commit())
        return failWithCopy(db.GetLastError());
    if (storedPath)
        *storedPath = copy;
    return 1;
}

// `photo` must not be null; it is reset first so every return leaves either an empty StoredPhoto
// (id 0) or the found row.
bool ReadPhoto(Quarrydb11 &db, const QString &recordTable, int objId, StoredPhoto *photo, QString *error)
{
    *photo = StoredPhoto();
    // No table or no record is not an error: the result is true with id 0. False is returned only
    // when the query itself fails.
    if (objId <= 0 || !HasPhotoTable(db, recordTable))
        return true;
    // Newest first, so the row with the highest ID is the one returned.
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID, FileName, FilePath, FileExt From ") + PhotoTableOf(recordTable)
                                        + QStringLiteral(" Where ObjID=? Order By ID Desc"),
                                    {objId});
    if (!rs) {
        if (error)
            *error = db.GetLastError();
        return false;
    }
    if (rs->IsEOF())
        return true;
    photo->id = rs->Value(QStringLiteral("ID")).toInt();
    photo->fileName = rs->Text(QStringLiteral("FileName"));
    photo->filePath = rs->Text(QStringLiteral("FilePath"));
    photo->fileExt = rs->Text(QStringLiteral("FileExt"));
    return true;
}

namespace {

QByteArray storedBytes(Quarrydb11 &db, const QString &recordTable, int id)
{
    const auto rs = db.OpenRsParams(QStringLiteral("Select ContB From ") + PhotoTableOf(recordTable) + QStringLiteral(" Where ID=?"),
                                    {id});
    if (!rs || rs->IsEOF())
        return QByteArray();
    return rs->Value(QStringLiteral("ContB")).toByteArray();
}

} // namespace

QImage LoadPhotoImage(Quarrydb11 &db, const QString &recordTable, const StoredPhoto &photo, const QSize &fit)
{
    if (photo.id <= 0)
        return QImage();
    // The copy on disk is tried first; an absent or unreadable file falls back to the bytes in the
    // row.
    if (!photo.filePath.isEmpty() && QFileInfo(photo.filePath).isFile()) {
        QImageReader reader(photo.filePath);
        const QImage image = readScaled(reader, fit, nullptr);
        if (!image.isNull())
            return image;
    }
    QByteArray bytes = storedBytes(db, recordTable, photo.id);
    if (bytes.isEmpty())
        return QImage();
    // The buffer reads `bytes` in place, so the array must outlive the reader, as it does within
    // this function.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readScaled(reader, fit, nullptr);
}

QString PhotoFileForOpening(Quarrydb11 &db, const QString &recordTable, const StoredPhoto &photo,
                            const QString &photoFolder, QString *error)
{
    if (photo.id <= 0) {
        if (error)
            *error = QStringLiteral("这条记录还没有照片！");
        return QString();
    }
    // An existing copy is returned as is; otherwise the stored bytes are written out again.
    if (!photo.filePath.isEmpty() && QFileInfo(photo.filePath).isFile())
        return photo.filePath;
    const QByteArray bytes = storedBytes(db, recordTable, photo.id);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("照片文件【%1】已不存在，账套中也没有它的内容！").arg(photo.filePath);
        return QString();
    }
    // The copy is written back where the row says, else into the photo folder.
    QString target = photo.filePath;
    // The recorded path is reused when its folder can be made; otherwise a fresh name is made in
    // the photo folder, numbered by the photo's ID rather than the record's. The row is not
    // updated with that new path.
    if (target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath())) {
        if (photoFolder.isEmpty() || !QDir().mkpath(photoFolder)) {
            if (error)
                *error = QStringLiteral("照片文件夹【%1】无法建立").arg(photoFolder);
            return QString();
        }
        target = freePhotoPath(photoFolder, recordTable, photo.id, photo.fileExt);
    }
    if (const lw::FileSaveResult saved = lw::saveFileWhole(target, bytes); !saved) {
        if (error)
            *error = saved.error;
        return QString();
    }
    return target;
}

int UpgradePhotoSchema(Quarrydb11 &db, QString *why)
{
    QString step;
    auto fail = [&]() {
        const QString reason = step + QStringLiteral("：") + db.GetLastError();
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("UpgradePhotoSchema"), step, db.GetLastError());
        if (why)
            *why = reason;
        return -1;
    };
    if (!db.IsOpen()) {
        step = QStringLiteral("open");
        return fail();
    }
    // What is missing is looked up first, so an up-to-date set opens without the write lock.
    QStringList missing;
    // Only record tables that exist are given a photo table.
    for (const QString &t : PhotoRecordTables())
        if (db.IsExistTable(t) && !db.IsExistTable(PhotoTableOf(t)))
            missing << PhotoTableOf(t);
    // Zero means nothing was missing and nothing was written.
    if (missing.isEmpty())
        return 0;
    DbTransaction tx(db);
    if (!tx.ok()) {
        step = QStringLiteral("begin");
        return fail();
    }
    for (const QString &table : missing) {
        step = table;
        // GetDbType 1 selects the citext form, any other the SQLite form; the ObjID index serves
        // the lookups by record.
        if (!db.ExecSql(db.GetDbType() == 1 ? photoColumnsPg(table) : photoColumnsSqlite(table))
            || !db.ExecSql(QStringLiteral("Create Index If Not Exists ix_%1_ObjID On %1 (ObjID)").arg(table)))
            return fail();
    }
    step = QStringLiteral("commit");
    if (!tx.commit())
        return fail();
    // On success the count of tables created, e.g. 2 when both record tables lacked theirs; -1
    // comes from fail, which also logs the step and the database error.
    return int(missing.size());
}

} // namespace lwrecords
