/*
 * Builds the hotel analysis reports: a daily report by guest source and by room type, income by
 * consumption item and by settlement mode, a year of room figures month by month beside the year
 * before, and a listing of room and goods consumption per bill. Each report reads its period, runs
 * its queries through AnlyOpen, writes its rows into result tables named by AnlyUserTable with
 * AnlyInsertRows, then opens the result again for the caller. When a grid is given it is loaded
 * and the recordset is moved back to its first row. registerHotelReports binds the four reports to
 * their analysis ids.
 */
#include "hospitality/HotelReports.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "hospitality/HotelBilling.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyConventions.h"
#include "reports/mdlRpt.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The log names passed to every helper call of a report, so a failure or log entry names the
// report it came from.
constexpr const char *kDayLog = "AnlyHotel";
constexpr const char *kPhbLog = "AnlyHotelPHB";
constexpr const char *kYearLog = "AnlyHotelYear";
constexpr const char *kXfLog = "AnlyHotelXF";

// The stored form of the consumption tables' times.
QString stamp(const QDateTime &t)
{
    // Every period bound is formatted like this, so a bound and a stored time are in the same form
    // when the queries compare them.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Parses a period bound from text; a text that is no date is reported through AnlyFail under the
// report's log name.
QDateTime readTime(const char *log, const QString &text)
{
    const auto t = lwconv::dateFromText(text.trimmed());
    if (!t)
        mdlRpt::AnlyFail(log, text, QStringLiteral("统计期间的日期无效：") + text);
    return *t;
}

// Both bounds of a period as stamps; an end before the start is reported as a failure. Equal
// bounds pass.
std::pair<QString, QString> readPeriod(const char *log, const QString &start, const QString &end)
{
    const QDateTime s = readTime(log, start);
    const QDateTime e = readTime(log, end);
    if (e < s)
        mdlRpt::AnlyFail(log, start + QStringLiteral(" - ") + end, QStringLiteral("统计期间的结束日期早于开始日期"));
    return {stamp(s), stamp(e)};
}

// A value of a result row as a number; an empty value counts 0.
double num(const QVariant &v)
{
    // A non-null value goes through leadingNumber on its text, so a value such as "12.5" reads as
    // 12.5.
    return v.isNull() ? 0.0 : lwconv::leadingNumber(v.toString());
}

// A difference of two amounts to the cent: the binary fractions of the operands must not show.
double cents(double v)
{
    // Rounds half away from zero to two decimals: 100.3 - 90.1 shows as 10.2 instead of the binary
    // remainder.
    return std::round(v * 100.0) / 100.0;
}

// A percentage, or 0 when there is nothing to divide by (an account set without rooms).
double percent(double part, double whole)
{
    // Part and whole give a number out of 100, not a fraction: 200 of 500 gives 40.
    return whole > 0 ? part * 100.0 / whole : 0.0;
}

// --- the daily report ---------------------------------------------------------------------------------------

const QStringList kDayColumns{QStringLiteral("ID"),          QStringLiteral("Name"),   QStringLiteral("MonFJS"),
                              QStringLiteral("MonSJSR"),     QStringLiteral("MonPerPrice"), QStringLiteral("MonKFL"),
                              QStringLiteral("DayFJS"),      QStringLiteral("DaySJSR"), QStringLiteral("DayPerPrice"),
                              QStringLiteral("DayKFL")};

// One output row of the daily report: mon* are counted from the first of the start's month to the
// end, day* over the report's own period. hasDay is false when the period has no bills for the
// row; its day columns are then written as nulls.
struct DayRow {
    QString name;
    double monN = 0, monSum = 0, monAvg = 0, monPct = 0;
    bool hasDay = false;
    double dayN = 0, daySum = 0, dayAvg = 0, dayPct = 0;
};

// One group of a grouped query: its key, row count, amount sum and amount average.
struct Grouped {
    QString key;
    double n = 0, sum = 0, avg = 0;
};

// A grouped query of the report: per value of the group column its count, sum and average, in the order of
// the values (an empty group first).
std::vector<Grouped> groupedRows(const QString &sql, const QVariantList &params)
{
    // Columns are read by position: group value, count, sum, average, as groupedSql selects them.
    const auto rs = mdlRpt::AnlyOpen(kDayLog, sql, params);
    std::vector<Grouped> out;
    for (; !rs->IsEOF(); rs->MoveNext())
        out.push_back({lwconv::fieldText(rs->Fields(0).Value()), num(rs->Fields(1).Value()), num(rs->Fields(2).Value()),
                       num(rs->Fields(3).Value())});
    // Sorts by QString comparison, so an empty key comes first. The stable sort keeps the database
    // order among equal keys.
    std::stable_sort(out.begin(), out.end(), [](const Grouped &a, const Grouped &b) { return a.key < b.key; });
    return out;
}

// Only bills whose guests left are counted, by their checkout time between the two bound
// placeholders. cond and extra are appended as SQL text before the Group By, so each must begin
// with its own " And".
QString groupedSql(const QString &group, const QString &from, const QString &amount, const QString &cond,
                   const QString &extra)
{
    return QStringLiteral("Select %1 As G, Count(*) As N, Sum(%3) As S, Avg(%3) As A From %2 "
                          "Where RZState='已经离店' And EndDate>=? And EndDate<=?")
               .arg(group, from, amount)
        + cond + extra + QStringLiteral(" Group By ") + group;
}

// Writes the rows with 1-based IDs in vector order; the report is later read back ordered by ID,
// which keeps that order.
void insertDayRows(const QString &table, const std::vector<DayRow> &rows)
{
    mdlRpt::AnlyInsertRows(kDayLog, table, kDayColumns, rows.size(), [&](size_t i, QVariantList &v) {
        const DayRow &r = rows[i];
        v << qint64(i + 1) << r.name << r.monN << r.monSum << r.monAvg << r.monPct;
        // A row without day figures gets four nulls, so every row fills all ten columns.
        if (r.hasDay)
            v << r.dayN << r.daySum << r.dayAvg << r.dayPct;
        else
            v << QVariant() << QVariant() << QVariant() << QVariant();
    });
}

// The parameter list for the two date placeholders of groupedSql, lower bound first.
QVariantList dayBounds(const QString &from, const QString &to)
{
    return {from, to};
}

} // namespace

namespace mdlRpt {

// cond is normalised and written back, so the caller sees the condition as it was used. Both
// result tables are filled, but only the source table is opened as out.rs.
HotelDayReport AnlyHotel(const QString &start, const QString &end, QString &cond, lw::ui::FlexGrid *grid)
{
    AnlyNeedDb(kDayLog);
    // S and E are period stamps; S also fixes the month and the day number used by the month
    // figures.
    const auto [S, E] = readPeriod(kDayLog, start, end);
    const QDate day = QDate::fromString(S.left(10), QStringLiteral("yyyy-MM-dd"));
    // M is midnight on the first of the start's month, the lower bound of every month figure.
    const QString M = stamp(QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0)));
    // The number of days from the month's first up to the start day, used as the day count of the
    // month occupancy.
    const int d = day.day();
    // The normalised condition is appended to the grouped queries of both passes.
    cond = AnlyNormalizeCond(cond);
    mdlSystem::ProgressScope progress(QStringLiteral("正在统计营业日报"));

    // Rooms per room type from v_Hotel; a type missing here counts as one room below.
    QHash<QString, qint64> roomsPerType;
    {
        const auto rs = AnlyOpen(kDayLog, QStringLiteral("Select GroupName, Count(*) As N From v_Hotel Group By GroupName"));
        for (; !rs->IsEOF(); rs->MoveNext())
            roomsPerType.insert(lwconv::fieldText(rs->Fields(0).Value()), qint64(num(rs->Fields(1).Value())));
    }
    // The total room count from Hotel, the divisor of every occupancy figure that is not per type.
    // Stays 0 when the query returns no row.
    double zfjs = 0;
    {
        const auto rs = AnlyOpen(kDayLog, QStringLiteral("Select Count(*) As N From Hotel"));
        zfjs = rs->IsEOF() ? 0 : num(rs->Fields(0).Value());
    }

    HotelDayReport out;
    out.sourceTable = AnlyUserTable(kDayLog, QStringLiteral("Anly_Hotel_BKLY"), QString());
    out.typeTable = AnlyUserTable(kDayLog, QStringLiteral("Anly_Hotel_FJLX"), QString());

    // Appended as extra to the CLName query that follows the type total; it keeps only hourly
    // rooms and extra beds.
    const QString items = QStringLiteral(" And (CLName='钟点房' Or CLName='加床费')");
    // The first pass groups by guest source into sourceTable, the second by room type into
    // typeTable.
    for (const bool byType : {false, true}) {
        const QString group = byType ? QStringLiteral("GroupName") : QStringLiteral("CusSource");
        // A room type counts its own rooms; one without rooms counts as one room.
        auto rooms = [&](const QString &type) -> double {
            const qint64 r = roomsPerType.value(type, 0);
            return r > 0 ? double(r) : 1.0;
        };
        // Month groups create the rows; day groups only fill rows already present. The day period
        // lies inside the month period, so a day group has a month row when their keys match.
        auto fill = [&](const QString &sql, bool typeRows, std::vector<DayRow> &rows) {
            for (const Grouped &g : groupedRows(sql, dayBounds(M, E))) {
                DayRow r;
                r.name = g.key;
                r.monN = g.n;
                r.monSum = g.sum;
                r.monAvg = g.avg;
                // Month occupancy uses room days: 50 rooms, start on the 10th and 200 stays give
                // 200*100/(50*10) = 40.
                r.monPct = percent(g.n, (typeRows ? rooms(g.key) : zfjs) * d);
                rows.push_back(r);
            }
            // The same SQL is run again with S as the lower bound instead of M.
            for (const Grouped &g : groupedRows(sql, dayBounds(S, E))) {
                for (DayRow &r : rows) {
                    if (r.name != g.key)
                        continue;
                    r.hasDay = true;
                    r.dayN = g.n;
                    r.daySum = g.sum;
                    r.dayAvg = g.avg;
                    r.dayPct = percent(g.n, typeRows ? rooms(g.key) : zfjs);
                    // The room count is shown in a type row's name only when the row has day
                    // figures, for example a type with 12 rooms gets "(12)" after its name.
                    if (typeRows)
                        r.name = g.key + QLatin1Char('(') + QString::number(qint64(rooms(g.key))) + QLatin1Char(')');
                }
            }
        };
        // Rows of this pass: the groups, then the total, then for the type pass the hourly room
        // and extra bed lines.
        std::vector<DayRow> rows;
        fill(groupedSql(group, QStringLiteral("Hotel_BKKD"), QStringLiteral("TotalPrice"), cond, QString()), byType, rows);
        DayRow total;
        total.name = QStringLiteral("合计");
        total.hasDay = true;
        for (const DayRow &r : rows) {
            total.monN += r.monN;
            total.monSum += r.monSum;
            if (r.hasDay) {
                total.dayN += r.dayN;
                total.daySum += r.daySum;
            }
        }
        // Counts are truncated to whole numbers for the average's divisor, and a zero count
        // divides by 1, so an empty report averages 0.
        const double m = std::trunc(total.monN);
        const double n = std::trunc(total.dayN);
        total.monAvg = total.monSum / (m != 0 ? m : 1);
        total.dayAvg = total.daySum / (n != 0 ? n : 1);
        // Month occupancy of the total is over all rooms times the days; day occupancy is over all
        // rooms alone.
        total.monPct = percent(total.monN, zfjs * d);
        total.dayPct = percent(n, zfjs);
        rows.push_back(total);
        // The hourly rooms and extra beds follow the type total, outside it.
        if (byType)
            fill(groupedSql(QStringLiteral("CLName"), QStringLiteral("v_HotelXF"), QStringLiteral("SumP"), cond, items),
                 false, rows);
        // The type pass also holds the item rows after the total.
        insertDayRows(byType ? out.typeTable : out.sourceTable, rows);
    }

    // The figures of the day: rooms by state, reservations, arrivals and departures, guests.
    struct Figure {
        const char *key;
        const char *sql;
        QVariantList params;
    };
    const QString count = QStringLiteral("Select Count(*) From ");
    const QString guests = QStringLiteral("Select Sum(CusCount) From Hotel_BKKD ");
    // Each sql is appended to "Select Count(*) From ", so each counts rows; params fill its
    // placeholders in order.
    const std::vector<Figure> figures{
        {"dxf", "Hotel Where State=4", {}},
        {"ksf", "Hotel Where State=0", {}},
        {"kzf", "Hotel Where State=0", {}},
        {"ttyd", "Hotel_Order Where CusType='团体客户' And BillDate>=? And BillDate<=?", {S, E}},
        {"skyd", "Hotel_Order Where CusType='散客' And BillDate>=? And BillDate<=?", {S, E}},
        {"ydwd", "Hotel_Order Where BeginDate>=?", {E}},
        {"qxyd", "Hotel_YDGL Where BeginDate>=? And BeginDate<=?", {S, E}},
        {"ydrz", "Hotel_YDGL Where OrderCaption='预定入住' And BillDate>=? And BillDate<=?", {S, E}},
        // Walk-in guests who checked in during the report's days (bills opened then), not every walk-in ever.
        {"skrz", "Hotel_BKKD Where IsHotel=1 And CusType='散客' And BillDate>=? And BillDate<=?", {S, E}},
        {"lzrs", "Hotel_BKKD Where IsHotel=1 And YDLKDate>=?", {E}},
        {"zzd", "Hotel_BKKD Where RZState='正在消费' And IsHotel=1", {}},
        {"yuqld", "Hotel_BKKD Where RZState='正在消费' And IsHotel=1 And YDLKDate>=? And YDLKDate<=?", {S, E}},
        {"tqld", "Hotel_BKKD Where RZState='已经离店' And IsHotel=1 And YDLKDate>=?", {E}},
        {"yanqld", "Hotel_BKKD Where RZState='正在消费' And IsHotel=1 And YDLKDate<=?", {S}},
        {"ldzs", "Hotel_BKKD Where RZState='已经离店' And IsHotel=1 And EndDate>=? And EndDate<=?", {S, E}},
    };
    // Each sql is appended to the Sum(CusCount) query, so these figures count guests of bills
    // opened in the period, not bills.
    const std::vector<Figure> guestFigures{
        {"nanbk", "Where Sex='男' And IsHotel=1 And BillDate>=? And BillDate<=?", {S, E}},
        {"nvbk", "Where Sex='女' And IsHotel=1 And BillDate>=? And BillDate<=?", {S, E}},
        {"onebk", "Where CusCount=1 And IsHotel=1 And BillDate>=? And BillDate<=?", {S, E}},
        {"twobk", "Where CusCount=2 And IsHotel=1 And BillDate>=? And BillDate<=?", {S, E}},
        {"threebk", "Where CusCount=3 And IsHotel=1 And BillDate>=? And BillDate<=?", {S, E}},
    };
    // A query without a row gives 0; a null sum also gives 0 through num.
    auto value = [](const QString &sql, const QVariantList &params) {
        const auto rs = AnlyOpen(kDayLog, sql, params);
        return rs->IsEOF() ? 0.0 : num(rs->Fields(0).Value());
    };
    for (size_t i = 0; i < figures.size(); ++i) {
        out.figures.insert(QString::fromLatin1(figures[i].key), value(count + QString::fromUtf8(figures[i].sql), figures[i].params));
        // Index 2 is the third figure, kzf; the total room count is stored from the value read
        // before the daily rows.
        if (i == 2)   // all rooms, whatever their state, after the three room figures
            out.figures.insert(QStringLiteral("zfjs"), qint64(zfjs));
    }
    for (const Figure &f : guestFigures)
        out.figures.insert(QString::fromLatin1(f.key), value(guests + QString::fromUtf8(f.sql), f.params));
    // Guests of the bills opened in the day by region; a region outside the seven has no figure.
    static const std::pair<const char *, const char *> kRegions[] = {
        {"国内", "dqgn"}, {"香港", "dqxg"}, {"澳门", "dqam"}, {"台湾", "dqtw"},
        {"日本", "dqrb"}, {"欧美", "dqom"}, {"其他", "dqtz"}};
    {
        // Sums guests by region over the same opening period; each row is matched against the
        // seven region texts.
        const auto rs = AnlyOpen(kDayLog,
                                 QStringLiteral("Select CusArea, Sum(CusCount) As SumCount From Hotel_BKKD "
                                                "Where IsHotel=1 And BillDate>=? And BillDate<=? Group By CusArea"),
                                 {S, E});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString area = lwconv::fieldText(rs->Fields(0).Value());
            for (const auto &[text, key] : kRegions)
                if (area == QString::fromUtf8(text))
                    out.figures.insert(QString::fromLatin1(key), num(rs->Fields(1).Value()));
        }
    }

    // Reads the source rows back in their written order for the caller and the grid.
    out.rs = AnlyOpen(kDayLog, QStringLiteral("Select Name,MonFJS,MonSJSR,MonPerPrice,MonKFL,DayFJS,DaySJSR,DayPerPrice,"
                                              "DayKFL From %1 Order By ID")
                                   .arg(out.sourceTable));
    // Loading the grid moves the recordset, so it is set back to its first row for the caller.
    if (grid) {
        mdlGridEx::LoadGridByRs(grid, out.rs, true, 0, false);
        out.rs->MoveFirst();
    }
    return out;
}

// Fills two tables: consumption items, whose name goes to *itemTable when asked, and settlement
// modes, which is returned and shown. Only the mode table gets a total row.
std::shared_ptr<Recordset> AnlyHotelPHB(const QString &start, const QString &end, QString &cond,
                                        lw::ui::FlexGrid *grid, QString *itemTable)
{
    AnlyNeedDb(kPhbLog);
    const auto [S, E] = readPeriod(kPhbLog, start, end);
    cond = AnlyNormalizeCond(cond);
    mdlSystem::ProgressScope progress(QStringLiteral("正在统计营业收入"));
    const QString items = AnlyUserTable(kPhbLog, QStringLiteral("Anly_Hotel_PHB_I"), QString());
    const QString modes = AnlyUserTable(kPhbLog, QStringLiteral("Anly_Hotel_PHB_O"), QString());
    if (itemTable)
        *itemTable = items;
    struct Row {
        QString name;
        double count = 0, before = 0, after = 0;
    };
    // Reads Name, SumCount, SumJZ and SumPrice by column name and sorts the rows by name; every
    // query binds S and E as its two placeholders.
    auto read = [&](const QString &sql) {
        std::vector<Row> rows;
        const auto rs = AnlyOpen(kPhbLog, sql, {S, E});
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.push_back({lwconv::fieldText(rs->Value(QStringLiteral("Name"))), num(rs->Value(QStringLiteral("SumCount"))),
                            num(rs->Value(QStringLiteral("SumJZ"))), num(rs->Value(QStringLiteral("SumPrice")))});
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.name < b.name; });
        return rows;
    };
    // SumJZ is the amount before discount, SumPrice after it, and SumYHMoney their difference.
    const QStringList columns{QStringLiteral("ID"),    QStringLiteral("Name"),       QStringLiteral("SumCount"),
                              QStringLiteral("SumJZ"), QStringLiteral("SumYHMoney"), QStringLiteral("SumPrice")};
    auto write = [&](const QString &table, const std::vector<Row> &rows) {
        AnlyInsertRows(kPhbLog, table, columns, rows.size(), [&](size_t i, QVariantList &v) {
            const Row &r = rows[i];
            // The discount is derived per row: before 100.3 and after 90.1 store 10.2.
            v << qint64(i + 1) << r.name << r.count << r.before << cents(r.before - r.after) << r.after;
        });
    };
    // The lines of the bills whose guests left in the period, by their checkout time, whatever the settlement.
    write(items, read(QStringLiteral("Select CLName As Name, Count(*) As SumCount, Sum(Amount*OriginPrice) As SumJZ, "
                                     "Sum(SumP) As SumPrice From v_HotelXF "
                                     "Where RZState='已经离店' And EndDate>=? And EndDate<=?")
                      + cond + QStringLiteral(" Group By CLName")));
    // The settlement rows of the period; a refunded one is left out, one without a state is not.
    std::vector<Row> byMode = read(QStringLiteral("Select SKMode As Name, Count(*) As SumCount, Sum(TotalSumHK) As SumJZ, "
                                                  "Sum(TotalPrice) As SumPrice From Hotel_SFB "
                                                  "Where (JSState Is Null Or JSState<>'退单') And BillDate>=? And BillDate<=?")
                                   + cond + QStringLiteral(" Group By SKMode"));
    // The total of the settlement modes only, not of the item lines.
    Row total{QStringLiteral("合计")};
    for (const Row &r : byMode) {
        total.count += r.count;
        total.before += r.before;
        total.after += r.after;
    }
    // Totals are rounded to cents before they are written, so the total's discount is the
    // difference of the rounded values.
    total.before = cents(total.before);
    total.after = cents(total.after);
    byMode.push_back(total);
    write(modes, byMode);
    // Reopens the mode table in ID order, the same order in which the rows were written.
    auto rs = AnlyOpen(kPhbLog,
                       QStringLiteral("Select Name,SumCount,SumJZ,SumYHMoney,SumPrice From %1 Order By ID").arg(modes));
    if (grid) {
        mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
        rs->MoveFirst();
    }
    return rs;
}

// today only chooses the year; the lines of that year and the year before are read in one query,
// and twelve rows are written, one per month.
std::shared_ptr<Recordset> AnlyHotelYear(const QDate &today, lw::ui::FlexGrid *grid)
{
    AnlyNeedDb(kYearLog);
    mdlSystem::ProgressScope progress(QStringLiteral("正在统计年度客房"));
    const int y = today.year();
    double rooms = 0;
    {
        const auto rs = AnlyOpen(kYearLog, QStringLiteral("Select Count(*) From Hotel"));
        rooms = rs->IsEOF() ? 0 : num(rs->Fields(0).Value());
    }
    const QString table = AnlyUserTable(kYearLog, QStringLiteral("Anly_Hotel_Year"), QString());
    struct Month {
        double fjs = 0, amount = 0, fee = 0, price = 0;
    };
    // [0] the year before, [1] the year; index 1..12 the month.
    Month months[2][13];
    // Both years in one pass over the lines: the room lines by the time of the line, and all lines.
    const QString sql = QStringLiteral(
        "Select Mid(XFDate,1,7) As YM, Sum(Case When IsRoom=1 Then 1 Else 0 End) As SumFJS, "
        "Sum(Case When IsRoom=1 Then Amount Else 0 End) As SumAmount, "
        "Sum(Case When IsRoom=1 Then SumP Else 0 End) As SumFJFY, Sum(SumP) As SumPrice "
        "From v_HotelXF Where XFDate>=? And XFDate<? Group By Mid(XFDate,1,7)");
    {
        // The upper bound is exclusive: from the first of January of the year before up to, not
        // including, the first of January after the year.
        const auto rs = AnlyOpen(kYearLog, sql,
                                 {QString::number(y - 1) + QStringLiteral("-01-01"),
                                  QString::number(y + 1) + QStringLiteral("-01-01")});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString ym = rs->Text(QStringLiteral("YM"));
            const int year = ym.left(4).toInt();
            const int month = ym.mid(5, 2).toInt();
            // Groups whose text does not give a year of the two and a month 1 to 12 are dropped
            // instead of being placed in a wrong slot.
            if ((year != y && year != y - 1) || month < 1 || month > 12)
                continue;   // a time that is not stored in the system's form
            // Slot 1 is the report's year, slot 0 the year before; index 0 of the months stays
            // unused.
            Month &m = months[year == y ? 1 : 0][month];
            m.fjs += num(rs->Value(QStringLiteral("SumFJS")));
            m.amount += num(rs->Value(QStringLiteral("SumAmount")));
            m.fee += num(rs->Value(QStringLiteral("SumFJFY")));
            m.price += num(rs->Value(QStringLiteral("SumPrice")));
        }
    }
    const QStringList columns{QStringLiteral("MonthEx"),   QStringLiteral("SumFJS"),      QStringLiteral("SumKFL"),
                              QStringLiteral("SumFJFY"),   QStringLiteral("PerPrice"),    QStringLiteral("SumPrice"),
                              QStringLiteral("SumFJSPre"), QStringLiteral("SumKFLPre"),   QStringLiteral("SumFJFYPre"),
                              QStringLiteral("PerPricePre"), QStringLiteral("SumPricePre")};
    // Each row holds the month, then five figures of the year, then the same five of the year
    // before, in the order of the columns.
    AnlyInsertRows(kYearLog, table, columns, 12, [&](size_t i, QVariantList &v) {
        const int month = int(i) + 1;
        v << month;
        // SumFJS counts room lines; occupancy is a fraction, e.g. 465 lines with 30 rooms in a
        // 31-day March give 0.5. Per price is fee over room quantity, and with no quantity the fee
        // itself.
        for (int side : {1, 0}) {
            const Month &m = months[side][month];
            // Days are taken from the right year, so February has 29 days in a leap year.
            const int days = QDate(side ? y : y - 1, month, 1).daysInMonth();
            // Occupancy as a fraction of the room days; an account set without rooms has none.
            v << m.fjs << (rooms > 0 ? m.fjs / (rooms * days) : 0.0) << cents(m.fee)
              << m.fee / (m.amount > 0 ? m.amount : 1.0) << cents(m.price);
        }
    });
    // Selects the columns in the order they were inserted, with the rows in month order.
    auto rs = AnlyOpen(kYearLog, QStringLiteral("Select %1 From %2 Order By MonthEx").arg(columns.join(QLatin1Char(',')), table));
    if (grid) {
        mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
        rs->MoveFirst();
    }
    return rs;
}

// The billing time of a day from the billing setting: entry 1 is the time of day, entry 3 the
// grace minutes. For example "12:00" and "30" give 12:30 on that day.
QDateTime HotelXFBillingTime(const QDate &day, const QStringList &jfSet)
{
    const QString time = jfSet.value(1).trimmed();
    QTime at = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!at.isValid())
        at = QTime::fromString(time, QStringLiteral("H:mm"));
    if (!at.isValid())   // not set, or not a time of day: the day's start
        at = QTime(0, 0);
    // A setting list that is too short gives empty text here. The grace is cut to whole minutes,
    // so "30.5" adds 30.
    const double grace = lwconv::leadingNumber(jfSet.value(3));
    return QDateTime(day, at).addSecs(qint64(grace) * 60);
}

// Lists per room and bill one row of room charges, new or continuing, and one row of goods, then
// shows them through AnlyShow with the asked subtotals and total.
std::shared_ptr<Recordset> AnlyHotelXF(const QString &start, const QString &end, const QStringList &jfSet,
                                       bool subtotal, bool total, lw::ui::FlexGrid *grid)
{
    AnlyNeedDb(kXfLog);
    const auto [S, E] = readPeriod(kXfLog, start, end);
    // T is the billing time on the first day of the period; a bill opened earlier that left before
    // it is not listed as continuing.
    const QString T = stamp(HotelXFBillingTime(QDate::fromString(S.left(10), QStringLiteral("yyyy-MM-dd")), jfSet));
    mdlSystem::ProgressScope progress(QStringLiteral("正在统计客房消费"));
    // A bill opened in the period is new; one opened before it continues while open or when it left after the
    // billing time of the first day (an open bill has no checkout time, or an empty one). A bill is never both.
    const QString group = QStringLiteral(" Group By BillCode,BillDate,EndDate,Code,Customer");
    // Room parts count one room each (KFAmount 1) and sum their charges; the goods part sums the
    // quantity and the amount of lines consumed in the period. The Group By gives one row per bill
    // and part.
    const QString sql =
        QStringLiteral("Select Code,BillCode,BillDate,EndDate,Customer,'房费' As CLName,1 As KFAmount,0 As SumAmount,"
                       "Sum(SumP) As SumPrice,'新开房' As MemoF From v_HotelXF "
                       "Where IsRoom=1 And BillDate>=? And BillDate<=?")
        + group
        + QStringLiteral(" Union All Select Code,BillCode,BillDate,EndDate,Customer,'房费' As CLName,1 As KFAmount,"
                         "0 As SumAmount,Sum(SumP) As SumPrice,'续住房' As MemoF From v_HotelXF "
                         "Where IsRoom=1 And BillDate<? And (EndDate>=? Or EndDate Is Null Or EndDate='')")
        + group
        + QStringLiteral(" Union All Select Code,BillCode,BillDate,EndDate,Customer,'商品消费' As CLName,0 As KFAmount,"
                         "Sum(Amount) As SumAmount,Sum(SumP) As SumPrice,'商品消费' As MemoF From v_HotelXF "
                         "Where IsRoom=0 And XFDate>=? And XFDate<=?")
        + group + QStringLiteral(" Order By Code,BillCode,MemoF");
    // The parameters follow the placeholders of the three parts in order: S and E, then S and T,
    // then S and E.
    auto rs = AnlyOpen(kXfLog, sql, {S, E, S, T, S, E});
    AnalysisArgs shown;
    shown.grid = grid;
    AnlyShow(shown, rs, subtotal, total);
    // Moves back to the first row only when there is one, after AnlyShow has gone through the
    // rows.
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    return rs;
}

// Binds the reports to their analysis ids; each handler reads period, condition and grid from the
// arguments and hands back the recordset when a.result is set.
void registerHotelReports()
{
    // The day report also copies its figures into printValues, keyed as they were stored.
    RegisterAnalysis(2146, [](AnalysisArgs &a) {
        HotelDayReport r = AnlyHotel(a.start, a.end, a.cond, a.grid);
        if (a.result)
            *a.result = r.rs;
        if (a.printValues)
            for (auto it = r.figures.cbegin(); it != r.figures.cend(); ++it)
                a.printValues->insert(it.key(), it.value());
    });
    RegisterAnalysis(2147, [](AnalysisArgs &a) {
        auto rs = AnlyHotelPHB(a.start, a.end, a.cond, a.grid);
        if (a.result)
            *a.result = rs;
    });
    RegisterAnalysis(2150, [](AnalysisArgs &a) {
        // The year report ignores the period and takes the year of the current date.
        auto rs = AnlyHotelYear(QDate::currentDate(), a.grid);
        if (a.result)
            *a.result = rs;
    });
    RegisterAnalysis(2156, [](AnalysisArgs &a) {
        // The consumption listing uses the billing setting held in mdlHotel::gHotelJFSet.
        auto rs = AnlyHotelXF(a.start, a.end, mdlHotel::gHotelJFSet, a.subtotal, a.total, a.grid);
        if (a.result)
            *a.result = rs;
    });
}

} // namespace mdlRpt
