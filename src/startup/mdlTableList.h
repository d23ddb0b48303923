#pragma once
// mdlTableList: the groups of tables that the data clearing empties, read from the product's
// SoftParm.TableList ("资产数据:EquipMent|Equip_FS;单据数据:JXC_IOCK;"), and the emptying of one group.
//
// Only the entries before the last ";" count (a list without a final ";" loses its last entry); an entry
// is a caption, ":" and table names separated by "|" (empty names are skipped; an entry without ":" has an
// empty caption). A group is emptied in one transaction: a table that is missing, whose name is not a plain
// name, or that cannot be emptied rolls the whole group back and is named in the result.
// The approval rows of what a group empties go with it in the same transaction: those of the record types
// kept in the group's tables (OA_AuthStep, OA_FlowAuthList by DBID) and those of its bills (OA_AuthStep by
// the bill's Code), so no approval list names a card or bill that is gone.
//
// Threading: any thread for the parser; the clearing on the connection's thread. Errors: nothing throws.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Quarrydb11;

namespace mdlTableList {

struct TableGroup {
    QString caption;
    QString func;        // the table list as written after the ":"
    QStringList tables;  // the non-empty names, in order
};

QList<TableGroup> ParseTableList(const QString &text);

struct ClearOutcome {
    bool ok = true;
    QString failedTable; // the table that stopped the group (empty when ok)
    QString reason;
};

// What a table holds, in words the administrator reads: the name the program gives the account set's own
// tables, else the caption of the record type whose main table it is (the definitions of `cfg`, when given),
// else the table's own name.
QString TableCaption(Quarrydb11 *cfg, const QString &table);

// The record types (DBTblList.ID) whose main table is one of `tables`, read from the configuration
// database; nothing when it cannot be read (the approvals of those types could not be found).
std::optional<QList<int>> RecordTypesOf(Quarrydb11 &cfg, const QStringList &tables);

// What emptying the group would delete, read before anything is deleted: the rows of each table (tables
// without rows left out) and the approval rows that go with them. A table that cannot be counted gives -1,
// approvals that cannot be looked up or counted give approvals -1; the first table that could not be read
// and why are in unreadTable and unreadReason (empty when everything was read).
struct GroupPreview {
    QList<QPair<QString, qint64>> tables;
    qint64 approvals = 0;
    QString unreadTable;
    QString unreadReason;
};
GroupPreview PreviewGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes);

// Empties every table of the group and the approval rows of its records (`recordTypes`) and bills inside
// one transaction; nothing is changed when one fails, or when the approval rows cannot be looked up.
ClearOutcome ClearGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes = {});

} // namespace mdlTableList
