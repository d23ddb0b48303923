#pragma once
// The re-import of an exported record list: the group table, the main table and the property tables of a
// database file (a SQLite file this system wrote, or an Access .mdb, read only) are appended to the live
// tables of the same names with new ids reserved through the engine (NextId: on a server no other session
// gets them), each file id mapped to its new id in the file's row order, and every link follows the maps:
// ParentID of group rows and GroupID of main rows by the group's (when the group table is imported), ObjID
// of property rows by the main table's. A row whose code or name the table already holds (letter case
// aside) and that a unique rule refuses is written with "_B", "_C" ... after its code and name. The source
// file is never changed. The whole import is one transaction.
//
// Threading: UI thread. Errors: nothing throws; the result names what went wrong and nothing is kept.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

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
    QHash<QString, qint64> offsets;    // new id - file id of each table's first row
    int suffixed = 0;                  // rows whose code or name the table held, written with "_B", "_C" ...
    QStringList refusedUsers; // rows of users the users' name rule refuses: one line each, not written
};

// The rows of users (the users' table among `tables`) whose name the users' rule refuses (UserRowRefusal:
// empty, a separator, too long, another user's or an earlier row's): one line each, told before anything is
// written; ReImportTables passes these rows over. Nothing, with the reason in *error, when the users cannot
// be read.
std::optional<QStringList> ReImportRefusals(Quarrydb11 &db, const QHash<QString, SourceTable> &source,
                                            const QStringList &tables, QString *error);

// Appends the source tables to `db`: group (may be empty), main, properties.
ReImportResult ReImportTables(Quarrydb11 &db, const QHash<QString, SourceTable> &source, const QString &groupTable,
                              const QString &mainTable, const QStringList &propTables);

} // namespace lwexchange
