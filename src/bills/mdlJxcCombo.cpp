/*
 * Prepares a new drop-down by its field's list key: the "zzcxtype" code list is loaded, and a
 * department list shows the user's department when gUseDftDept is 1, returning 1 only for
 * department lists.
 */
#include "bills/mdlJxcCombo.h"

#include "core/mdlAccountParm.h"
#include "core/mdlSession.h"
#include "lists/mdlSystemLists.h"

#include <QComboBox>

namespace mdlJxc {

int InitCmbByField(QComboBox *combo, const QString &fieldCode)
{
    if (!combo)
        return 0;
    const QString key = lwlists::GetFieldListKey(fieldCode.toLower());
    if (key == QLatin1String("zzcxtype")) {
        mdlSystem::LoadCmbList(combo, key, true, 0);
        return 0;
    }
    if (key == QLatin1String("department")) {
        if (gUseDftDept == 1)
            combo->setEditText(gCurUserDept);
        return 1;
    }
    return 0;
}

} // namespace mdlJxc
