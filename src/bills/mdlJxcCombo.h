#pragma once
// Preparation of a newly created drop-down by its field's list key, for the entry panels: the
// "zzcxtype" code list is filled at once; a "department" drop-down shows the user's department when
// the account set asks for it (system parameter UseDftDept = 1).
// Threading: UI thread. Errors: none are reported; a list that cannot be filled stays empty.
#include <QString>

class QComboBox;

namespace mdlJxc {

// 1 for a department list, else 0.
int InitCmbByField(QComboBox *combo, const QString &fieldCode);

} // namespace mdlJxc
