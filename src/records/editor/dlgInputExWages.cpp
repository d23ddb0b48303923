// A wage line in the record editor: the month it belongs to must be open, its days of full attendance
// within the days of its month, and its gross, deductions and net follow its items before it is written.
#include "records/editor/dlgInputEx.h"

#include "core/SystemConv.h"
#include "fields/ControlItem.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "workflow/WageRules.h"

#include <QSet>

namespace {

// Reads the value as text and takes its leading whole number, so a null, empty or non-numeric
// column gives 0, which every caller here treats as "no id".
int wagesLong(const QVariant &v)
{
    return lwconv::leadingLongOrZero(v.toString());
}

} // namespace

bool dlgInputEx::IsWageLine() const
{
    // Case-insensitive, so any spelling of the wage-line table counts; each wage method below
    // returns at once when this is false.
    return mstrTableName.compare(QLatin1String(lwwages::kWageLineTable), Qt::CaseInsensitive) == 0;
}

// Without a connection the save is let through. Up to two sheet ids are checked in turn, the
// stored one before the form's. A sheet that cannot be read, with a reason, refuses the save. One
// with no reason is skipped. A closed sheet refuses. The days check then uses the last open sheet
// that was read.
bool dlgInputEx::CheckWageLine()
{
    if (!IsWageLine())
        return true;
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn)
        return true;
    // The month the line is in now and the one the form puts it in: neither may be closed.
    QList<int> sheets;
    // Only when editing (operType 3) does the stored ObjID count, so moving a line out of a closed
    // month is refused as well as moving it into one.
    if (mlngOperType == 3 && mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF() && mAdoRs->HasField(QStringLiteral("ObjID")))
        sheets << wagesLong(mAdoRs->Value(QStringLiteral("ObjID")));
    // The group id is a fallback only when the form has no ObjID field and nothing was stored. A
    // stored id alone keeps it out.
    if (lwfields::ControlItem *obj = field(QStringLiteral("ObjID")))
        sheets << lwconv::leadingLongOrZero(obj->Text());
    else if (sheets.isEmpty() && mlngGroupID > 0)
        sheets << mlngGroupID;
    std::optional<lwwages::WageSheet> target;
    for (const int id : sheets) {
        if (id <= 0)
            continue;
        QString why;
        const auto sheet = lwwages::ReadWageSheet(*conn, id, &why);
        // An empty reason is taken here as "no such sheet", and that id is passed over; a
        // non-empty one ends the save.
        if (!sheet) {
            if (!why.isEmpty()) {
                lw::MsgBox(QStringLiteral("保存失败：无法读取工资表（%1）").arg(why), lw::vbExclamation);
                return false;
            }
            continue;
        }
        if (sheet->closed) {
            lw::MsgBox(lwwages::ClosedSheetText(*sheet), lw::vbExclamation);
            return false;
        }
        // When both the stored and the form's sheet are read, the form's comes second and is the
        // one kept.
        target = sheet;
    }
    // The line's own GZDays wins when positive. For example, "30" on a sheet of 31 days checks
    // against 30. With neither, 0 is passed to FullDaysRefusal.
    if (lwfields::ControlItem *full = field(QStringLiteral("QQDays"))) {
        // The line's own days of the month where it carries them, else its sheet's.
        int days = target ? target->days : 0;
        if (lwfields::ControlItem *month = field(QStringLiteral("GZDays")))
            if (const int own = lwconv::leadingLongOrZero(month->Text()); own > 0)
                days = own;
        const QString why = lwwages::FullDaysRefusal(full->Text(), days);
        if (!why.isEmpty()) {
            lw::MsgBox(why, lw::vbExclamation);
            full->SetFocus();
            return false;
        }
    }
    return true;
}

// The recordset being written gets its gross, deductions and net from the set's wage items. The
// set comes from ZTID, or else from the sheet named by ObjID. Unlike the live display, unreadable
// items throw, which stops the save.
void dlgInputEx::ApplyWageTotals(Recordset &rs)
{
    if (!IsWageLine())
        return;
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn)
        return;
    int setId = rs.HasField(QStringLiteral("ZTID")) ? wagesLong(rs.Value(QStringLiteral("ZTID"))) : 0;
    if (setId <= 0 && rs.HasField(QStringLiteral("ObjID")))
        if (const auto sheet = lwwages::ReadWageSheet(*conn, wagesLong(rs.Value(QStringLiteral("ObjID")))))
            setId = sheet->setId;
    if (setId <= 0)
        return;
    QString why;
    const auto items = lwwages::ReadWageItems(*conn, setId, &why);
    if (!items)
        throw DbError(DbError::Category::Other, QStringLiteral("无法读取工资项目：%1").arg(why));
    // Item values come from the recordset's columns by item code, and a column it lacks counts as
    // 0.
    const lwwages::WageTotals totals = lwwages::ComputeWageTotals(*items, [&rs](const QString &code) {
        return rs.HasField(code) ? lwconv::leadingNumber(rs.Value(code).toString()) : 0.0;
    });
    const struct {
        const char *column;
        double value;
    } computed[] = {{"YFGZ", totals.gross}, {"Sum", totals.deductions}, {"SJ", totals.net}};
    for (const auto &c : computed) {
        const QString column = QString::fromLatin1(c.column);
        if (!rs.HasField(column))
            continue;
        rs.Fields(column).SetValue(c.value);
        // The form shows what is stored.
        if (field(column))
            setFieldText(column, QString::number(c.value, 'f', 2));
    }
}

// Recomputes the shown totals after a field changes, without touching the record. A change to one
// of the three computed fields starts no recompute.
void dlgInputEx::ShowWageTotals(const QString &changedField)
{
    if (!IsWageLine() || !mCtrlItems)
        return;
    static const QStringList computed{QStringLiteral("YFGZ"), QStringLiteral("Sum"), QStringLiteral("SJ")};
    if (computed.contains(changedField, Qt::CaseInsensitive))
        return;
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn)
        return;
    const bool stored = mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF();
    const auto storedValue = [&](const QString &column) {
        return stored && mAdoRs->HasField(column) ? mAdoRs->Value(column) : QVariant();
    };
    // The set is looked for in this order: the form's ZTID, then the stored ZTID, then the sheet
    // from the form's ObjID, the stored ObjID, and last the group id.
    int setId = 0;
    if (lwfields::ControlItem *set = field(QStringLiteral("ZTID")))
        setId = lwconv::leadingLongOrZero(set->Text());
    if (setId <= 0)
        setId = wagesLong(storedValue(QStringLiteral("ZTID")));
    if (setId <= 0) {
        int sheetId = 0;
        if (lwfields::ControlItem *obj = field(QStringLiteral("ObjID")))
            sheetId = lwconv::leadingLongOrZero(obj->Text());
        if (sheetId <= 0)
            sheetId = wagesLong(storedValue(QStringLiteral("ObjID")));
        if (sheetId <= 0)
            sheetId = mlngGroupID;
        if (const auto sheet = sheetId > 0 ? lwwages::ReadWageSheet(*conn, sheetId) : std::nullopt)
            setId = sheet->setId;
    }
    if (setId <= 0)
        return;
    // Unreadable items leave the figures as they are: the save reads them again and says why.
    const auto items = lwwages::ReadWageItems(*conn, setId);
    if (!items)
        return;
    // A code with a field on the form uses what is typed. Otherwise the stored value is used, so
    // items not on the form still count.
    const lwwages::WageTotals totals = lwwages::ComputeWageTotals(*items, [&](const QString &code) {
        if (lwfields::ControlItem *f = field(code))
            return lwconv::leadingNumber(f->Text());
        return lwconv::leadingNumber(storedValue(code).toString());
    });
    const struct {
        const char *column;
        double value;
    } shown[] = {{"YFGZ", totals.gross}, {"Sum", totals.deductions}, {"SJ", totals.net}};
    // Only the totals that have a field on the form are updated; ApplyWageTotals writes them into
    // the record at the save.
    for (const auto &c : shown)
        if (field(QString::fromLatin1(c.column)))
            setFieldText(QString::fromLatin1(c.column), QString::number(c.value, 'f', 2));
}
