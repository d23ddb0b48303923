/*
 * Decides, per message id, what the order window loads and shows, and writes the defaults a record
 * gets in each mode. It also converts clsHotel fields to text and back for the header panel and
 * for the object grid. HotelLoadPlanFor and HotelApplyLoadDefaults switch on the same ids and
 * consult the edition selected by softId. Panel and grid conversions go through two hash tables of
 * fill and read functions, built once on first use and keyed by lowercase names, and every lookup
 * lowercases the caller's key. RemainTimes stays outside the panel table because its meaning
 * depends on dateType.
 */
#include "hospitality/HotelModeLoad.h"

#include "core/SystemConv.h"
#include "hospitality/HotelEdition.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace mdlHotel {

// Named, not anonymous: the sources are compiled in unity batches beside files with helpers of the same names.
namespace modeload {

// Adds a fractional number of days rounded to whole milliseconds. For example, 0.1 days is
// 8,640,000 ms, or 2 h 24 min.
QString at(const QDateTime &now, double days)
{
    return lwconv::dateText(now.addMSecs(qint64(std::llround(days * 86400000.0))));
}

// Compared with JSState both in the plan and in the defaults, so the two stay in step through this
// one constant.
const QString kSettled = QStringLiteral("已结账");

}  // namespace modeload

// Starts from a default-constructed plan; a message id not listed in the switch gets that plan
// unchanged.
HotelLoadPlan HotelLoadPlanFor(int msgId, const clsHotel &hotel, int softId)
{
    const HotelEdition &ed = HotelEditionFor(softId);
    HotelLoadPlan p;
    switch (msgId) {
    case MsgOpen:
        p.propType = 3;
        p.newBillCode = true;
        p.showTree = true;
        p.showObjectRow = true;
        // This program's own product (35) offers it too: its desk opens a room and goes straight on to adding
        // the guest's consumption, as its front desk works.
        if (ed.openOffersRelOper || softId == 35) {
            p.relOperCaption = QStringLiteral("开单后立即增加消费");
            p.relOperSetting = QStringLiteral("chkRelOper1162");
            p.relOperDefault = 1;
        }
        p.offerPrint = true;
        break;
    case MsgBook:
        p.propType = 3;
        // A booking whose FlagF is 3 keeps its bill code; every other booking gets a new one.
        p.newBillCode = hotel.FlagF != 3;
        p.showTree = true;
        p.showObjectRow = true;
        break;
    case MsgAdd:
        p.consumptionBar = true;
        p.relOperButtons = {QStringLiteral("Add"), QStringLiteral("AddLike"), QStringLiteral("Delete"), QStringLiteral("PrintNew")};
        p.loadLines = true;
        p.showTree = true;
        break;
    case MsgDeposit:
        p.newBillCode = true;
        p.codeTable = QStringLiteral("Hotel_YJGL");
        break;
    // A bill that is already settled or on account keeps its code and id. Any other JSState,
    // including an empty one, gets a new code and a new id.
    case MsgCheckout: {
        const bool finished = hotel.JSState == modeload::kSettled || hotel.JSState == QStringLiteral("挂账");
        p.showByRoom = true;
        p.settlement = true;
        p.showLeft = true;
        p.loadLines = true;
        p.relOperCaption = QStringLiteral("结帐后立刻打印账单");
        p.relOperSetting = QStringLiteral("chkRelOper1166");
        p.relOperDefault = 0;
        p.okText = QStringLiteral("结账");
        p.newBillCode = !finished;
        p.newId = !finished;
        break;
    }
    case MsgMerge:
    case MsgMergedList:
        p.showLeft = true;
        break;
    case MsgQuick:
        p.okText = QStringLiteral("开始结账");
        p.consumptionBar = true;
        p.relOperButtons = {QStringLiteral("Add"), QStringLiteral("AddLike"), QStringLiteral("Delete")};
        p.newBillCode = true;
        p.showTree = true;
        break;
    case MsgExpense:
        p.propType = 2;
        p.newBillCode = true;
        p.newId = true;
        break;
    default:
        break;
    }
    return p;
}

// Writes only the fields named in each case. kdModal changes only for a booking when the edition's
// bookingMakesRoom is set.
void HotelApplyLoadDefaults(int msgId, clsHotel &h, int softId, int &kdModal, const QDateTime &now)
{
    const HotelEdition &ed = HotelEditionFor(softId);
    switch (msgId) {
    case MsgOpen:
        h.BillDate = modeload::at(now, 0);
        h.EndDate = modeload::at(now, 1);
        // For example, a PriceYJ of 200 gives a deposit YJMoney of 1 × 200 = 200.
        if (h.IsHotel != 0 || ed.openSetsDaysAlways) {
            h.YZDays = 1;
            h.YJMoney = h.YZDays * h.PriceYJ;
        }
        // The day price is used only when the edition prices openings by day and hourly billing is
        // off; otherwise the hour price is used. Agio is then 1, so Price equals OriginPrice.
        h.OriginPrice = ed.openPriceFromDay && h.HourJF == 0 ? h.PriceDay : h.PriceHour;
        h.Price = h.OriginPrice;
        h.Agio = 1;
        h.CusCount = 1;
        break;
    case MsgBook:
        if (ed.bookingMakesRoom) {
            h.IsHotel = 1;
            kdModal = 1;
        }
        // Bookings with FlagF 3 keep their dates. Others get: bill date now, begin now + 1 day,
        // end now + 2 days, and RemainTimes now + holdDays.
        if (h.FlagF != 3) {
            h.BillDate = modeload::at(now, 0);
            h.BeginDate = modeload::at(now, 1);
            h.EndDate = modeload::at(now, 2);
            h.RemainTimes = modeload::at(now, ed.holdDays);
            h.CusCount = 1;
        }
        break;
    case MsgDeposit:
        h.YJMoney = 0;
        h.XZDays = 0;
        h.TotalPrice = 0;
        break;
    // An empty JSState sets FlagF 0 and the settled state sets FlagF 3. Any other state leaves
    // FlagF as loaded.
    case MsgCheckout:
        if (h.JSState.isEmpty())
            h.FlagF = 0;
        else if (h.JSState == modeload::kSettled)
            h.FlagF = 3;
        break;
    case MsgQuick:
        h.BillDate = modeload::at(now, 0);
        h.BeginDate = modeload::at(now, 0);
        // A quick bill begins now and ends 0.1 days later, i.e. 2 h 24 min.
        h.EndDate = modeload::at(now, 0.1);
        break;
    default:
        break;
    }
}

// A zero BKZFMoney is first filled with SSMoney(). With a paid item, the amounts are recomputed:
// SSMoney 50 gives BKZFMoney 50 with ZLMoney unchanged; SSMoney -20 gives BKZFMoney 0 and ZLMoney
// 20.
void HotelPrepareMoney(clsHotel &h, bool hasPaidItem)
{
    if (h.BKZFMoney == 0)
        h.BKZFMoney = h.SSMoney();
    if (!hasPaidItem)
        return;
    const double ss = h.SSMoney();
    if (ss >= 0) {
        h.BKZFMoney = ss;
    } else {
        h.BKZFMoney = 0;
        h.ZLMoney = std::fabs(ss);
    }
}

// Appends the fixed shortcut hint, with its leading space, to whatever caption the bill type
// supplies.
QString HotelModeCaption(const QString &typeCaption)
{
    return typeCaption + QStringLiteral(" 【快捷键 F5增加消费 F7开始结账 F8确定 F9保存 F10打印】");
}

namespace modeload {

using Fill = std::function<QString(const clsHotel &)>;
using Read = std::function<void(clsHotel &, const QString &, const QDateTime &)>;

// fill produces the panel text and read writes text back into the record. Either may be empty: the
// lookups then report nothing to show or refuse the read. choice marks the keys HotelPanelChoice
// reports.
struct PanelKey {
    Fill fill;
    Read read;
    bool choice = false;
};

// All numeric panel and grid fills format through HotelNumText here.
QString num(double v)
{
    return HotelNumText(v);
}

// Stores the text exactly as given.
Read text(QString clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t, const QDateTime &) { h.*m = t; };
}
// Keeps whatever leadingLong makes of the text.
Read whole(int clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t, const QDateTime &) { h.*m = lwconv::leadingLong(t); };
}
// Leaves parsing, and any rejection of the text, to lwconv::assignWhole.
Read strictWhole(int clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t, const QDateTime &) { lwconv::assignWhole(h.*m, t); };
}
// Keeps whatever leadingNumber makes of the text.
Read number(double clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t, const QDateTime &) { h.*m = lwconv::leadingNumber(t); };
}
// The field changes only when strictNumber yields a value, so text it rejects leaves the previous
// amount in place.
Read strict(double clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t, const QDateTime &) {
        if (const auto v = lwconv::strictNumber(t))
            h.*m = *v;
    };
}
Fill show(QString clsHotel::*m)
{
    return [m](const clsHotel &h) { return h.*m; };
}
Fill showInt(int clsHotel::*m)
{
    return [m](const clsHotel &h) { return QString::number(h.*m); };
}
Fill showNum(double clsHotel::*m)
{
    return [m](const clsHotel &h) { return num(h.*m); };
}

// Built once, on the first call, by a function-local static. Entries without fill (id, parentcode,
// xzdays) can only be written, and entries without read can only be shown.
const QHash<QString, PanelKey> &panelKeys()
{
    static const QHash<QString, PanelKey> keys = [] {
        QHash<QString, PanelKey> k;
        // Pairs the plain text fill and read for a QString field, with an optional choice flag.
        auto both = [&k](const char *key, QString clsHotel::*m, bool choice = false) { k.insert(QString::fromLatin1(key), {show(m), text(m), choice}); };
        k.insert(QStringLiteral("id"), {{}, strictWhole(&clsHotel::ID)});
        k.insert(QStringLiteral("parentcode"), {{}, text(&clsHotel::ParentCode)});
        k.insert(QStringLiteral("billcode"), {show(&clsHotel::BillCode), {}});
        both("code", &clsHotel::Code);
        both("name", &clsHotel::name);
        both("groupname", &clsHotel::GroupName);
        k.insert(QStringLiteral("state"), {showInt(&clsHotel::State), {}});
        both("begindate", &clsHotel::BeginDate);
        both("enddate", &clsHotel::EndDate);
        both("ydlkdate", &clsHotel::YDLKDate);
        // Reading the stay days also moves YDLKDate to now plus that many days; for example, "3"
        // gives the date three days from now. xzdays does the same from XZDays.
        k.insert(QStringLiteral("yzdays"), {showInt(&clsHotel::YZDays), [](clsHotel &h, const QString &t, const QDateTime &now) {
                                                h.YZDays = lwconv::leadingLong(t);
                                                h.YDLKDate = lwconv::dateText(now.addDays(h.YZDays));
                                            }});
        k.insert(QStringLiteral("xzdays"), {{}, [](clsHotel &h, const QString &t, const QDateTime &now) {
                                                h.XZDays = lwconv::leadingLong(t);
                                                h.YDLKDate = lwconv::dateText(now.addDays(h.XZDays));
                                            }});
        k.insert(QStringLiteral("billdate"), {show(&clsHotel::BillDate), {}});
        k.insert(QStringLiteral("billman"), {show(&clsHotel::BillMan), {}});
        both("empman", &clsHotel::EmpMan);
        both("remark", &clsHotel::Remark);
        k.insert(QStringLiteral("priceday"), {showNum(&clsHotel::PriceDay), {}});
        k.insert(QStringLiteral("pricehalf"), {showNum(&clsHotel::PriceHalf), {}});
        k.insert(QStringLiteral("pricehour"), {showNum(&clsHotel::PriceHour), {}});
        k.insert(QStringLiteral("price"), {showNum(&clsHotel::Price), number(&clsHotel::Price)});
        k.insert(QStringLiteral("agio"), {showNum(&clsHotel::Agio), number(&clsHotel::Agio)});
        k.insert(QStringLiteral("canhourjf"), {showInt(&clsHotel::CanHourJF), whole(&clsHotel::CanHourJF)});
        k.insert(QStringLiteral("hourjf"), {showInt(&clsHotel::HourJF), whole(&clsHotel::HourJF)});
        k.insert(QStringLiteral("amountbed"), {showInt(&clsHotel::AmountBed), {}});
        both("customercode", &clsHotel::CustomerCode);
        both("customer", &clsHotel::Customer);
        both("corpname", &clsHotel::CorpName);
        both("tel", &clsHotel::Tel);
        both("address", &clsHotel::Address);
        both("sex", &clsHotel::Sex, true);
        both("cusgrade", &clsHotel::CusGrade, true);
        both("custype", &clsHotel::CusType, true);
        both("cusaddress", &clsHotel::CusAddress);
        k.insert(QStringLiteral("cuscount"), {showInt(&clsHotel::CusCount), whole(&clsHotel::CusCount)});
        both("cussource", &clsHotel::CusSource, true);
        both("cusarea", &clsHotel::CusArea, true);
        k.insert(QStringLiteral("skmoney"), {showNum(&clsHotel::SKMoney), strict(&clsHotel::SKMoney)});
        both("idclass", &clsHotel::IDClass, true);
        both("idnumber", &clsHotel::IDNumber);
        k.insert(QStringLiteral("yjmoney"), {showNum(&clsHotel::YJMoney), number(&clsHotel::YJMoney)});
        k.insert(QStringLiteral("totalprice"), {showNum(&clsHotel::TotalPrice), number(&clsHotel::TotalPrice)});
        k.insert(QStringLiteral("zlmoney"), {showNum(&clsHotel::ZLMoney), {}});
        // yhmoney and ssmoney show values computed by clsHotel, and the panel can never write
        // them.
        k.insert(QStringLiteral("yhmoney"), {[](const clsHotel &h) { return num(h.YHMoney()); }, {}});
        k.insert(QStringLiteral("djqmoney"), {showNum(&clsHotel::DJQMoney), strict(&clsHotel::DJQMoney)});
        k.insert(QStringLiteral("bkzfmoney"), {showNum(&clsHotel::BKZFMoney), number(&clsHotel::BKZFMoney)});
        k.insert(QStringLiteral("ssmoney"), {[](const clsHotel &h) { return num(h.SSMoney()); }, {}});
        k.insert(QStringLiteral("qdmoney"), {showNum(&clsHotel::QDMoney), strict(&clsHotel::QDMoney)});
        k.insert(QStringLiteral("skmode"), {show(&clsHotel::SKMode), text(&clsHotel::SKMode)});
        both("fkmode", &clsHotel::FKMode);
        // Shown rounded half-even to 2 places, but a read stores the strictly parsed value without
        // rounding.
        k.insert(QStringLiteral("totalsumhk"), {[](const clsHotel &h) { return num(lwconv::roundHalfEvenTo(h.TotalSumHK, 2)); },
                                                strict(&clsHotel::TotalSumHK)});
        k.insert(QStringLiteral("minconsume"), {showNum(&clsHotel::MinConsume), strict(&clsHotel::MinConsume)});
        k.insert(QStringLiteral("maxmans"), {showNum(&clsHotel::MaxMans), strict(&clsHotel::MaxMans)});
        both("inck", &clsHotel::InCK);
        both("outck", &clsHotel::OutCK);
        both("inaccount", &clsHotel::InAccount);
        both("outaccount", &clsHotel::OutAccount);
        k.insert(QStringLiteral("autocancel"), {showInt(&clsHotel::AutoCancel), strictWhole(&clsHotel::AutoCancel)});
        both("indepartment", &clsHotel::InDepartMent);
        both("outdepartment", &clsHotel::OutDepartMent);
        both("custom1", &clsHotel::Custom1);
        both("custom2", &clsHotel::Custom2);
        both("custom3", &clsHotel::Custom3);
        both("custom4", &clsHotel::Custom4);
        both("custom5", &clsHotel::Custom5);
        return k;
    }();
    return keys;
}

using GridRead = std::function<bool(clsHotel &, const QString &)>;

// Unlike the panel, the grid reader returns false when it rejects the cell text.
struct GridKey {
    Fill fill;
    GridRead read;
};

GridRead gridText(QString clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t) {
        h.*m = t;
        return true;
    };
}
GridRead gridWhole(int clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t) {
        h.*m = lwconv::leadingLong(t);
        return true;
    };
}
// Text that strictLong rejects returns false and leaves the field unchanged.
GridRead gridStrictWhole(int clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t) {
        const auto v = lwconv::strictLong(t);
        if (!v)
            return false;
        h.*m = *v;
        return true;
    };
}
GridRead gridNumber(double clsHotel::*m)
{
    return [m](clsHotel &h, const QString &t) {
        h.*m = lwconv::leadingNumber(t);
        return true;
    };
}

// Built once, like panelKeys. Entries added by readOnly are only read from the grid into the
// record and never filled into a cell, while showOnly entries are only filled.
const QHash<QString, GridKey> &gridKeys()
{
    static const QHash<QString, GridKey> keys = [] {
        QHash<QString, GridKey> k;
        auto text = [&k](const char *key, QString clsHotel::*m) { k.insert(QString::fromLatin1(key), {show(m), gridText(m)}); };
        auto whole = [&k](const char *key, int clsHotel::*m) { k.insert(QString::fromLatin1(key), {showInt(m), gridWhole(m)}); };
        auto number = [&k](const char *key, double clsHotel::*m) { k.insert(QString::fromLatin1(key), {showNum(m), gridNumber(m)}); };
        auto readOnly = [&k](const char *key, GridRead read) { k.insert(QString::fromLatin1(key), {{}, std::move(read)}); };
        auto showOnly = [&k](const char *key, Fill fill) { k.insert(QString::fromLatin1(key), {std::move(fill), {}}); };
        readOnly("id", gridWhole(&clsHotel::ID));
        readOnly("parentid", gridWhole(&clsHotel::ParentID));
        readOnly("ordertype", gridWhole(&clsHotel::OrderType));
        readOnly("objid", gridWhole(&clsHotel::ObjID));
        readOnly("parentcode", gridText(&clsHotel::ParentCode));
        text("billcode", &clsHotel::BillCode);
        text("code", &clsHotel::Code);
        text("name", &clsHotel::name);
        text("groupname", &clsHotel::GroupName);
        k.insert(QStringLiteral("ratetype"), {showInt(&clsHotel::RateType), gridStrictWhole(&clsHotel::RateType)});
        whole("state", &clsHotel::State);
        text("begindate", &clsHotel::BeginDate);
        text("enddate", &clsHotel::EndDate);
        text("ydlkdate", &clsHotel::YDLKDate);
        whole("yzdays", &clsHotel::YZDays);
        text("billdate", &clsHotel::BillDate);
        text("billman", &clsHotel::BillMan);
        text("remark", &clsHotel::Remark);
        readOnly("flagf", gridWhole(&clsHotel::FlagF));
        number("priceday", &clsHotel::PriceDay);
        number("pricehalf", &clsHotel::PriceHalf);
        number("pricehour", &clsHotel::PriceHour);
        number("originprice", &clsHotel::OriginPrice);
        number("price", &clsHotel::Price);
        // An Agio of 0 is shown as 1, so an unset discount reads as full price.
        showOnly("agio", [](const clsHotel &h) { return num(h.Agio == 0 ? 1 : h.Agio); });
        whole("canhourjf", &clsHotel::CanHourJF);
        whole("hourjf", &clsHotel::HourJF);
        k.insert(QStringLiteral("amountbed"), {showInt(&clsHotel::AmountBed), gridStrictWhole(&clsHotel::AmountBed)});
        readOnly("invoiceflag", gridText(&clsHotel::InvoiceFlag));
        text("customercode", &clsHotel::CustomerCode);
        text("customer", &clsHotel::Customer);
        text("corpname", &clsHotel::CorpName);
        text("tel", &clsHotel::Tel);
        text("address", &clsHotel::Address);
        text("sex", &clsHotel::Sex);
        text("cusgrade", &clsHotel::CusGrade);
        text("cussource", &clsHotel::CusSource);
        showOnly("cusaddress", show(&clsHotel::CusAddress));
        showOnly("cuscount", showInt(&clsHotel::CusCount));
        readOnly("ordercaption", gridText(&clsHotel::OrderCaption));
        number("skmoney", &clsHotel::SKMoney);
        text("idclass", &clsHotel::IDClass);
        text("idnumber", &clsHotel::IDNumber);
        number("yjmoney", &clsHotel::YJMoney);
        number("totalprice", &clsHotel::TotalPrice);
        showOnly("zlmoney", showNum(&clsHotel::ZLMoney));
        showOnly("yhmoney", [](const clsHotel &h) { return num(h.YHMoney()); });
        number("bkzfmoney", &clsHotel::BKZFMoney);
        showOnly("ssmoney", [](const clsHotel &h) { return num(h.SSMoney()); });
        number("djqmoney", &clsHotel::DJQMoney);
        number("qdmoney", &clsHotel::QDMoney);
        text("jsstate", &clsHotel::JSState);
        readOnly("rzstate", gridText(&clsHotel::RZState));
        // An empty payment mode leaves the cell's own text.
        k.insert(QStringLiteral("skmode"), {[](const clsHotel &h) { return h.SKMode; }, gridText(&clsHotel::SKMode)});
        text("fkmode", &clsHotel::FKMode);
        k.insert(QStringLiteral("totalsumhk"), {[](const clsHotel &h) { return num(lwconv::roundHalfEvenTo(h.TotalSumHK, 2)); },
                                                gridNumber(&clsHotel::TotalSumHK)});
        number("minconsume", &clsHotel::MinConsume);
        number("maxmans", &clsHotel::MaxMans);
        return k;
    }();
    return keys;
}

// Whole clock hours from `from` to `to` (10:59 to 11:01 is 1).
qint64 hourBoundaries(const QDateTime &from, const QDateTime &to)
{
    // Drops minutes and seconds from both ends, then divides the seconds between them by 3600
    // using integer division; the result is negative when to is earlier. For example, 10:59
    // becomes 10:00 and 11:01 becomes 11:00, giving 3600 / 3600 = 1.
    const auto floorHour = [](const QDateTime &d) { return QDateTime(d.date(), QTime(d.time().hour(), 0)); };
    return floorHour(from).secsTo(floorHour(to)) / 3600;
}

}  // namespace modeload

// For remaintimes, dateType 2 returns the stored text and dateType 0 returns the hour boundaries
// from BeginDate to RemainTimes. Any other dateType, or an unparsable date, gives nothing. An
// empty payment mode also gives nothing, so the panel keeps its own text.
std::optional<QString> HotelPanelText(const QString &key, const clsHotel &hotel, int dateType)
{
    const QString k = key.toLower();
    if (k == QLatin1String("remaintimes")) {
        if (dateType == 2)
            return hotel.RemainTimes;
        if (dateType == 0) {
            const auto b = lwconv::dateFromText(hotel.BeginDate);
            const auto r = lwconv::dateFromText(hotel.RemainTimes);
            if (!b || !r)
                return std::nullopt;
            return QString::number(modeload::hourBoundaries(*b, *r));
        }
        return std::nullopt;
    }
    if (k == QLatin1String("skmode") && hotel.SKMode.isEmpty())
        return std::nullopt;
    const auto it = modeload::panelKeys().constFind(k);
    if (it == modeload::panelKeys().constEnd() || !it->fill)
        return std::nullopt;
    return it->fill(hotel);
}

bool HotelPanelRead(const QString &key, clsHotel &hotel, const QString &text, int dateType, const QDateTime &now)
{
    const QString k = key.toLower();
    // An invalid now falls back to the current time for the readers that derive dates.
    const QDateTime t = now.isValid() ? now : QDateTime::currentDateTime();
    if (k == QLatin1String("remaintimes")) {
        if (dateType == 2) {
            hotel.RemainTimes = text;
            return true;
        }
        // The text is read as hours, rounded half-even and added to BeginDate. For example, "2.5"
        // rounds to 2, so RemainTimes becomes BeginDate + 7200 s.
        if (dateType == 0) {
            const auto b = lwconv::dateFromText(hotel.BeginDate);
            const auto hours = lwconv::strictNumber(text);
            if (!b || !hours)
                return false;
            hotel.RemainTimes = lwconv::dateText(b->addSecs(qint64(lwconv::roundHalfEven(*hours)) * 3600));
            return true;
        }
        return false;
    }
    const auto it = modeload::panelKeys().constFind(k);
    // Unknown or display-only keys return false. A known key returns true even when a strict
    // reader kept the old value.
    if (it == modeload::panelKeys().constEnd() || !it->read)
        return false;
    it->read(hotel, text, t);
    return true;
}

// True only for keys registered with the choice flag; unknown keys give false.
bool HotelPanelChoice(const QString &key)
{
    const auto it = modeload::panelKeys().constFind(key.toLower());
    return it != modeload::panelKeys().constEnd() && it->choice;
}

// Works like HotelPanelText without the RemainTimes case: an empty payment mode, an unknown key or
// a key without fill gives nothing.
std::optional<QString> HotelGridText(const QString &key, const clsHotel &hotel)
{
    const QString k = key.toLower();
    if (k == QLatin1String("skmode") && hotel.SKMode.isEmpty())
        return std::nullopt;
    const auto it = modeload::gridKeys().constFind(k);
    if (it == modeload::gridKeys().constEnd() || !it->fill)
        return std::nullopt;
    return it->fill(hotel);
}

// Unknown and display-only keys return true, as nothing to reject; only gridStrictWhole readers
// can return false.
bool HotelGridRead(const QString &key, clsHotel &hotel, const QString &text)
{
    const auto it = modeload::gridKeys().constFind(key.toLower());
    if (it == modeload::gridKeys().constEnd() || !it->read)
        return true;
    return it->read(hotel, text);
}

// Only these five object cells can be edited in place; HotelObjectCellApply handles the same five.
bool HotelObjectCellEditable(const QString &key)
{
    const QString k = key.toLower();
    return k == QLatin1String("agio") || k == QLatin1String("hourjf") || k == QLatin1String("price") || k == QLatin1String("originprice")
           || k == QLatin1String("ratetype");
}

// For agio and hourjf, the record recalculates through UpdatePrice. An originprice edit turns Agio
// 0 into 1 and sets Price = Agio × OriginPrice, e.g. 0.8 × 200 = 160. A price edit derives Agio =
// Price / OriginPrice, e.g. 160 / 200 = 0.8, and leaves Agio alone when OriginPrice is 0. Any
// other key returns Ignored.
HotelCellEdit HotelObjectCellApply(clsHotel &hotel, const QString &key, const QString &text, const std::optional<int> &listData)
{
    const QString k = key.toLower();
    const double n = lwconv::leadingNumber(text);
    if (k == QLatin1String("agio")) {
        hotel.Agio = n;
        hotel.UpdatePrice();
    } else if (k == QLatin1String("hourjf")) {
        // A non-numeric flag gives Failed. A numeric 1 turns hourly billing on, and any other
        // number turns it off.
        const auto flag = lwconv::strictNumber(text);
        if (!flag)
            return HotelCellEdit::Failed;
        hotel.HourJF = *flag == 1 ? 1 : 0;
        hotel.UpdatePrice();
    } else if (k == QLatin1String("originprice")) {
        hotel.OriginPrice = n;
        if (hotel.Agio == 0)
            hotel.Agio = 1;
        hotel.Price = hotel.Agio * hotel.OriginPrice;
    } else if (k == QLatin1String("price")) {
        hotel.Price = n;
        if (hotel.OriginPrice != 0)
            hotel.Agio = hotel.Price / hotel.OriginPrice;
    } else if (k == QLatin1String("ratetype")) {
        // The list's item data is preferred; the typed text is parsed only when no data came with
        // the edit.
        hotel.RateType = listData ? *listData : lwconv::leadingLong(text);
    } else {
        return HotelCellEdit::Ignored;
    }
    return HotelCellEdit::Applied;
}

}  // namespace mdlHotel
