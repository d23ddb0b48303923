/*
 * Holds the money, column-mapping and display logic of clsHotel, the record of a room or table and
 * its bill. The derived amounts (discount, amount to collect, change) are recomputed from the
 * stored totals on each call and rounded half-even to two places. HotelColumns maps lower-case
 * column names to members, each with a direction. Serial uses that map to copy a record set row
 * into the record or back, writing the derived amounts and filling empty dates as it goes. The
 * text methods build the desk's cell and detail texts from the state and times, counting elapsed
 * time in whole minute boundaries.
 */
#include "hospitality/clsHotel.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <cmath>
#include <exception>

namespace {

// Carriage return is the line separator of every cell and detail text built here.
const QChar kCR(u'\r');

// An invalid, default-constructed QDateTime means the current time, so a caller can pin the time
// by passing one.
QDateTime nowOr(const QDateTime &now)
{
    return now.isValid() ? now : QDateTime::currentDateTime();
}

// Every amount returned by the money methods goes through this half-even rounding to cents.
double round2(double v)
{
    return lwconv::roundHalfEvenTo(v, 2);
}

QString fieldStr(int v)
{
    return QString::number(v);
}

}  // namespace

// Zero is handled apart so that both 0 and -0 give "0"; every other value uses the field text
// conversion.
QString HotelNumText(double value)
{
    if (value == 0)  // -0 included
        return QStringLiteral("0");
    return lwconv::fieldText(QVariant(value));
}

// ---------------------------------------------------------------- money

double clsHotel::YHMoney() const
{
    // The discount is the distance between the list total and the charged total, never negative:
    // list 120 charged 100 gives 20, and list 120 charged 140 gives 20 as well.
    return round2(std::fabs(TotalSumHK - TotalPrice));
}

void clsHotel::SetYHMoney(double v)
{
    // Setting a discount moves TotalPrice, not TotalSumHK: list 120 with discount 20 makes
    // TotalPrice 100. mYHMoney keeps the value as given, while YHMoney() recomputes it from the
    // totals.
    mYHMoney = v;
    TotalPrice = TotalSumHK - v;
}

// The amount to collect:
//   "退单", "免费"                         0
//   "挂账" with nothing put on account    0
//   "挂账", deposit handed back (mbTYJ 1) TotalPrice - QDMoney - DJQMoney - GZMoney
//   "挂账" otherwise                      TotalPrice - YJMoney - QDMoney - DJQMoney - GZMoney
//   any other state, mode "免费"          0
//   any other state                       TotalPrice - YJMoney - QDMoney - DJQMoney
double clsHotel::SSMoney() const
{
    double a = 0;
    if (JSState == QStringLiteral("退单") || JSState == QStringLiteral("免费")) {
        a = 0;
    } else if (JSState == QStringLiteral("挂账")) {
        // Worked case for "挂账" with TotalPrice 500, YJMoney 200, GZMoney 100 and no other
        // reductions. With mbTYJ 0 the amount is 500-200-100 = 200. With mbTYJ 1 the deposit is
        // not subtracted, giving 400. With GZMoney 0 it is 0 whatever the totals.
        if (GZMoney == 0)
            a = 0;
        else if (mbTYJ == 1)
            a = TotalPrice - QDMoney - DJQMoney - GZMoney;
        else
            a = TotalPrice - YJMoney - QDMoney - DJQMoney - GZMoney;
    } else if (SKMode == QStringLiteral("免费")) {
        a = 0;
    } else {
        a = TotalPrice - YJMoney - QDMoney - DJQMoney;
    }
    // The unrounded amount is kept in mSSMoney; the caller gets the rounded one.
    mSSMoney = a;
    return round2(a);
}

double clsHotel::GetZLMoney() const
{
    // Change is the paid amount BKZFMoney minus the amount to collect. Paying 100 on 120 gives
    // -20, which HotelPaymentShort reports as short.
    return round2(BKZFMoney - SSMoney());
}

bool HotelPaymentShort(const clsHotel &hotel)
{
    return hotel.GetZLMoney() < 0;
}

double clsHotel::GetOriginPrice()
{
    // Any non-zero HourJF selects the hourly price. The choice is stored in OriginPrice as well as
    // returned, so callers such as UpdatePrice change the record.
    OriginPrice = HourJF != 0 ? PriceHour : PriceDay;
    return OriginPrice;
}

void clsHotel::UpdatePrice()
{
    // Agio 0 is read as no discount, so a record whose rate was never set pays the full price;
    // Agio 0.8 on a day price of 200 gives 160.
    const double factor = Agio == 0 ? 1.0 : Agio;
    Price = factor * GetOriginPrice();
}

QString clsHotel::GenNewBillCode(const QDateTime &now)
{
    // The bill code is the object's Code followed by twelve digits in yyMMddHHmmss form, and it is
    // stored in BillCode as well as returned.
    BillCode = Code + nowOr(now).toString(QStringLiteral("yyMMddHHmmss"));
    return BillCode;
}

QString clsHotel::HasXHSJ(const QDateTime &now) const
{
    const auto begin = lwconv::dateFromText(BeginDate);
    // A BeginDate that cannot be read as a date gives an empty text.
    if (!begin)
        return {};
    // Fractional days since BeginDate: 36 hours gives 1.5. A time before BeginDate gives a
    // negative count.
    const double days = double(begin->msecsTo(nowOr(now))) / 86400000.0;
    return HotelNumText(days);
}

// ---------------------------------------------------------------- column map

const std::vector<HotelColumn> &HotelColumns()
{
    using M = HotelMove;
    // Each entry maps a lower-case key to a member and a direction. Serial loads Read and Both
    // columns, saves Write and Both columns, and passes None columns over both ways. The
    // function-local static builds the table once, on first use.
    static const std::vector<HotelColumn> columns = {
        {"id", &clsHotel::ID, M::Both},
        {"ordertype", &clsHotel::OrderType, M::Both},
        {"objid", &clsHotel::ObjID, M::Both},
        {"orderno", &clsHotel::OrderNo, M::None},
        {"parentid", &clsHotel::ParentID, M::Both},
        {"parentcode", &clsHotel::ParentCode, M::Both},
        {"billcode", &clsHotel::BillCode, M::Both},
        {"code", &clsHotel::Code, M::Both},
        {"name", &clsHotel::name, M::Both},
        {"groupname", &clsHotel::GroupName, M::Both},
        {"state", &clsHotel::State, M::Both},
        {"roomtel", &clsHotel::RoomTel, M::Both},
        {"gatekeycode", &clsHotel::GateKeyCode, M::Read},
        {"address", &clsHotel::Address, M::Both},
        {"forecolor", &clsHotel::ForeColor, M::None},
        {"backcolor", &clsHotel::BackColor, M::None},
        {"begindate", &clsHotel::BeginDate, M::Both},
        {"enddate", &clsHotel::EndDate, M::Both},
        {"yzdays", &clsHotel::YZDays, M::Both},
        {"xzdays", &clsHotel::XZDays, M::Write},
        {"ydlkdate", &clsHotel::YDLKDate, M::Both},
        {"billman", &clsHotel::BillMan, M::Both},
        {"billdate", &clsHotel::BillDate, M::Both},
        {"remaintimes", &clsHotel::RemainTimes, M::Both},
        {"rzstate", &clsHotel::RZState, M::Both},
        {"autocancel", &clsHotel::AutoCancel, M::Both},
        {"outdepartment", &clsHotel::OutDepartMent, M::Both},
        {"indepartment", &clsHotel::InDepartMent, M::Both},
        {"remark", &clsHotel::Remark, M::Both},
        {"flagf", &clsHotel::FlagF, M::Both},
        {"zlmoney", &clsHotel::ZLMoney, M::None},
        {"empman", &clsHotel::EmpMan, M::Both},
        {"ordercaption", &clsHotel::OrderCaption, M::Both},
        {"minconsume", &clsHotel::MinConsume, M::Both},
        {"maxmans", &clsHotel::MaxMans, M::Both},
        {"priceday", &clsHotel::PriceDay, M::Both},
        {"pricehalf", &clsHotel::PriceHalf, M::Both},
        {"pricehour", &clsHotel::PriceHour, M::Both},
        {"priceyj", &clsHotel::PriceYJ, M::Both},
        {"originprice", &clsHotel::OriginPrice, M::Both},
        {"price", &clsHotel::Price, M::Both},
        {"amountbed", &clsHotel::AmountBed, M::Both},
        {"canhourjf", &clsHotel::CanHourJF, M::Both},
        {"totalsumhk", &clsHotel::TotalSumHK, M::Both},
        {"totalprice", &clsHotel::TotalPrice, M::Both},
        {"invoiceflag", &clsHotel::InvoiceFlag, M::Both},
        {"yjmoney", &clsHotel::YJMoney, M::Both},
        {"djqmoney", &clsHotel::DJQMoney, M::Both},
        {"mssmoney", &clsHotel::mSSMoney, M::None},
        {"qdmoney", &clsHotel::QDMoney, M::Both},
        {"skmoney", &clsHotel::SKMoney, M::Read},
        {"myhmoney", &clsHotel::mYHMoney, M::None},
        {"bkzfmoney", &clsHotel::BKZFMoney, M::Read},
        {"jsstate", &clsHotel::JSState, M::Both},
        {"mbtyj", &clsHotel::mbTYJ, M::None},
        {"hourjf", &clsHotel::HourJF, M::Both},
        {"skmode", &clsHotel::SKMode, M::Both},
        {"fkmode", &clsHotel::FKMode, M::Both},
        {"sex", &clsHotel::Sex, M::Both},
        {"cussource", &clsHotel::CusSource, M::Both},
        {"custype", &clsHotel::CusType, M::Both},
        {"cusgrade", &clsHotel::CusGrade, M::Both},
        // Moved both ways: the daily report's region figures read Hotel_BKKD.CusArea.
        {"cusarea", &clsHotel::CusArea, M::Both},
        {"grade", &clsHotel::Grade, M::None},
        {"customercode", &clsHotel::CustomerCode, M::Both},
        {"customer", &clsHotel::Customer, M::Both},
        {"corpname", &clsHotel::CorpName, M::Both},
        {"cuscount", &clsHotel::CusCount, M::Both},
        {"cusaddress", &clsHotel::CusAddress, M::Both},
        {"tel", &clsHotel::Tel, M::Both},
        {"idclass", &clsHotel::IDClass, M::Both},
        {"idnumber", &clsHotel::IDNumber, M::Both},
        {"idcard", &clsHotel::IDCard, M::None},
        {"agiotype", &clsHotel::AgioType, M::None},
        {"agio", &clsHotel::Agio, M::Both},
        {"cess", &clsHotel::Cess, M::Both},
        {"changetype", &clsHotel::ChangeType, M::None},
        {"inouttype", &clsHotel::InOutType, M::None},
        {"invoicetype", &clsHotel::InvoiceType, M::None},
        {"zzcxtype", &clsHotel::ZZCXType, M::None},
        {"totaljf", &clsHotel::TotalJF, M::None},
        {"inck", &clsHotel::InCK, M::Both},
        {"outck", &clsHotel::OutCK, M::Both},
        {"inaccount", &clsHotel::InAccount, M::Both},
        {"outaccount", &clsHotel::OutAccount, M::Both},
        {"ratetype", &clsHotel::RateType, M::Both},
        {"ishotel", &clsHotel::IsHotel, M::Both},
        {"fjcount", &clsHotel::FJCount, M::None},
        {"isktv", &clsHotel::IsKTV, M::None},
        {"custom1", &clsHotel::Custom1, M::Both},
        {"custom2", &clsHotel::Custom2, M::Both},
        {"custom3", &clsHotel::Custom3, M::Both},
        {"custom4", &clsHotel::Custom4, M::Both},
        {"custom5", &clsHotel::Custom5, M::Both},
        {"gzmoney", &clsHotel::GZMoney, M::None},
    };
    return columns;
}

const HotelColumn *FindHotelColumn(const QString &key)
{
    // This is a linear search with an exact, case-sensitive match. Serial passes lower-cased
    // names, so the keys must stay lower case.
    for (const auto &c : HotelColumns()) {
        if (key == QLatin1String(c.key))
            return &c;
    }
    return nullptr;
}

namespace {

// Reads one field from its text; false when the value does not convert (the field keeps its value).
bool loadField(clsHotel &h, const HotelColumn &c, const QString &text)
{
    // Text is stored unchanged and doubles take the leading number of the text. Ints fail when
    // that number does not convert to long, leaving the member as it was. Members of any other
    // type are not loaded and report failure.
    if (auto p = std::get_if<QString clsHotel::*>(&c.member)) {
        h.*(*p) = text;
        return true;
    }
    if (auto p = std::get_if<double clsHotel::*>(&c.member)) {
        h.*(*p) = lwconv::leadingNumber(text);
        return true;
    }
    if (auto p = std::get_if<int clsHotel::*>(&c.member)) {
        const auto v = lwconv::toLong(lwconv::leadingNumber(text));
        if (!v)
            return false;
        h.*(*p) = *v;
        return true;
    }
    return false;
}

// Members of any type not listed here give an empty QVariant.
QVariant fieldValue(const clsHotel &h, const HotelColumn &c)
{
    if (auto p = std::get_if<QString clsHotel::*>(&c.member))
        return h.*(*p);
    if (auto p = std::get_if<double clsHotel::*>(&c.member))
        return h.*(*p);
    if (auto p = std::get_if<int clsHotel::*>(&c.member))
        return h.*(*p);
    if (auto p = std::get_if<bool clsHotel::*>(&c.member))
        return h.*(*p);
    return {};
}

}  // namespace

// With bLoad true the row is copied into the record; with bLoad false the record is written into
// the row. The returned list names each column skipped for a failure, by index when even its name
// could not be read.
QStringList clsHotel::Serial(bool bLoad, Recordset &rs, const QDateTime &now)
{
    QStringList skipped;
    const int count = rs.FieldCount();
    for (int i = 0; i < count; ++i) {
        QString key;
        try {
            Field f = rs.Fields(i);
            key = f.Name().toLower();
            if (bLoad) {
                // The computed columns are recognised and change nothing.
                if (key == QLatin1String("zlmoney") || key == QLatin1String("ssmoney") || key == QLatin1String("yhmoney"))
                    continue;
                const HotelColumn *c = FindHotelColumn(key);
                // Columns not in the map, and mapped columns whose direction excludes reading, are
                // ignored silently; only a failed conversion is listed.
                if (!c || (c->move != HotelMove::Both && c->move != HotelMove::Read))
                    continue;
                if (!loadField(*this, *c, f.Text()))
                    skipped << key;
                continue;
            }
            // On write, the amount to collect and the discount are computed fresh from the totals
            // rather than taken from mSSMoney or mYHMoney.
            if (key == QLatin1String("ssmoney")) {
                f.SetValue(SSMoney());
                continue;
            }
            if (key == QLatin1String("yhmoney")) {
                f.SetValue(YHMoney());
                continue;
            }
            const HotelColumn *c = FindHotelColumn(key);
            if (!c || (c->move != HotelMove::Both && c->move != HotelMove::Write))
                continue;
            // Empty dates are filled before writing, and the fill stays in the record. BeginDate
            // becomes the time itself, RemainTimes one day later, and YDLKDate YZDays days later:
            // YZDays 3 gives three days on.
            const QDateTime t = nowOr(now);
            if (key == QLatin1String("begindate")) {
                if (BeginDate.isEmpty())
                    BeginDate = lwconv::dateText(t);
            } else if (key == QLatin1String("remaintimes")) {
                if (RemainTimes.isEmpty())
                    RemainTimes = lwconv::dateText(t.addDays(1));
            } else if (key == QLatin1String("ydlkdate")) {
                if (YDLKDate.isEmpty())
                    YDLKDate = lwconv::dateText(t.addDays(YZDays));
            } else if (key == QLatin1String("enddate")) {
                // An empty EndDate or BillDate leaves the row's column untouched instead of
                // writing an empty text.
                if (EndDate.isEmpty())
                    continue;
            } else if (key == QLatin1String("billdate")) {
                if (BillDate.isEmpty())
                    continue;
            }
            f.SetValue(fieldValue(*this, *c));
        } catch (const std::exception &) {
            // A column the row refuses is passed over; the caller learns which.
            skipped << (key.isEmpty() ? QString::number(i) : key);
        }
    }
    return skipped;
}

// Copies the listed members one by one. Members not assigned here, such as ObjID, IsKTV, FJCount,
// InCK and OutCK, keep the values of a newly constructed clsHotel.
clsHotel clsHotel::Clone() const
{
    clsHotel c;
    c.ID = ID;
    c.ParentID = ParentID;
    c.OrderNo = OrderNo;
    c.BillCode = BillCode;
    c.ParentCode = ParentCode;
    c.Code = Code;
    c.name = name;
    c.GroupName = GroupName;
    c.Address = Address;
    c.RoomTel = RoomTel;
    c.GateKeyCode = GateKeyCode;
    c.PriceDay = PriceDay;
    c.PriceHalf = PriceHalf;
    c.PriceHour = PriceHour;
    c.PriceYJ = PriceYJ;
    c.DJQMoney = DJQMoney;
    // mYHMoney takes the source's current discount. TotalPrice and TotalSumHK are then assigned
    // directly further down, so the copy ends with the source's totals.
    c.SetYHMoney(YHMoney());
    c.RemainTimes = RemainTimes;
    c.AmountBed = AmountBed;
    c.CanHourJF = CanHourJF;
    c.HourJF = HourJF;
    c.IsHotel = IsHotel;
    c.BeginDate = BeginDate;
    c.EndDate = EndDate;
    c.YZDays = YZDays;
    c.XZDays = XZDays;
    c.YDLKDate = YDLKDate;
    c.Agio = Agio;
    c.AgioType = AgioType;
    c.OriginPrice = OriginPrice;
    c.Price = Price;
    c.BillDate = BillDate;
    c.BillMan = BillMan;
    c.State = State;
    c.InOutType = InOutType;
    c.InvoiceType = InvoiceType;
    c.TotalPrice = TotalPrice;
    c.TotalSumHK = TotalSumHK;
    c.YJMoney = YJMoney;
    c.QDMoney = QDMoney;
    c.SKMoney = SKMoney;
    c.BKZFMoney = BKZFMoney;
    c.InvoiceFlag = InvoiceFlag;
    c.JSState = JSState;
    c.SKMode = SKMode;
    c.FKMode = FKMode;
    c.RZState = RZState;
    c.IDNumber = IDNumber;
    c.CustomerCode = CustomerCode;
    c.Tel = Tel;
    c.Customer = Customer;
    c.IDClass = IDClass;
    c.CorpName = CorpName;
    c.CusSource = CusSource;
    c.CusGrade = CusGrade;
    c.CusType = CusType;
    // The guest's region goes with the copy: the bill row written from it feeds the daily report.
    c.CusArea = CusArea;
    c.CusAddress = CusAddress;
    c.CusCount = CusCount;
    c.Sex = Sex;
    c.Grade = Grade;
    c.FlagF = FlagF;
    c.EmpMan = EmpMan;
    c.Remark = Remark;
    c.OrderType = OrderType;
    c.OrderCaption = OrderCaption;
    c.MinConsume = MinConsume;
    c.MaxMans = MaxMans;
    c.AutoCancel = AutoCancel;
    c.OutDepartMent = OutDepartMent;
    c.InDepartMent = InDepartMent;
    c.Custom1 = Custom1;
    c.Custom2 = Custom2;
    c.Custom3 = Custom3;
    c.Custom4 = Custom4;
    c.Custom5 = Custom5;
    return c;
}

// ---------------------------------------------------------------- texts

qint64 HotelMinuteBoundaries(const QDateTime &from, const QDateTime &to)
{
    // Seconds and milliseconds are dropped before subtracting, so the result counts minute marks
    // passed. From 10:59:59 to 11:00:01 gives 1; from 10:00:01 to 10:00:59 gives 0.
    auto floorMinute = [](const QDateTime &d) {
        QDateTime m = d;
        m.setTime(QTime(d.time().hour(), d.time().minute()));
        return m;
    };
    return floorMinute(from).secsTo(floorMinute(to)) / 60;
}

QString clsHotel::GetStrState() const
{
    // States 0 to 6 index this array; any other State gives an empty text.
    static const char16_t *const names[] = {u"可供", u"开单", u"预订", u"清洁", u"维修", u"保留", u"停用"};
    if (State < 0 || State > 6)
        return {};
    return QString::fromUtf16(names[State]);
}

QString clsHotel::GetYYTime(int lType, const QDateTime &now)
{
    const QDateTime t = nowOr(now);
    // An empty BeginDate is stamped with the time and kept in the record. The same call then gives
    // an empty text, because less than one minute mark has passed.
    if (BeginDate.isEmpty())
        BeginDate = lwconv::dateText(t);
    const auto begin = lwconv::dateFromText(BeginDate);
    if (!begin)
        return {};
    const qint64 m = HotelMinuteBoundaries(*begin, t);
    if (m < 1)
        return {};
    // The minute count is split into parts: 1565 minutes is 26 hours and 5 minutes. lType 21 shows
    // it as 1 day 2 hours 5 minutes; every other type shows 26 hours 5 minutes.
    const qint64 minutes = m % 60;
    const qint64 hours = (m - minutes) / 60;
    const qint64 hour = hours % 24;
    const qint64 days = (hours - hour) / 24;
    if (lType == 21)
        return QStringLiteral("%1天%2小时%3分").arg(days).arg(hour).arg(minutes);
    return QStringLiteral("%1小时%2分").arg(hours).arg(minutes);
}

bool clsHotel::IsOverTime(const QDateTime &now) const
{
    // Only an open KTV object with a booked length can overrun. YZDays is read as hours here, and
    // the flag rises 20 minutes early: YZDays 2 gives true from the 101st minute mark.
    if (!IsKTV || State != HotelState::Open || YZDays == 0)
        return false;
    const auto begin = lwconv::dateFromText(BeginDate);
    if (!begin)
        return false;
    return HotelMinuteBoundaries(*begin, nowOr(now)) > qint64(YZDays) * 60 - 20;
}

QString clsHotel::GetCellText(int lShowState) const
{
    // lShowState 1 adds the state and group lines; the parent code, customer and remark lines are
    // added only when present.
    QString s;
    if (lShowState == 1)
        s = Code + kCR + GetStrState() + kCR + GroupName;
    else
        s = Code;
    if (!ParentCode.isEmpty())
        s += kCR + QStringLiteral("主:") + ParentCode;
    if (!Customer.isEmpty())
        s += kCR + Customer;
    if (!Remark.isEmpty())
        s += kCR + Remark;
    // Open objects shown with lShowState 1 end with a line saying whether they are billed by the
    // hour.
    if (lShowState == 1 && State == HotelState::Open)
        s += kCR + (HourJF != 0 ? QStringLiteral("钟点房") : QStringLiteral("全天房"));
    return s;
}

QString clsHotel::GetDetailText(int lType, const HotelChildSource &children, const QDateTime &now)
{
    QString s;
    auto entry = [&s](const QString &label, const QString &value, int crs) {
        s += label + value + QString(crs, kCR);
    };
    const QDateTime t = nowOr(now);
    // lType 22 gives the table layout and every other type the room layout. Each entry ends with
    // one or two CRs to space the lines.
    if (lType == 22) {
        if (State == HotelState::Open) {
            entry(QStringLiteral("餐桌编号:"), Code, 2);
            entry(QStringLiteral("最低消费:"), HotelNumText(MinConsume), 2);
            entry(QStringLiteral("所在区域:"), Address, 2);
            entry(QStringLiteral("进店时间:"), BeginDate, 2);
            entry(QStringLiteral("已用时间:"), GetYYTime(lType, t), 2);
            entry(QStringLiteral("应收金额:"), HotelNumText(TotalPrice), 2);
        } else if (State == HotelState::Reserved) {
            entry(QStringLiteral("餐桌编号:"), Code, 2);
            entry(QStringLiteral("预定宾客:"), Customer, 2);
            entry(QStringLiteral("宾客电话:"), Tel, 2);
            entry(QStringLiteral("预抵时间:"), BeginDate, 2);
            entry(QStringLiteral("保留时间:"), RemainTimes, 2);
            entry(QStringLiteral("最低消费:"), HotelNumText(MinConsume), 2);
            entry(QStringLiteral("所在区域:"), Address, 2);
        } else {
            entry(QStringLiteral("餐桌编号:"), Code, 2);
            entry(QStringLiteral("最低消费:"), HotelNumText(MinConsume), 2);
            entry(QStringLiteral("所在区域:"), Address, 2);
        }
        return s;
    }
    if (State == HotelState::Open) {
        entry(QStringLiteral("房间编号:"), Code, 2);
        entry(QStringLiteral("宾客姓名:"), Customer, 1);
        // GetOriginPrice also stores the chosen price in OriginPrice, which is one reason this
        // method is not const.
        entry(QStringLiteral("标准单价:"), HotelNumText(GetOriginPrice()), 1);
        entry(QStringLiteral("折后单价:"), HotelNumText(Price), 2);
        entry(QStringLiteral("房间电话:"), RoomTel, 1);
        entry(QStringLiteral("所在区域:"), Address, 2);
        entry(QStringLiteral("进店时间:"), BeginDate, 1);
        entry(QStringLiteral("已用时间:"), GetYYTime(lType, t), 2);
        entry(QStringLiteral("已交押金:"), HotelNumText(YJMoney), 1);
        entry(QStringLiteral("应收金额:"), HotelNumText(TotalPrice), 2);
        entry(CanHourJF != 0 ? QStringLiteral("钟点计费:") : QStringLiteral("全天房:"), HotelNumText(TotalPrice), 2);
        // This call must come before the FJCount test below, because GetChildCodeList refreshes
        // FJCount from the child codes it finds.
        entry(QStringLiteral("子房间号:"), GetChildCodeList(children), 1);
        if (FJCount > 1)
            entry(QStringLiteral("子房间数:"), fieldStr(FJCount), 2);
    } else if (State == HotelState::Reserved) {
        entry(QStringLiteral("房间编号:"), Code, 2);
        entry(QStringLiteral("预定宾客:"), Customer, 2);
        entry(QStringLiteral("宾客电话:"), Tel, 2);
        entry(QStringLiteral("房间电话:"), RoomTel, 2);
        entry(QStringLiteral("所在区域:"), Address, 2);
        entry(QStringLiteral("预抵时间:"), BeginDate, 2);
        entry(QStringLiteral("预离时间:"), EndDate, 2);
        entry(QStringLiteral("保留时间:"), RemainTimes, 2);
    } else {
        entry(QStringLiteral("房间编号:"), Code, 2);
        entry(QStringLiteral("标准单价:"), HotelNumText(GetOriginPrice()), 2);
        entry(QStringLiteral("房间电话:"), RoomTel, 2);
        entry(QStringLiteral("所在区域:"), Address, 2);
    }
    return s;
}

QString HotelChildCodeText(const QStringList &codes)
{
    // Codes are joined with commas and a CR after every sixth, and a trailing comma is dropped:
    // seven codes give six on the first line and one on the second. With exactly six codes the
    // text ends in a comma and CR, and that comma stays.
    QString s;
    int count = 0;
    for (const QString &code : codes) {
        s += code + QLatin1Char(',');
        ++count;
        if (count % 6 == 0)
            s += kCR;
    }
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

QString clsHotel::GetChildCodeList(const HotelChildSource &children)
{
    // For IsHotel 1 the child codes are read from v_Hotel, otherwise from v_YL_SP. A child is a
    // row whose ParentID is this record's ID.
    const QString view = IsHotel == 1 ? QStringLiteral("v_Hotel") : QStringLiteral("v_YL_SP");
    std::optional<QStringList> codes;
    // An injected source takes precedence over the global connection. Without either, or when the
    // read fails, the text is empty and FJCount keeps its value.
    if (children) {
        codes = children(view, ID);
    } else if (gDbAdo) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("select code from ") + view + QStringLiteral(" where ParentID=?"),
                                       {ID});
        if (rs) {
            try {
                QStringList list;
                for (; !rs->IsEOF(); rs->MoveNext())
                    list << rs->Fields(0).Text();
                codes = list;
            } catch (const std::exception &) {
                codes.reset();
            }
        }
    }
    if (!codes)
        return {};
    // FJCount becomes the number of children found, zero included.
    FJCount = int(codes->size());
    return HotelChildCodeText(*codes);
}
