#pragma once
// mdlSystem, the drop-down text of a grid column from a code list: "|" followed by the non-empty names of
// the list's entries, each after a "|" ("||甲|乙"); "|" alone for a list without entries. The grid loader
// keeps the text per code list.
//
// Threading: UI thread. Errors: nothing throws; a failing read (or a table name that is not a plain name)
// gives empty text and one line in the error log.
#include <QString>

namespace mdlSystem {

// Entries of the code list `listCode` (Pub_TypeDetail by its Pub_TypeList code, in OrderNo order), or,
// when `table` is given, the Name of every row of that table in OrderNo order. `dataField` is accepted for
// the callers and not used.
QString GetTypeDetailList(const QString &listCode, const QString &table = QString(),
                          const QString &dataField = QString());

} // namespace mdlSystem
