#pragma once
// The monthly availability figures of an asset (Equip_TJD) with their quarter (Equip_TJS) and year
// (Equip_TJY) roll-ups: days in good condition, days issued, days in use, running hours, running
// records, and the figures derived from them. A month is the half-open interval from its first day to
// the first day of the next month, so a record stamped late on the month's last day belongs to it.
// Only the figures' own names reach SQL as column names; any other key is refused and logged. Dates are
// bound as typed values on both engines.
// Threading: UI thread (gDbAdo). Errors: nullopt / false with the reason; each failure is logged.
#include <QDateTime>
#include <QString>

#include <optional>

namespace mdlRpt {

int GetSeasonByMonth(int month);

struct StatMonth {
    QDateTime first; // first day, 00:00
    QDateTime next;  // first day of the next month, 00:00 (not part of the month)
    QDate lastDay;
};
StatMonth StatMonthOf(int year, int month);

// The asset's in/out state at a moment: the movement kind of its latest bill up to then, "入库" with none.
QString GetSBIOState(int assetId, const QDateTime &at);

// Computes the figure named by `key` ("whdays", "ckdays", "sydays", "yzhours", "xclydays"; any letter
// case) for the asset and month, stores it with its roll-ups and derived figures, and returns it;
// "ljyzhours" returns the running hours of all the asset's running records but `excludeId` and stores
// nothing.
std::optional<double> CalcEquipTJ(const QString &key, int assetId, int year, int month, int excludeId = 0, QString *why = nullptr);
bool CalcEquipTJRollUp(int assetId, int year, int month, double value, const QString &column, QString *why = nullptr);

// Gives every asset without a row for the month one with the default figures (nominal and good days by
// the system parameters, nothing issued, used or repaired) and rolls the new rows up into their quarter
// and year rows; rows already there stay as they are. One transaction: a failure adds nothing. Returns the
// rows added, 0 for a month outside 1..12, -1 after a failure (logged, the reason in *why).
int CalcEquipTJAllMonths(int year, int month, QString *why = nullptr);

} // namespace mdlRpt
