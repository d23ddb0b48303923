#pragma once
// The fixed edit lists that grid columns get by their key (status fields whose codes are shared with the
// drop-down lists of mdlSystemLists.cpp; kept beside them so the business codes are reviewed together).
// Threading: any thread (constant data). Errors: none.
#include <QString>

namespace lwlists {

// The fixed edit list of a lower-cased column key, in the grid's list notation ("#value;text|..."), or a
// null string when the key has none. `direct` is set for a list that is handed to the column as it stands
// (no dictionary look-up, no further shaping).
QString GridFixedEditList(const QString &lowerKey, bool *direct = nullptr);

} // namespace lwlists
