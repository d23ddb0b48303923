// Header look-ups by key: Enter in a header field completes it and moves on. Partners come from the
// partner lists (by name, else a pick list of the partners whose code, name or short name contains the
// text), member cards by their code, employees by code or name; a bill of materials follows its item's
// code and quantity; the tax rate and discount go into the lines; money fields recompute the bill.
#include "bills/editor/dlgOrder.h"

#include "hospitality/HotelMode.h"

#include "bills/clsOrder.h"
#include "core/mdlSession.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlRules.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"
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

#include <QApplication>
#include <QDateTime>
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
    // The field keeps what it holds when the partner has nothing there: a customer without a handler of his
    // own leaves the bill's handler (the clerk, by default) rather than emptying it.
    bool keepWhenEmpty = false;
};

// The contact fields a chosen customer or vendor gives the header, in order.
constexpr PartnerFill kCustomerFill[] = {
    {"JHAddress", "CorpAddress"}, {"LinkMan", "LinkMan"},      {"LinkCall", "Phone"},  {"Custom1", "CrmCust1"},
    {"Custom2", "CrmCust2"},      {"EmpMan", "BillMan", true}, {"CorpFax", "CorpFax"}, {"CustomerCode", "Code"}};
constexpr PartnerFill kVendorFill[] = {{"LinkMan", "LinkMan"}, {"LinkCall", "CorpTel"},        {"HeadShip", "HeadShip"},
                                       {"CorpFax", "CorpFax"}, {"CorpAddress", "CorpAddress"}, {"CustomerCode", "Code"}};

// What one Enter came to: the field is done (focus on, bill changed), or the look-up ended where it stands.
enum HeaderEnterResult { kEnterEnded = 0, kEnterDone = 1 };

// The item's quantity and a multiple of it: a quantity of 0 counts as 1.
double lookupRatio(double typed, double held)
{
    return typed / (held == 0 ? 1 : held);
}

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
            for (const PartnerFill *f = begin; f != end; ++f) {
                lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(f->field));
                const QString value = lookupText(*rs, f->column);
                if (c && !(f->keepWhenEmpty && value.trimmed().isEmpty()))
                    c->SetText(value);
            }
        };
        if (vendor)
            apply(std::begin(kVendorFill), std::end(kVendorFill));
        else
            apply(std::begin(kCustomerFill), std::end(kCustomerFill));
    }
    mbLoaded = wasLoaded;
    return true;
}

void dlgOrder::HeaderKeyPress(lwfields::ControlItem *item, int &keyAscii)
{
    if (!mbLoaded || !item)
        return;
    // The discount belongs to the modify right: without it nothing can be typed there, Enter included.
    if (lwlists::GetFieldListKey(item->FieldName).toLower() == QLatin1String("agio") && mlngMsgID > 0
        && mdlSystem::IsNotValidOper(mlngMsgID, 3)) {
        lw::MsgBox(QStringLiteral("用户") + gCurUserName
                       + QStringLiteral("没有对该操作的权限，执行该操作需要有结账修改的权限 ,请联系管理员为您开通权限！\r\r是否以其他用户登录？"),
                   lw::vbExclamation | lw::vbOKOnly);
        keyAscii = 0;
        return;
    }
    if (keyAscii != 13)
        return;
    if (item->ControlType != lwfields::kKindText && item->ControlType != lwfields::kKindCombo
        && item->ControlType != lwfields::kKindDate)
        return;
    keyAscii = 0;
    // A pick list opened by the previous Enter is still open: this Enter belongs to it, not to the field.
    if (m_headerEnterBusy || m_locked)
        return;
    if (headerEnter(item) == kEnterDone) {
        headerMoveOn(item);
        mbChanged = true;
    }
}

bool dlgOrder::HeaderEnter(const QString &field)
{
    lwfields::ControlItem *item = mCtrlItems ? mCtrlItems->GetItem(field) : nullptr;
    if (!item || !mbLoaded || m_locked || m_headerEnterBusy)
        return false;
    m_lastEnterDone = false;
    int key = 13;
    HeaderKeyPress(item, key);
    return m_lastEnterDone;
}

void dlgOrder::headerMoveOn(lwfields::ControlItem *item)
{
    // As a Tab after the handler: the focus goes to the next control, unless a look-up moved it already.
    QPointer<QWidget> from = item ? item->mCtrl() : nullptr;
    QTimer::singleShot(0, this, [this, from] {
        QWidget *focus = QApplication::focusWidget();
        if (from && focus && focus != from && !from->isAncestorOf(focus))
            return;
        // A date field's own parts (its text box, its calendar button) stand next in the focus chain: the
        // focus goes past them to the next field.
        for (int step = 0; step < 8; ++step) {
            focusNextChild();
            focus = QApplication::focusWidget();
            if (!from || !focus || (focus != from && !from->isAncestorOf(focus)))
                break;
        }
    });
}

int dlgOrder::headerEnter(lwfields::ControlItem *item)
{
    m_lastEnterDone = false;
    const QString key = item->FieldName.toLower();
    const QString text = item->Text().trimmed();
    int result = kEnterDone;
    if (key == QLatin1String("customercode")) {
        // An unknown card was said so; the field stays for a new entry.
        result = UpdateByCustomerCode(text) ? kEnterDone : kEnterEnded;
    } else if (key == QLatin1String("empcode")) {
        mdlControl::UpdateCtrlByEmpCode(mCtrlItems.get(), text);
    } else if (key == QLatin1String("customer") || key == QLatin1String("vender")) {
        result = headerPartnerEnter(item, key == QLatin1String("vender"));
    } else if (key == QLatin1String("empman")) {
        m_headerEnterBusy = true;
        mdlControl::CtrlItems_KeyPress(mCtrlItems.get(), item, 13);
        m_headerEnterBusy = false;
    } else if (key == QLatin1String("cess")) {
        UpdateGridByKey(QStringLiteral("Cess"), lwconv::leadingNumber(text));
    } else if (key == QLatin1String("amount") || key == QLatin1String("jgamount") || key == QLatin1String("custom9")) {
        result = headerBomQuantity(item);
    } else if (key == QLatin1String("clcode") || key == QLatin1String("custom10")) {
        result = headerBomGoods(item);
    } else if (key == QLatin1String("agio")) {
        // A discount that is no number would make every discountable line free.
        const auto agio = lwconv::strictNumber(text);
        if (!agio || *agio < 0) {
            lw::MsgBox(QStringLiteral("折扣【") + text + QStringLiteral("】不是有效的数字，请重新输入！"), lw::vbExclamation);
            return kEnterEnded;
        }
        if (mcOrder) {
            mcOrder->Agio = *agio;
            UpdateGridByKey(QStringLiteral("Agio"), mcOrder->Agio);
        }
    } else if (key == QLatin1String("yhmoney") || key == QLatin1String("totalprice")) {
        if (mcOrder && m_type.PropType == mdlBillEditor::PropFee)
            CalcOrderFeePrice(key);
    } else if (key == QLatin1String("realsfmoney")) {
        if (mcOrder) {
            mcOrder->RealSFMoney = lwconv::leadingNumber(text);
            if (lwfields::ControlItem *total = mCtrlItems->GetItem(QStringLiteral("TotalPrice")))
                mcOrder->TotalPrice = lwconv::leadingNumber(total->Text());
        }
    } else if (key == QLatin1String("begindate")) {
        lwfields::ControlItem *remain = mCtrlItems->GetItem(QStringLiteral("RemainTimes"));
        const auto begin = lwconv::dateFromText(text);
        // 0.02 of a day after the start.
        if (remain && begin)
            remain->SetText(begin->addSecs(1728).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    m_lastEnterDone = result == kEnterDone;
    return result;
}

int dlgOrder::headerPartnerEnter(lwfields::ControlItem *item, bool vendor)
{
    Quarrydb11 *db = gDbAdo.get();
    if (!mcOrder || !db)
        return kEnterEnded;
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
        return kEnterEnded;
    }
    QString code, name = text;
    if (byName->RecordCount() > 0) {
        byName->MoveFirst();
        code = lookupText(*byName, "Code");
    } else {
        code = text;
        m_headerEnterBusy = true;
        const bool picked = mdlGridEx::ShowPopCodeListByTextBoxEx(item->mCtrl(), code, table, name, condition);
        m_headerEnterBusy = false;
        if (!picked)
            return kEnterEnded;  // nothing matched or nothing was picked: the focus stays in the field
        item->SetText(name);
    }
    auto byCode = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {code});
    if (!byCode)
        return kEnterEnded;
    const bool found = byCode->RecordCount() > 0;
    if (found)
        byCode->MoveFirst();
    clsOrder &o = *mcOrder;
    if (vendor) {
        if (found) {
            o.CustomerCode = lookupText(*byCode, "Code");
            o.Vender = lookupText(*byCode, "Name");
            o.JHAddress = lookupText(*byCode, "HomeAddress");
            item->SetText(o.Vender);
        }
        FillFromPartner(true);
    } else if (found) {
        UpdateCtrlByRs(*byCode);
        item->SetText(m_hotelMode ? m_hotelMode->mHotel.Customer : o.Customer);
    }
    return kEnterDone;
}

int dlgOrder::headerBomQuantity(lwfields::ControlItem *item)
{
    // The quantity of the item: every line follows it in proportion. No number, or none above 0, would
    // leave lines without quantity that no later quantity could restore.
    const QString text = item->Text().trimmed();
    const auto q = lwconv::strictNumber(text);
    if (!q || *q <= 0) {
        lw::MsgBox(QStringLiteral("数量【") + text + QStringLiteral("】不是大于零的数字，请重新输入！"), lw::vbExclamation);
        return kEnterEnded;
    }
    if (!m_bomItem)
        m_bomItem = std::make_shared<clsMtl>();
    const double ratio = lookupRatio(*q, m_bomItem->Amount());
    m_bomItem->SetAmount(*q);
    if (m_bomItem->Code.isEmpty()) {
        if (lwfields::ControlItem *code = mCtrlItems->GetItem(QStringLiteral("CLCode")))
            m_bomItem->Code = code->Text().trimmed();
        else if (lwfields::ControlItem *custom10 = mCtrlItems->GetItem(QStringLiteral("Custom10")); custom10 && m_type.OrderType == 6)
            m_bomItem->Code = custom10->Text().trimmed();
        else
            return kEnterEnded;
    }
    UpdateGridByKey(QStringLiteral("Amount"), ratio);
    const int t = m_type.OrderType;
    if (t == 58) {
        lwfields::ControlItem *price = mCtrlItems->GetItem(QStringLiteral("Price"));
        lwfields::ControlItem *total = mCtrlItems->GetItem(QStringLiteral("TotalPrice"));
        lwfields::ControlItem *amount = mCtrlItems->GetItem(QStringLiteral("Amount"));
        if (price && total) {
            const double a = amount ? lwconv::leadingNumber(amount->Text()) : 0;
            price->SetText(QString::number(lwconv::leadingNumber(total->Text()) / (a == 0 ? 1 : a)));
        }
    }
    if ((t == 6 || t == 58 || t == 4702) && !m_bomItem->Code.isEmpty()) {
        mdlMtl::ExpandMtlBOM(*m_grdPage, *m_bomItem);
        CalcOrderMtlPrice();
    }
    return kEnterDone;
}

int dlgOrder::headerBomGoods(lwfields::ControlItem *item)
{
    QString code = item->Text().trimmed();
    if (!mdlMtl::IsExistMtlCode(code)) {
        QString picked = code;
        m_headerEnterBusy = true;
        const bool chosen = mdlGridEx::ShowPopCodeListByTextBox(item->mCtrl(), picked, code);
        m_headerEnterBusy = false;
        if (chosen) {
            code = picked;
            item->SetText(code);
        }
    }
    const auto goods = mdlMtl::GetMtlFromDBByCode(code, 1, mcOrder ? mcOrder->Customer : QString(), QStringLiteral("Code"));
    if (!goods || goods->Code.isEmpty())
        return kEnterDone;
    auto set = [this](const char *field, const QString &value) {
        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(field)))
            c->SetText(value);
    };
    set("CLName", goods->name);
    set("Custom8", goods->name);
    set("XHType", goods->XHType);
    set("Unit", goods->Unit);
    if (goods->Amount() == 0)
        goods->SetAmount(1);
    const QString amount = QString::number(goods->Amount());
    set("JGAmount", amount);
    set("Amount", amount);
    set("Custom9", amount);
    m_bomItem = std::make_shared<clsMtl>(*goods);
    if (m_type.ChildGridType > 0) {
        mdlMtl::ExpandMtlBOM(*m_grdPage, *goods);
        CalcOrderMtlPrice();
    }
    return kEnterDone;
}

bool dlgOrder::UpdateByCustomerCode(const QString &sCusCode)
{
    Quarrydb11 *db = gDbAdo.get();
    if (!db)
        return false;
    auto rs = db->OpenRsParams(QStringLiteral("Select * From Member Where Code = ?"), {sCusCode});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("UpdateByCustomerCode"), sCusCode, db->GetLastError());
        return false;
    }
    if (rs->RecordCount() < 1) {
        lw::MsgBox(QStringLiteral("编号") + sCusCode + QStringLiteral("不存在，请重新输入!"), lw::vbExclamation);
        return false;
    }
    rs->MoveFirst();
    UpdateCtrlByRs(*rs);
    return true;
}

void dlgOrder::UpdateCtrlByRs(Recordset &rs)
{
    // A consumption window takes the guest into its room or table record.
    if (m_hotelMode) {
        if (!rs.IsEOF())
            m_hotelMode->UpdateByPartnerRow(rs);
        return;
    }
    if (!mcOrder || rs.IsEOF())
        return;
    clsOrder &o = *mcOrder;
    if (rs.HasField(QStringLiteral("Code")))
        o.CustomerCode = lookupText(rs, "Code");
    if (rs.HasField(QStringLiteral("Name")))
        o.Customer = lookupText(rs, "Name");
    if (rs.HasField(QStringLiteral("HomeAddress")))
        o.JHAddress = lookupText(rs, "HomeAddress");
    // A partner without a discount of its own gives none: an empty or non-positive discount is 1.
    if (rs.HasField(QStringLiteral("YHAgio"))) {
        const double agio = lwconv::leadingNumber(lookupText(rs, "YHAgio"));
        o.Agio = agio > 0 ? agio : 1;
    }
    FillFromPartner(false);
    if (lwfields::ControlItem *c = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Customer")) : nullptr)
        c->SetText(o.Customer);
    if (lwfields::ControlItem *c = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Agio")) : nullptr) {
        c->SetText(QString::number(o.Agio));
        UpdateGridByKey(QStringLiteral("Agio"), o.Agio);
    }
    mbChanged = true;
}
