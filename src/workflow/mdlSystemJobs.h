#pragma once
// The automatic jobs that keep asset, lease and staff data current: scrapping at the end of an asset's life,
// the rent of lent assets, the asset items of one registered asset, the lease state of the lease units, and
// the ages and years of service of the staff, with the once-a-day run of the last two.
//
// Each job is one set-based statement (or a few) in one unit of work on the given database: its dates are
// computed here and bound, never pasted into the text. A job that fails writes nothing, logs the reason
// (source "mdlSystem", the job's name, its last statement) and says so in its result. The `...Run`
// functions show nothing: they return the message the command shows (text and icon); the procedures
// without `Run` are the commands, which set the wait cursor and show that message.
//
// Threading: user-interface thread, on the connection given (the commands: the account database gDbAdo).
#include <QDate>
#include <QDateTime>
#include <QString>

class Quarrydb11;

namespace lw::ui {
class FlexGrid;
}

namespace mdlSystem {

// What a job came to, and the message for the user (empty: none to show).
struct JobResult {
    bool ok = false;  // the job ran (also when it had nothing to do); false: refused or failed
    int count = 0;    // rows changed or added
    QString message;
    int icon = 0;     // lw::vbExclamation, lw::vbInformation, or 0 with no message
};

// The end of an asset's life is BeginDate + UseYears x 365 days; the asset is scrapped when `today` (at
// midnight) is later. Cards without BeginDate, UseYears or UseState, and scrapped ones, are left alone.
JobResult EquipAutoBFRun(Quarrydb11 &db, const QDate &today);
// The rent accrued by every lending row ("借出") of an asset with a day rent: whole days from the lending
// date to `today`, never fewer than 0, times the day rent (no day rent: 0). Rows without a lending date
// are passed over.
JobResult EquipAutoCalcRentRun(Quarrydb11 &db, const QDate &today);
// The asset items of the asset `assetId`: one row per unit (Amount rounded half to even) in the item table
// named by the record type `itemTypeId` of the configuration database `sys`, bar codes Code + 001, 002, ...
// Refused for an asset that is submitted or approved, without a code, or whose items exist already.
JobResult EquipAutoBuildFSRun(Quarrydb11 &db, Quarrydb11 &sys, int assetId, int itemTypeId);
// The lease state of every unit: "出租" when a receipt contract runs at `now`, else "承租" when a payment
// contract runs, else "未租" (for units that were leased).
JobResult HTZWAutoCalcRun(Quarrydb11 &db, const QDateTime &now);
// Age of every employee and years of service of the employed ones ("在职"), in whole years completed at
// `today`; a date after today counts 0.
JobResult RSAutoCalcAgeRun(Quarrydb11 &db, const QDate &today);
// The once-a-day recalculation of the browser's table ("rs_employee": ages, "ht_zwb": lease states): it runs
// when its run-date key holds another day than `today`, or when `force`; the key then takes `today`. The
// first call ever only creates the key. With `force` the message says the recalculation is done (for any
// table) or why it failed. gDbAdo and the system parameters are used.
JobResult ProcAutoCalcRun(const QString &table, bool force, const QDate &today);

// The commands (wait cursor, the job on gDbAdo, its message). EquipAutoBF answers whether the scrapping ran
// (also when nothing was due): the monthly run is recorded only then.
bool EquipAutoBF();
void EquipAutoCalcRent();
// The asset is the grid's current row (its "ID" column); a header row ends the command silently.
void EquipAutoBuildFS(lw::ui::FlexGrid *grid, int itemTypeId);
// The daily recalculations of ProcAutoCalc on gDbAdo, without a message (a failure is in the error log).
JobResult HTZWAutoCalc(const QDateTime &now = QDateTime::currentDateTime());
JobResult RSAutoCalcAge(const QDate &today = QDate::currentDate());
void ProcAutoCalc(const QString &table, bool force);

// The run-date text of a day, as the jobs and the main window's timer store it.
QString JobDateText(const QDate &day);

} // namespace mdlSystem
