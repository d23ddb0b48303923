#pragma once
// Rules the entry panels share: the required-field check before a save, the next date of a plan from
// its last date and period, and the employee look-up by code that fills name and department.
// Threading: UI thread only.
// Errors: IsValidData reports the first empty required field in a message box and gives it the focus;
// a field without a caption is named by its field code. The employee look-up binds the code as a
// parameter and returns false when no employee has it or the query fails (logged).
#include <QDateTime>
#include <QString>

#include <optional>

namespace lwfields {
class ControlItems;
}

namespace mdlControl {

bool IsValidData(lwfields::ControlItems *panel);
void CalcDateNByPeriod(lwfields::ControlItems *panel);
bool UpdateCtrlByEmpCode(lwfields::ControlItems *panel, const QString &code);

// The last date advanced by `period` units of the unit word (年, 月, 日, 小时); nullopt for another
// word. Whole units only; months and years keep the day or move to the month's last day.
std::optional<QDateTime> AdvanceByPeriod(const QDateTime &from, double period, const QString &unitWord);

} // namespace mdlControl
