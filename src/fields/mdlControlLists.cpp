/*
 * Fills an entry panel's drop-downs when they get the focus, and turns Enter in the employee and
 * vender fields into a lookup. Both add the group filter from GroupFilter, whose text comes from
 * the function the host puts into GroupPermSqlProvider. The code-list dialog is likewise a
 * function kept in PopCodeList. The IsLoadList flag on a drop-down prevents a second load once a
 * load has finished with no database failure.
 */
#include "fields/mdlControlLists.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/DbFailureCount.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlReactions.h"
#include "lists/mdlSystemLists.h"

#include <QComboBox>

namespace mdlControl {

std::function<QString(const QString &)> &GroupPermSqlProvider()
{
    // This stays empty until the host assigns it, and GroupFilter then uses its fallback
    // condition.
    static std::function<QString(const QString &)> provider;
    return provider;
}

QString GroupFilter(const QString &groupTable)
{
    const auto &provider = GroupPermSqlProvider();
    const QString filter = provider ? provider(groupTable) : QString();
    // The filter follows "Where ", so a blank one becomes " 1=1" to keep the statement whole, as
    // in "Select Top 50 * From Pub_Vender Where  1=1".
    return filter.trimmed().isEmpty() ? QStringLiteral(" 1=1") : filter;
}

void CtrlItems_GotFocus(lwfields::ControlItems *panel, lwfields::ControlItem *item, int gridType)
{
    if (!panel || !item || item->ControlType != lwfields::kKindCombo || !item->cmbBox())
        return;
    QComboBox *combo = item->cmbBox();
    const QString shown = item->Text();
    // The list is chosen by the field's list key in lower case, not by the field name.
    const QString key = lwlists::GetFieldListKey(item->FieldName.toLower()).toLower();
    auto in = [&key](std::initializer_list<const char *> keys) {
        for (const char *k : keys) {
            if (key == QLatin1String(k))
                return true;
        }
        return false;
    };
    // On each focus, this list is handed to ApplyMemberCardKind with the member card kind's text,
    // and IsLoadList is never set for it.
    if (key == QLatin1String("yhtype")) {
        if (const lwfields::ControlItem *kind = panel->GetItem(QStringLiteral("memcardtype")))
            ApplyMemberCardKind(panel, kind->Text());
        return;
    }
    // The city list is never filled here, and a list loaded before is not loaded again.
    if (key == QLatin1String("corpcity") || item->IsLoadList)
        return;
    bool writeBack = true;
    // A list the server did not give (a statement failed meanwhile) is read again at the next focus, rather than
    // leaving the drop-down empty for the rest of the window's life.
    const quint64 failuresBefore = lwdb::failureCount();
    if (in({"corpcountry"})) {
        lwlists::LoadComboListBySql(combo, gDbSys, QStringLiteral("Select * From AreaGroup Where ParentID=0 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"corpprovince", "jiguan"})) {
        lwlists::LoadComboListBySql(combo, gDbSys, QStringLiteral("Select * From AreaGroup Where ParentID=1 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"corptype", "corpkind"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("CorpKind"), true, 0);
    } else if (in({"primarybusiness", "trade", "corpindustry"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("trade"), true, 0);
    } else if (in({"nation"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("nation"), true, 0);
    } else if (in({"empman", "reqman", "pzempman", "oldempman", "newempman"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo, QStringLiteral("Select Top 50 * From RS_Employee Where  1=1"),
                                    QStringLiteral("Name"), QString(), true);
    } else if (in({"customer", "j_corpname"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo,
                                    QStringLiteral("Select Top 50 * From Pub_Customer Where ") +
                                        GroupFilter(QStringLiteral("Pub_CusGroup")),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"vender", "y_corpname"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo,
                                    QStringLiteral("Select Top 50 * From Pub_Vender Where ") +
                                        GroupFilter(QStringLiteral("Pub_VenGroup")),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"dbid"})) {
        // This list is loaded by the field name as written, and the text shown before is not
        // written back.
        mdlSystem::LoadCmbList(combo, item->FieldName, true, 0);
        writeBack = false;
    } else {
        mdlSystem::LoadCmbList(combo, key, true, gridType);
    }
    // Example: a failure count of 3 before the load and 4 after leaves IsLoadList false, so the
    // next focus loads the list again.
    item->IsLoadList = lwdb::failureCount() == failuresBefore;
    if (writeBack)
        item->SetText(shown);
}

PopCodeListOpener &PopCodeList()
{
    // This is empty unless the host assigns a dialog; an Enter that finds no row then reports the
    // code list as not provided.
    static PopCodeListOpener opener;
    return opener;
}

void CtrlItems_KeyPress(lwfields::ControlItems *panel, lwfields::ControlItem *item, int keyAscii)
{
    // The lookup starts only for Enter (code 13) in a text, drop-down or date field named empman
    // or vender.
    if (!panel || !item || keyAscii != 13 || !gDbAdo)
        return;
    if (item->ControlType != lwfields::kKindText && item->ControlType != lwfields::kKindCombo
        && item->ControlType != lwfields::kKindDate)
        return;
    const QString name = item->FieldName.toLower();
    QString table, column, groupTable;
    if (name == QLatin1String("empman")) {
        table = QStringLiteral("RS_Employee");
        column = QStringLiteral("Code");
        groupTable = QStringLiteral("RS_EmpGroup");
    } else if (name == QLatin1String("vender")) {
        table = QStringLiteral("Pub_Vender");
        column = QStringLiteral("Name");
        groupTable = QStringLiteral("Pub_VenGroup");
    } else {
        return;
    }
    const QString typed = item->Text();
    const QString filter = GroupFilter(groupTable);
    // The typed text is bound, while the table, the column and the group filter are placed into
    // the statement as text. An employee is matched by Code and a vender by Name.
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where %2 = ? And %3").arg(table, column, filter), {typed});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("CtrlItems_KeyPress"), table, gDbAdo->GetLastError());
        return;
    }
    QString code = typed;
    if (rs->IsEOF()) {
        const PopCodeListOpener &open = PopCodeList();
        if (!open) {
            mdlSystem::ShowNotProvided(QStringLiteral("代码列表"));
            return;
        }
        QString chosenName;
        // The dialog fills in the chosen name and code. A false return ends the lookup and leaves
        // the field unchanged.
        if (!open(item, typed, table, filter, chosenName, code))
            return;
        item->SetText(chosenName);
    }
    auto byCode = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where Code = ?").arg(table), {code});
    // A failing query, or a row whose Code equals `code`, ends here. Example: a vender typed as
    // "Acme" and found by Name keeps code "Acme", and when no Code is "Acme" the focus moves on.
    if (!byCode || !byCode->IsEOF())
        return;
    // Found by name, not by code: the entry is complete, go on to the next field.
    if (QWidget *w = item->mCtrl()) {
        // The walk stops when it wraps back to the field. It skips the field's own children, such
        // as a drop-down's line edit, and any control that is disabled, hidden or not reached by
        // Tab.
        for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(w->window())
                && !w->isAncestorOf(next)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

} // namespace mdlControl
