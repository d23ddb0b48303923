#pragma once
// Maintenance and inspection plans moved on by the records that carry them out, and the asset's
// inspection dates copied from its plan. Dates are bound as typed values on both engines; the next date
// keeps the system's month step (31 January + 1 month = the end of February).
// A plan's state by its next date: due in more than 30 days 6, in 2 to 30 days 5, tomorrow 4, today 3,
// overdue 2; state 0 is an ended plan, never moved on. Running-time plans (kind 1) are 7 once the asset
// ran longer than the period since its last record, else 1.
// Threading: UI thread (gDbAdo). Errors: false with the reason; each failure is logged ("mdlRpt").
#include <QDate>
#include <QString>

namespace mdlRpt {

// The date state of a plan due `daysLeft` days from today.
int PlanStateByDays(qint64 daysLeft);
// Renews the state of every dated plan of the table (not ended, with a next date) in one transaction, then
// recounts the reminder reports of the plan catalogue (row 38).
bool UpdateJHStateAll(const QString &planTable, QString *why = nullptr);
// Running hours of the asset since its last maintenance (plan table Equip_WXJH) or inspection; `ok` (when
// given) false when the records could not be read (the result is then 0, never a guess).
double GetJHRunHours(const QString &planTable, int assetId, bool *ok = nullptr);
bool UndateJHState(const QString &planTable, int planId, QString *why = nullptr);
// The plan carried out on `doneOn`: last date, next date by its period, then its state.
bool UpdatJHAllByID(const QString &planTable, const QDateTime &doneOn, int planId, QString *why = nullptr);
bool UpdateEquipMentJYDate(int assetId, int planId, QString *why = nullptr);
// The asset's use state while it is repaired or inspected ("在修", "在检": an asset in good order becomes
// "正在维修或检验") and back afterwards (any other state: "完好").
bool UpdateEquipMentState(const QString &state, int assetId, QString *why = nullptr);
// Marks the asset's running records of that day with the maintenance bill's code as first-level ("一保",
// column BY1) or second-level ("二保", BY2) routine maintenance, clearing earlier marks of the bill. Mode 1
// takes the bill and its kind from the asset's maintenance record of that day.
bool UpdateEquipYXBY(int mode, int assetId, QString billCode, QString kind, const QDate &day, QString *why = nullptr);

} // namespace mdlRpt
