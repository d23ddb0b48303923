#pragma once
// mdlSystem, the drop-down text of a grid column from a code list: "|" followed by the non-empty names of
// the list's entries, each after a "|" ("||甲|乙"); "|" alone for a list without entries. The grid loader
// keeps the text per code list.
//
// Threading: UI thread. Errors: nothing throws; a failing read (or a table name that is not a plain name)
// gives empty text and one line in the error log.
#include <QString>

class Recordset;

namespace mdlSystem {

// The name of the top row made in an empty code list shown as a tree (with an empty code, at the top level).
inline constexpr char16_t kTreeRootName[] = u"所有";

// Whether the current row of an entries table is that top row: it holds the tree together and is no entry,
// so no drop-down offers it. A row without the columns is an entry.
bool IsTreeRootRow(Recordset &rs);

// Entries of the code list `listCode` (Pub_TypeDetail by its Pub_TypeList code, in OrderNo order), or,
// when `table` is given, the Name of every row of that table in OrderNo order. `dataField` is accepted for
// the callers and not used.
QString GetTypeDetailList(const QString &listCode, const QString &table = QString(),
                          const QString &dataField = QString());

} // namespace mdlSystem
