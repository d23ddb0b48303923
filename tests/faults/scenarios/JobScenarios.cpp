// The automatic jobs as units of work of the fault child, each on rows of its own made once by its fixture:
//   scrapping  forty cards past their life (and whatever card of the set is), scrapped in one statement;
//   rent       forty rented lendings whose rent is recomputed;
//   items      the thirty asset items of one registered card, ids reserved at once;
//   leases     the lease states of thirty units from their running contracts;
//   ages       the ages and years of service of the staff.
// The jobs run on a fixed day, so that every run of a scenario does the same work.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "workflow/mdlSystemJobs.h"

#include <QDate>
#include <QDateTime>

#include <cstdio>

namespace {

const QDate kJobDay(2026, 6, 30);

bool jobFixtureDone(const char *sql)
{
    auto rs = gDbAdo->OpenRs(QString::fromUtf8(sql));
    return rs && rs->Fields(0).Value().toInt() > 0;
}

bool jobExec(const QString &sql, const QVariantList &params)
{
    if (gDbAdo->ExecParams(sql, params))
        return true;
    std::printf("FIXTURE %s\n", gDbAdo->GetLastError().toUtf8().constData());
    return false;
}

bool jobResult(const mdlSystem::JobResult &r)
{
    if (!r.ok)
        std::printf("WHY %s\n", r.message.toUtf8().constData());
    return r.ok;
}

bool scrapCards()
{
    if (jobFixtureDone("Select Count(*) From EquipMent Where Code Like 'FJB%'"))
        return true;
    for (int i = 1; i <= 40; ++i)
        if (!jobExec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (?, ?, '旧设备', ?, 5, '在用')"),
                     {9200 + i, QStringLiteral("FJB%1").arg(i, 2, 10, QLatin1Char('0')), QDate(2010, 1, i % 28 + 1)}))
            return false;
    return true;
}

bool rentRows()
{
    if (jobFixtureDone("Select Count(*) From Equip_IO Where ID>9300"))
        return true;
    if (!jobExec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, DayRent, UseState) Values (9300, 'FJR', '出租设备', 12.5, '库存')"), {}))
        return false;
    for (int i = 1; i <= 40; ++i)
        if (!jobExec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate, SumRent) Values (?, 9300, '借出', ?, 0)"),
                     {9300 + i, QDate(2026, 1, 1).addDays(i * 3)}))
            return false;
    return true;
}

bool itemCard()
{
    if (jobFixtureDone("Select Count(*) From EquipMent Where ID=9400"))
        return true;
    return jobExec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, AuthStatus, Address, CKName) "
                                  "Values (9400, 'FJI', '分项设备', 30, '未提交/未通过', '一号厂房', '总库')"),
                   {});
}

bool leaseUnits()
{
    if (jobFixtureDone("Select Count(*) From HT_ZWB Where Code Like 'FJZ%'"))
        return true;
    if (!jobExec(QStringLiteral("Insert Into HTB (ID, Code, BeginDate, EndDate, HTSFType) Values (9501, 'FJH1', '2026-01-01', '2026-12-31', 1), "
                                "(9502, 'FJH2', '2026-01-01', '2026-12-31', -1)"),
                 {}))
        return false;
    for (int i = 1; i <= 30; ++i) {
        const QString code = QStringLiteral("FJZ%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!jobExec(QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (?, ?, '出租')"), {9500 + i, code}))
            return false;
        if (i % 3 != 0 && !jobExec(QStringLiteral("Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (?, ?, ?)"),
                                   {9500 + i, i % 3 == 1 ? 9501 : 9502, code}))
            return false;
    }
    return true;
}

bool staffDates()
{
    if (jobFixtureDone("Select Count(*) From Rs_Employee Where Code Like 'FJE%'"))
        return true;
    for (int i = 1; i <= 30; ++i)
        if (!jobExec(QStringLiteral("Insert Into Rs_Employee (ID, Code, Name, birthday, RZDate, ZZState, Age, WorkYears) "
                                    "Values (?, ?, '职员', ?, ?, '在职', 0, 0)"),
                     {9600 + i, QStringLiteral("FJE%1").arg(i, 2, 10, QLatin1Char('0')), QDate(1970 + i, i % 12 + 1, 15),
                      QDate(2000 + i % 20, 6, 1)}))
            return false;
    return true;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("scrapping", scrapCards, [] { return jobResult(mdlSystem::EquipAutoBFRun(*gDbAdo, kJobDay)); });
LW_FAULT_CHILD_SCENARIO("rent", rentRows, [] { return jobResult(mdlSystem::EquipAutoCalcRentRun(*gDbAdo, kJobDay)); });
LW_FAULT_CHILD_SCENARIO("items", itemCard,
                        [] { return gDbSys && jobResult(mdlSystem::EquipAutoBuildFSRun(*gDbAdo, *gDbSys, 9400, 5120)); });
LW_FAULT_CHILD_SCENARIO("leases", leaseUnits,
                        [] { return jobResult(mdlSystem::HTZWAutoCalcRun(*gDbAdo, QDateTime(kJobDay, QTime(10, 0)))); });
LW_FAULT_CHILD_SCENARIO("ages", staffDates, [] { return jobResult(mdlSystem::RSAutoCalcAgeRun(*gDbAdo, kJobDay)); });
