#pragma once
// The pictures and attachments of a record, as its picture tab lists and changes them: the rows of the
// record's attachment table (ObjID = record ID). Adding files records where they are (name, extension,
// size, full path, folder relative to the image folder) and never reads their bytes; removing rows leaves
// the files on disk, since other rows or the user may still use them, and keeps system rows.
//
// Threading: the caller's thread with its own connection. Errors: a table name that is not a plain name,
// or a failing statement, gives false / -1 with the reason in `error`; writes run in one transaction, so
// a failure changes nothing.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Quarrydb11;

namespace lwrecords {

// The list statement of the picture tab (one bound value: the record ID); the file bytes are never read.
// `withDates` adds the columns FileDate and NoteF (the list grid's own mode).
QString PictureListSql(const QString &table, bool withDates = false);

// One file to attach, as the record keeps it.
struct PictureFile {
    QString fileName;  // shown name: the file's name without its folder
    QString fileExt;   // extension without the dot (may be empty)
    qint64 fileLength = 0;
    QString filePath;  // full path of the file as chosen
    QString relPath;   // image folder + "\" + record code (empty parts left out)
};

// What a chosen file becomes; a missing file gives length 0.
PictureFile PictureFileOf(const QString &path, const QString &imageFolder, const QString &recordCode);

// Appends the files after the record's last picture (OrderNo max + 1, ...), the adder in EmpMan.
// Returns the rows written (files.size()) or -1.
int AddPictures(Quarrydb11 &db, const QString &table, int objId, const QList<PictureFile> &files,
                const QString &adder, QString *error = nullptr);

// Deletes the rows of `ids` that belong to the record and are not system rows. Returns the rows deleted
// (system rows and ids of other records are skipped) or -1.
int DeletePictures(Quarrydb11 &db, const QString &table, int objId, const QList<int> &ids, QString *error = nullptr);

// Gives the picture `id` of the record a new shown name (FileName; the file itself is not renamed). Returns 1,
// 0 when the record holds no such row or the name is blank (nothing written), or -1.
int RenamePicture(Quarrydb11 &db, const QString &table, int objId, int id, const QString &name,
                  QString *error = nullptr);

} // namespace lwrecords
