// Header look-ups by key: Enter in a partner field completes it from the partner lists (by name, else a
// pick list of the partners whose code, name or short name contains the text) and fills the bill's
// partner; the focus then moves on.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "grid/mdlGridPopup.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QTimer>

namespace {

QString lookupText(Recordset &rs, const char *name)
{
    const QString n = QLatin1String(name);
    return rs.HasField(n) ? rs.Fields(n).Text() : QString();
}

} // namespace

bool dlgOrder::HeaderEnter(const QString &field)
{
    lwfields::ControlItem *item = mCtrlItems ? mCtrlItems->GetItem(field) : nullptr;
    if (!item || !mcOrder || m_locked)
        return false;
    const QString key = field.toLower();
    if (key != QLatin1String("vender") && key != QLatin1String("customer"))
        return false;
    Quarrydb11 *db = gDbAdo.get();
    if (!db)
        return false;
    const bool vendor = key == QLatin1String("vender");
    const QString table = vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    const QString groupTable = vendor ? QStringLiteral("Pub_VenGroup") : QStringLiteral("Pub_CusGroup");
    QString condition = mdlSystem::GetGroupPermSql(groupTable, QStringLiteral("GroupID"), 0, 0);
    if (condition.trimmed().isEmpty())
        condition = QStringLiteral(" 1=1");
    const QString text = item->Text().trimmed();
    // The typed name is a value: bound, whatever quotes it holds.
    auto byName = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Name = ? And ") + condition, {text});
    if (!byName) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("HeaderEnter"), text, db->GetLastError());
        return false;
    }
    QString code, name = text;
    if (byName->RecordCount() > 0) {
        byName->MoveFirst();
        code = lookupText(*byName, "Code");
    } else {
        code = text;
        if (!mdlGridEx::ShowPopCodeListByTextBoxEx(item->mCtrl(), code, table, name, condition))
            return false;  // nothing matched or nothing was picked: the focus stays in the field
    }
    auto byCode = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {code});
    if (!byCode || byCode->RecordCount() < 1)
        return false;
    byCode->MoveFirst();
    clsOrder &o = *mcOrder;
    o.CustomerCode = lookupText(*byCode, "Code");
    if (vendor) {
        o.Vender = lookupText(*byCode, "Name");
        o.JHAddress = lookupText(*byCode, "HomeAddress");
    } else {
        o.Customer = lookupText(*byCode, "Name");
    }
    item->SetText(vendor ? o.Vender : o.Customer);
    mbChanged = true;
    QTimer::singleShot(0, this, [this] { focusNextChild(); });
    return true;
}
