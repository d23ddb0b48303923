#pragma once
// The date-range presets of the record browsers' search button: thirteen keys with their captions in menu
// order, and the start and end of each for a given day and start of the business day. Ranges are closed at
// both ends (the end is the last second before the next period starts). Weeks begin on Monday.
// Beside mdlSystem::PeriodDateRange (core/mdlSystemDates.h), which serves the period combos of the reports.
//
// Threading: pure functions, any thread. Errors: an unknown key gives no range.
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace lwrecords {

struct DatePreset {
    QString key;
    QString caption;
};
// In menu order.
const QList<DatePreset> &DatePresets();

struct DateRange {
    QDateTime start;
    QDateTime end;
};
// The range of a preset key (any letter case) for `today`, the business day starting at `dayStart`.
std::optional<DateRange> DatePresetRange(const QString &key, const QDate &today, const QTime &dayStart);

} // namespace lwrecords
