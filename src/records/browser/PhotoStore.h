#pragma once
// The photo of a record: one picture per record, kept in the record table's photo table ("<table>Photo",
// the attachment layout, ObjID = the record's ID). Choosing a photo checks that the file is a picture the
// program can show and not larger than kMaxPhotoBytes, copies it into the photo folder under a free name
// and, in one transaction, replaces the record's photo rows by one row holding the copy's path and the
// picture's bytes (ContB), so that the photo shows on every computer of a network account set and after
// the copy is gone. Nothing else of the record and no other table is touched.
//
// Threading: the caller's thread with its own connection. Errors: a refused file (not a picture, too
// large, missing) or a record type without a photo table gives 0 and the user's message; a failing
// statement or file write gives -1 with the reason, and leaves the table and the folder as they were.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class Quarrydb11;

namespace lwrecords {

// The largest photo file taken: photos are shown in a small box and kept in the account set.
constexpr qint64 kMaxPhotoBytes = 20LL * 1024 * 1024;

// The photo table of a record table ("EquipMent" -> "EquipMentPhoto").
QString PhotoTableOf(const QString &recordTable);

// The record tables that ship a photo table (the template's and the one an older account set gets).
QStringList PhotoRecordTables();

// True when the record table is a plain name and its photo table exists in `db`.
bool HasPhotoTable(Quarrydb11 &db, const QString &recordTable);

// Why a file cannot be a photo (the user's message), or empty when it can; `image` gets the picture
// scaled to fit `fit` (when given and the file is good).
QString CheckPhotoFile(const QString &path, QImage *image = nullptr, const QSize &fit = QSize(800, 800));

// Replaces the record's photo by the picture at `sourcePath`. Returns 1 (with the copy's path in
// `storedPath`), 0 when refused (message in `error`), -1 on a failure (reason in `error`).
int SetPhoto(Quarrydb11 &db, const QString &recordTable, int objId, const QString &sourcePath,
             const QString &photoFolder, const QString &adder, QString *storedPath, QString *error);

// The record's photo as stored.
struct StoredPhoto {
    int id = 0;          // 0: the record has no photo
    QString filePath;    // the copy in the photo folder (may be gone)
    QString fileName;    // the chosen file's own name
    QString fileExt;
};

// Reads the record's photo row (without its bytes). False with the reason when it cannot be read;
// true with id 0 when the record has none or its type keeps no photos.
bool ReadPhoto(Quarrydb11 &db, const QString &recordTable, int objId, StoredPhoto *photo, QString *error);

// The photo as a picture scaled to fit `fit`: from the copy when it is there, else from the stored
// bytes. A null image when neither gives a picture.
QImage LoadPhotoImage(Quarrydb11 &db, const QString &recordTable, const StoredPhoto &photo, const QSize &fit);

// A file that shows the photo, for opening it with the desktop's program: the copy when it is there,
// else the stored bytes written back to the copy's path (or into `photoFolder`). Empty with the
// reason when there is none.
QString PhotoFileForOpening(Quarrydb11 &db, const QString &recordTable, const StoredPhoto &photo,
                            const QString &photoFolder, QString *error);

// Creates the photo tables of PhotoRecordTables() that an account set made by an earlier version lacks,
// in one transaction. Returns the number created, or -1 (reason in `why`, nothing created).
int UpgradePhotoSchema(Quarrydb11 &db, QString *why = nullptr);

} // namespace lwrecords
