/*
 * Reads and changes the rows of one record's attachment table. It builds the tab's list statement,
 * turns a chosen path into a PictureFile, and appends, deletes or renames rows for one ObjID.
 * Every writer first passes the table name through IsPlainName, because the name is pasted into
 * the statement text while all values are bound as parameters. AddPictures and DeletePictures run
 * inside a DbTransaction and return -1 at the first failing statement, copying the connection's
 * last error into `error`. RenamePicture writes its single row without a transaction.
 */
#include "records/browser/PictureTab.h"

#include "platform/db/Quarrydb11.h"
#include "records/browser/RecordListSql.h"

#include <QFileInfo>

namespace lwrecords {

namespace {

bool pictureTableOk(const QString &table, QString *error)
{
    // IsPlainName allows one optional qualifier, so "dbo.EquipMentPhoto" passes, while a name with
    // spaces, quotes or brackets is refused before any statement is built.
    if (IsPlainName(table))
        return true;
    if (error)
        *error = QStringLiteral("附件表名无效：") + table;
    return false;
}

// Called straight after the failing call, so `error` gets that statement's message rather than an
// older one.
void pictureFail(Quarrydb11 &db, QString *error)
{
    if (error)
        *error = db.GetLastError();
}

} // namespace

QString PictureListSql(const QString &table, bool withDates)
{
    // With `withDates`, FileDate and NoteF sit between Cont and EmpMan, so the column positions
    // differ between the two modes.
    return QStringLiteral("Select ID, ObjID, GroupID, OrderNo, FileName, FileExt, FileLength, FilePath, RelPath, Cont, ")
           + (withDates ? QStringLiteral("FileDate, NoteF, ") : QString()) + QStringLiteral("EmpMan, Remark, IsSys From ")
           + table + QStringLiteral(" Where ObjID=? Order By OrderNo, ID");
}

PictureFile PictureFileOf(const QString &path, const QString &imageFolder, const QString &recordCode)
{
    const QFileInfo info(path);
    PictureFile f;
    f.fileName = info.fileName();
    f.fileExt = info.suffix();
    // A missing file still yields a row with length 0 instead of a failure.
    f.fileLength = info.exists() ? info.size() : 0;
    f.filePath = path;
    QStringList parts;
    // Blank parts are dropped so the path never starts with or doubles the backslash: ("Img",
    // "E01") gives "Img\E01", ("Img", "") gives "Img".
    for (const QString &p : {imageFolder.trimmed(), recordCode.trimmed()})
        if (!p.isEmpty())
            parts << p;
    f.relPath = parts.join(QLatin1Char('\\'));
    return f;
}

int AddPictures(Quarrydb11 &db, const QString &table, int objId, const QList<PictureFile> &files, const QString &adder,
                QString *error)
{
    if (!pictureTableOk(table, error))
        return -1;
    // An empty list returns before any transaction is opened.
    if (files.isEmpty())
        return 0;
    DbTransaction tx(db);
    if (!tx.ok()) {
        pictureFail(db, error);
        return -1;
    }
    const auto rs = db.OpenRsParams(QStringLiteral("Select Max(OrderNo) As MaxNo From ") + table
                                        + QStringLiteral(" Where ObjID=?"),
                                    {objId});
    if (!rs) {
        pictureFail(db, error);
        return -1;
    }
    // Max over a record with no rows gives one NULL row, and toInt turns it into 0, so the first
    // file gets OrderNo 1; with a current maximum of 3, two files get 4 and 5.
    int orderNo = rs->IsEOF() ? 0 : rs->Value(QStringLiteral("MaxNo")).toInt();
    const QString insert = QStringLiteral("Insert Into ") + table
                           + QStringLiteral(" (ObjID, OrderNo, FileName, FileExt, FileLength, FilePath, RelPath, EmpMan, "
                                            "IsSys) Values (?, ?, ?, ?, ?, ?, ?, ?, 0)");
    for (const PictureFile &f : files) {
        // IsSys is always written as 0, so rows added here can later be removed by DeletePictures.
        if (!db.ExecParams(insert, {objId, ++orderNo, f.fileName, f.fileExt, f.fileLength, f.filePath, f.relPath, adder})) {
            pictureFail(db, error);
            return -1;
        }
    }
    if (!tx.commit()) {
        pictureFail(db, error);
        return -1;
    }
    return int(files.size());
}

int DeletePictures(Quarrydb11 &db, const QString &table, int objId, const QList<int> &ids, QString *error)
{
    if (!pictureTableOk(table, error))
        return -1;
    if (ids.isEmpty())
        return 0;
    DbTransaction tx(db);
    if (!tx.ok()) {
        pictureFail(db, error);
        return -1;
    }
    // Both ID and ObjID must match, and a NULL IsSys counts as a non-system row.
    const QString cond = QStringLiteral(" Where ID=? And ObjID=? And (IsSys Is Null Or IsSys=0)");
    int deleted = 0;
    for (int id : ids) {
        // The select decides whether the row counts. A system row or another record's id is
        // skipped. An id listed twice is found only once, since its row is already gone on the
        // second pass.
        const auto rs = db.OpenRsParams(QStringLiteral("Select ID From ") + table + cond, {id, objId});
        if (!rs) {
            pictureFail(db, error);
            return -1;
        }
        if (rs->IsEOF())
            continue;
        if (!db.ExecParams(QStringLiteral("Delete From ") + table + cond, {id, objId})) {
            pictureFail(db, error);
            return -1;
        }
        ++deleted;
    }
    if (!tx.commit()) {
        pictureFail(db, error);
        return -1;
    }
    return deleted;
}

int RenamePicture(Quarrydb11 &db, const QString &table, int objId, int id, const QString &name, QString *error)
{
    if (!pictureTableOk(table, error))
        return -1;
    const QString shown = name.trimmed();
    // A blank name or non-positive id returns 0 without a query, but only after the table check,
    // so a bad table still gives -1.
    if (shown.isEmpty() || id <= 0)
        return 0;
    const QString cond = QStringLiteral(" Where ID=? And ObjID=?");
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID From ") + table + cond, {id, objId});
    if (!rs) {
        pictureFail(db, error);
        return -1;
    }
    if (rs->IsEOF())
        return 0;
    if (!db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set FileName=?") + cond, {shown, id, objId})) {
        pictureFail(db, error);
        return -1;
    }
    return 1;
}

} // namespace lwrecords
