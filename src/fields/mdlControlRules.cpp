/*
 * Panel rules used around saving and editing. IsValidData walks the fields in order and stops at
 * the first required, enabled, empty one. CalcDateNByPeriod reads DateL, Period and PeriodUnit and
 * writes DateN through AdvanceByPeriod. UpdateCtrlByEmpCode fills EmpMan and DepartMent from
 * RS_Employee.
 */
#include "fields/mdlControlRules.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QLabel>

namespace mdlControl {

bool IsValidData(lwfields::ControlItems *panel)
{
    if (!panel)
        return true;
    // Items are numbered from 1 to Count(). Only required (NotNull 1) and enabled fields are
    // checked, and only the text and combo kinds can count as empty.
    for (int i = 1; i <= panel->Count(); ++i) {
        lwfields::ControlItem *item = panel->Item(i);
        if (item->NotNull != 1 || !item->Enabled())
            continue;
        bool empty = false;
        if (item->ControlType == lwfields::kKindText) {
            empty = item->Text().trimmed().isEmpty();
        } else if (item->ControlType == lwfields::kKindCombo) {
            const QComboBox *combo = item->cmbBox();
            // A combo counts as empty only when its text is blank and no entry is selected, so a
            // chosen entry with blank text passes.
            empty = item->Text().trimmed().isEmpty() && (!combo || combo->currentIndex() < 0);
        }
        if (!empty)
            continue;
        QString caption = item->FieldName;
        // The message names the field by the text of its label when that label is a QLabel,
        // otherwise by the field code.
        if (const lwfields::ControlItem *label = panel->GetLableItem(item->FieldName)) {
            if (auto *l = qobject_cast<QLabel *>(label->mCtrl()))
                caption = l->text();
        }
        lw::MsgBox(caption + QStringLiteral("不能为空"), lw::vbExclamation);
        item->SetFocus();
        return false;
    }
    return true;
}

std::optional<QDateTime> AdvanceByPeriod(const QDateTime &from, double period, const QString &unitWord)
{
    // The period is cut to whole units first, e.g. 2.7 with 月 moves two months; Qt's addMonths
    // takes 31 January to 28 or 29 February.
    const qint64 n = qint64(lwconv::fixPart(period));
    if (unitWord == QStringLiteral("年"))
        return QDateTime(from.date().addYears(int(n)), from.time());
    if (unitWord == QStringLiteral("月"))
        return QDateTime(from.date().addMonths(int(n)), from.time());
    if (unitWord == QStringLiteral("日"))
        return from.addDays(n);
    // Hours move the full date-time, so 30 小时 from 08:00 lands at 14:00 the next day.
    if (unitWord == QStringLiteral("小时"))
        return from.addSecs(n * 3600);
    return std::nullopt;
}

void CalcDateNByPeriod(lwfields::ControlItems *panel)
{
    if (!panel)
        return;
    lwfields::ControlItem *next = panel->GetItem(QStringLiteral("DateN"));
    const lwfields::ControlItem *last = panel->GetItem(QStringLiteral("DateL"));
    const lwfields::ControlItem *unit = panel->GetItem(QStringLiteral("PeriodUnit"));
    const lwfields::ControlItem *period = panel->GetItem(QStringLiteral("Period"));
    if (!next || !last || !unit || !period)
        return;
    // DateN is left as it is when the period is not above zero, when DateL does not parse, or when
    // the unit word is unknown.
    const double n = lwconv::leadingNumber(period->Text());
    const auto from = lwconv::dateFromText(last->Text());
    if (n <= 0 || !from)
        return;
    if (const auto when = AdvanceByPeriod(*from, n, unit->Text()))
        next->SetText(lwconv::dateText(*when));
}

bool UpdateCtrlByEmpCode(lwfields::ControlItems *panel, const QString &code)
{
    if (!panel || !gDbAdo)
        return false;
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Name, NewDepartMent From RS_Employee Where Code = ?"),
                                   {code});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("UpdateCtrlByEmpCode"), code,
                              gDbAdo->GetLastError());
        return false;
    }
    // No employee with the code gives false without a log line; each target field is filled only
    // if the panel has it.
    if (rs->IsEOF())
        return false;
    if (lwfields::ControlItem *name = panel->GetItem(QStringLiteral("EmpMan")))
        name->SetText(rs->Text(QStringLiteral("Name")));
    if (lwfields::ControlItem *dept = panel->GetItem(QStringLiteral("DepartMent")))
        dept->SetText(rs->Text(QStringLiteral("NewDepartMent")));
    return true;
}

} // namespace mdlControl
