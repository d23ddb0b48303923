/*
 * Fills an entry panel's fields from one master row read through gDbAdo. fillInRow finds the
 * contract or project row and fillFromColumn copies one column into one field. The two
 * UpdateCtrlBy functions also hand the found row's id back through `id`. UpdateCtrlCodeByName
 * checks a seal or department found by id and puts its Code into the matching code field.
 */
#include "fields/mdlControlFillIns.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

#include <QMetaObject>
#include <QWidget>

namespace mdlControl {

namespace {

std::shared_ptr<Recordset> fillInRow(const QString &table, const QString &name, qint64 id)
{
    // The result is null when there is no database, the query fails or no row matches. Only the id
    // or name is bound; the table name comes from the callers' constants.
    if (!gDbAdo)
        return nullptr;
    auto rs = id >= 1 ? gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where ID = ?").arg(table), {id})
                      : gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where Name = ?").arg(table), {name});
    return rs && !rs->IsEOF() ? rs : nullptr;
}

void fillFromColumn(lwfields::ControlItems *panel, Recordset *rs, const QString &field, const QString &column)
{
    lwfields::ControlItem *item = panel->GetItem(field);
    // A field the panel lacks, or a column the row lacks, is passed over silently.
    if (item && rs->HasField(column))
        item->SetText(rs->Text(column));
}

} // namespace

void UpdateCtrlByHTB(lwfields::ControlItems *panel, const QString &name, qint64 &id)
{
    if (!panel)
        return;
    auto rs = fillInRow(QStringLiteral("HTB"), name, id);
    if (!rs)
        return;
    // The id is replaced by the row's ID, so a lookup by name also hands the id back to the
    // caller.
    id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
    // The direct connection runs SetObjID at once, before the fields below are filled.
    if (QWidget *form = panel->mForm(); form && form->objectName() == QLatin1String("dlgInputEx"))
        QMetaObject::invokeMethod(form, "SetObjID", Qt::DirectConnection, Q_ARG(qint64, id));
    fillFromColumn(panel, rs.get(), QStringLiteral("htcode"), QStringLiteral("Code"));
    fillFromColumn(panel, rs.get(), QStringLiteral("projname"), QStringLiteral("Name"));
    for (const char *c : {"Custom1", "Custom2", "Custom3"})
        fillFromColumn(panel, rs.get(), QString::fromLatin1(c), QString::fromLatin1(c));
}

void UpdateCtrlByHTXMB(lwfields::ControlItems *panel, const QString &name, qint64 &id)
{
    if (!panel)
        return;
    auto rs = fillInRow(QStringLiteral("HT_XMB"), name, id);
    if (!rs)
        return;
    id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
    if (lwfields::ControlItem *project = panel->GetItem(QStringLiteral("xmname"))) {
        project->SetText(rs->Text(QStringLiteral("Name")));
        // Besides showing the name, the project field keeps the id as its Tag.
        project->SetTag(rs->Text(QStringLiteral("ID")));
    }
    for (int i = 1; i <= 5; ++i) {
        fillFromColumn(panel, rs.get(), QStringLiteral("HTCust%1").arg(i), QStringLiteral("HTCust%1").arg(i));
        fillFromColumn(panel, rs.get(), QStringLiteral("XMVal%1").arg(i), QStringLiteral("XMVal%1").arg(i));
    }
}

bool UpdateCtrlCodeByName(lwfields::ControlItems *panel, const QString &fieldName, qint64 &id)
{
    const QString lower = fieldName.toLower();
    const bool seal = lower == QLatin1String("yzname");
    // Any other field name, compared in lower case, passes unchecked with true.
    if (!seal && lower != QLatin1String("department"))
        return true;
    if (!gDbAdo)
        return false;
    auto rs = gDbAdo->OpenRsParams(seal ? QStringLiteral("Select * From HT_YZB Where ID = ?")
                                        : QStringLiteral("Select * From Pub_TypeDetail Where ID = ?"),
                                   {id});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("UpdateCtrlCodeByName"), fieldName,
                              gDbAdo->GetLastError());
        return false;
    }
    // A missing row gives false with no message and no log line.
    if (rs->IsEOF())
        return false;
    const QString code = rs->Text(QStringLiteral("Code"));
    // A seal must be in the 正常 state and have an empty ProjName. Either failure shows a message
    // and returns false before any field is written.
    if (seal) {
        if (rs->Text(QStringLiteral("YZState")) != QStringLiteral("正常")) {
            lw::MsgBox(QStringLiteral("印章【%1】不是正常状态,请选择正常状态印章！").arg(code), lw::vbExclamation);
            return false;
        }
        const QString lentTo = rs->Text(QStringLiteral("ProjName"));
        if (!lentTo.isEmpty()) {
            lw::MsgBox(QStringLiteral("印章【%1】已经借出工程【%2】了,请选择还未使用的工程！").arg(code, lentTo),
                       lw::vbExclamation);
            return false;
        }
    }
    // A null panel still gets the checks and the result; only the code fill-in is skipped.
    if (panel) {
        if (lwfields::ControlItem *target = panel->GetItem(seal ? QStringLiteral("yzcode") : QStringLiteral("deptcode")))
            target->SetText(code);
    }
    return true;
}

} // namespace mdlControl
