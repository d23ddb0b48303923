/*
 * Moves the goods catalogue (Pub_CJGroup, Pub_CJB, SC_BOM and the pictures in Pub_CJImg) between
 * an account database and an SQLite exchange file. CheckMtlFile vets a file before use.
 * ExportGoodsFile fills an existing checked file or a copy of the template, and ImportGoodsFile
 * replaces the target's catalogue from a checked file. Both directions clear the tables and then
 * copy rows with copyRows inside one transaction, in the order groups, goods, BOM lines, pictures;
 * they stop at the first failure and keep its reason. A per-row hook reshapes pictures: export
 * reads missing bytes from disk, and import writes bytes out to the picture folder.
 */
#include "goods/GoodsExchange.h"

#include "goods/mdlDrawPictures.h"
#include "goods/mdlMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcGoodsExchange, "lw.goods.exchange")

namespace lwgoods {

namespace {

// The picture table is copied after the catalogue tables. Export creates it in the file when
// needed; import copies it only when both sides have it.
const QString kImg = QStringLiteral("Pub_CJImg");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The exchange file opened for one operation, closed when the handle goes.
struct MtlFile {
    Quarrydb11 db;
    ~MtlFile() { db.CloseDb(); }
    bool open(const QString &path, QString *why)
    {
        // Opens the path as database type 0, the type the import treats as a file account set. On
        // failure the reason names the path in native separators and adds the driver error; the
        // destructor closes the file on every return path.
        db.SetDbType(0);
        db.SetDataSource(path);
        if (db.OpenDb())
            return true;
        *why = QStringLiteral("无法打开商品交换文件【%1】：%2").arg(shown(path), db.GetLastError());
        return false;
    }
};

QStringList columnsOf(Quarrydb11 &db, const QString &table, QString *why)
{
    // "Where 1=0" returns no rows but the full column list. A failing query gives an empty list
    // and sets the reason, which copyRows treats as failure.
    const auto rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!rs) {
        *why = db.GetLastError();
        return {};
    }
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        names << rs->Fields(i).Name();
    return names;
}

// Changes the values of one row before it is written (columns in `cols` order); false with the reason.
using RowHook = std::function<bool(const QStringList &cols, QVariantList &values, QString *why)>;

// Appends every row of `table` of `from` to the same table of `to`, the columns both have, bound.
bool copyRows(Quarrydb11 &from, Quarrydb11 &to, const QString &table, int *count, QString *why, const RowHook &hook = {})
{
    // Columns are matched case-insensitively and kept in target order. Source-only columns are
    // dropped, and target-only ones are not named, so they take their defaults. E.g. target (ID,
    // Name, Price) and source (id, name, Memo) give "Insert Into T (ID, Name) Values (?, ?)".
    const QStringList targetCols = columnsOf(to, table, why);
    if (targetCols.isEmpty())
        return false;
    const auto rs = from.OpenRs(QStringLiteral("Select * From ") + table);
    if (!rs) {
        *why = from.GetLastError();
        return false;
    }
    QHash<QString, int> sourceIndex;
    for (int i = 0; i < rs->FieldCount(); ++i)
        sourceIndex.insert(rs->Fields(i).Name().toLower(), i);
    QStringList cols;
    QList<int> from_;
    for (const QString &c : targetCols) {
        const auto it = sourceIndex.constFind(c.toLower());
        if (it == sourceIndex.constEnd())
            continue;
        cols << c;
        from_ << *it;
    }
    if (cols.isEmpty()) {
        *why = QStringLiteral("表 %1 没有可以复制的列").arg(table);
        return false;
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                           + QStringLiteral(") Values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    int n = 0;
    QVariantList values;
    // Each row's values are read in the matched column order, passed through the hook if there is
    // one, then bound to the same insert. The error names the row counting from 1, and `count` is
    // written only when every row went in.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        values.clear();
        for (int i : from_)
            values << rs->Fields(i).Value();
        if (hook && !hook(cols, values, why))
            return false;
        if (!to.ExecParams(insert, values)) {
            *why = QStringLiteral("表 %1 的第 %2 行无法写入：%3").arg(table).arg(n + 1).arg(to.GetLastError());
            return false;
        }
        ++n;
    }
    if (count)
        *count = n;
    return true;
}

bool clear(Quarrydb11 &db, const QString &table, QString *why)
{
    // Deletes every row of the table; the table itself stays.
    if (db.ExecSql(QStringLiteral("Delete From ") + table))
        return true;
    *why = QStringLiteral("表 %1 无法清空：%2").arg(table, db.GetLastError());
    return false;
}

bool ensurePictureTable(Quarrydb11 &file, QString *why)
{
    // An existing picture table is left as it is; otherwise one is created with the columns the
    // picture copy uses, with ContB for the bytes.
    if (file.IsExistTable(kImg))
        return true;
    if (file.ExecSql(QStringLiteral("Create Table Pub_CJImg (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, OrderNo INTEGER, "
                                    "FileName VARCHAR(100), FilePath VARCHAR(255), RelPath VARCHAR(255), FileExt VARCHAR(10), "
                                    "FileLength INTEGER, FileDate DATETIME, Cont TEXT, NoteF TEXT, EmpMan VARCHAR(50), Remark TEXT, "
                                    "IsSys INTEGER DEFAULT 0, ContB BLOB)")))
        return true;
    *why = QStringLiteral("无法在商品交换文件中建立图片表：") + file.GetLastError();
    return false;
}

int indexOf(const QStringList &cols, const char *name)
{
    // Case-insensitive search; the -1 result lets the hooks leave a row unchanged when a column is
    // absent.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString cleanPath(const QString &p)
{
    // Backslashes become slashes before cleaning, so "C:\pics\..\a.jpg" becomes "C:/a.jpg" on
    // every platform; this form is used to compare paths and to open stored picture paths.
    QString s = p;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(s);
}

} // namespace

QStringList MtlCatalogueTables()
{
    // These are the tables an exchange file must have, in the order their rows are cleared on
    // import.
    return {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM")};
}

QString CheckMtlFile(const QString &path, const QStringList &tables)
{
    // Checks in order: a non-empty path to an existing file, a non-zero size, the 16-byte SQLite
    // header, that the file opens, and that every table in `tables` exists. The first failure
    // returns its message; success returns an empty string.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QStringLiteral("商品交换文件【%1】不存在！").arg(shown(path));
    if (info.size() == 0)
        return QStringLiteral("商品交换文件【%1】是空文件，无法使用！").arg(shown(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("商品交换文件【%1】无法读取：%2").arg(shown(path), f.errorString());
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("【%1】不是商品交换文件：文件已损坏，或者是其他程序的文件！").arg(shown(path));
    f.close();
    MtlFile file;
    QString why;
    if (!file.open(path, &why))
        return why;
    for (const QString &t : tables)
        if (!file.db.IsExistTable(t))
            return QStringLiteral("【%1】不是商品交换文件：缺少表 %2！").arg(shown(path), t);
    return QString();
}

bool ExportGoodsFile(Quarrydb11 &source, const QString &path, MtlCounts *counts, QString *why)
{
    QString reason;
    auto fail = [&](const QString &text) {
        qCWarning(lcGoodsExchange) << "export" << path << text;
        if (why)
            *why = text;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("没有指定商品交换文件"));
    // Refuses to export into the very file the source has open. The paths are compared absolute
    // and cleaned, and only when the source is of type 0.
    if (source.GetDbType() == 0 && cleanPath(QFileInfo(source.GetDataSource()).absoluteFilePath()) == cleanPath(QFileInfo(path).absoluteFilePath()))
        return fail(QStringLiteral("不能导出到当前打开的商品交换文件【%1】").arg(shown(path)));
    // An existing file is vetted and then overwritten in place. A new one is built at
    // "<path>.building" from the template and takes its name only after the commit, so a failed
    // export leaves no half-written file at `path`.
    const bool existing = QFileInfo::exists(path);
    // A new file is built beside its name and takes the name only when it is complete.
    const QString target = existing ? path : path + QStringLiteral(".building");
    if (existing) {
        const QString bad = CheckMtlFile(path, MtlCatalogueTables());
        if (!bad.isEmpty())
            return fail(bad);
    } else {
        if (!QFileInfo::exists(mdlMtl::MtlTemplatePath()))
            return fail(QStringLiteral("商品交换文件的模板【%1】不存在").arg(shown(mdlMtl::MtlTemplatePath())));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(mdlMtl::MtlTemplatePath(), target))
            return fail(QStringLiteral("无法由模板【%1】建立商品交换文件【%2】").arg(shown(mdlMtl::MtlTemplatePath()), shown(path)));
        // Adds owner write permission to the copy, so a read-only template still yields a writable
        // file.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    MtlCounts n;
    bool ok = false;
    {
        // This block ends the MtlFile, closing the file before the rename or removal below.
        MtlFile file;
        if (file.open(target, &reason) && ensurePictureTable(file.db, &reason)) {
            try {
                DbTransaction tx(file.db);
                ok = tx.ok();
                if (!ok)
                    reason = file.db.GetLastError();
                // Each step runs only while ok holds, so the reason reported is the first
                // failure's; a failed transaction start sets the reason and skips everything.
                for (const QString &t : {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM"), kImg})
                    ok = ok && clear(file.db, t, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("Pub_CJGroup"), &n.groups, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("Pub_CJB"), &n.goods, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("SC_BOM"), &n.bomLines, &reason);
                // Pictures travel with their bytes: those a file account set keeps only on disk are read in.
                if (ok && source.IsExistTable(kImg))
                    ok = copyRows(source, file.db, kImg, &n.pictures, &reason, [](const QStringList &cols, QVariantList &values, QString *) {
                        // Only rows with both columns and an empty ContB get bytes, read from the
                        // file named by FilePath; a file that cannot be opened leaves the row
                        // without bytes, and the export goes on.
                        const int bytes = indexOf(cols, "ContB");
                        const int pathCol = indexOf(cols, "FilePath");
                        if (bytes < 0 || pathCol < 0 || !values[bytes].toByteArray().isEmpty())
                            return true;
                        QFile f(cleanPath(values[pathCol].toString()));
                        if (f.open(QIODevice::ReadOnly))
                            values[bytes] = f.readAll();
                        return true;
                    });
                if (ok && !tx.commit()) {
                    reason = file.db.GetLastError();
                    ok = false;
                }
            } catch (const DbError &e) {
                reason = e.text();
                ok = false;
            }
        }
    }
    if (!existing) {
        // A name taken in the meantime is not overwritten: the export fails and the built file is
        // removed, as after any other failure.
        if (ok && (QFile::exists(path) || !QFile::rename(target, path))) {
            reason = QStringLiteral("无法写入商品交换文件【%1】").arg(shown(path));
            ok = false;
        }
        if (!ok)
            QFile::remove(target);
    }
    if (!ok)
        return fail(QStringLiteral("导出商品库失败：") + reason);
    // Counts are written only on success.
    if (counts)
        *counts = n;
    return true;
}

int MtlGoodsCount(const QString &path, QString *why)
{
    MtlFile file;
    QString reason;
    if (!file.open(path, &reason)) {
        if (why)
            *why = reason;
        return -1;
    }
    // Gives the number of goods rows, or -1 with the reason when the file does not open or the
    // count query fails.
    const auto rs = file.db.OpenRs(QStringLiteral("Select Count(*) As N From Pub_CJB"));
    if (!rs || rs->IsEOF()) {
        if (why)
            *why = file.db.GetLastError();
        return -1;
    }
    return rs->Value(QStringLiteral("N")).toInt();
}

bool ImportGoodsFile(Quarrydb11 &target, const QString &path, const QString &pictureFolder, MtlCounts *counts, QString *why)
{
    QString reason;
    auto fail = [&](const QString &text) {
        qCWarning(lcGoodsExchange) << "import" << path << text;
        if (why)
            *why = text;
        return false;
    };
    const QString bad = CheckMtlFile(path, MtlCatalogueTables());
    if (!bad.isEmpty())
        return fail(bad);
    MtlFile file;
    if (!file.open(path, &reason))
        return fail(reason);
    // Pictures are copied only when both the file and the target have the picture table. A server
    // target (type other than 0) keeps the bytes; a file target keeps only the paths.
    const bool withPictures = file.db.IsExistTable(kImg) && target.IsExistTable(kImg);
    const bool server = target.GetDbType() != 0;
    QStringList written; // picture files made for this import, removed again when it fails
    MtlCounts n;
    bool ok = false;
    try {
        DbTransaction tx(target);
        ok = tx.ok();
        if (!ok)
            reason = target.GetLastError();
        for (const QString &t : MtlCatalogueTables())
            ok = ok && clear(target, t, &reason);
        ok = ok && copyRows(file.db, target, QStringLiteral("Pub_CJGroup"), &n.groups, &reason);
        ok = ok && copyRows(file.db, target, QStringLiteral("Pub_CJB"), &n.goods, &reason);
        ok = ok && copyRows(file.db, target, QStringLiteral("SC_BOM"), &n.bomLines, &reason);
        if (ok && withPictures) {
            // The target's picture table is cleared only on this path. The folder is created
            // first, so a folder that cannot be made fails the import before any picture is
            // copied.
            ok = clear(target, kImg, &reason);
            if (ok && !pictureFolder.isEmpty() && !QDir().mkpath(pictureFolder)) {
                reason = QStringLiteral("图片文件夹【%1】无法建立").arg(shown(pictureFolder));
                ok = false;
            }
            ok = ok && copyRows(file.db, target, kImg, &n.pictures, &reason,
                                [&](const QStringList &cols, QVariantList &values, QString *rowWhy) {
                                    const int bytesCol = indexOf(cols, "ContB");
                                    const int pathCol = indexOf(cols, "FilePath");
                                    if (bytesCol < 0 || pathCol < 0)
                                        return true;
                                    const QByteArray bytes = values[bytesCol].toByteArray();
                                    // When there are bytes and a folder, the bytes go to a file
                                    // under the folder's mtl subfolder, named after the stored
                                    // file name ("picture" if it has none). FilePath is rewritten
                                    // to that file, and each written path is kept for cleanup.
                                    if (!bytes.isEmpty() && !pictureFolder.isEmpty()) {
                                        QString name = QFileInfo(cleanPath(values[pathCol].toString())).fileName();
                                        if (name.isEmpty())
                                            name = QStringLiteral("picture");
                                        // The file's own name in the picture folder, or the next free one.
                                        const QString dest = mdlDraw::FreeTargetPath(pictureFolder, QStringLiteral("/mtl/") + name);
                                        const lw::FileSaveResult saved = lw::saveFileWhole(dest, bytes);
                                        if (!saved) {
                                            *rowWhy = QStringLiteral("图片文件【%1】无法写入：%2").arg(shown(dest), saved.error);
                                            return false;
                                        }
                                        written << dest;
                                        values[pathCol] = shown(dest);
                                    }
                                    // With no folder, a file target keeps the FilePath from the
                                    // exchange file and gets no bytes.
                                    if (!server)
                                        values[bytesCol] = QVariant(); // a file account set keeps the path only
                                    return true;
                                });
        } else if (ok && target.IsExistTable(kImg)) {
            // A file without pictures: pictures of goods that are gone go with them.
            if (!target.ExecSql(QStringLiteral("Delete From Pub_CJImg Where ObjID Not In (Select ID From Pub_CJB)"))) {
                reason = target.GetLastError();
                ok = false;
            }
        }
        if (ok && !tx.commit()) {
            reason = target.GetLastError();
            ok = false;
        }
    } catch (const DbError &e) {
        reason = e.text();
        ok = false;
    }
    // On failure the picture files written so far are deleted; the database changes were never
    // committed.
    if (!ok) {
        for (const QString &f : written)
            QFile::remove(f);
        return fail(QStringLiteral("导入商品库失败，商品资料未改动：") + reason);
    }
    if (counts)
        *counts = n;
    return true;
}

} // namespace lwgoods
