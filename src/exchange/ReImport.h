#pragma once
// The re-import of an exported record list: the group table, the main table and the property tables of a
// database file (a SQLite file this system wrote, or an Access .mdb, read only) are appended to the live
// tables of the same names with new ids: each table's ids are moved above the live ones by an offset
// computed in memory (largest live id - smallest file id + 1), and every link follows: ParentID of group
// rows and GroupID of main rows by the group offset (when the group table is imported), ObjID of property
// rows by the main offset. The source file is never changed. The whole import is one transaction.
//
// Threading: UI thread. Errors: nothing throws; the result names what went wrong and nothing is kept.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class Quarrydb11;

namespace lwexchange {

// One table of the source, held in memory.
struct SourceTable {
    QStringList cols;
    QList<QVariantList> rows;
    int col(const QString &name) const;
};

// Reads the named tables of a database file (a missing table gives an empty, absent entry).
bool ReadSourceTables(const QString &path, const QStringList &tables, QHash<QString, SourceTable> *out, QString *error);

struct ReImportResult {
    bool ok = false;
    QString error;
    QHash<QString, int> rowsByTable;   // rows appended per table
    QHash<QString, qint64> offsets;    // id offset per table
};

// Appends the source tables to `db`: group (may be empty), main, properties.
ReImportResult ReImportTables(Quarrydb11 &db, const QHash<QString, SourceTable> &source, const QString &groupTable,
                              const QString &mainTable, const QStringList &propTables);

} // namespace lwexchange
