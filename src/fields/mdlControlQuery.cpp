/*
 * Builds query panels from the GridDisp rows of a grid type and turns their controls into SQL
 * conditions. InitDynamicControlSql loads the rows, then InitControlsEx reads the layout numbers,
 * places controls through PlanQueryPanel and tags period combos and default dates with dynamic
 * properties. GetSqlWhereByCtrls reads those tags so that untouched date ranges and "all" choices
 * add no condition. Conditions are appended as " and ..." fragments.
 */
#include "fields/mdlControlQuery.h"

#include "bills/mdlJxcCombo.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItems.h"
#include "fields/QueryPanelLayout.h"
#include "fields/mdlRptFieldKind.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"

#include <QComboBox>
#include <QDateTimeEdit>

namespace mdlControl {

namespace {

// InitControlsEx writes these dynamic properties and queryDateTouched / queryIsPeriod read them,
// so the names must stay the same on both sides.
const char *const kInitialDateProperty = "lwQueryInitialDate";
const char *const kPeriodProperty = "lwQueryPeriod";

const QString &queryAllText()
{
    static const QString s = QStringLiteral("所有");
    return s;
}

bool queryColumnIsNumeric(Recordset *rs, const QString &field)
{
    // A column whose type cannot be read is taken as numeric: it then needs a chosen entry's id.
    if (!rs || !rs->HasField(field))
        return true;
    return mdlRpt::IsNumericType(rs->Fields(field).Type());
}

bool queryIsPeriod(const lwfields::ControlItems *panel, const lwfields::ControlItem *item)
{
    // A period combo is one flagged by the property, or one whose tag equals its field name and
    // that has a date item named "<field>start".
    if (item->ControlType != lwfields::kKindCombo)
        return false;
    if (item->mCtrl()->property(kPeriodProperty).toBool())
        return true;
    const lwfields::ControlItem *start = panel->GetItem(item->FieldName + QStringLiteral("start"));
    return start && start->ControlType == lwfields::kKindDate && item->Tag().toString() == item->FieldName;
}

// Whether the user set a date range: a period chosen, or a picker moved from where the panel put it.
bool queryDateTouched(const lwfields::ControlItems *panel, const lwfields::ControlItem *picker, const QString &column)
{
    const QVariant initial = picker->mCtrl()->property(kInitialDateProperty);
    if (!initial.isValid())
        return true; // an entry panel's picker: always a condition, as the user sees it
    // Example: an untouched from-date of 1900-01-01 and to-date of tomorrow, with the period left
    // on "all", give no date condition. Moving either picker, or choosing a period, makes both
    // ends conditions.
    if (picker->Value().toDateTime() != initial.toDateTime())
        return true;
    // For a picker ending in "end" the partner is column+"start", otherwise column+"end". Here
    // column is the tag, or the field name when the tag is empty.
    const QString other = picker->FieldName.endsWith(QLatin1String("end")) ? column + QStringLiteral("start")
                                                                              : column + QStringLiteral("end");
    if (const lwfields::ControlItem *pair = panel->GetItem(other)) {
        const QVariant pairInitial = pair->mCtrl()->property(kInitialDateProperty);
        if (pairInitial.isValid() && pair->Value().toDateTime() != pairInitial.toDateTime())
            return true;
    }
    if (const lwfields::ControlItem *period = panel->GetItem(column)) {
        if (queryIsPeriod(panel, period)) {
            const QString t = period->Text().trimmed();
            return !t.isEmpty() && t != queryAllText();
        }
    }
    return false;
}

} // namespace

bool InitControlsEx(lwfields::ControlItems *panel, Recordset *rows)
{
    if (!panel || !rows || rows->IsEOF())
        return false;
    lwfields::EntryLayoutSettings s;
    std::vector<lwfields::QueryColumnDef> columns;
    try {
        // A missing column reads as 0. The five layout numbers come from the first row only,
        // before the loop moves on.
        auto number = [&](const char *name) {
            const QString n = QString::fromLatin1(name);
            return rows->HasField(n) ? lwconv::leadingLong(rows->Text(n)) : 0;
        };
        s.lblWidth = number("lblWidth");
        s.colWidth = number("ColWidth");
        s.rowHeight = number("RowHeight");
        s.spaceColWidth = number("SpaceColWidth");
        s.spaceRowHeight = number("SpaceRowHeight");
        for (; !rows->IsEOF(); rows->MoveNext())
            columns.push_back({rows->Text(QStringLiteral("Key")), rows->Text(QStringLiteral("Title")), number("DataType")});
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("InitControlsEx"), QString(), e.text());
        return false;
    }
    panel->RowHeight = s.rowHeight;
    const QDate tomorrow = QDate::currentDate().addDays(1);
    for (const lwfields::PlannedQueryControl &p : lwfields::PlanQueryPanel(s, columns)) {
        const lwfields::PlannedControl &c = p.control;
        QWidget *w = panel->AddCtrl(c.kind, c.code, c.caption, c.left, c.top, c.width, c.height, 0, c.dataType, 0, 0);
        // A control that cannot be created is logged and skipped, and the rest of the panel is
        // still built.
        if (!w) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("InitControlsEx"), c.code,
                                  QStringLiteral("控件未能创建，已跳过"));
            continue;
        }
        if (c.kind == lwfields::kKindCaption)
            continue;
        // This relies on AddCtrl having made the new control the item that Item(Count()) returns.
        lwfields::ControlItem *item = panel->Item(panel->Count());
        if (!p.tag.isEmpty())
            item->SetTag(p.tag);
        if (p.period) {
            w->setProperty(kPeriodProperty, true);
            item->SetText(queryAllText());
        } else if (!p.initial.isEmpty()) {
            // "from" defaults to 1900-01-01 and the other end to tomorrow, so an untouched range
            // covers every date up to today.
            const QDate d = p.initial == QLatin1String("from") ? QDate(1900, 1, 1) : tomorrow;
            item->SetValue(d);
            // The stored initial value is the one the control actually holds after SetValue, so
            // the later comparison against the control's own value matches. It falls back to the
            // start of the day when the control gives no valid value.
            w->setProperty(kInitialDateProperty, item->Value().toDateTime().isValid()
                                                     ? QVariant(item->Value().toDateTime())
                                                     : QVariant(d.startOfDay()));
        } else if (p.allEntry) {
            // The "all" entry is added before the field's own entries, so it is the first entry.
            auto *combo = qobject_cast<QComboBox *>(w);
            combo->addItem(queryAllText());
            mdlJxc::InitCmbByField(combo, c.code);
        }
    }
    return true;
}

bool InitDynamicControlSql(lwfields::ControlItems *panel, QWidget *form, QWidget *frame, int gridType, int)
{
    if (!panel || !gDbSys)
        return false;
    auto rows = gDbSys->OpenRsParams(
        QStringLiteral("SELECT DBTblList.*, GridDisp.*, GridDisp.Caption AS Title FROM DBTblList INNER JOIN GridDisp "
                       "ON DBTblList.GridType = GridDisp.GridType Where GridDisp.GridType = ? And SQLFlag = 1 "
                       "Order By GridDisp.OrderNo"),
        {gridType});
    if (!rows) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("InitDynamicControlSql"),
                              QString::number(gridType), gDbSys->GetLastError());
        return false;
    }
    // With no rows for the grid type, the panel is left untouched and false is returned.
    if (rows->IsEOF())
        return false;
    panel->SetForm(form, frame);
    panel->SetRemarkTextBox(form, 3);
    return InitControlsEx(panel, rows.get());
}

// Each condition starts with " and ", so the caller appends the result after its own base
// condition. The result is empty when nothing applies.
QString GetSqlWhereByCtrls(const lwfields::ControlItems *panel, Recordset *rs, int fuzzy)
{
    QString where;
    if (!panel)
        return where;
    for (const auto &owned : panel->items()) {
        const lwfields::ControlItem *item = owned.get();
        const QString &field = item->FieldName;
        // A name ending in "end" is the upper bound. For text boxes, only names ending in "start"
        // or "end" give conditions. Example: a start box tagged "price" holding 12 adds " and
        // price>=" followed by the quoted number.
        const bool isEnd = field.endsWith(QLatin1String("end"));
        const bool isStart = !isEnd && field.endsWith(QLatin1String("start"));
        switch (item->ControlType) {
        case lwfields::kKindText: {
            if (!isEnd && !isStart)
                break;
            const QString value = item->Value().toString();
            if (value.isEmpty())
                break;
            const QString column = item->Tag().toString().isEmpty() ? field : item->Tag().toString();
            where += QStringLiteral(" and ") + column + (isEnd ? QStringLiteral("<=") : QStringLiteral(">="))
                + SqlQuote::number(lwconv::leadingNumber(value));
            break;
        }
        case lwfields::kKindDate: {
            const QString tag = item->Tag().toString();
            const QString column = tag.isEmpty() ? field : tag;
            if (!queryDateTouched(panel, item, column))
                break;
            const QDateTime when = item->Value().toDateTime();
            if (!when.isValid())
                break;
            where += QStringLiteral(" and ") + column + (isEnd ? QStringLiteral("<=") : QStringLiteral(">="))
                + SqlQuote::dateTime(when);
            break;
        }
        default: {
            const QString text = item->Text();
            if (text == queryAllText() || queryIsPeriod(panel, item))
                break;
            // A numeric column takes only the id of a listed combo entry whose text is shown
            // unchanged. Typed text that matches no entry, or a plain text box, gives no
            // condition.
            if (queryColumnIsNumeric(rs, field)) {
                const QComboBox *combo = item->cmbBox();
                if (combo && combo->currentIndex() >= 0 && combo->currentText() == combo->itemText(combo->currentIndex())
                    && combo->currentData().isValid())
                    where += QStringLiteral(" and ") + field + QLatin1Char('=')
                        + SqlQuote::number(combo->currentData().toLongLong());
                break;
            }
            if (text.isEmpty())
                break;
            where += QStringLiteral(" and ") + field
                + (fuzzy == 1 ? QStringLiteral(" like ") + SqlQuote::likeContainsLiteral(text)
                              : QStringLiteral("=") + SqlQuote::text(text));
            break;
        }
        }
    }
    return where;
}

} // namespace mdlControl
