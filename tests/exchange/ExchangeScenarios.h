#pragma once
// The import writers and the re-import on one engine: each scenario takes an open database (a SQLite
// account set or a database of the PostgreSQL test server), makes its own small tables and checks what a
// run writes, so the same cases run on both engines.
#include "lists/CalcParmDic.h"

#include <QString>
#include <QStringList>

#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace lwtest {

// TImpGroup (groups), TImpMain (records: unique Code unless told), TImpProp (rows of records).
void CreateExchangeTables(Quarrydb11 &db, bool uniqueCode = true);
// A preview grid: titles in the header and mapping row, the rows below, keys set from `fields`.
std::unique_ptr<lw::ui::FlexGrid> MakePreview(const QStringList &titles, const QList<QStringList> &rows,
                                              const CalcParmDic &fields);
// Key -> caption, in order.
CalcParmDic FieldDic(const QList<QPair<QString, QString>> &keysAndCaptions);

void ScenarioRecordValuesAndIds(Quarrydb11 &db);
void ScenarioDuplicates(Quarrydb11 &db);
// Codes that differ from stored ones only in letter case, on a column that ignores case, take the suffix
// in the record import and in the re-import; the re-import's ids come from the engine's NextId.
void ScenarioCaseOnlyDuplicates(Quarrydb11 &db);
// A table without a unique index (as the customers' code): a code repeated in the file, one differing from
// another only in letter case, one the table holds, and a name where the list keeps names unique, are all
// listed before writing and written with a suffix; a code list shown as a tree compares within its list.
void ScenarioDuplicatesWithoutUniqueIndex(Quarrydb11 &db);
void ScenarioMergeAndGroups(Quarrydb11 &db);
void ScenarioPropertyOwners(Quarrydb11 &db);
void ScenarioFailedRunKeepsNothing(Quarrydb11 &db);
// Imported cards carry the linked values the entry form keeps (quantity, sum, original and residual
// value, the method's number, the group's name, the short code); rows that are no records are passed over
// and rows the entry form refuses are not written; the check before a run names every unreadable cell.
void ScenarioLinkedValuesAndRows(Quarrydb11 &db);
// The re-import from a SQLite file (the live tables made without the unique code) (made by the scenario from the template `templateFile` copy at `fileDir`).
void ScenarioReImport(Quarrydb11 &db, const QString &templateFile, const QString &fileDir);

} // namespace lwtest
