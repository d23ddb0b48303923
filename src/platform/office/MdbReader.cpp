/*
 * Opens an Access file through mdbtools only after checking that it is a file of at least 4096
 * bytes whose header names a Jet or ACE database, then reads the table catalog and sets the date
 * format. listMdbTables walks that catalog for user tables, and readMdbTable finds one table,
 * binds a buffer to each column and hands every row's texts to the caller. Handles are released by
 * the unique_ptr deleters on every return path.
 */
#include "platform/office/MdbReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <mdbtools.h>

#include <memory>
#include <vector>

namespace lwoffice {

namespace {

Q_LOGGING_CATEGORY(lcMdb, "lw.office.mdb")

// A memo holds up to 65,535 characters typed in Access (up to 4 bytes each as UTF-8): a table with a memo
// column is read with buffers that take such a memo whole; libmdb cuts anything longer to the buffer.
constexpr size_t kMdbMemoBindSize = 65535 * 4 + 16;

struct MdbHandleCloser {
    void operator()(MdbHandle *h) const
    {
        if (h)
            mdb_close(h);
    }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbHandleCloser>;

struct MdbTableCloser {
    void operator()(MdbTableDef *t) const
    {
        if (t)
            mdb_free_tabledef(t);
    }
};
using MdbTablePtr = std::unique_ptr<MdbTableDef, MdbTableCloser>;

QString mdbNotDatabase(const QString &path)
{
    return QStringLiteral("文件【%1】不是可读取的数据库文件（支持 SQLite 数据库 .db 与 Access 数据库 .mdb）")
        .arg(QDir::toNativeSeparators(path));
}

// Returns null with a user-facing reason in *error; a returned handle has its catalog read and its
// date format set.
MdbPtr mdbOpen(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    // libmdb reads the first page to learn the format; anything else is refused here.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4096) {
        if (error)
            *error = mdbNotDatabase(path);
        return nullptr;
    }
    const QByteArray head = f.read(32);
    // The format name starts at byte 4 of the header, and the 32 bytes read cover it.
    if (!head.mid(4).startsWith("Standard Jet DB") && !head.mid(4).startsWith("Standard ACE DB")) {
        if (error)
            *error = mdbNotDatabase(path);
        return nullptr;
    }
    // The checking handle is closed before libmdb opens the same file on its own.
    f.close();
    MdbPtr mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        if (error)
            *error = mdbNotDatabase(path);
        return nullptr;
    }
    // Date columns then come out as text "yyyy-MM-dd HH:mm:ss".
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    return mdb;
}

} // namespace

bool listMdbTables(const QString &path, QStringList *tables, QString *error)
{
    MdbPtr mdb = mdbOpen(path, error);
    if (!mdb)
        return false;
    // The list is cleared only after the open succeeded, so on failure it keeps its earlier
    // contents.
    if (tables)
        tables->clear();
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        // Names starting with MSys are dropped in any case, even when libmdb counts them as user
        // tables.
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        if (tables)
            tables->append(name);
    }
    return true;
}

bool readMdbTable(const QString &path, const QString &table, const std::function<void(const QStringList &)> &header,
                  const std::function<bool(const QStringList &)> &row, QString *error)
{
    MdbPtr mdb = mdbOpen(path, error);
    if (!mdb)
        return false;
    MdbCatalogEntry *found = nullptr;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // The first catalog table whose name matches, ignoring case, is taken; there is no MSys
        // filter here.
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(table, Qt::CaseInsensitive) == 0) {
            found = entry;
            break;
        }
    }
    if (!found) {
        if (error)
            *error = QStringLiteral("数据库文件中没有表【%1】").arg(table);
        return false;
    }
    MdbTablePtr t(mdb_read_table(found));
    if (!t || !mdb_read_columns(t.get())) {
        if (error)
            *error = QStringLiteral("无法读取表【%1】").arg(table);
        return false;
    }
    // Rewinding puts the read position at the first row before any fetch.
    mdb_rewind_table(t.get());
    const unsigned int n = t->num_cols;
    for (unsigned int c = 0; c < n; ++c) {
        if (static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c))->col_type == MDB_MEMO) {
            // The bind size is per handle, so one memo column widens the buffers of every column.
            mdb_set_bind_size(mdb.get(), kMdbMemoBindSize);
            break;
        }
    }
    // MDB_BIND_SIZE is used when the handle reports no size. Each buffer gets one extra zeroed
    // byte; with a memo, 65535*4+16 = 262156 gives buffers of 262157 bytes.
    const size_t bindSize = mdb->bind_size > 0 ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> bufs(n, std::vector<char>(bindSize + 1, '\0'));
    std::vector<int> lens(n, 0);
    std::vector<int> types(n, 0);
    QStringList names;
    for (unsigned int c = 0; c < n; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
        names.append(QString::fromUtf8(col->name));
        types[c] = col->col_type;
        // libmdb numbers columns from 1.
        mdb_bind_column(t.get(), int(c + 1), bufs[c].data(), &lens[c]);
    }
    if (header)
        header(names);
    QStringList values;
    qint64 rowNo = 0;
    while (mdb_fetch_row(t.get())) {
        ++rowNo;
        values.clear();
        for (unsigned int c = 0; c < n; ++c) {
            // A zero length covers both NULL and an empty value, so both give an empty text.
            if (types[c] == MDB_OLE || types[c] == MDB_BINARY || lens[c] <= 0) {
                values.append(QString());
            } else {
                // libmdb stops a value at its buffer less one byte: a value that fills it was cut.
                if (size_t(lens[c]) + 1 >= bindSize)
                    qCWarning(lcMdb).noquote() << QStringLiteral("Access 文件【%1】表【%2】第%3行字段【%4】的内容超过%5字节，只读入了前面部分")
                                                      .arg(QDir::toNativeSeparators(path), table)
                                                      .arg(rowNo)
                                                      .arg(names.at(int(c)))
                                                      .arg(bindSize - 1);
                values.append(QString::fromUtf8(bufs[c].data(), std::min<int>(lens[c], int(bindSize))));
            }
            // Resetting the length makes a column that the next fetch does not fill read as empty,
            // not as the previous row's value.
            lens[c] = 0;
        }
        if (row && !row(values))
            break;
    }
    // The result is true also when the table has no rows or the row callback stopped the reading
    // early.
    return true;
}

} // namespace lwoffice
