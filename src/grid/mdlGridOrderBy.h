#pragma once
// The sort clause of a grid type: " Order By " and the GridDisp columns whose SqlNo is above 0, in SqlNo
// order, each with its direction. The bare column list is cached in the grid type's definition
// (SearchSqlString) and the table prefix is added per call, so callers with and without a prefix share it.
//
// Threading: UI thread only. Errors: none reported; a failing read gives no sort columns (logged).
#include <QString>

namespace mdlGridEx {

// "" or a text beginning with " Order By " and never ending with a comma. With useDefault and no sort
// columns: " Order By ID" (" Order By <table>.ID" with a table). Only "Asc" and "Desc" (any case) count as
// directions; any other SortMode is left out.
QString GetGridOrderBySql(int gridType, bool useDefault, const QString &table);

} // namespace mdlGridEx
