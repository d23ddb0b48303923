#pragma once
// The rules of a monthly wage sheet and its lines: a closed month (IsJZ) is read-only until it is reopened,
// the days of full attendance stay within the days of the month, and a line's computed figures follow its
// items. A set lists its items in GZ_ZTDetail in sheet order: the wage items (TypeF 0) above the gross
// (YFGZ) are what is earned; the wage items and the income tax (TypeF -1) below it are deducted. The gross
// is the sum of what is earned, the deductions (Sum) the sum of what is deducted, the net (SJ) the gross
// less the deductions.
// Threading: the thread of the database given. Errors: a failed read is reported in the result.
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Quarrydb11;

namespace lwwages {

inline constexpr const char *kWageLineTable = "GZ_GZDetail";

struct WageSheet {
    int id = 0;
    int setId = 0;       // ZTID
    QString name;
    int days = 0;        // GZDays
    bool closed = false; // IsJZ
};

// The sheet `sheetId`; nullopt when it cannot be read (`why` says so) or does not exist (`why` empty).
std::optional<WageSheet> ReadWageSheet(Quarrydb11 &db, int sheetId, QString *why = nullptr);

// What the user reads when a closed month would be changed.
QString ClosedSheetText(const WageSheet &sheet);

// Whether `table` holds the wage lines.
bool IsWageLineTable(const QString &table);

// The one check of every path that adds, changes, moves or deletes wage lines (the entry form aside, which
// reads its sheet itself): `lineIds` are stored lines of `table` to be changed, moved or deleted, `sheets`
// the sheets lines are put into or taken out of. Empty when `table` holds no wage lines or every month
// concerned is open; else the refusal naming the first closed month. A read that fails refuses as well and
// says why: nothing is changed on a guess.
QString ClosedMonthRefusal(Quarrydb11 &db, const QString &table, const QList<qint64> &lineIds,
                           const QList<qint64> &sheets = {});
QString ClosedMonthRefusal(Quarrydb11 &db, const QString &table, const QList<int> &lineIds,
                           const QList<int> &sheets = {});

// The refusal of `typed` days of full attendance on a sheet of `monthDays` days; empty when allowed (an
// empty text clears the count).
QString FullDaysRefusal(const QString &typed, int monthDays);

struct WageItem {
    QString code;
    int typeF = 0;
    int orderNo = 0;
};
// The items of the set `setId` in sheet order; nullopt when they cannot be read.
std::optional<QList<WageItem>> ReadWageItems(Quarrydb11 &db, int setId, QString *why = nullptr);

struct WageTotals {
    double gross = 0;      // YFGZ
    double deductions = 0; // Sum
    double net = 0;        // SJ
};
// The computed figures of a line whose item values `value(code)` gives (code in any case).
WageTotals ComputeWageTotals(const QList<WageItem> &items, const std::function<double(const QString &code)> &value);

// Sets the computed figures of the stored lines `lineIds` from their items, each by the items of its set (the
// line's own, else its month's), as the entry form saves them: every path that changes a line's items calls
// this inside its unit of work. A line whose set is unknown keeps its figures. False when a read or a write
// fails (`why` says which).
bool RecomputeWageLines(Quarrydb11 &db, const QList<qint64> &lineIds, QString *why);

// Whether `column` of a wage line is computed from its items (gross, deductions, net).
bool IsComputedWageColumn(const QString &column);

} // namespace lwwages
