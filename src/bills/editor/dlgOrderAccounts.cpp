// The money accounts of a bill: an account typed into 收款账户 or 付款账户 must be one of the accounts list,
// or the money would be booked to an account no balance or bank report ever shows.
#include "bills/editor/dlgOrder.h"

#include "bills/BillStore.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

bool dlgOrder::checkAccounts()
{
    lwfields::ControlItems *panel = mCtrlItems.get();
    Quarrydb11 *db = mdlJxc::billDb();
    if (!panel || !db)
        return true;
    for (const char *name : {"InAccount", "OutAccount"}) {
        lwfields::ControlItem *item = panel->GetItem(QLatin1String(name));
        if (!item)
            continue;
        const QString account = item->Text().trimmed();
        if (account.isEmpty())
            continue;
        const auto rs = db->OpenRsParams(QStringLiteral("Select Count(*) From Pub_Bank Where Name = ?"), {account});
        if (!rs) {
            lw::MsgBox(QStringLiteral("无法读取账户列表：%1").arg(db->GetLastError()), lw::vbExclamation);
            return false;
        }
        if (!rs->IsEOF() && rs->Fields(0).Value().toLongLong() > 0)
            continue;
        lw::MsgBox(QStringLiteral("【%1】“%2”不在账户列表中，请从列表中选择账户！").arg(HeaderCaption(QLatin1String(name)), account),
                   lw::vbExclamation);
        item->SetFocus();
        return false;
    }
    return true;
}
