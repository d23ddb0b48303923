/*
 * Fills the hotel tables of a BillEnv account set with parameterized inserts and checks four
 * mdlRpt analyses (AnlyHotel, AnlyHotelPHB, AnlyHotelYear and AnlyHotelXF) against hand-computed
 * rows. insertRow underlies addRooms, addBill, addLine and addSettlement. Those helpers take their
 * IDs from file-level counters that only grow, so IDs stay distinct across the cases run in one
 * process. dailyFixture builds the shared data for the 29 February 2024 day report, which the
 * daily, income and two-user cases reuse. expectRows walks a result in order, matching each row's
 * Name and numeric fields, with NaN standing for an empty cell.
 */
#include "HotelReportCases.h"

#include "BillEnv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "hospitality/HotelReports.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace lwtest {

namespace {

using Cols = std::vector<std::pair<QString, QVariant>>;

// Builds one Insert with a ? per column and binds the values in the same order, so {ID, Code} on
// Hotel gives "Insert Into Hotel (ID,Code) Values (?,?)". On failure the ASSERT_TRUE only leaves
// this helper, not the caller, and its message carries the table name.
void insertRow(BillEnv &env, const QString &table, const Cols &cols)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto &[n, v] : cols) {
        names << n;
        marks << QStringLiteral("?");
        values << v;
    }
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into %1 (%2) Values (%3)").arg(table, names.join(QLatin1Char(',')),
                                                                                marks.join(QLatin1Char(','))),
                         values))
        << table.toStdString();
}

// Rooms 101 ... of one type in the given states.
void addRooms(BillEnv &env, int firstId, const QString &type, const std::vector<int> &states)
{
    // The room id is firstId + i, and both Code and Name are the text of 100 + id, so firstId 1
    // gives rooms 101, 102 and so on. IsHotel 1 is set on every room.
    for (size_t i = 0; i < states.size(); ++i) {
        const int id = firstId + int(i);
        insertRow(env, QStringLiteral("Hotel"), {{QStringLiteral("ID"), id}, {QStringLiteral("Code"), QString::number(100 + id)},
                                                {QStringLiteral("Name"), QString::number(100 + id)},
                                                {QStringLiteral("State"), states[i]}, {QStringLiteral("GroupName"), type},
                                                {QStringLiteral("IsHotel"), 1}});
    }
}

// Pre-incremented before use, so the first bill gets ID 1; nothing in this file resets it.
int g_billId = 0;

// A hotel bill: checked out at `end` (an empty text for an open one), with the extra columns given.
void addBill(BillEnv &env, const QString &code, const QString &type, const QVariant &source, double total,
             const QString &opened, const QString &end, Cols extra = {})
{
    // Code takes the last three characters of the bill code (K001 gives 001). An open bill gets an
    // empty EndDate text, not Null, and the in-stay RZState; a closed bill gets the departed
    // state.
    Cols cols{{QStringLiteral("ID"), ++g_billId},
              {QStringLiteral("BillCode"), code},
              {QStringLiteral("Code"), code.right(3)},
              {QStringLiteral("GroupName"), type},
              {QStringLiteral("CusSource"), source},
              {QStringLiteral("TotalPrice"), total},
              {QStringLiteral("BillDate"), opened},
              {QStringLiteral("EndDate"), end.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(end)},
              {QStringLiteral("RZState"), end.isEmpty() ? QStringLiteral("正在消费") : QStringLiteral("已经离店")},
              {QStringLiteral("IsHotel"), 1}};
    // An extra column overrides a default of the same name and is appended otherwise; W006's
    // IsHotel 0 replaces the default 1 this way.
    for (auto &c : extra) {
        bool replaced = false;
        for (auto &have : cols)
            if (have.first == c.first) {
                have.second = c.second;
                replaced = true;
            }
        if (!replaced)
            cols.push_back(c);
    }
    insertRow(env, QStringLiteral("Hotel_BKKD"), cols);
}

// Line IDs for Hotel_XFMX, counted the same way as g_billId.
int g_lineId = 0;

// amount at price is the line before discount and sum is the charged SumP; the cases set isRoom to
// 1 for 房费 and 钟点房 and to 0 for 加床费 and goods.
void addLine(BillEnv &env, const QString &bill, const QString &item, int isRoom, double amount, double price, double sum,
             const QString &at)
{
    insertRow(env, QStringLiteral("Hotel_XFMX"),
              {{QStringLiteral("ID"), ++g_lineId}, {QStringLiteral("BillCode"), bill}, {QStringLiteral("CLName"), item},
               {QStringLiteral("IsRoom"), isRoom}, {QStringLiteral("Amount"), amount},
               {QStringLiteral("OriginPrice"), price}, {QStringLiteral("SumP"), sum}, {QStringLiteral("XFDate"), at}});
}

int g_sfbId = 0;

// Each settlement gets its own S<n> bill code. before goes to TotalSumHK and after to TotalPrice,
// and the income case expects the discount to be their difference, e.g. 50.10 − 45.60 = 4.50.
void addSettlement(BillEnv &env, const QVariant &mode, double before, double after, const QVariant &state,
                   const QString &at)
{
    insertRow(env, QStringLiteral("Hotel_SFB"),
              {{QStringLiteral("ID"), ++g_sfbId}, {QStringLiteral("BillCode"), QStringLiteral("S%1").arg(g_sfbId)},
               {QStringLiteral("SKMode"), mode}, {QStringLiteral("TotalSumHK"), before},
               {QStringLiteral("TotalPrice"), after}, {QStringLiteral("JSState"), state},
               {QStringLiteral("BillDate"), at}});
}

// Null becomes NaN so an empty cell can be told apart from 0; any other value goes through its
// text, and text that is not a number reads as 0.
double num(Recordset &rs, const char *field)
{
    const QVariant v = rs.Value(QString::fromLatin1(field));
    return v.isNull() ? std::nan("") : v.toString().toDouble();
}

// One expected row: its name and values in the order of `fields`; NaN for an empty cell.
struct RowExpect {
    QString name;
    std::vector<double> values;
};

// The result must hold exactly rows.size() records in the given order. Each row's Name must match,
// and every field must either be NaN on both sides or agree within 1e-9; SCOPED_TRACE tags
// failures with the row's name.
void expectRows(const std::shared_ptr<Recordset> &rs, const std::vector<const char *> &fields,
                const std::vector<RowExpect> &rows)
{
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), int(rows.size()));
    rs->MoveFirst();
    for (const RowExpect &want : rows) {
        SCOPED_TRACE(want.name.toStdString());
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->Text(QStringLiteral("Name")), want.name);
        for (size_t i = 0; i < fields.size(); ++i) {
            const double got = num(*rs, fields[i]);
            if (std::isnan(want.values[i]))
                EXPECT_TRUE(std::isnan(got)) << fields[i] << " = " << got;
            else
                EXPECT_NEAR(got, want.values[i], 1e-9) << fields[i];
        }
        rs->MoveNext();
    }
}

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// Both bounds of the whole leap day, which the reports take inclusively.
const QString kDayStart = QStringLiteral("2024-02-29 00:00:00");
const QString kDayEnd = QStringLiteral("2024-02-29 23:59:59");

// Twenty standard rooms (ten free, two under repair, eight in use); a suite type with no rooms of its own.
void dailyFixture(BillEnv &env)
{
    // Indices 10 and 11 (rooms 111 and 112) get state 4, indices 12 to 19 (rooms 113 to 120) get
    // state 1, and the rest stay 0.
    std::vector<int> states(20, 0);
    states[10] = states[11] = 4;
    for (int i = 12; i < 20; ++i)
        states[size_t(i)] = 1;
    addRooms(env, 1, QStringLiteral("标准间"), states);
    const QString std = QStringLiteral("标准间");
    const QString suite = QStringLiteral("豪华套房");
    const QString a = QStringLiteral("A");
    const QVariant none;
    addBill(env, QStringLiteral("K001"), std, a, 100, QStringLiteral("2024-02-28 14:00:00"), QStringLiteral("2024-02-29 10:00:00"),
            {{QStringLiteral("Customer"), QStringLiteral("Zhang")}, {QStringLiteral("CusType"), QStringLiteral("散客")},
             {QStringLiteral("YDLKDate"), QStringLiteral("2024-02-29 12:00:00")}});
    addBill(env, QStringLiteral("K002"), std, a, 200, QStringLiteral("2024-02-27 14:00:00"), QStringLiteral("2024-02-29 11:00:00"),
            {{QStringLiteral("Customer"), QStringLiteral("zhang")}});
    addBill(env, QStringLiteral("K003"), std, a, 300, QStringLiteral("2024-02-27 14:00:00"), QStringLiteral("2024-02-29 23:59:59"));
    // K004 and K005 have a Null CusSource and make up the unnamed source row: two bills, 150 + 250
    // = 400, 200 each.
    addBill(env, QStringLiteral("K004"), std, none, 150, QStringLiteral("2024-02-28 14:00:00"), QStringLiteral("2024-02-29 00:00:00"));
    addBill(env, QStringLiteral("K005"), std, none, 250, QStringLiteral("2024-02-28 14:00:00"), QStringLiteral("2024-02-29 09:00:00"));
    // Left before the day it was to leave: an early departure.
    addBill(env, QStringLiteral("K006"), suite, a, 600, QStringLiteral("2024-02-28 14:00:00"), QStringLiteral("2024-02-29 08:00:00"),
            {{QStringLiteral("YDLKDate"), QStringLiteral("2024-03-02 12:00:00")}});
    // K007 and K008 left earlier in February, so source B shows in the month columns only.
    addBill(env, QStringLiteral("K007"), std, QStringLiteral("B"), 120, QStringLiteral("2024-02-09 14:00:00"),
            QStringLiteral("2024-02-10 10:00:00"));
    addBill(env, QStringLiteral("K008"), std, QStringLiteral("B"), 80, QStringLiteral("2024-02-01 00:00:00"),
            QStringLiteral("2024-02-01 00:00:00"));
    // The month before does not count.
    addBill(env, QStringLiteral("K009"), std, a, 999, QStringLiteral("2024-01-30 14:00:00"), QStringLiteral("2024-01-31 23:59:59"));
    // Open bills: arrived in the day (two guests from 国内; one from a region outside the seven), leaving today,
    // and overstaying.
    addBill(env, QStringLiteral("K010"), std, a, 0, QStringLiteral("2024-02-29 08:00:00"), QString(),
            {{QStringLiteral("YDLKDate"), QStringLiteral("2024-03-01 12:00:00")}, {QStringLiteral("Sex"), QStringLiteral("男")},
             {QStringLiteral("CusCount"), 2}, {QStringLiteral("CusArea"), QStringLiteral("国内")},
             {QStringLiteral("CusType"), QStringLiteral("散客")}});
    addBill(env, QStringLiteral("K011"), std, a, 0, QStringLiteral("2024-02-29 09:00:00"), QString(),
            {{QStringLiteral("YDLKDate"), QStringLiteral("2024-02-29 12:00:00")}, {QStringLiteral("Sex"), QStringLiteral("女")},
             {QStringLiteral("CusCount"), 1}, {QStringLiteral("CusArea"), QStringLiteral("火星")}});
    addBill(env, QStringLiteral("K012"), std, a, 0, QStringLiteral("2024-02-20 09:00:00"), QString(),
            {{QStringLiteral("YDLKDate"), QStringLiteral("2024-02-27 12:00:00")}, {QStringLiteral("CusCount"), 3}});
    // The hourly room and the extra bed.
    addLine(env, QStringLiteral("K004"), QStringLiteral("钟点房"), 1, 1, 50, 50, QStringLiteral("2024-02-28 15:00:00"));
    addLine(env, QStringLiteral("K007"), QStringLiteral("加床费"), 0, 1, 80, 80, QStringLiteral("2024-02-09 20:00:00"));
    // K001's plain 房费 line gets no row of its own in the type table, unlike the 钟点房 and 加床费 lines.
    addLine(env, QStringLiteral("K001"), QStringLiteral("房费"), 1, 1, 100, 100, QStringLiteral("2024-02-28 14:00:00"));
    // Reservations and their records.
    insertRow(env, QStringLiteral("Hotel_Order"), {{QStringLiteral("ID"), 1}, {QStringLiteral("CusType"), QStringLiteral("团体客户")},
                                                  {QStringLiteral("BillDate"), QStringLiteral("2024-02-29 09:00:00")},
                                                  {QStringLiteral("BeginDate"), QStringLiteral("2024-03-05 12:00:00")}});
    insertRow(env, QStringLiteral("Hotel_Order"), {{QStringLiteral("ID"), 2}, {QStringLiteral("CusType"), QStringLiteral("散客")},
                                                  {QStringLiteral("BillDate"), QStringLiteral("2024-02-28 09:00:00")},
                                                  {QStringLiteral("BeginDate"), QStringLiteral("2024-02-29 12:00:00")}});
    insertRow(env, QStringLiteral("Hotel_YDGL"), {{QStringLiteral("ID"), 1}, {QStringLiteral("OrderCaption"), QStringLiteral("预定入住")},
                                                 {QStringLiteral("BillDate"), QStringLiteral("2024-02-29 10:00:00")},
                                                 {QStringLiteral("BeginDate"), QStringLiteral("2024-02-29 10:00:00")}});
}

// In every row the third value is the second divided by the first (1200 / 4 = 300) and the fourth
// is the occupancy, first for the month, then for the day.
const std::vector<const char *> kDayFields{"MonFJS", "MonSJSR", "MonPerPrice", "MonKFL",
                                           "DayFJS", "DaySJSR", "DayPerPrice", "DayKFL"};

}  // namespace

// Three free rooms and six bills that differ in opening time, CusType and IsHotel. Only W001 to
// W004 are counted in skrz, by the day they opened, closed or not: W003 left on 1 March yet counts
// on the 29th.
void hotelCaseWalkIns(BillEnv &env)
{
    addRooms(env, 1, QStringLiteral("标准间"), {0, 0, 0});
    const QString std = QStringLiteral("标准间");
    const QVariant none;
    const QString walkIn = QStringLiteral("散客");
    addBill(env, QStringLiteral("W001"), std, none, 0, QStringLiteral("2024-02-28 14:00:00"), QString(), {{QStringLiteral("CusType"), walkIn}});
    addBill(env, QStringLiteral("W002"), std, none, 0, QStringLiteral("2024-02-29 08:00:00"), QString(), {{QStringLiteral("CusType"), walkIn}});
    addBill(env, QStringLiteral("W003"), std, none, 0, QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("2024-03-01 10:00:00"),
            {{QStringLiteral("CusType"), walkIn}});
    addBill(env, QStringLiteral("W004"), std, none, 0, QStringLiteral("2024-03-01 00:00:00"), QString(), {{QStringLiteral("CusType"), walkIn}});
    // A group guest and a walk-in at the restaurant (not a room) on the day are not walk-in check-ins.
    addBill(env, QStringLiteral("W005"), std, none, 0, QStringLiteral("2024-02-29 09:00:00"), QString(),
            {{QStringLiteral("CusType"), QStringLiteral("团体客户")}});
    addBill(env, QStringLiteral("W006"), std, none, 0, QStringLiteral("2024-02-29 09:00:00"), QString(),
            {{QStringLiteral("CusType"), walkIn}, {QStringLiteral("IsHotel"), 0}});
    const struct {
        const char *start, *end;
        double walkIns;
    } cases[] = {
        {"2024-02-29 00:00:00", "2024-02-29 23:59:59", 2}, // both bounds count
        {"2024-02-28 00:00:00", "2024-02-28 23:59:59", 1},
        {"2024-02-28 00:00:00", "2024-02-29 23:59:59", 3}, // a report of two days counts both
        {"2024-03-01 00:00:00", "2024-03-01 23:59:59", 1},
        {"2024-01-10 00:00:00", "2024-01-10 23:59:59", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        QString cond;
        const mdlRpt::HotelDayReport r = mdlRpt::AnlyHotel(QString::fromLatin1(c.start), QString::fromLatin1(c.end), cond, nullptr);
        EXPECT_DOUBLE_EQ(r.figures.value(QStringLiteral("skrz")).toDouble(), c.walkIns);
    }
}

void hotelCaseDailyReport(BillEnv &env)
{
    dailyFixture(env);
    // AnlyHotel writes the normalized filter back into cond; a filter of blanks comes back as an
    // empty text.
    QString cond = QStringLiteral("   ");
    const mdlRpt::HotelDayReport r = mdlRpt::AnlyHotel(kDayStart, kDayEnd, cond, nullptr);
    EXPECT_EQ(cond, QString());
    // 20 rooms, day 29: a month occupancy is n * 100 / 580, a day occupancy n * 100 / 20.
    const double m = 100.0 / 580;
    // m is 100 / (20 rooms × 29 days). Source A has K001, K002, K003 and K006 checked out on the
    // 29th: 4 bills, 100 + 200 + 300 + 600 = 1200, 300 each, month occupancy 4m and day occupancy
    // 4 × 100 / 20 = 20.
    expectRows(r.rs, kDayFields,
               {{QString(), {2, 400, 200, 2 * m, 2, 400, 200, 10}},
                {QStringLiteral("A"), {4, 1200, 300, 4 * m, 4, 1200, 300, 20}},
                // Checkouts earlier in the month only: plain day columns stay empty.
                {QStringLiteral("B"), {2, 200, 100, 2 * m, kEmpty, kEmpty, kEmpty, kEmpty}},
                {QStringLiteral("合计"), {8, 1800, 225, 8 * m, 6, 1600, 1600.0 / 6, 30}}});
    // The room types: a type with rooms counts its own, one without counts one room; both renamed with the count.
    auto types = env.db()->OpenRs(QStringLiteral("Select * From %1 Order By ID").arg(r.typeTable));
    // r.typeTable names the table holding the type rows. 标准间 covers seven bills (1200 in the
    // month; K001 to K005, 1000, on the day). The suite has no rooms and divides by one room,
    // giving 100 / 29 for its single bill in the month.
    expectRows(types, kDayFields,
               {{QStringLiteral("标准间(20)"), {7, 1200, 1200.0 / 7, 7 * m, 5, 1000, 200, 25}},
                {QStringLiteral("豪华套房(1)"), {1, 600, 600, 100.0 / 29, 1, 600, 600, 100}},
                {QStringLiteral("合计"), {8, 1800, 225, 8 * m, 6, 1600, 1600.0 / 6, 30}},
                {QStringLiteral("加床费"), {1, 80, 80, 1 * m, kEmpty, kEmpty, kEmpty, kEmpty}},
                {QStringLiteral("钟点房"), {1, 50, 50, 1 * m, 1, 50, 50, 5}}});

    struct Figure {
        const char *key;
        std::optional<double> value;
    };
    // Twenty-eight keys, where an empty optional means the key must be missing; six region keys
    // stay out and 22 are present. skrz is 1 because, of the walk-ins, only K010 opened on the
    // 29th.
    const Figure figures[] = {
        {"dxf", 2},    {"ksf", 10},   {"kzf", 10},    {"zfjs", 20},   {"ttyd", 1},  {"skyd", 0},    {"ydwd", 1},
        {"qxyd", 1},   {"ydrz", 1},   {"skrz", 1},    {"lzrs", 2},    {"zzd", 3},   {"yuqld", 1},   {"tqld", 1},
        {"yanqld", 1}, {"ldzs", 6},   {"nanbk", 2},   {"nvbk", 1},    {"onebk", 1}, {"twobk", 2},   {"threebk", 0},
        {"dqgn", 2},   {"dqxg", {}},  {"dqam", {}},   {"dqtw", {}},   {"dqrb", {}}, {"dqom", {}},   {"dqtz", {}},
    };
    for (const Figure &f : figures) {
        SCOPED_TRACE(f.key);
        const QString key = QString::fromLatin1(f.key);
        ASSERT_EQ(r.figures.contains(key), f.value.has_value());
        if (f.value) {
            EXPECT_DOUBLE_EQ(r.figures.value(key).toDouble(), *f.value);
        }
    }
    EXPECT_EQ(r.figures.size(), 22);

    // A filter is only trimmed, its quoted value keeps its case; the engines compare texts without regard to case,
    // so Zhang's and zhang's bills are both in.
    QString filter = QStringLiteral("  AND Customer='Zhang'  ");
    const mdlRpt::HotelDayReport z = mdlRpt::AnlyHotel(kDayStart, kDayEnd, filter, nullptr);
    // Only the trailing blanks are cut; the leading ones stay.
    EXPECT_EQ(filter, QStringLiteral("  AND Customer='Zhang'"));
    expectRows(z.rs, kDayFields, {{QStringLiteral("A"), {2, 300, 150, 2 * m, 2, 300, 150, 10}},
                                  {QStringLiteral("合计"), {2, 300, 150, 2 * m, 2, 300, 150, 10}}});
    // A condition without a leading and gets " and " prepended. No bill matches it, so only the
    // total row remains, with zeros rather than empty cells.
    QString other = QStringLiteral("customer='O''Neil'");
    const mdlRpt::HotelDayReport none = mdlRpt::AnlyHotel(kDayStart, kDayEnd, other, nullptr);
    EXPECT_EQ(other, QStringLiteral(" and customer='O''Neil'"));
    expectRows(none.rs, kDayFields, {{QStringLiteral("合计"), {0, 0, 0, 0, 0, 0, 0, 0}}});

    // A period that cannot be read, or one that ends before it starts, is refused.
    QString c;
    EXPECT_THROW(mdlRpt::AnlyHotel(QStringLiteral("29/2/2024x"), kDayEnd, c, nullptr), std::exception);
    EXPECT_THROW(mdlRpt::AnlyHotel(kDayEnd, kDayStart, c, nullptr), std::exception);
}

void hotelCaseIncome(BillEnv &env)
{
    dailyFixture(env);
    // K001 房费 100 (before 100), K002 two days at 100 for 180, K004 钟点房, K007 加床费; K009 left in January.
    addLine(env, QStringLiteral("K002"), QStringLiteral("房费"), 1, 2, 100, 180, QStringLiteral("2024-02-27 14:00:00"));
    addLine(env, QStringLiteral("K009"), QStringLiteral("房费"), 1, 1, 999, 999, QStringLiteral("2024-01-30 14:00:00"));
    // K010's line falls on the 29th, yet the 房费 row counts only K001 and K002: 100 + 200 before
    // and 100 + 180 after.
    addLine(env, QStringLiteral("K010"), QStringLiteral("房费"), 1, 1, 300, 300, QStringLiteral("2024-02-29 08:00:00"));
    const QString cash = QStringLiteral("现金");
    const QString card = QStringLiteral("储值卡扣除");
    const QString settled = QStringLiteral("已结账");
    addSettlement(env, cash, 100, 100, settled, QStringLiteral("2024-02-29 12:00:00"));
    addSettlement(env, cash, 200, 180, settled, QStringLiteral("2024-02-01 00:00:00"));
    addSettlement(env, card, 50.10, 45.60, QVariant(), QStringLiteral("2024-02-15 10:00:00"));   // no state: kept
    addSettlement(env, cash, 80, 80, QStringLiteral("退单"), QStringLiteral("2024-02-20 10:00:00"));  // refunded
    addSettlement(env, QVariant(), 30, 30, settled, QStringLiteral("2024-02-21 10:00:00"));     // no mode
    addSettlement(env, cash, 10, 10, settled, QStringLiteral("2024-03-01 00:00:00"));            // after the period
    QString cond;
    QString items;
    // items receives the name of the table holding the item rows, which is opened below.
    const auto rs = mdlRpt::AnlyHotelPHB(QStringLiteral("2024-02-01 00:00:00"), kDayEnd, cond, nullptr, &items);
    const std::vector<const char *> fields{"SumCount", "SumJZ", "SumYHMoney", "SumPrice"};
    // Cash is the 29 February and 1 February rows (100 + 200 before, 100 + 180 after). The refund
    // and the 1 March row are out, the card and mode-less rows are in, so the totals are 380.10,
    // 24.50 and 355.60.
    expectRows(rs, fields, {{QString(), {1, 30, 0, 30}},
                            {card, {1, 50.10, 4.50, 45.60}},
                            {cash, {2, 300, 20, 280}},
                            {QStringLiteral("合计"), {4, 380.10, 24.50, 355.60}}});
    expectRows(env.db()->OpenRs(QStringLiteral("Select * From %1 Order By ID").arg(items)), fields,
               {{QStringLiteral("加床费"), {1, 80, 0, 80}},
                {QStringLiteral("房费"), {2, 300, 20, 280}},
                {QStringLiteral("钟点房"), {1, 50, 0, 50}}});
    // A period without anything: the total row alone, all zeros.
    const auto none = mdlRpt::AnlyHotelPHB(QStringLiteral("2020-01-01 00:00:00"), QStringLiteral("2020-01-31 23:59:59"),
                                           cond, nullptr);
    expectRows(none, fields, {{QStringLiteral("合计"), {0, 0, 0, 0}}});
}

void hotelCaseYear(BillEnv &env)
{
    // Twenty free rooms and one open bill from 2023 whose lines span four years; only lines dated
    // in 2024 or 2023 reach the months.
    addRooms(env, 1, QStringLiteral("标准间"), std::vector<int>(20, 0));
    addBill(env, QStringLiteral("Y001"), QStringLiteral("标准间"), QVariant(), 0, QStringLiteral("2023-01-01 00:00:00"),
            QString());
    const QString bill = QStringLiteral("Y001");
    addLine(env, bill, QStringLiteral("房费"), 1, 2, 200, 400, QStringLiteral("2024-02-10 14:00:00"));
    addLine(env, bill, QStringLiteral("房费"), 1, 1, 200, 200, QStringLiteral("2024-02-29 23:00:00"));
    addLine(env, bill, QStringLiteral("啤酒"), 0, 3, 10, 30, QStringLiteral("2024-02-11 20:00:00"));
    addLine(env, bill, QStringLiteral("房费"), 1, 1, 150, 150, QStringLiteral("2023-02-05 14:00:00"));
    addLine(env, bill, QStringLiteral("啤酒"), 0, 2, 10, 20, QStringLiteral("2023-12-31 23:59:59"));
    addLine(env, bill, QStringLiteral("房费"), 1, 1, 500, 500, QStringLiteral("2022-12-31 14:00:00"));
    addLine(env, bill, QStringLiteral("房费"), 1, 1, 500, 500, QStringLiteral("2025-01-01 00:00:00"));
    // The year comes from the date: 15 June 2024 gives 2024 with 2023 as the year before, in
    // twelve rows, one per month.
    const auto rs = mdlRpt::AnlyHotelYear(QDate(2024, 6, 15), nullptr);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 12);
    // February 2024: a fee of 400 + 200 = 600, plus 30 of beer for 630, and occupancy 2 / (20 ×
    // 29). February 2023: 150 and 1 / (20 × 28). December 2023's beer at 23:59:59 gives the 20 of
    // the year before, while the 2022 and 2025 lines are left out.
    struct MonthExpect {
        int month;
        double fjs, kfl, fee, per, price, fjsPre, kflPre, feePre, perPre, pricePre;
    };
    // February 2024 has 29 days, February 2023 28.
    const MonthExpect months[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 2, 2.0 / (20 * 29), 600, 200, 630, 1, 1.0 / (20 * 28), 150, 150, 150},
        {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20},
    };
    // Rows are found by MonthEx rather than by position, so their order is not assumed.
    for (const MonthExpect &w : months) {
        SCOPED_TRACE(w.month);
        rs->MoveFirst();
        while (!rs->IsEOF() && rs->Value(QStringLiteral("MonthEx")).toInt() != w.month)
            rs->MoveNext();
        ASSERT_FALSE(rs->IsEOF());
        const double got[] = {num(*rs, "SumFJS"),    num(*rs, "SumKFL"),    num(*rs, "SumFJFY"),
                              num(*rs, "PerPrice"),  num(*rs, "SumPrice"),  num(*rs, "SumFJSPre"),
                              num(*rs, "SumKFLPre"), num(*rs, "SumFJFYPre"), num(*rs, "PerPricePre"),
                              num(*rs, "SumPricePre")};
        const double want[] = {w.fjs, w.kfl, w.fee, w.per, w.price, w.fjsPre, w.kflPre, w.feePre, w.perPre, w.pricePre};
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-12) << i;
    }
    // Without rooms the occupancy is 0, not a failed run.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Hotel")));
    const auto empty = mdlRpt::AnlyHotelYear(QDate(2024, 6, 15), nullptr);
    // With Hotel emptied the room count is 0. The second row, February, keeps SumFJS 2 and reads
    // an occupancy of 0.
    empty->MoveFirst();
    empty->MoveNext();
    EXPECT_EQ(num(*empty, "SumKFL"), 0.0);
    EXPECT_EQ(num(*empty, "SumFJS"), 2.0);
}

void hotelCaseListing(BillEnv &env)
{
    addRooms(env, 1, QStringLiteral("标准间"), std::vector<int>(6, 0));
    struct Stay {
        const char *bill;
        const char *opened;
        const char *left;   // nullptr: no checkout time; "": an empty one
        const char *expect; // the memo it is listed under, nullptr when not listed
    };
    // The first day is 29 February 2024, its billing time 12:00 and 30 minutes of grace: 12:30.
    const Stay stays[] = {
        {"L101", "2024-02-29 10:00:00", "", "新开房"},                    // opened in the period, still open
        {"L102", "2024-02-27 14:00:00", "", "续住房"},                    // opened before, still open
        {"L103", "2024-02-27 14:00:00", "2024-02-29 12:30:00", "续住房"}, // left at the billing time
        {"L104", "2024-02-27 14:00:00", "2024-02-29 12:29:59", nullptr},  // left before it
        {"L105", "2024-02-29 00:00:00", "2024-02-29 20:00:00", "新开房"}, // opened at the start: new, not both
        {"L106", "2024-02-20 09:00:00", nullptr, "续住房"},               // no checkout time at all
        {"L107", "2024-03-01 00:00:00", "", nullptr},                     // opened after the period
    };
    // Expected listing rows as "bill|memo|sum" texts, filled as the stays are added.
    std::vector<QString> want;
    for (const Stay &s : stays) {
        const QString code = QString::fromLatin1(s.bill);
        Cols extra{{QStringLiteral("Customer"), QStringLiteral("O'Neil")}};
        addBill(env, code, QStringLiteral("标准间"), QVariant(), 0, QString::fromLatin1(s.opened),
                s.left && *s.left ? QString::fromLatin1(s.left) : QString(), extra);
        // addBill has written an empty EndDate, so a null left pointer sets it to Null afterwards
        // to cover a missing checkout time.
        if (!s.left) {
            ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel_BKKD Set EndDate=Null Where BillCode=?"), {code}));
        }
        // Every stay has one 288 room-fee line at its opening time.
        addLine(env, code, QStringLiteral("房费"), 1, 1, 288, 288, QString::fromLatin1(s.opened));
        if (s.expect)
            want.push_back(code + QLatin1Char('|') + QString::fromUtf8(s.expect) + QStringLiteral("|288"));
    }
    // Goods consumed in the period count by their own time, whatever the bill.
    addLine(env, QStringLiteral("L104"), QStringLiteral("啤酒"), 0, 2, 12, 24, QStringLiteral("2024-02-29 11:00:00"));
    addLine(env, QStringLiteral("L104"), QStringLiteral("啤酒"), 0, 1, 12, 12, QStringLiteral("2024-02-28 23:00:00"));
    // L104 itself is not listed, but its beer at 11:00 on the 29th is, as 24; its line of the 28th
    // falls before the period.
    want.push_back(QStringLiteral("L104|商品消费|24"));
    std::sort(want.begin(), want.end());
    // Three times of day, then the grace in minutes; 12:00 with 30 gives the 12:30 billing time
    // the stays are set around.
    const QStringList jf{QStringLiteral("06:00"), QStringLiteral("12:00"), QStringLiteral("18:00"), QStringLiteral("30")};
    const auto rs = mdlRpt::AnlyHotelXF(kDayStart, kDayEnd, jf, false, false, nullptr);
    ASSERT_TRUE(rs);
    std::vector<QString> got;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        got.push_back(rs->Text(QStringLiteral("BillCode")) + QLatin1Char('|') + rs->Text(QStringLiteral("MemoF")) + QLatin1Char('|')
                      + QString::number(rs->Value(QStringLiteral("SumPrice")).toDouble()));
        // Every row must keep the apostrophe in O'Neil.
        EXPECT_EQ(rs->Text(QStringLiteral("Customer")), QStringLiteral("O'Neil"));
    }
    // Both lists are sorted, so the listing's row order is not checked.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

void hotelCaseTwoUsers(BillEnv &env)
{
    dailyFixture(env);
    auto second = env.openSecond();
    ASSERT_TRUE(second);
    const auto first = gDbAdo;
    const int firstUser = gCurUserID;
    // The first user's report of the 29th, then the second user's of the 10th on his own workstation.
    QString cond;
    const mdlRpt::HotelDayReport mine = mdlRpt::AnlyHotel(kDayStart, kDayEnd, cond, nullptr);
    // The second user's reports run by swapping the globals gDbAdo and gCurUserID. Both are put
    // back before any assertion, since a failed ASSERT returns early and would leave them
    // switched.
    gDbAdo = second;
    gCurUserID = firstUser + 1;
    const mdlRpt::HotelDayReport theirs =
        mdlRpt::AnlyHotel(QStringLiteral("2024-02-10 00:00:00"), QStringLiteral("2024-02-10 23:59:59"), cond, nullptr);
    QString theirItems;
    mdlRpt::AnlyHotelPHB(QStringLiteral("2024-02-10 00:00:00"), QStringLiteral("2024-02-10 23:59:59"), cond, nullptr,
                         &theirItems);
    gDbAdo = first;
    gCurUserID = firstUser;
    // Each run's source rows live in the table named by sourceTable; two users must not share one.
    EXPECT_NE(mine.sourceTable, theirs.sourceTable);
    // The first user's rows are still his own: four guest-source rows, the day of the 29th.
    const QStringList rows = env.rows(QStringLiteral("Select Name, DayFJS From %1 Order By ID").arg(mine.sourceTable));
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(rows.last().section(QLatin1Char('|'), 0, 0), QStringLiteral("合计"));
    EXPECT_EQ(rows.last().section(QLatin1Char('|'), 1, 1).toDouble(), 6.0);
    // And the second user's: only B checked out by the 10th.
    const QStringList other = env.rows(QStringLiteral("Select Name, MonFJS From %1 Order By ID").arg(theirs.sourceTable));
    // By the 10th only K007 (left on the 10th) and K008 (left on the 1st) have gone, both from
    // source B, so there is a B row and the total.
    ASSERT_EQ(other.size(), 2) << other.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(other.first().section(QLatin1Char('|'), 0, 0), QStringLiteral("B"));
    EXPECT_FALSE(theirItems.isEmpty());
}

}  // namespace lwtest
