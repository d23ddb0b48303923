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

#include <vector>

namespace {

// The figures a caller may name, with the column each is stored in.
const QHash<QString, QString> &statsColumns()
{
    static const QHash<QString, QString> columns{
        {QStringLiteral("whdays"), QStringLiteral("WHDays")},   {QStringLiteral("ckdays"), QStringLiteral("CKDays")},
        {QStringLiteral("sydays"), QStringLiteral("SYDays")},   {QStringLiteral("yzhours"), QStringLiteral("YZHours")},
        {QStringLiteral("xclydays"), QStringLiteral("XCLYDays")}, {QStringLiteral("ljyzhours"), QString()},
        {QStringLiteral("xcgzdays"), QStringLiteral("XCGZDays")}, {QStringLiteral("xcwhdays"), QStringLiteral("XCWHDays")},
        {QStringLiteral("lydays"), QStringLiteral("LYDays")},
    };
    return columns;
}

bool statsFail(const QString &proc, const QString &context, QString *why)
{
    const QString reason = gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("数据库未打开");
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, context, reason);
    if (why)
        *why = reason;
    return false;
}

double statsParm(const char *code, double dft)
{
    return lwconv::leadingNumber(mdlSystem::GetParmValue(QString::fromLatin1(code), QString::number(dft)));
}

double statsValue(const std::shared_ptr<Recordset> &rs)
{
    return rs && !rs->IsEOF() ? lwconv::leadingNumber(rs->Fields(0).Text()) : 0;
}

std::optional<QDate> statsDate(Recordset &rs, const char *col)
{
    const auto d = lwconv::dateFromText(rs.Text(QString::fromLatin1(col)));
    return d ? std::optional<QDate>(d->date()) : std::nullopt;
}

QString statsMonthText(int year, int month)
{
    return QStringLiteral("%1-%2-01").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

// Finds or adds the row of a statistics table; false on a database failure.
bool statsEnsureRow(const QString &table, const QString &where, const QVariantList &key, const QStringList &cols, const QVariantList &values,
                    QString *why)
{
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ID From %1 Where %2").arg(table, where), key);
    if (!rs)
        return statsFail(QStringLiteral("CalcEquipTJ"), table, why);
    if (!rs->IsEOF())
        return true;
    const qint64 id = gDbAdo->NextId(table);
    if (id <= 0)
        return statsFail(QStringLiteral("CalcEquipTJ"), table, why);
    QStringList marks;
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
    return month >= 1 && month <= 12 ? (month - 1) / 3 + 1 : 0;
}

StatMonth StatMonthOf(int year, int month)
{
    StatMonth m;
    m.first = QDateTime(QDate(year, month, 1), QTime(0, 0));
    m.next = m.first.addMonths(1);
    m.lastDay = m.next.date().addDays(-1);
    return m;
}

QString GetSBIOState(int assetId, const QDateTime &at)
{
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Top 1 ZCIOType From v_Equip_IOD Where ObjID=? And BillDate<=? Order By BillDate Desc"),
                                   {assetId, at});
    if (!rs || rs->IsEOF())
        return QStringLiteral("入库");
    return rs->Fields(0).Text();
}

bool CalcEquipTJRollUp(int assetId, int year, int month, double value, const QString &column, QString *why)
{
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
    const double zd = lwconv::roundHalfEven(q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(0).Text()));
    const double wh = lwconv::roundHalfEven(q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(1).Text()));
    const double s = q->IsEOF() ? 0 : lwconv::leadingNumber(q->Fields(2).Text());
    const QString quarterWhere = QStringLiteral("ObjID=? And TJYear=? And TJSeason=?");
    const QVariantList quarterKey{assetId, year, quarter};
    if (!statsEnsureRow(QStringLiteral("Equip_TJS"), quarterWhere, quarterKey,
                        {QStringLiteral("TJYear"), QStringLiteral("ObjID"), QStringLiteral("TJDate"), QStringLiteral("ZDDays"), QStringLiteral("WHDays"),
                         QStringLiteral("TJSeason")},
                        {year, assetId, statsMonthText(year, (quarter - 1) * 3 + 1), zd, wh, quarter}, why))
        return false;
    const int place = month % 3 == 0 ? 3 : month % 3;
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_TJS Set %1=?, %1%2=?, ZDDays=?, WHDays=? Where %3").arg(column).arg(place).arg(quarterWhere),
                            QVariantList{s, value, zd, wh} + quarterKey))
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
    auto y = gDbAdo->OpenRsParams(QStringLiteral("Select Sum(%1) From Equip_TJD Where ObjID=? And TJYear=?").arg(column), {assetId, year});
    if (!y)
        return statsFail(QStringLiteral("CalcEquipTJRollUp"), column, why);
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
    const QVariantList w{assetId, year, month};
    const QString where = QStringLiteral(" Where ObjID=? And TJYear=? And TJMonth=?");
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
    if (key == QLatin1String("whdays"))
        ok = gDbAdo->ExecParams(QStringLiteral("Update Equip_TJD Set XCGZDays=?") + where, QVariantList{issuedRepairDays} + w)
             && CalcEquipTJRollUp(assetId, year, month, issuedRepairDays, QStringLiteral("XCGZDays"), why) && xcwhDays();
    else if (key == QLatin1String("sydays"))
        ok = lyDays();
    else if (key == QLatin1String("ckdays"))
        ok = lyDays() && xcwhDays();
    return ok || statsFail(QStringLiteral("CalcEquipTJDerived"), key, why);
}

} // namespace

std::optional<double> CalcEquipTJ(const QString &keyIn, int assetId, int year, int month, int excludeId, QString *why)
{
    const QString key = keyIn.toLower();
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
    auto span = [](const QDate &a, const QDate &b) { return double(a.daysTo(b) + 1); };
    auto bounded = [&m](QDate start, QDate end) {
        if (end > m.lastDay)
            end = m.lastDay;
        if (start < m.first.date())
            start = m.first.date();
        return std::pair{start, end};
    };
    if (key == QLatin1String("whdays")) {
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
            if (!a || !b)
                continue;
            const auto [start, end] = bounded(*a, *b);
            const double n = span(start, end);
            repair += n;
            if (GetSBIOState(assetId, QDateTime(start, QTime(0, 0))) == QStringLiteral("出库"))
                issuedRepair += n;
        }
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
        QDate start = m.first.date();
        QString state;
        if (rs->IsEOF())
            state = GetSBIOState(assetId, m.first);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            state = rs->Text(QStringLiteral("ZCIOType"));
            const auto on = statsDate(*rs, "BillDate");
            if (!on)
                continue;
            if (state == QStringLiteral("出库"))
                start = *on;
            else if (state == QStringLiteral("入库"))
                value += span(start, *on);
        }
        if (state == QStringLiteral("出库"))
            value += span(start, m.lastDay);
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
        value = statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And DateN>=? And DateN<?"),
                                                {assetId, m.first, m.next}));
    } else if (key == QLatin1String("xclydays")) {
        value = statsValue(gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From Equip_YX Where ObjID=? And DateL>=? And DateL<?"),
                                                {assetId, m.first, m.next}));
    } else if (key == QLatin1String("ljyzhours")) {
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
    if (!CalcEquipTJRollUp(assetId, year, month, value, column, why) || !statsDerived(assetId, year, month, key, issuedRepair, why))
        return std::nullopt;
    return value;
}

namespace {

struct TJSums {
    double zd = 0, wh = 0, gz = 0, xw = 0;
};

// The sums of the month rows of the assets given rows by the run (ids from `firstId` on), per asset.
std::optional<QHash<int, TJSums>> statsGroupSums(const QString &scope, const QVariantList &params)
{
    auto rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select ObjID, Sum(ZDDays), Sum(WHDays), Sum(XCGZDays), Sum(XCWHDays) "
                       "From Equip_TJD Where %1 And ObjID In (Select ObjID From Equip_TJD "
                       "Where TJYear=? And TJMonth=? And ID>=?) Group By ObjID")
            .arg(scope),
        params);
    if (!rs)
        return std::nullopt;
    QHash<int, TJSums> out;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        TJSums s;
        s.zd = lwconv::leadingNumber(rs->Fields(1).Text());
        s.wh = lwconv::leadingNumber(rs->Fields(2).Text());
        s.gz = lwconv::leadingNumber(rs->Fields(3).Text());
        s.xw = lwconv::leadingNumber(rs->Fields(4).Text());
        out.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())), s);
    }
    return out;
}

std::optional<QHash<int, qint64>> statsRowIds(const QString &table, const QString &where, const QVariantList &params)
{
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ObjID, ID From %1 Where %2").arg(table, where), params);
    if (!rs)
        return std::nullopt;
    QHash<int, qint64> out;
    for (; !rs->IsEOF(); rs->MoveNext())
        out.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())),
                   lwconv::leadingLongOrZero(rs->Fields(1).Text()));
    return out;
}

} // namespace

int CalcEquipTJAllMonths(int year, int month, QString *why)
{
    if (month < 1 || month > 12)
        return 0;
    const auto fail = [&](const QString &context) {
        statsFail(QStringLiteral("CalcEquipTJAll"), context, why);
        return -1;
    };
    if (!gDbAdo)
        return fail(QString());
    mdlSystem::ProgressOn(QStringLiteral("开始计算完好天数"));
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
    auto missing = gDbAdo->OpenRsParams(
        QStringLiteral("Select M.ID From EquipMent M Left Join Equip_TJD T On T.ObjID=M.ID "
                       "And T.TJYear=? And T.TJMonth=? Where T.ID Is Null Order By M.ID"),
        {year, month});
    if (!missing)
        return fail(QStringLiteral("Equip_TJD"));
    std::vector<int> assets;
    for (; !missing->IsEOF(); missing->MoveNext())
        assets.push_back(int(lwconv::leadingLongOrZero(missing->Fields(0).Text())));
    missing.reset();
    if (assets.empty())
        return tx.commit() ? 0 : fail(QStringLiteral("commit"));
    const int count = int(assets.size());
    const qint64 firstId = gDbAdo->NextId(QStringLiteral("Equip_TJD"), QString(), count);
    if (firstId <= 0)
        return fail(QStringLiteral("Equip_TJD"));
    mdlSystem::ProgressTicker ticker(qint64(count) * 2);
    const QDate monthDay(year, month, 1);
    const QString insertMonth = QStringLiteral(
        "Insert Into Equip_TJD "
        "(ID,ObjID,TJYear,TJMonth,TJSeason,TJDate,ZDDays,WHDays,CKDays,SYDays,LYDays,XCGZDays,XCWHDays) "
        "Values (?,?,?,?,?,?,?,?,0,0,0,0,0)");
    for (int i = 0; i < count; ++i) {
        if (!gDbAdo->ExecParams(insertMonth,
                                {firstId + i, assets[size_t(i)], year, month, quarter, monthDay, nominal, good}))
            return fail(QStringLiteral("Equip_TJD %1").arg(assets[size_t(i)]));
        ticker.step(i + 1);
    }
    // The quarter and year rows of the new month rows, summed as one roll-up per asset would sum them.
    const QVariantList scope{year, month, firstId};
    const auto quarterSums = statsGroupSums(QStringLiteral("TJYear=? And TJSeason=?"),
                                            QVariantList{year, quarter} + scope);
    const auto yearSums = statsGroupSums(QStringLiteral("TJYear=?"), QVariantList{year} + scope);
    auto quarterIds = statsRowIds(QStringLiteral("Equip_TJS"), QStringLiteral("TJYear=? And TJSeason=?"),
                                  {year, quarter});
    auto yearIds = statsRowIds(QStringLiteral("Equip_TJY"), QStringLiteral("TJYear=?"), {year});
    if (!quarterSums || !yearSums || !quarterIds || !yearIds)
        return fail(QStringLiteral("Equip_TJS"));
    const auto newIds = [&](const QString &table, const QHash<int, qint64> &have) -> qint64 {
        int lacking = 0;
        for (int a : assets)
            lacking += have.contains(a) ? 0 : 1;
        return lacking ? gDbAdo->NextId(table, QString(), lacking) : 1;
    };
    qint64 nextQuarterId = newIds(QStringLiteral("Equip_TJS"), *quarterIds);
    qint64 nextYearId = newIds(QStringLiteral("Equip_TJY"), *yearIds);
    if (nextQuarterId <= 0 || nextYearId <= 0)
        return fail(QStringLiteral("Equip_TJS"));
    const int place = month % 3 == 0 ? 3 : month % 3;
    const QString quarterText = statsMonthText(year, (quarter - 1) * 3 + 1);
    const QString updQuarter =
        QStringLiteral(
            "Update Equip_TJS Set ZDDays=?,WHDays=?,WHDays%1=?,XCGZDays=?,XCGZDays%1=0,XCWHDays=?,XCWHDays%1=0 "
            "Where ID=?")
            .arg(place);
    const QString updYear = QStringLiteral(
                                "Update Equip_TJY Set WHDays=?,WHDays%1=?,XCGZDays=?,XCGZDays%1=?,XCWHDays=?,"
                                "XCWHDays%1=? Where ID=?")
                                .arg(quarter);
    for (int i = 0; i < count; ++i) {
        const int a = assets[size_t(i)];
        const TJSums q = quarterSums->value(a), y = yearSums->value(a);
        qint64 qid = quarterIds->value(a);
        if (!qid) {
            qid = nextQuarterId++;
            if (!gDbAdo->ExecParams(
                    QStringLiteral("Insert Into Equip_TJS (ID,ObjID,TJYear,TJSeason,TJDate) Values (?,?,?,?,?)"),
                    {qid, a, year, quarter, quarterText}))
                return fail(QStringLiteral("Equip_TJS %1").arg(a));
        }
        if (!gDbAdo->ExecParams(updQuarter,
                                {lwconv::roundHalfEven(q.zd), lwconv::roundHalfEven(q.wh), good, q.gz, q.xw, qid}))
            return fail(QStringLiteral("Equip_TJS %1").arg(a));
        qint64 yid = yearIds->value(a);
        if (!yid) {
            yid = nextYearId++;
            if (!gDbAdo->ExecParams(QStringLiteral("Insert Into Equip_TJY (ID,ObjID,TJYear) Values (?,?,?)"),
                                    {yid, a, year}))
                return fail(QStringLiteral("Equip_TJY %1").arg(a));
        }
        if (!gDbAdo->ExecParams(updYear,
                                {lwconv::roundHalfEven(y.wh), q.wh, lwconv::roundHalfEven(y.gz), q.gz,
                                 lwconv::roundHalfEven(y.xw), q.xw, yid}))
            return fail(QStringLiteral("Equip_TJY %1").arg(a));
        ticker.step(count + i + 1);
    }
    if (!tx.commit())
        return fail(QStringLiteral("commit"));
    return count;
}

} // namespace mdlRpt
