/*
 * Computes an asset's monthly statistics figures and keeps its quarter and year rows in step.
 * CalcEquipTJ derives one figure for a month from repair, movement, usage or running records and
 * stores it in the asset's Equip_TJD row, created on demand with nominal and good days from system
 * parameters. CalcEquipTJRollUp then sums the month rows into the Equip_TJS quarter row and the
 * Equip_TJY year row, and statsDerived recomputes the columns that depend on the stored figure.
 * CalcEquipTJAllMonths instead gives every asset lacking a row for the month a zero row, plus its
 * quarter and year rows, in one transaction of three set-based statements. Failures go to *why and
 * the error log.
 */
#include "reports/mdlRptStats.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "startup/mdlSystemParm.h"

#include <QHash>


namespace {

// The figures a caller may name, with the column each is stored in.
const QHash<QString, QString> &statsColumns()
{
    // ljyzhours maps to an empty column: it is computed but never stored, and the roll-up refuses
    // an empty column. Keys are lower case because CalcEquipTJ lowers the caller's key.
    static const QHash<QString, QString> columns{
        {QStringLiteral("whdays"), QStringLiteral("WHDays")},   {QStringLiteral("ckdays"), QStringLiteral("CKDays")},
        {QStringLiteral("sydays"), QStringLiteral("SYDays")},   {QStringLiteral("yzhours"), QStringLiteral("YZHours")},
        {QStringLiteral("xclydays"), QStringLiteral("XCLYDays")}, {QStringLiteral("ljyzhours"), QString()},
        {QStringLiteral("xcgzdays"), QStringLiteral("XCGZDays")}, {QStringLiteral("xcwhdays"), QStringLiteral("XCWHDays")},
        {QStringLiteral("lydays"), QStringLiteral("LYDays")},
    };
    return columns;
}

// Takes the database's last error as the reason, so it must run right after the failing call.
// Without an open database the reason is fixed text.
bool statsFail(const QString &proc, const QString &context, QString *why)
{
    const QString reason = gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("数据库未打开");
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, context, reason);
    if (why)
        *why = reason;
    return false;
}

// The default is passed as text; the leading number of whatever the parameter holds is returned.
double statsParm(const char *code, double dft)
{
    return lwconv::leadingNumber(mdlSystem::GetParmValue(QString::fromLatin1(code), QString::number(dft)));
}

double statsValue(const std::shared_ptr<Recordset> &rs)
{
    // 0 when the query failed or returned no row; otherwise the leading number of the first column
    // of the first row.
    return rs && !rs->IsEOF() ? lwconv::leadingNumber(rs->Fields(0).Text()) : 0;
}

std::optional<QDate> statsDate(Recordset &rs, const char *col)
{
    // nullopt when the column text is not a date; the time part is dropped.
    const auto d = lwconv::dateFromText(rs.Text(QString::fromLatin1(col)));
    return d ? std::optional<QDate>(d->date()) : std::nullopt;
}

// A figure rounded as the roll-ups round it (to the nearest whole number, halves to the even neighbour), as
// SQL over the value `x`; the dialect's Round takes halves away from zero.
QString statsRoundedSql(const QString &x)
{
    // Example: 2.5 gives Int 2 plus 0 because 2 is even, 3.5 gives 3 plus 1, and 2.6 gives 3. x is
    // substituted several times, so it should be a plain column reference.
    return QStringLiteral("(Int(%1)+IIf(%1-Int(%1)>0.5 Or (%1-Int(%1)=0.5 And Int(%1)<>2*Int(Int(%1)/2)),1,0))").arg(x);
}

QString statsMonthText(int year, int month)
{
    // Zero-padded four-digit year and two-digit month with day 01, used as the TJDate of quarter
    // rows.
    return QStringLiteral("%1-%2-01").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

// Finds or adds the row of a statistics table; false on a database failure.
bool statsEnsureRow(const QString &table, const QString &where, const QVariantList &key, const QStringList &cols, const QVariantList &values,
                    QString *why)
{
    // An existing row is left as it is: values only seed a new row.
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ID From %1 Where %2").arg(table, where), key);
    if (!rs)
        return statsFail(QStringLiteral("CalcEquipTJ"), table, why);
    if (!rs->IsEOF())
        return true;
    // A new id from the table's id source; 0 or less counts as a failure.
    const qint64 id = gDbAdo->NextId(table);
    if (id <= 0)
        return statsFail(QStringLiteral("CalcEquipTJ"), table, why);
    QStringList marks;
    // One mark more than cols, for the ID; values must follow the order of cols.
    for (int i = 0; i <= cols.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList params{id};
    params << values;
    if (!gDbAdo->ExecParams(QStringLiteral("Insert Into %1 (ID, %2) Values (%3)").arg(table, cols.join(u','), marks.join(u',')), params))
        return statsFail(QStringLiteral("CalcEquipTJ"), table, why);
    return true;
}

} // namespace

namespace mdlRpt {

int GetSeasonByMonth(int month)
{
    // Month 5 gives (5-1)/3+1 = 2; months outside 1..12 give 0.
    return month >= 1 && month <= 12 ? (month - 1) / 3 + 1 : 0;
}

StatMonth StatMonthOf(int year, int month)
{
    StatMonth m;
    // For month 12, next falls on January 1 of the following year and lastDay on December 31.
    m.first = QDateTime(QDate(year, month, 1), QTime(0, 0));
    m.next = m.first.addMonths(1);
    m.lastDay = m.next.date().addDays(-1);
    return m;
}

QString GetSBIOState(int assetId, const QDateTime &at)
{
    // The type of the latest movement on or before `at`. No movement, or a failed query, reads as
    // 入库.
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Top 1 ZCIOType From v_Equip_IOD Where ObjID=? And BillDate<=? Order By BillDate Desc"),
                                   {assetId, at});
    if (!rs || rs->IsEOF())
        return QStringLiteral("入库");
    return rs->Fields(0).Text();
}

bool CalcEquipTJRollUp(int assetId, int year, int month, double value, const QString &column, QString *why)
{
    // Only stored columns are accepted, which excludes the empty column of ljyzhours.
    if (!statsColumns().values().contains(column) || column.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("CalcEquipTJRollUp"), column, QStringLiteral("不是统计列"));
        if (why)
            *why = QStringLiteral("不是统计列：") + column;
        return false;
    }
    const int quarter = GetSeasonByMonth(month);
    auto q = gDbAdo->OpenRsParams(QStringLiteral("Select Sum(ZDDays), Sum(WHDays), Sum(%1) From Equip_TJD Where ObjID=? And TJYear=? And TJSeason=?").arg(column),
                                  {assetId, year, quarter});
    if (!q)
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
    // The quarter's nominal and good days are rounded half to even; the figure's own sum s stays
    // unrounded.
    const double zd = lwconv::roundHalfEven(q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(0).Text()));
    const double wh = lwconv::roundHalfEven(q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(1).Text()));
    const double s = q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(2).Text());
    const QString quarterWhere = QStringLiteral("ObjID=? And TJYear=? And TJSeason=?");
    const QVariantList quarterKey{assetId, year, quarter};
    // A new quarter row gets the quarter's first month as TJDate: quarter 2 gives month 4.
    if (!statsEnsureRow(QStringLiteral("Equip_TJS"), quarterWhere, quarterKey,
                        {QStringLiteral("TJYear"), QStringLiteral("ObjID"), QStringLiteral("TJDate"), QStringLiteral("ZDDays"), QStringLiteral("WHDays"),
                         QStringLiteral("TJSeason")},
                        {year, assetId, statsMonthText(year, (quarter - 1) * 3 + 1), zd, wh, quarter}, why))
        return false;
    // The month's place in its quarter: month 4 gives 1, 5 gives 2, 6 gives 3. The month's value
    // is also written into the column plus place, e.g. CKDays2 for month 5.
    const int place = month % 3 == 0 ? 3 : month % 3;
    // The quarter's nominal and good days are stored rounded, after the figure's own sum; a figure that is one
    // of them is assigned once (a column assigned twice is an error on the server).
    const bool roundedColumn = column.compare(QLatin1String("ZDDays"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("WHDays"), Qt::CaseInsensitive) == 0;
    const QString sumSet = roundedColumn ? QString() : QStringLiteral("%1=?, ").arg(column);
    QVariantList quarterValues{s, value, zd, wh};
    // For ZDDays or WHDays the sum clause is dropped, so s is removed to keep the parameters
    // aligned with the marks.
    if (roundedColumn)
        quarterValues.removeFirst();
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_TJS Set %1%2%3=?, ZDDays=?, WHDays=? Where %4").arg(sumSet, column).arg(place).arg(quarterWhere),
                            quarterValues + quarterKey))
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
    auto y = gDbAdo->OpenRsParams(QStringLiteral("Select Sum(%1) From Equip_TJD Where ObjID=? And TJYear=?").arg(column), {assetId, year});
    if (!y)
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
    // The year row stores the rounded sum of all the year's months in the column, and the
    // unrounded quarter sum in the column plus the quarter number.
    const double yearSum = lwconv::roundHalfEven(statsValue(y));
    if (!statsEnsureRow(QStringLiteral("Equip_TJY"), QStringLiteral("ObjID=? And TJYear=?"), {assetId, year},
                        {QStringLiteral("TJYear"), QStringLiteral("ObjID")}, {year, assetId}, why))
        return false;
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_TJY Set %1=?, %1%2=? Where ObjID=? And TJYear=?").arg(column).arg(quarter),
                            {yearSum, s, assetId, year}))
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
    return true;
}

namespace {

bool statsDerived(int assetId, int year, int month, const QString &key, double issuedRepairDays, QString *why)
{
    // Keys the month row whose derived columns are recomputed after the figure named by key was
    // stored.
    const QVariantList w{assetId, year, month};
    const QString where = QStringLiteral(" Where ObjID=? And TJYear=? And TJMonth=?");
    // Reads back the column just updated, so the roll-up gets the stored value.
    auto monthValue = [&](const char *col) {
        return statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select %1 From Equip_TJD").arg(QString::fromLatin1(col)) + where, w));
    };
    auto lyDays = [&] {
        return gDbAdo->ExecParams(QStringLiteral("Update Equip_TJD Set LYDays=CKDays+SYDays") + where, w)
               && CalcEquipTJRollUp(assetId, year, month, monthValue("LYDays"), QStringLiteral("LYDays"), why);
    };
    auto xcwhDays = [&] {
        return gDbAdo->ExecParams(QStringLiteral("Update Equip_TJD Set XCWHDays=CKDays-XCGZDays") + where, w)
               && CalcEquipTJRollUp(assetId, year, month, monthValue("XCWHDays"), QStringLiteral("XCWHDays"), why);
    };
    bool ok = true;
    // A whdays figure stores the repair days counted while in state 出库 as XCGZDays, then
    // recomputes XCWHDays = CKDays - XCGZDays. sydays recomputes LYDays = CKDays + SYDays; ckdays
    // recomputes both. Other keys change nothing.
    if (key == QLatin1String("whdays"))
        ok = gDbAdo->ExecParams(QStringLiteral("Update Equip_TJD Set XCGZDays=?") + where, QVariantList{issuedRepairDays} + w)
             && CalcEquipTJRollUp(assetId, year, month, issuedRepairDays, QStringLiteral("XCGZDays"), why) && xcwhDays();
    else if (key == QLatin1String("sydays"))
        ok = lyDays();
    else if (key == QLatin1String("ckdays"))
        ok = lyDays() && xcwhDays();
    // A failure in any step is logged with the database's last error as the reason.
    return ok || statsFail(QStringLiteral("CalcEquipTJDerived"), key, why);
}

} // namespace

std::optional<double> CalcEquipTJ(const QString &keyIn, int assetId, int year, int month, int excludeId, QString *why)
{
    const QString key = keyIn.toLower();
    // The key is matched in lower case. An unknown key or a month outside 1..12 is logged and
    // refused before the database is touched.
    if (!statsColumns().contains(key) || month < 1 || month > 12) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("CalcEquipTJ"), keyIn, QStringLiteral("未知的统计项或月份"));
        if (why)
            *why = QStringLiteral("未知的统计项：") + keyIn;
        return std::nullopt;
    }
    if (!gDbAdo) {
        statsFail(QStringLiteral("CalcEquipTJ"), keyIn, why);
        return std::nullopt;
    }
    const StatMonth m = StatMonthOf(year, month);
    const int monthDays = mdlSystem::GetMonthDays(year, month);
    double value = 0;
    double issuedRepair = 0;
    // Inclusive day count: the same day gives 1, the 3rd to the 5th gives 3.
    auto span = [](const QDate &a, const QDate &b) { return double(a.daysTo(b) + 1); };
    // Clamps a period to the month: a repair from the 28th of the month before to the 3rd counts
    // as the 1st to the 3rd.
    auto bounded = [&m](QDate start, QDate end) {
        if (end > m.lastDay)
            end = m.lastDay;
        if (start < m.first.date())
            start = m.first.date();
        return std::pair{start, end};
    };
    if (key == QLatin1String("whdays")) {
        // Repairs of any WXType but 保养 that overlap the month, ordered by start.
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select WXDate, WXEndDate From Equip_WX Where WXType<>? And ObjID=? And WXEndDate>=? "
                                                      "And WXDate<? Order By WXDate"),
                                       {QStringLiteral("保养"), assetId, m.first, m.next});
        if (!rs) {
            statsFail(QStringLiteral("CalcEquipTJ"), keyIn, why);
            return std::nullopt;
        }
        double repair = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto a = statsDate(*rs, "WXDate"), b = statsDate(*rs, "WXEndDate");
            // Rows with an unreadable start or end date are skipped.
            if (!a || !b)
                continue;
            const auto [start, end] = bounded(*a, *b);
            const double n = span(start, end);
            repair += n;
            // Days count toward issuedRepair when the asset's movement state at the clamped start
            // is 出库; they later become XCGZDays.
            if (GetSBIOState(assetId, QDateTime(start, QTime(0, 0))) == QStringLiteral("出库"))
                issuedRepair += n;
        }
        // Example: with WHDays 22 and one repair counted as 3 days, the figure is 19. With
        // UseZRDaysWH set, the base is the month's calendar days. Overlapping repairs are each
        // counted.
        const double base = statsParm("UseZRDaysWH", 0) != 0 ? monthDays : statsParm("WHDays", 22);
        value = base - repair;
    } else if (key == QLatin1String("ckdays")) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select BillDate, ZCIOType From v_Equip_IOD Where ObjID=? And BillDate>=? And BillDate<? "
                                                      "Order By BillDate"),
                                       {assetId, m.first, m.next});
        if (!rs) {
            statsFail(QStringLiteral("CalcEquipTJ"), keyIn, why);
            return std::nullopt;
        }
        // Days out count from the month's first day until a receipt, so an asset already out when
        // the month starts counts from day 1.
        QDate start = m.first.date();
        QString state;
        if (rs->IsEOF())
            state = GetSBIOState(assetId, m.first);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The state is read before the date check, so a row with an unreadable date still
            // changes the state.
            state = rs->Text(QStringLiteral("ZCIOType"));
            const auto on = statsDate(*rs, "BillDate");
            if (!on)
                continue;
            if (state == QStringLiteral("出库"))
                start = *on;
            else if (state == QStringLiteral("入库") || state == QStringLiteral("归还"))
                // A return record stores its own word, 归还: it ends the days out as a receipt does.
                value += span(start, *on);
        }
        // Still out at month end: the days to the last day are added. Out on the 25th of a 30-day
        // month adds 6.
        if (state == QStringLiteral("出库"))
            value += span(start, m.lastDay);
        // Capped at the ZDDays parameter unless UseZRDaysLY is set.
        const double cap = statsParm("ZDDays", 22);
        if (value > cap && statsParm("UseZRDaysLY", 0) == 0)
            value = cap;
    } else if (key == QLatin1String("sydays")) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select SYBeginDate, SYEndDate From v_Equip_SYD Where ObjID=? And SYEndDate>=? "
                                                      "And SYBeginDate<? Order By SYBeginDate"),
                                       {assetId, m.first, m.next});
        if (!rs) {
            statsFail(QStringLiteral("CalcEquipTJ"), keyIn, why);
            return std::nullopt;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto a = statsDate(*rs, "SYBeginDate"), b = statsDate(*rs, "SYEndDate");
            if (!a || !b)
                continue;
            const auto [start, end] = bounded(*a, *b);
            value += span(start, end);
        }
    } else if (key == QLatin1String("yzhours")) {
        // Sums running hours over records whose DateN falls in the month; xclydays below counts
        // records whose DateL falls in it.
        value = statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And DateN>=? And DateN<?"),
                                                {assetId, m.first, m.next}));
    } else if (key == QLatin1String("xclydays")) {
        value = statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From Equip_YX Where ObjID=? And DateL>=? And DateL<?"),
                                                {assetId, m.first, m.next}));
    } else if (key == QLatin1String("ljyzhours")) {
        // Totals Period over all the asset's records except the one with ID excludeId, whatever
        // their dates. Returns without storing anything.
        return statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select Sum(Period) From Equip_YX Where ID<>? And ObjID=?"), {excludeId, assetId}));
    } else {
        // Derived columns are stored by their own keys' computations only.
        if (why)
            *why = QStringLiteral("统计项不能直接计算：") + keyIn;
        return std::nullopt;
    }
    // Store the month's figure, then its quarter and year.
    const QString column = statsColumns().value(key);
    const QVariantList monthKey{assetId, year, month};
    const double nominal = statsParm("UseZRDaysLY", 0) != 0 ? monthDays : statsParm("ZDDays", 22);
    const double good = statsParm("UseZRDaysWH", 0) != 0 ? monthDays : statsParm("WHDays", 22);
    // A new month row starts with the nominal and good days, its quarter and its first day; the
    // update below then writes the figure.
    if (!statsEnsureRow(QStringLiteral("Equip_TJD"), QStringLiteral("ObjID=? And TJYear=? And TJMonth=?"), monthKey,
                        {QStringLiteral("TJYear"), QStringLiteral("ObjID"), QStringLiteral("ZDDays"), QStringLiteral("WHDays"), QStringLiteral("TJMonth"),
                         QStringLiteral("TJSeason"), QStringLiteral("TJDate")},
                        {year, assetId, nominal, good, month, GetSeasonByMonth(month), QDate(year, month, 1)}, why))
        return std::nullopt;
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_TJD Set %1=? Where ObjID=? And TJYear=? And TJMonth=?").arg(column),
                            QVariantList{value} + monthKey)) {
        statsFail(QStringLiteral("CalcEquipTJ"), keyIn, why);
        return std::nullopt;
    }
    // The quarter and year rows are updated before the derived columns, whose own roll-ups read
    // the month rows as written so far.
    if (!CalcEquipTJRollUp(assetId, year, month, value, column, why) || !statsDerived(assetId, year, month, key, issuedRepair, why))
        return std::nullopt;
    return value;
}

int CalcEquipTJAllMonths(int year, int month, QString *why)
{
    // A month outside 1..12 returns 0 without touching the database or giving a reason.
    if (month < 1 || month > 12)
        return 0;
    const auto fail = [&](const QString &context) {
        statsFail(QStringLiteral("CalcEquipTJAll"), context, why);
        return -1;
    };
    if (!gDbAdo)
        return fail(QString());
    mdlSystem::ProgressOn(QStringLiteral("开始计算完好天数"));
    // The destructor ends the progress display on every return.
    struct Off {
        ~Off() { mdlSystem::ProgressOff(); }
    } off;
    const int quarter = GetSeasonByMonth(month);
    const int monthDays = mdlSystem::GetMonthDays(year, month);
    const double nominal = statsParm("UseZRDaysLY", 0) != 0 ? monthDays : statsParm("ZDDays", 22);
    const double good = statsParm("UseZRDaysWH", 0) != 0 ? monthDays : statsParm("WHDays", 22);
    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        return fail(QStringLiteral("begin"));
    // Matches every asset with no month row for the year and month. Its two parameters come last
    // in each statement that uses it.
    const QString missing = QStringLiteral(" From EquipMent M Left Join Equip_TJD T On T.ObjID=M.ID And T.TJYear=? "
                                           "And T.TJMonth=? Where T.ID Is Null");
    auto range = gDbAdo->OpenRsParams(QStringLiteral("Select Min(M.ID), Max(M.ID), Count(*)") + missing, {year, month});
    if (!range)
        return fail(QStringLiteral("Equip_TJD"));
    const int count = range->IsEOF() ? 0 : int(lwconv::leadingLongOrZero(range->Fields(2).Text()));
    // Nothing to add: the empty transaction is committed and 0 returned.
    if (count == 0)
        return tx.commit() ? 0 : fail(QStringLiteral("commit"));
    const qint64 low = lwconv::leadingLongOrZero(range->Fields(0).Text());
    // Example: missing assets 5 and 9 give low 5 and span 5. If NextId reserves from 100, the
    // offset is 95 and the rows get ids 100 and 104.
    const qint64 span = lwconv::leadingLongOrZero(range->Fields(1).Text()) - low + 1;
    range.reset();
    // Every new row of a table takes its id from a block of fresh ids, placed by its asset's id, so that the
    // rows are written set by set; ids the block leaves unused are harmless gaps.
    const auto offset = [&](const QString &table) -> qint64 {
        // Reserves span ids at once; a non-positive first id is returned as -1.
        const qint64 first = gDbAdo->NextId(table, QString(), int(span));
        return first > 0 ? first - low : -1;
    };
    const qint64 monthOffset = offset(QStringLiteral("Equip_TJD"));
    if (monthOffset < 0)
        return fail(QStringLiteral("Equip_TJD"));
    // The new month rows start with the nominal and good days and every counted figure at 0.
    if (!gDbAdo->ExecParams(
            QStringLiteral("Insert Into Equip_TJD (ID,ObjID,TJYear,TJMonth,TJSeason,TJDate,ZDDays,WHDays,CKDays,SYDays,"
                           "LYDays,XCGZDays,XCWHDays) Select M.ID+?,M.ID,?,?,?,?,?,?,0,0,0,0,0")
                + missing,
            {monthOffset, year, month, quarter, QDate(year, month, 1), nominal, good, year, month}))
        return fail(QStringLiteral("Equip_TJD"));
    mdlSystem::ProgressValue(40);
    // The quarter and year rows of the assets given a row now: their month rows summed per asset in one
    // grouped pass, each row written or brought up to date by one upsert per table, as one roll-up per
    // asset leaves it (the other figures of an existing row stay; its id and first day too).
    const QString added = QStringLiteral(" And D.ObjID In (Select N.ObjID From Equip_TJD N Where N.TJYear=? And "
                                         "N.TJMonth=? And N.ID>=?) Group By D.ObjID) G Where G.ObjID Is Not Null ");
    // N.ID >= monthOffset + low picks only the month rows just inserted, since their ids come from
    // the fresh block.
    const QVariantList addedKey{year, month, monthOffset + low};
    const int place = month % 3 == 0 ? 3 : month % 3;
    // Builds the On Conflict clause that overwrites only the listed columns with the new values.
    const auto upsert = [](const QString &key, const QStringList &cols) {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral("=excluded.") + c;
        return QStringLiteral("On Conflict (%1) Do Update Set %2").arg(key, sets.join(u','));
    };
    const QStringList quarterCols{QStringLiteral("ZDDays"),
                                  QStringLiteral("WHDays"),
                                  QStringLiteral("WHDays%1").arg(place),
                                  QStringLiteral("XCGZDays"),
                                  QStringLiteral("XCGZDays%1").arg(place),
                                  QStringLiteral("XCWHDays"),
                                  QStringLiteral("XCWHDays%1").arg(place)};
    const qint64 quarterOffset = offset(QStringLiteral("Equip_TJS"));
    // Per asset, the quarter's ZDDays and WHDays are the month sums rounded half to even, and
    // WHDays at the current place takes the good days. The XCGZDays and XCWHDays sums stay
    // unrounded, with their place columns 0.
    if (quarterOffset < 0
        || !gDbAdo->ExecParams(
            QStringLiteral("Insert Into Equip_TJS (ID,ObjID,TJYear,TJSeason,TJDate,%1) Select G.ObjID+?,G.ObjID,?,?,?,"
                           "%2,%3,?,G.GZ,0,G.CW,0 From (Select D.ObjID As ObjID,Sum(D.ZDDays) As ZD,Sum(D.WHDays) As WH,"
                           "Sum(D.XCGZDays) As GZ,Sum(D.XCWHDays) As CW From Equip_TJD D Where D.TJYear=? And "
                           "D.TJSeason=?")
                    .arg(quarterCols.join(u','), statsRoundedSql(QStringLiteral("G.ZD")),
                         statsRoundedSql(QStringLiteral("G.WH")))
                + added + upsert(QStringLiteral("ObjID,TJYear,TJSeason"), quarterCols),
            QVariantList{quarterOffset, year, quarter, statsMonthText(year, (quarter - 1) * 3 + 1), good, year, quarter}
                + addedKey))
        return fail(QStringLiteral("Equip_TJS"));
    mdlSystem::ProgressValue(70);
    // Sums a column over the current quarter's months only; other quarters yield Null and drop out
    // of the sum.
    const QString inQuarter = QStringLiteral("Sum(IIf(D.TJSeason=%1,D.%2,Null))").arg(quarter);
    const QStringList yearCols{QStringLiteral("WHDays"),   QStringLiteral("WHDays%1").arg(quarter),
                               QStringLiteral("XCGZDays"), QStringLiteral("XCGZDays%1").arg(quarter),
                               QStringLiteral("XCWHDays"), QStringLiteral("XCWHDays%1").arg(quarter)};
    const qint64 yearOffset = offset(QStringLiteral("Equip_TJY"));
    // The year row takes rounded year sums and unrounded quarter sums, as CalcEquipTJRollUp writes
    // them.
    if (yearOffset < 0
        || !gDbAdo->ExecParams(
            QStringLiteral("Insert Into Equip_TJY (ID,ObjID,TJYear,%1) Select G.ObjID+?,G.ObjID,?,%2,G.WHQ,%3,G.GZQ,%4,"
                           "G.CWQ From (Select D.ObjID As ObjID,Sum(D.WHDays) As WH,%5 As WHQ,Sum(D.XCGZDays) As GZ,"
                           "%6 As GZQ,Sum(D.XCWHDays) As CW,%7 As CWQ From Equip_TJD D Where D.TJYear=?")
                    .arg(yearCols.join(u','), statsRoundedSql(QStringLiteral("G.WH")),
                         statsRoundedSql(QStringLiteral("G.GZ")), statsRoundedSql(QStringLiteral("G.CW")),
                         inQuarter.arg(QStringLiteral("WHDays")), inQuarter.arg(QStringLiteral("XCGZDays")),
                         inQuarter.arg(QStringLiteral("XCWHDays")))
                + added + upsert(QStringLiteral("ObjID,TJYear"), yearCols),
            QVariantList{yearOffset, year, year} + addedKey))
        return fail(QStringLiteral("Equip_TJY"));
    if (!tx.commit())
        return fail(QStringLiteral("commit"));
    // The number of assets given a month row.
    return count;
}

} // namespace mdlRpt
