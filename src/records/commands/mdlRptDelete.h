#pragma once
// The record delete of every record list: the selected rows of a list grid, each first passed through the
// edit-right check, one question listing them, then in one unit of work the records, their dependants (the
// relation table SysTblRelD of the configuration database, the approval steps, the property-tab rows and a
// detail table), the "删除" log rows and the renumbered OrderNo. The grid loses the rows only after the
// commit, found by their ids. Also the delete of the records without a name.
//
// Table and column names read from configuration rows are checked against the account schema before
// anything is deleted; values are bound.
//
// Threading: UI thread (the account database is the program-wide one). Errors: refusals and failures are
// told through the dialog hub and written to the error log (module "mdlDoc"); a failure rolls everything
// back and leaves the grid as it was; nothing throws.
#include <QList>
#include <QString>

namespace lw::ui {
class FlexGrid;
}
namespace lwfields {
class clsProp;
}

namespace mdlRpt {

// One dependant delete of a record: "Delete From table Where relKey = <id> [And relKey2 = <record type>]".
struct RelDelete {
    QString table;
    QString relKey;
    QString relKey2;
    bool operator==(const RelDelete &) const = default;
};

// The dependants of `table` named by SysTblRelD, every name checked against the account database. False with
// the reason when a row names a table or column that does not exist (or the relation table cannot be
// read); `rows` tells whether the table has relation rows at all (the approval steps go only then).
bool PlanRelDeletes(const QString &table, QList<RelDelete> &out, bool *hasRows, QString *why);

// Deletes the dependants of one deleted record inside the caller's unit of work: false with the reason at
// the first failure.
bool ObjectDelRelData(int gridType, const QString &table, int id, QString *why = nullptr);

// True when every selected row of the grid passes IsCanEditObject (false at the first refusal, which has
// told the user; false without a message when no row is selected).
bool IsCanEditSelObjects(int msgId, lw::ui::FlexGrid *grid, const QString &table);

// Deletes the selected records of the grid. `msgId` 0 skips the delete right; `delSub` deletes the rows
// of the property tabs `props` (may be null) and of `detailTable` too. Returns the number of records
// deleted (0 when refused, declined or failed).
int ObjectDel(int gridType, int msgId, lw::ui::FlexGrid *grid, const QString &table, bool delSub,
              const QList<lwfields::clsProp> *props, const QString &detailTable);

} // namespace mdlRpt

namespace mdlDoc {

// Deletes the records of the grid whose cell in `column` is empty, with their dependants, in one unit of
// work, and renumbers OrderNo; nothing when the grid has no such column. Returns the records deleted, -1
// when it failed (told, nothing changed).
int ObjectDelNull(lw::ui::FlexGrid *grid, const QString &table, const QString &column, int gridType = 0);

} // namespace mdlDoc
