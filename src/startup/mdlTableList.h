#pragma once
// mdlTableList: the groups of tables that the data clearing empties, read from the product's
// SoftParm.TableList ("资产数据:EquipMent|Equip_FS;单据数据:JXC_IOCK;"), and the emptying of one group.
//
// Only the entries before the last ";" count (a list without a final ";" loses its last entry); an entry
// is a caption, ":" and table names separated by "|" (empty names are skipped; an entry without ":" has an
// empty caption). A group is emptied in one transaction: a table that is missing, whose name is not a plain
// name, or that cannot be emptied rolls the whole group back and is named in the result.
//
// Threading: any thread for the parser; the clearing on the connection's thread. Errors: nothing throws.
#include <QList>
#include <QString>
#include <QStringList>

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

// Empties every table of the group inside one transaction; nothing is changed when one fails.
ClearOutcome ClearGroup(Quarrydb11 &db, const TableGroup &group);

} // namespace mdlTableList
