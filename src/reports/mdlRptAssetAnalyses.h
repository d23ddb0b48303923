#pragma once
// The asset analyses of the report window beside depreciation: the maintenance and after-sales service due
// lists, the asset cost statistics over a period and the register of assets in and out with running
// balances.
//
// Each analysis works on gDbAdo, with values bound and the user's own work tables, and hands back the
// result record set; the report window fills its grid from it. The cost statistics keep their figures in
// the work tables: the asset cards are not written.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error with the reason, each failure written to the
// error log ("mdlRpt", the analysis's name); nothing half-done is handed back as a result.
#include <QDate>
#include <QString>

#include <memory>

class Recordset;

namespace mdlRpt {

// The maintenance due list: every asset's next maintenance date recomputed (its interval WXPeriod in
// months from EditDate, or BeginDate while EditDate is empty), then the assets with an interval whose
// next date falls on or before the end of the day `days` days after `today`. *bound receives that day.
std::shared_ptr<Recordset> AnlyEquipWX(const QDate &today, int days, QDate *bound = nullptr);

// The after-sales service due list of schedule 1 ("BYDate1", "BYPeriod1") or 2 ("BYDate2", "BYPeriod2"):
// a schedule date before the installation date or empty becomes the installation date, then the service
// records whose next service (DQDate) falls on or before `from` + `days` are listed. Any other column pair
// is refused.
std::shared_ptr<Recordset> AnlyCrmWX(const QString &dateColumn, const QString &periodColumn, const QDate &from,
                                     int days);

// The cost statistics of every asset from the first to the last day of the period, both whole days: the
// running hours (Equip_YX), income (v_HT_SBJS), costs (Equip_FY, the five amounts) and the profit YKMoney.
// `cond` is an extra condition on the source rows (trimmed; " and " put in front unless it begins with
// "and"). *workTable receives the user's result table.
std::shared_ptr<Recordset> AnlySBFYTJ(const QString &start, const QString &end, const QString &cond,
                                      QString *workTable = nullptr);
// The condition text as the cost statistics apply it.
QString SBFYTJCondition(const QString &cond);

// The register of assets in and out of one kind ("固定资产" or another asset kind) over the period (both
// whole days): the approved movement records copied into the user's work table, each with the running
// balance of quantity and value (Amount3, SumP3) of its item (name and model; a missing name or model
// counts as empty), for fixed assets over all records. `filter` is the report's filter-row condition.
std::shared_ptr<Recordset> AnlyEquipIO(const QString &start, const QString &end, const QString &kind,
                                       const QString &filter, QString *workTable = nullptr);

} // namespace mdlRpt
