#pragma once
// mdlDraw (record files): opening the one file that a record keeps in its own row (FilePath, RelPath,
// FileName, FileExt, and its bytes in ContB when files are kept in the database), from a grid row
// (GridOpenFile: record browsers, the bill finder, the report window) or from the record editor's record set
// (RsOpenFile). The file is looked for where the system keeps it: in the shared folder (UseServerShare, the
// row's RelPath or the caller's default folder below ServerSharePath), else at its stored path; with
// FileSaveToDB a missing file is taken from the copy below the picture folder, or rebuilt there from the
// row's bytes on a server database. What cannot be found is said in a message naming the path.
//
// The path rules are pure (RecordFilePaths) and tested; the openers go through lw::shellOpen.
// Threading: UI thread. Errors: logged (source "mdlDraw", the operation) and told to the user.
#include <QString>

#include <memory>

class Quarrydb11;
class Recordset;

namespace lw::ui {
class FlexGrid;
}

namespace mdlDraw {

struct RecordFile {
    qint64 id = 0;
    QString filePath, relPath, fileName, fileExt;
};

struct FileSettings {
    bool useServerShare = false; // UseServerShare reads as the number 1
    QString serverSharePath;
    bool fileSaveToDB = false;
    QString photoFolder;         // DftPathPhoto, without a trailing separator
    bool server = false;         // the account set is on a server (bytes may be rebuilt into a file)
};
// The settings of the open account set.
FileSettings CurrentFileSettings();
// UseServerShare counts as on for every text whose number is 1 ("1", "1.00").
bool UseServerShareOn(const QString &text);

struct RecordFilePaths {
    QString primary;   // where the file should be: the shared folder, or its stored path
    QString localCopy; // the copy below the picture folder (FileSaveToDB), empty otherwise
};
// `recordSet`: the record editor's variant (no default folder: an empty RelPath is the shared folder itself).
RecordFilePaths ResolveRecordFile(const FileSettings &s, const RecordFile &f, const QString &defaultRelPath, bool recordSet);

// Writes the bytes of `field` of the current row into a new file at `path` (its folder made first). False
// with the reason when the field is empty or the file cannot be written.
bool SaveFieldToFile(Recordset &rs, const QString &field, const QString &path, QString *why = nullptr);

// Finds, rebuilds when it may, and opens the file; an empty text when it was opened, else the message shown.
QString OpenRecordFile(const RecordFile &f, const QString &defaultRelPath, const QString &table, Quarrydb11 &db,
                       bool recordSet, QString *openedPath = nullptr);

void GridOpenFile(lw::ui::FlexGrid *grid, const QString &defaultRelPath, const QString &table);
void RsOpenFile(std::shared_ptr<Recordset> &rs, const QString &table);
// Rebuilds the row's file from ContB below the picture folder on a server database when it is missing, then
// opens it; the path opened (empty when none) and the message for the user.
QString OpenFileFromRow(Quarrydb11 &db, Recordset &rs, QString *openedPath = nullptr);

} // namespace mdlDraw
