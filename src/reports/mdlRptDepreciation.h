#pragma once
// The depreciation of many assets at once: the monthly run that books one calendar month (a header per
// year and month in Equip_ZJB, a line per asset card with the month's figures in Equip_ZJDetail, a cost
// row "折旧费" per line in Equip_FY) and the depreciation report over a period (each depreciating card
// computed at the period's end and start in the user's own copy of Equip_ZJF).
//
// The run is one transaction: the header (its id from the id source), the month's old lines and cost rows
// removed, every card read once, computed and written complete with one prepared statement, the cost rows
// booked from the lines of the header. A failure anywhere leaves the month as it was.
// Threading: UI thread (gDbAdo). Errors: false / an exception with the reason; each failure is logged
// ("mdlRpt"). Progress goes to the main window's progress bar when there is one.
#include <QDateTime>
#include <QString>

#include <memory>

class Recordset;

namespace mdlRpt {

// A filter on EquipMent columns as the runs use it: trimmed, " And " put in front unless it begins with
// "and" (any letter case); empty stays empty.
QString NormaliseAssetFilter(const QString &filter);

struct ZJRunResult {
    int headerId = 0;
    int lines = 0;
};
// Books the month of `runDate` for every card passing `filter` (an SQL condition on EquipMent, empty for
// all). A second run of a month replaces its lines and cost rows under the same header.
bool CalcEquipZJ(const QDateTime &runDate, const QString &filter, ZJRunResult *result = nullptr,
                 QString *why = nullptr);

// The depreciation report: fills the user's work table (returned in *workTable) and opens the result:
// grouping 1 by department, 2 by asset type, otherwise one row per asset. `hideScrapped` leaves scrapped
// cards out. Throws std::runtime_error with the reason (a period that is no date or ends before it
// starts, a failing statement); nothing is shown of a failed run.
std::shared_ptr<Recordset> AnlyEquipZJF(const QString &start, const QString &end, const QString &filter, int grouping,
                                        bool hideScrapped, QString *workTable = nullptr);

} // namespace mdlRpt
