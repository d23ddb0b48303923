#pragma once
// Small services of the record browsers that other windows call too: which tables keep the outline
// display, the grid type stored on a row (a group's own entry screen), the next step of a record's
// step-by-step approval log, the member line of member bills, the send-message command (no effect), and the
// date-range drop-down of a browser's search button.
//
// Threading: UI thread (the account database is the program-wide one). Errors: database failures are
// written to the error log (source "mdlSystem" and the procedure's name) and give the empty result; nothing
// throws. Table and column names must be plain names: anything else is refused through the logged path.
#include <QString>
#include <QVariant>

#include <memory>

class QDateTimeEdit;
class QToolButton;
class Recordset;

namespace mdlDoc {
// "htb", "equipment" and "equip_lbsubject" (any letter case) keep the browser's tree display.
bool IsOutlineTable(const QString &table);
} // namespace mdlDoc

namespace mdlSystem {

// The GridType of row `id` of `table`: a whole number; 0 when there is no row; an invalid QVariant when the
// query fails.
QVariant GetGridTypeByID(const QString &table, int id);
// The next step of the approval log of parent `parentId` in `table` for the flow `flowKey`: `step` receives
// the number (1 with no row; the last row's number, plus 1 when its result is "通过"; an empty result counts
// as not passed); the result is the step's name in OA_FLowDetail, empty when the flow has no such step.
QString GetNextFlowStep(int flowKey, int parentId, const QString &table, int &step);
// The member line of member bills (types 46 and 47): "客户：<customer> 等级:<grade> 可用金额:<je> 可用积分:<jf>";
// `memGrade` receives the member's grade. Empty for other types.
QString GetMemInfoText(int orderType, const QString &customer, QString &memGrade, Recordset *member);
// The send-message command of the browsers: no effect.
QVariant ProcSendMsg();

// Gives the search button its drop-down of date-range presets (once; the button's "dateMenu" property marks
// it). Mode 0 or 1; any other mode leaves the button alone.
void InitDateMenu(QToolButton *button, int mode);
// Sets the two pickers from a preset key: the business day starts at the setting "DayTimeStart" (default
// 00:00:00). False, with a line in the error log and the pickers unchanged, for an unknown key or a start
// that is no time.
bool TbrButtonMenuClick(const QString &key, QDateTimeEdit *start, QDateTimeEdit *end);

} // namespace mdlSystem
