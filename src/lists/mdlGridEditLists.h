#pragma once
// The fixed edit lists that grid columns get by their key (status fields whose codes are shared with the
// drop-down lists of mdlSystemLists.cpp; kept beside them so the business codes are reviewed together), and
// the drop-down text of a code list for a grid column.
// Threading: UI thread (reads gDbAdo). Errors: GetTypeDetailList logs a failure and returns empty text.
#include <QString>

namespace lwlists {

// The fixed edit list of a lower-cased column key, in the grid's list notation ("#value;text|..."), or a
// null string when the key has none. `direct` is set for a list that is handed to the column as it stands
// (no dictionary look-up, no further shaping).
QString GridFixedEditList(const QString &lowerKey, bool *direct = nullptr);

} // namespace lwlists

namespace mdlSystem {

// The drop-down text of a code list: "|" followed by "|" + Name of each entry with a non-empty name, in
// OrderNo order; "|" when there are none. With a table name the names come from that table instead. Empty
// text when the list cannot be read (a table name that is no plain name counts as unreadable). The list
// code reaches the database as a bound value. `dataField` is accepted for the callers and not used.
QString GetTypeDetailList(const QString &listCode, const QString &table, const QString &dataField = QString());

} // namespace mdlSystem
