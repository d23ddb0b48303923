/*
 * Maps the bill header clsOrder to and from a row of the header tables, and holds the money rules
 * that are derived from its totals. A static table keyed by lower-cased column name gives each
 * column a loader and a saver. Either one may be empty, which makes a column write-only or
 * load-only, and a saver that returns nullopt leaves its column untouched. Serial walks the
 * record's fields through this table and logs a DbError for each column that fails instead of
 * stopping. SetOrderType keeps HasSCD and HasCW in step with the type, and YHMoney and SetYHMoney
 * tie the discount to TotalSumHK and TotalPrice.
 */
#include "bills/clsOrder.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>

namespace {

// One column of the header tables: how it loads into the header and what it writes (nullopt: nothing).
struct OrderColumn {
    // An empty std::function means the column is never loaded (load) or never written (save), and
    // Serial checks for that before each call.
    std::function<void(clsOrder &, const QString &)> load;
    std::function<std::optional<QVariant>(clsOrder &)> save;
};

using OrderColumns = QHash<QString, OrderColumn>;

// Lenient whole number: the leading number, halves to even; outside the 32-bit range the member stays.
void orderLoadLenientLong(int &target, const QString &text)
{
    if (const auto v = lwconv::toLong(lwconv::leadingNumber(text)))
        target = *v;
}

// Strict whole number: the whole text must read as a decimal and fit an int. Otherwise the member
// keeps its earlier value rather than becoming 0.
void orderLoadStrictLong(int &target, const QString &text)
{
    if (const auto d = lwconv::strictDecimal(text))
        if (const auto v = lwconv::toLong(*d))
            target = *v;
}

// Strict decimal: a text that does not read fully as a number leaves the member unchanged.
void orderLoadStrictNumber(double &target, const QString &text)
{
    if (const auto d = lwconv::strictDecimal(text))
        target = *d;
}

// Text column: the field text loads as it is, and the member is always written.
template <typename M>
OrderColumn orderText(M member)
{
    return {[member](clsOrder &o, const QString &t) { o.*member = t; },
            [member](clsOrder &o) { return std::optional<QVariant>(o.*member); }};
}

template <typename M>
OrderColumn orderLenientLong(M member)
{
    return {[member](clsOrder &o, const QString &t) { orderLoadLenientLong(o.*member, t); },
            [member](clsOrder &o) { return std::optional<QVariant>(o.*member); }};
}

template <typename M>
OrderColumn orderStrictLong(M member)
{
    return {[member](clsOrder &o, const QString &t) { orderLoadStrictLong(o.*member, t); },
            [member](clsOrder &o) { return std::optional<QVariant>(o.*member); }};
}

template <typename M>
OrderColumn orderLenientNumber(M member)
{
    return {[member](clsOrder &o, const QString &t) { o.*member = lwconv::leadingNumber(t); },
            [member](clsOrder &o) { return std::optional<QVariant>(o.*member); }};
}

template <typename M>
OrderColumn orderStrictNumber(M member)
{
    return {[member](clsOrder &o, const QString &t) { orderLoadStrictNumber(o.*member, t); },
            [member](clsOrder &o) { return std::optional<QVariant>(o.*member); }};
}

// A date held as text: written only when it is not empty, so an empty member leaves the column alone.
template <typename M>
OrderColumn orderOptionalDate(M member, bool loads)
{
    // When loads is false there is no loader, so the column is written (only when not empty) but
    // never read back.
    OrderColumn c;
    if (loads)
        c.load = [member](clsOrder &o, const QString &t) { o.*member = t; };
    c.save = [member](clsOrder &o) {
        return (o.*member).isEmpty() ? std::nullopt : std::optional<QVariant>(o.*member);
    };
    return c;
}

const OrderColumns &orderColumns()
{
    static const OrderColumns columns = [] {
        OrderColumns c;
        // The id loads strictly but has no saver, so a save never writes the id column.
        c.insert(QStringLiteral("id"), {[](clsOrder &o, const QString &t) { orderLoadStrictLong(o.ID, t); }, {}});
        c.insert(QStringLiteral("code"), orderText(&clsOrder::Code));
        c.insert(QStringLiteral("oldcode"), orderText(&clsOrder::OldCode));
        c.insert(QStringLiteral("htcode"), orderText(&clsOrder::HTCode));
        c.insert(QStringLiteral("projname"), orderText(&clsOrder::ProjName));
        c.insert(QStringLiteral("relbillcode"), orderText(&clsOrder::RelBillCode));
        c.insert(QStringLiteral("checkcode"), orderText(&clsOrder::CheckCode));
        c.insert(QStringLiteral("moneytype"), orderText(&clsOrder::MoneyType));
        c.insert(QStringLiteral("indepartment"), orderText(&clsOrder::InDepartMent));
        c.insert(QStringLiteral("outdepartment"), orderText(&clsOrder::OutDepartMent));
        c.insert(QStringLiteral("inaccount"), orderText(&clsOrder::InAccount));
        c.insert(QStringLiteral("outaccount"), orderText(&clsOrder::OutAccount));
        c.insert(QStringLiteral("inck"), orderText(&clsOrder::InCK));
        c.insert(QStringLiteral("outck"), orderText(&clsOrder::OutCK));
        c.insert(QStringLiteral("branch"), orderText(&clsOrder::Branch));
        c.insert(QStringLiteral("customercode"), orderText(&clsOrder::CustomerCode));
        c.insert(QStringLiteral("vender"), orderText(&clsOrder::Vender));
        c.insert(QStringLiteral("customer"), orderText(&clsOrder::Customer));
        c.insert(QStringLiteral("linkman"), orderText(&clsOrder::LinkMan));
        c.insert(QStringLiteral("linkcall"), orderText(&clsOrder::LinkCall));
        c.insert(QStringLiteral("corpaddress"), orderText(&clsOrder::CorpAddress));
        c.insert(QStringLiteral("corpfax"), orderText(&clsOrder::CorpFax));
        c.insert(QStringLiteral("headship"), orderText(&clsOrder::HeadShip));
        c.insert(QStringLiteral("empcode"), orderText(&clsOrder::EmpCode));
        c.insert(QStringLiteral("empman"), orderText(&clsOrder::EmpMan));
        c.insert(QStringLiteral("bgman"), orderText(&clsOrder::BGMan));
        c.insert(QStringLiteral("ysman"), orderText(&clsOrder::YSMan));
        c.insert(QStringLiteral("billman"), orderText(&clsOrder::BillMan));
        c.insert(QStringLiteral("authman"), orderText(&clsOrder::AuthMan));
        c.insert(QStringLiteral("checkflag"), orderLenientLong(&clsOrder::CheckFlag));
        c.insert(QStringLiteral("flage"), orderLenientLong(&clsOrder::FlagE));
        c.insert(QStringLiteral("flagf"), orderLenientLong(&clsOrder::FlagF));
        c.insert(QStringLiteral("flagy"), orderLenientLong(&clsOrder::FlagY));
        c.insert(QStringLiteral("ddstate"), orderText(&clsOrder::DDState));
        c.insert(QStringLiteral("ordertype"),
                 {[](clsOrder &o, const QString &t) {
                      // The value goes through SetOrderType rather than the member, so HasSCD and
                      // HasCW follow the loaded type. A number outside the int range leaves the
                      // type and both flags as they were.
                      if (const auto v = lwconv::toLong(lwconv::leadingNumber(t)))
                          o.SetOrderType(*v);
                  },
                  [](clsOrder &o) { return std::optional<QVariant>(o.OrderType()); }});
        c.insert(QStringLiteral("inouttype"), orderLenientLong(&clsOrder::InOutType));
        c.insert(QStringLiteral("invoicetype"), orderText(&clsOrder::InvoiceType));
        c.insert(QStringLiteral("changetype"), orderText(&clsOrder::ChangeType));
        c.insert(QStringLiteral("shtype"), orderText(&clsOrder::SHType));
        c.insert(QStringLiteral("jhaddress"), orderText(&clsOrder::JHAddress));
        c.insert(QStringLiteral("jhqx"), orderStrictLong(&clsOrder::JHQX));
        c.insert(QStringLiteral("skmode"), orderText(&clsOrder::SKMode));
        c.insert(QStringLiteral("fkmode"), orderText(&clsOrder::FKMode));
        c.insert(QStringLiteral("sktype"), orderStrictLong(&clsOrder::SKType));
        c.insert(QStringLiteral("fktype"), orderStrictLong(&clsOrder::FKType));
        c.insert(QStringLiteral("tktype"), orderLenientLong(&clsOrder::TKType));
        c.insert(QStringLiteral("sktypet"), orderText(&clsOrder::SKTypeT));
        c.insert(QStringLiteral("fktypet"), orderText(&clsOrder::FKTypeT));
        c.insert(QStringLiteral("tktypet"), orderText(&clsOrder::TKTypeT));
        c.insert(QStringLiteral("agiotype"), orderText(&clsOrder::AgioType));
        c.insert(QStringLiteral("agio"), orderStrictNumber(&clsOrder::Agio));
        // yhagio has no saver and loads into Agio. When a row has both agio and yhagio, the one
        // that comes later in the record decides Agio.
        c.insert(QStringLiteral("yhagio"),
                 {[](clsOrder &o, const QString &t) { orderLoadStrictNumber(o.Agio, t); }, {}});
        c.insert(QStringLiteral("cess"), orderStrictNumber(&clsOrder::Cess));
        // The totals load leniently, unlike Agio and Cess, which must read fully as a decimal.
        c.insert(QStringLiteral("totalprice"), orderLenientNumber(&clsOrder::TotalPrice));
        c.insert(QStringLiteral("totalsumhk"), orderLenientNumber(&clsOrder::TotalSumHK));
        // The stored discount is derived from the two totals: loading it would recompute a stored total
        // (and lose a surcharge's sign), so it is only written.
        c.insert(QStringLiteral("yhmoney"), {{}, [](clsOrder &o) { return std::optional<QVariant>(o.YHMoney()); }});
        c.insert(QStringLiteral("yusfk"), orderLenientNumber(&clsOrder::YUSFK));
        c.insert(QStringLiteral("totaljf"), orderLenientNumber(&clsOrder::TotalJF));
        c.insert(QStringLiteral("realsfmoney"), orderLenientNumber(&clsOrder::RealSFMoney));
        c.insert(QStringLiteral("ysfmoney"), orderLenientNumber(&clsOrder::YSFMoney));
        c.insert(QStringLiteral("ytmoney"), orderLenientNumber(&clsOrder::YTMoney));
        c.insert(QStringLiteral("jstype"), orderLenientLong(&clsOrder::JSType));
        c.insert(QStringLiteral("sfktimelimit"), orderLenientLong(&clsOrder::SFKTimeLimit));
        c.insert(QStringLiteral("remark"), orderText(&clsOrder::Remark));
        c.insert(QStringLiteral("billdate"),
                 {[](clsOrder &o, const QString &t) { o.BillDate = t; },
                  [](clsOrder &o) {
                      // A save with no bill date stamps the current local time and also keeps it
                      // in the member, so later saves of the same header write the same value.
                      if (o.BillDate.isEmpty())
                          o.BillDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                      return std::optional<QVariant>(o.BillDate);
                  }});
        c.insert(QStringLiteral("authdate"), orderOptionalDate(&clsOrder::AuthDate, true));
        c.insert(QStringLiteral("jhdate"), orderOptionalDate(&clsOrder::JHDate, true));
        c.insert(QStringLiteral("zzcxtype"), orderLenientLong(&clsOrder::ZZCXType));
        c.insert(QStringLiteral("srtype"), orderText(&clsOrder::SRType));
        c.insert(QStringLiteral("zctype"), orderText(&clsOrder::ZCType));
        c.insert(QStringLiteral("custom1"), orderText(&clsOrder::Custom1));
        c.insert(QStringLiteral("custom2"), orderText(&clsOrder::Custom2));
        c.insert(QStringLiteral("custom3"), orderText(&clsOrder::Custom3));
        c.insert(QStringLiteral("custom4"), orderText(&clsOrder::Custom4));
        c.insert(QStringLiteral("custom5"), orderText(&clsOrder::Custom5));
        c.insert(QStringLiteral("ordercaption"), orderText(&clsOrder::OrderCaption));
        c.insert(QStringLiteral("custom6"), orderText(&clsOrder::Custom6));
        c.insert(QStringLiteral("custom7"), orderText(&clsOrder::Custom7));
        c.insert(QStringLiteral("custom8"), orderText(&clsOrder::Custom8));
        c.insert(QStringLiteral("custom9"), orderText(&clsOrder::Custom9));
        c.insert(QStringLiteral("custom10"), orderText(&clsOrder::Custom10));
        c.insert(QStringLiteral("flowid"), orderStrictLong(&clsOrder::FlowID));
        c.insert(QStringLiteral("authstatus"), orderText(&clsOrder::AuthStatus));
        // objid and jstypeex are write-only: their members go out on save but are never loaded
        // here.
        c.insert(QStringLiteral("objid"), {{}, [](clsOrder &o) { return std::optional<QVariant>(o.ObjID); }});
        // dhdate is write-only, and it is skipped on save while empty.
        c.insert(QStringLiteral("dhdate"), orderOptionalDate(&clsOrder::DHDate, false));
        c.insert(QStringLiteral("jstypeex"), {{}, [](clsOrder &o) { return std::optional<QVariant>(o.JSTypeEx); }});
        return c;
    }();
    return columns;
}

// A text member written into a number or date column: the empty text stands for "no value".
QVariant orderColumnValue(const Field &f, const QVariant &value)
{
    // A field of type 200–203, 129 or 130 receives an empty text unchanged. For any other field an
    // empty string becomes a null QVariant, so an empty InvoiceType written to such a field stores
    // no value.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty() && f.Type() != 200 && f.Type() != 201
        && f.Type() != 202 && f.Type() != 203 && f.Type() != 129 && f.Type() != 130)
        return QVariant();
    return value;
}

} // namespace

void clsOrder::SetOrderType(int orderType)
{
    // Both flags are recomputed on every call. 4701–4704 set HasSCD, 5101 sets HasCW, and any
    // other type clears both; for example, 4703 gives HasSCD true and HasCW false.
    m_orderType = orderType;
    HasSCD = orderType >= 4701 && orderType <= 4704;
    HasCW = orderType == 5101;
}

double clsOrder::YHMoney()
{
    // This call writes the member: a TotalSumHK of 0 is filled from TotalPrice, and the result is
    // then 0. With TotalSumHK 100 and TotalPrice 95 it returns 5; with TotalSumHK 95 and
    // TotalPrice 100 it returns -5.
    if (TotalSumHK == 0)
        TotalSumHK = TotalPrice;
    return lwconv::roundHalfEvenTo(TotalSumHK - TotalPrice, 2);
}

void clsOrder::SetYHMoney(double value)
{
    // Keeps the value, fills a zero TotalSumHK from TotalPrice plus the value, then derives
    // TotalPrice from TotalSumHK. With TotalSumHK 0, TotalPrice 100 and value 10 the result is
    // TotalSumHK 110 and TotalPrice 100. With TotalSumHK 120 the same call gives TotalPrice 110.
    m_yhMoney = value;
    if (TotalSumHK == 0)
        TotalSumHK = TotalPrice + value;
    TotalPrice = TotalSumHK - value;
}

double clsOrder::GetZLMoney() const
{
    // BKZFMoney less SSMoney, rounded half to even at two places; 100 and 87.5 give 12.5.
    return lwconv::roundHalfEvenTo(BKZFMoney - SSMoney, 2);
}

double clsOrder::WSFMoney() const
{
    // Computed on each call and not rounded. TotalPrice 100, YSFMoney 30, YTMoney 10 and YUSFK 5
    // give 55.
    return TotalPrice - YSFMoney - YTMoney - YUSFK;
}

void clsOrder::Serial(bool bLoad, Recordset &rs)
{
    const OrderColumns &columns = orderColumns();
    const int n = rs.FieldCount();
    for (int i = 0; i < n; ++i) {
        Field f = rs.Fields(i);
        const auto it = columns.constFind(f.Name().toLower());
        if (it == columns.constEnd())
            continue;
        // Each field has its own try, so a failure affects only that column. The error is logged
        // and not rethrown, so the caller never sees it.
        try {
            if (bLoad) {
                // Write-only entries such as yhmoney and objid have no loader and are skipped on
                // load; load-only entries such as id and yhagio are skipped on save.
                if (it->load)
                    it->load(*this, f.Text());
            } else if (it->save) {
                // nullopt leaves whatever the row already holds: an empty AuthDate keeps a stored
                // date in place.
                if (const std::optional<QVariant> v = it->save(*this))
                    f.SetValue(orderColumnValue(f, *v));
            }
        } catch (const DbError &e) {
            // A value the column cannot take leaves the column as it was; the other columns still move.
            mdlFile::SaveErrorLog(QStringLiteral("clsOrder"), QStringLiteral("Serial"), Code + QLatin1Char(':') + f.Name(),
                                  e.text());
        }
    }
}

std::shared_ptr<clsOrder> clsOrder::Clone() const
{
    // Copies the header members assigned below into a new object. Any member not assigned here
    // keeps its default value in the copy.
    auto c = std::make_shared<clsOrder>();
    c->ID = ID;
    c->ObjID = ObjID;
    c->Code = Code;
    c->HTCode = HTCode;
    c->ProjName = ProjName;
    c->InDepartMent = InDepartMent;
    c->OutDepartMent = OutDepartMent;
    c->CustomerCode = CustomerCode;
    c->Vender = Vender;
    c->Customer = Customer;
    c->LinkMan = LinkMan;
    c->LinkCall = LinkCall;
    c->DHDate = DHDate;
    c->JHDate = JHDate;
    c->JHAddress = JHAddress;
    c->BillMan = BillMan;
    c->BillDate = BillDate;
    c->AuthMan = AuthMan;
    c->AuthDate = AuthDate;
    c->TotalPrice = TotalPrice;
    c->YUSFK = YUSFK;
    c->RealSFMoney = RealSFMoney;
    c->EmpCode = EmpCode;
    c->EmpMan = EmpMan;
    c->OldCode = OldCode;
    c->CheckCode = CheckCode;
    c->MoneyType = MoneyType;
    c->BGMan = BGMan;
    c->YSMan = YSMan;
    c->FlagF = FlagF;
    c->Remark = Remark;
    // The type goes through SetOrderType, so the copy's HasSCD and HasCW are recomputed from the
    // type rather than copied.
    c->SetOrderType(m_orderType);
    c->OrderCaption = OrderCaption;
    c->SHType = SHType;
    c->JHQX = JHQX;
    c->InCK = InCK;
    c->OutCK = OutCK;
    c->SRType = SRType;
    c->ZCType = ZCType;
    c->InAccount = InAccount;
    c->OutAccount = OutAccount;
    c->FKMode = FKMode;
    c->SKMode = SKMode;
    c->FKType = FKType;
    c->SKType = SKType;
    c->TKType = TKType;
    c->JSType = JSType;
    c->JSTypeEx = JSTypeEx;
    c->SFKTimeLimit = SFKTimeLimit;
    c->AgioType = AgioType;
    c->Agio = Agio;
    c->Cess = Cess;
    c->ChangeType = ChangeType;
    c->InOutType = InOutType;
    c->InvoiceType = InvoiceType;
    c->ZZCXType = ZZCXType;
    c->TotalJF = TotalJF;
    c->MemGrade = MemGrade;
    c->HasRelOrder = HasRelOrder;
    c->Custom1 = Custom1;
    c->Custom2 = Custom2;
    c->Custom3 = Custom3;
    c->Custom4 = Custom4;
    c->Custom5 = Custom5;
    c->FKTypeT = FKTypeT;
    c->SKTypeT = SKTypeT;
    c->TKTypeT = TKTypeT;
    return c;
}
