// Header look-ups by key: Enter in a partner field completes it from the partner lists (by name, else a
// pick list of the partners whose code, name or short name contains the text) and fills the bill's
// partner; the focus then moves on.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "core/SystemConv.h"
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

struct PartnerFill {
    const char *field;   // header field
    const char *column;  // column of the partner row
};

// The contact fields a chosen customer or vendor gives the header, in order.
constexpr PartnerFill kCustomerFill[] = {{"JHAddress", "CorpAddress"}, {"LinkMan", "LinkMan"}, {"LinkCall", "Phone"},
                                         {"Custom1", "CrmCust1"},      {"Custom2", "CrmCust2"}, {"EmpMan", "BillMan"},
                                         {"CorpFax", "CorpFax"},       {"CustomerCode", "Code"}};
constexpr PartnerFill kVendorFill[] = {{"LinkMan", "LinkMan"}, {"LinkCall", "CorpTel"},        {"HeadShip", "HeadShip"},
                                       {"CorpFax", "CorpFax"}, {"CorpAddress", "CorpAddress"}, {"CustomerCode", "Code"}};

} // namespace

bool dlgOrder::FillFromPartner(bool vendor)
{
    if (!mcOrder || !gDbAdo)
        return false;
    const QString name = vendor ? mcOrder->Vender : mcOrder->Customer;
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + (vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer"))
                                       + QStringLiteral(" Where Name = ?"),
                                   {name});
    if (!rs || rs->RecordCount() < 1)
        return false;
    rs->MoveFirst();
    mcOrder->CustomerCode = lookupText(*rs, "Code");
    const bool wasLoaded = mbLoaded;
    mbLoaded = false;
    if (mCtrlItems) {
        auto apply = [&](const PartnerFill *begin, const PartnerFill *end) {
            for (const PartnerFill *f = begin; f != end; ++f)
                if (lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(f->field)))
                    c->SetText(lookupText(*rs, f->column));
        };
        if (vendor)
            apply(std::begin(kVendorFill), std::end(kVendorFill));
        else
            apply(std::begin(kCustomerFill), std::end(kCustomerFill));
    }
    mbLoaded = wasLoaded;
    return true;
}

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
        o.JHAddress = lookupText(*byCode, "HomeAddress");
        // A partner without a discount of its own gives none: an empty or non-positive discount is 1.
        if (byCode->HasField(QStringLiteral("YHAgio"))) {
            const double agio = lwconv::leadingNumber(lookupText(*byCode, "YHAgio"));
            o.Agio = agio > 0 ? agio : 1;
            if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("Agio")))
                c->SetText(QString::number(o.Agio));
        }
    }
    item->SetText(vendor ? o.Vender : o.Customer);
    FillFromPartner(vendor);
    mbChanged = true;
    QTimer::singleShot(0, this, [this] { focusNextChild(); });
    return true;
}
