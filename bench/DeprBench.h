#pragma once
// What the depreciation benchmarks share: the raw side of the monthly-run pair (one select of the cards, the
// same calculator per card, one prepared UPDATE per row writing its results, in one transaction) on the open
// account set (gDbAdo), whichever engine it is.
// Threading: main thread only. Errors: none reported; a failing statement shows as a wrong ratio.
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "BenchPair.h"
#include "core/SystemConv.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptDepreciation.h"

#include <QDateTime>
#include <QStringList>

namespace lwbench {

inline const QString kDeprCards = QStringLiteral(
    "Select ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,DelDate From EquipMent");

// The results table of the raw side: one row per card.
inline const char *const kZJRawCreate =
    "CREATE TABLE ZJRaw (ID INTEGER PRIMARY KEY, SYYears REAL, SYMonths REAL, CurMonthZJVal REAL, CurVal REAL, "
    "LjZjVal REAL, CurYearZJVal REAL, SYYears1 REAL, SYMonths1 REAL, CurMonthZJVal1 REAL, CurVal1 REAL, "
    "LjZjVal1 REAL, CurYearZJVal1 REAL)";

// One select of the cards, the calculator at each date given, one prepared UPDATE per row.
inline void deprRawLoop(const QStringList &dates, const QString &where)
{
    DbTransaction tx(*gDbAdo);
    auto rs = gDbAdo->OpenRs(kDeprCards + where, 3, 1, 3, 600);
    const QString update = dates.size() == 1
        ? QStringLiteral("Update ZJRaw Set SYYears=?,SYMonths=?,CurMonthZJVal=?,CurVal=?,LjZjVal=?,"
                         "CurYearZJVal=? Where ID=?")
        : QStringLiteral("Update ZJRaw Set SYYears=?,SYMonths=?,CurMonthZJVal=?,CurVal=?,LjZjVal=?,"
                         "CurYearZJVal=?,SYYears1=?,SYMonths1=?,CurMonthZJVal1=?,CurVal1=?,LjZjVal1=?,"
                         "CurYearZJVal1=? Where ID=?");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QVariantList values;
        clsZJF z;
        for (const QString &d : dates) {
            z.CalcDate = d;
            z.Serial(true, *rs);
            values << z.SYYears << z.SYMonths << z.CurMonthZJVal << z.CurVal << z.LjZjVal << z.CurYearZJVal;
        }
        values << z.ID;
        gDbAdo->ExecParams(update, values);
    }
    tx.commit();
}

// The monthly-run pair on the open account set: the run's tables emptied before every run, the raw loop
// against the program's run for the same month.
inline PairResult deprMonthlyRunPair(const QDateTime &runDate)
{
    const auto reset = [] {
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_FY"));
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_ZJDetail"));
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_ZJB"));
    };
    const auto raw = [&] { deprRawLoop({lwconv::dateText(runDate)}, QString()); };
    const auto run = [&] { mdlRpt::CalcEquipZJ(runDate, QString()); };
    return alternate(3, reset, raw, run);
}

} // namespace lwbench
