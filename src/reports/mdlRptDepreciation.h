#pragma once
// The depreciation of many assets at once: the monthly run that books one calendar month (a header per
// year and month in Equip_ZJB, a line per asset card with the month's figures in Equip_ZJDetail, a cost
// row "折旧费" per line in Equip_FY) and the depreciation report over a period (each depreciating card
// computed at the period's end and at the end of the month before its start in the user's own copy of
// Equip_ZJF).
//
// Each month is one transaction: the header (its id from the id source), the old lines and cost rows of
// the cards the run books removed, every card read once, computed and written complete with one prepared
// statement, the cost rows booked from the new lines. A failure anywhere leaves the month as it was. A
// second user booking the same month waits for the first one's header (a new month's unique year and
// month, or the header row itself) and then books the month again over it: one header per month.
// Threading: UI thread (gDbAdo). Errors: false / an exception with the reason; each failure is logged
// ("mdlRpt"). Progress goes to the main window's progress bar when there is one.
#include <QDateTime>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Recordset;

namespace mdlRpt {

// A filter on EquipMent columns as the runs use it: trimmed, " And " put in front unless it begins with
// "and" (any letter case); empty stays empty.
QString NormaliseAssetFilter(const QString &filter);

struct ZJRunResult {
    int headerId = 0;
    int lines = 0;
    // Codes of the cards booked with nothing charged for a reason the user should know: the month lies
    // before the card's start, a residual value above the original value, dates that are no dates.
    QStringList notInUse;
    QStringList residualAboveCost;
    QStringList unreadable;
};
// Books the month of `runDate` (its year and month; the day and time play no part) for every card passing
// `filter` (an SQL condition on EquipMent, empty for all). The header, the lines and the cost rows are
// dated the month's last day; BillDate is the moment of booking. A second run of a month replaces the
// lines and cost rows of the cards it books under the same header and leaves the others. A run that
// meets another user's run of the month says so in *why.
bool CalcEquipZJ(const QDateTime &runDate, const QString &filter, ZJRunResult *result = nullptr,
                 QString *why = nullptr);

// The latest booked month (its first day), an invalid date when none is booked; *ok false (reason in
// *why) when the headers cannot be read.
QDate LastBookedMonth(bool *ok = nullptr, QString *why = nullptr);
bool IsMonthBooked(int year, int month, bool *ok = nullptr);
// The month 资产计提 proposes: the one after the last booked month, or this month when none is.
QDate ProposedMonth(const QDate &lastBooked, const QDate &today);
// The months after the last booked one and before the chosen one (first days, in order): those a
// booking of the chosen month alone would leave unbooked.
QList<QDate> MonthsLeftUnbooked(const QDate &lastBooked, const QDate &chosen);
// The 资产计提 command: asks the month through `ask` (given the proposed month, it answers the chosen
// one or nothing when the user cancels); when months between the last booked one and the chosen one
// would stay unbooked, names them and offers to book them in order first (yes), to book the chosen
// month alone (no) or to stop (cancel); asks before booking a booked month again or a month after
// today's. Each month is booked in its own transaction, in order; the first failure stops the rest and
// names what was and was not booked. Returns the months booked (first days).
using MonthAsker = std::function<std::optional<QDate>(const QDate &proposal)>;
QList<QDate> BookDepreciationAsked(const MonthAsker &ask, const QDate &today);

// "2026年7月"; a list as "2026年7月至2026年11月（5个月）".
QString MonthText(const QDate &month);
QString MonthRangeText(const QList<QDate> &months);

// The depreciation report: fills the user's work table (returned in *workTable) and opens the result:
// grouping 1 by department, 2 by asset type, otherwise one row per asset. `hideScrapped` leaves scrapped
// cards out. The period counts in whole calendar months, the months of its first and last day included:
// the opening figures (…1 columns) are those at the end of the month before the start, PeriodZJVal is the
// depreciation charged in the period's months (what the monthly runs of those months book) and
// PeriodMonth the months of the period the card was in use (from the month after it went into use up to
// its scrapping month). Throws std::runtime_error with the reason (a period that is no date or ends before it
// starts, a failing statement); nothing is shown of a failed run.
// Per asset, the result holds every column of the card (E.*) and then the figures. Given `cardFields` (the
// fields the caller reads: a window's column keys and filter keys), it holds only the card's ID and the card
// columns whose names match one of them without regard to case, in the card's column order, and then the
// same figures: 75,000 rows of a hundred-odd card columns are memory the window never shows. A field looked
// up by name then finds the same column as in the whole result. *wholeSql receives the statement of the
// whole result over the same work table (for a print template that may name any card column).
std::shared_ptr<Recordset> AnlyEquipZJF(const QString &start, const QString &end, const QString &filter, int grouping,
                                        bool hideScrapped, QString *workTable = nullptr,
                                        const QStringList &cardFields = {}, QString *wholeSql = nullptr);

} // namespace mdlRpt
