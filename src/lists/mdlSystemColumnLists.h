#pragma once
// mdlSystem, column lists and name-to-code dictionaries for grid cells and the import: the list text and
// caption-to-key dictionary of a grid type's columns (GridDisp of the configuration database), the key of a
// caption, and the name-to-id dictionary of a code table ("<ID>K" -> Name).
//
// List texts begin with "|" (one before each entry; "|" alone: no entries). Dictionaries keep the first
// item of a repeated key, in insertion order; the caller owns them.
//
// Threading: UI thread. Errors: nothing throws; a failing read (or a table name that is not a plain name)
// writes one line to the error log and leaves the dictionary as it was (list text "|").
#include "lists/CalcParmDic.h"

#include <QString>
#include <QVariant>

namespace mdlSystem {

// The named field of every column of the grid type, in OrderNo order, as a list text; adds Key -> Caption
// for each column with both set.
QString LoadGridDispToDic(int gridType, CalcParmDic &dic, const QString &field);
// The Key of the first item whose name equals the caption exactly; empty for an empty caption or no match.
QString GetCalcParmKey(const CalcParmDic &dic, const QVariant &caption);
// Adds "<ID>K" -> Name for every row of the table (OrderNo order) with an ID; always returns empty text.
QString LoadTableToDic(const QVariant &table, CalcParmDic &dic);

} // namespace mdlSystem
