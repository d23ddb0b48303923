/*
 * Builds and opens the record pickers, the goods catalogue and the code-list picker for a caller's
 * window. PickerCalls turns a picker kind and its arguments into an ordered list of named set-up
 * calls. ShowPicker chooses the owning window and either passes those calls to an installed runner
 * or applies them to a new dlgCustomer, shows it and deletes it. Goods picks reach the opener
 * through DeliverGoods, which tries three interfaces in turn. Two function-local statics hold the
 * replaceable runner and chooser, and RegisterPickers installs the launchers into the shared
 * opener table.
 */
#include "records/dialog/mdlDocPickers.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/IPickerHost.h"
#include "fields/dialogs/popParms.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeList.h"
#include "lists/mdlSystemTypeDetail.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "fields/mdlControlPickers.h"
#include "records/PickTargets.h"
#include "records/dialog/dlgCustomer.h"
#include "startup/mdlSystemParm.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// A function-local static, created on first use and empty until SetPickerRunnerForTests fills it;
// while it is empty the launchers build and show real dialogs.
mdlDoc::PickerRunner &pickerRunner()
{
    static mdlDoc::PickerRunner runner;
    return runner;
}

// The same pattern for the type-list chooser; while it is empty, ChooseTypeListEntry falls back to
// the code-list editor.
mdlDoc::TypeListChooser &typeListChooser()
{
    static mdlDoc::TypeListChooser chooser;
    return chooser;
}

// The member name is converted from Latin-1, so it must be plain ASCII, as every name passed in
// this file is.
lwcore::SetupCall pickCall(const char *member, QVariantList args = {})
{
    return {QString::fromLatin1(member), std::move(args)};
}

// A null opener becomes an invalid QVariant rather than a QVariant holding a null pointer.
QVariant pickOpener(QWidget *w)
{
    return w ? QVariant::fromValue<QObject *>(w) : QVariant();
}

// True only when the trimmed parameter is exactly "1"; a missing parameter defaults to "0", and
// values such as "2" count as false.
bool useGroupParm()
{
    return mdlSystem::GetParmValue(QStringLiteral("UseGroup"), QStringLiteral("0")).trimmed() == QLatin1String("1");
}

} // namespace

namespace mdlDoc {

// Builds the calls without touching any widget, so a kind's set-up can be inspected or compared
// without a dialog; each kind's calls are listed in the order the dialog receives them.
QList<lwcore::SetupCall> PickerCalls(PickerKind kind, const PickerArgs &a, bool *ownerIsOpener)
{
    QList<lwcore::SetupCall> c;
    const QVariant frmP = pickOpener(a.frmP);
    // Cleared first, so the caller reads false for every kind except UserSelEx.
    if (ownerIsOpener)
        *ownerIsOpener = false;
    switch (kind) {
    case PickerKind::DBTblSel:
        c << pickCall("InitEx", {4018, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {true})
          << pickCall("SetHideToolBar", {1}) << pickCall("SetShowProp", {false});
        break;
    case PickerKind::DBTblSelEx:
        c << pickCall("InitEx", {4139, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {true})
          << pickCall("SetShowProp", {false});
        break;
    // For example, multi 1 and text "x" give Init(6, opener), SetHideToolBar(1), SetMulInsert(1),
    // SetShowProp(false), SetSqlCont("x").
    case PickerKind::EquipSel:
        c << pickCall("Init", {6, frmP}) << pickCall("SetHideToolBar", {1}) << pickCall("SetMulInsert", {a.multi})
          << pickCall("SetShowProp", {false}) << pickCall("SetSqlCont", {a.text});
        break;
    case PickerKind::EmpSel:
        c << pickCall("Init", {7, frmP}) << pickCall("SetShowProp", {false}) << pickCall("SetMulInsert", {a.multi});
        break;
    case PickerKind::UserSel:
        // With groups, group navigation is shown; without them, another definition is used with
        // navigation off. Both branches then add the same multi-insert and toolbar calls.
        if (a.useGroup)
            c << pickCall("InitEx", {523, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {true});
        else
            c << pickCall("InitEx", {533, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {false});
        c << pickCall("SetMulInsert", {a.multi}) << pickCall("SetHideToolBar", {1});
        break;
    case PickerKind::UserSelEx:
        // Unlike UserSel, this kind sends no multi-insert call, and it is the only kind that asks
        // to be owned by the opener's window.
        if (a.useGroup)
            c << pickCall("InitEx", {5121, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {true})
              << pickCall("SetShowTree", {1});
        else
            c << pickCall("InitEx", {533, QStringLiteral("DBTblList"), frmP}) << pickCall("SetShowNav", {false});
        c << pickCall("SetHideToolBar", {1});
        if (ownerIsOpener)
            *ownerIsOpener = true;
        break;
    case PickerKind::CustomerSel:
    // Customers and vendors share one branch: Init takes 2 for customers and 1 for vendors. An
    // empty caption sends no SetParm, and the last two calls are swapped between the two kinds.
    case PickerKind::VenderSel: {
        const bool customer = kind == PickerKind::CustomerSel;
        c << pickCall("Init", {customer ? 2 : 1, frmP});
        if (!a.text.isEmpty())
            c << pickCall("SetParm", {a.text});
        c << pickCall("SetHideToolBar", {1});
        if (customer)
            c << pickCall("SetMulInsert", {a.multi}) << pickCall("SetShowProp", {false});
        else
            c << pickCall("SetShowProp", {false}) << pickCall("SetMulInsert", {a.multi});
        break;
    }
    }
    return c;
}

void ShowPicker(PickerKind kind, const PickerArgs &args)
{
    bool ownerIsOpener = false;
    const QList<lwcore::SetupCall> calls = PickerCalls(kind, args, &ownerIsOpener);
    // The owner is the opener's top-level window only when the kind asks for it and an opener
    // exists; otherwise it is the main owner.
    QWidget *owner = ownerIsOpener && args.frmP ? args.frmP->window() : dlgCustomer::MainOwner();
    // With a runner installed, the calls and owner go to it and no dialog is made; the runner then
    // gets the main owner, even where a real dialog would be owned by the opener's window.
    if (pickerRunner()) {
        pickerRunner()(calls, owner);
        return;
    }
    // A picker over the editor: the opener's window owns it so it stays on top of it.
    if (args.frmP && !ownerIsOpener)
        owner = args.frmP->window();
    // If the dialog is destroyed while Show runs, the QPointer goes null, and the delete below
    // then deletes nullptr, which does nothing.
    QPointer<dlgCustomer> dlg = new dlgCustomer(owner);
    // Calls are applied in the order PickerCalls built them, with Init or InitEx first.
    for (const lwcore::SetupCall &call : calls)
        dlg->ApplyCall(call, nullptr);
    dlg->Show(true);
    delete dlg.data();
}

// The launchers only fix the kind and fill PickerArgs; only the two user pickers read the UseGroup
// parameter, and they read it at each call.
void ShowDBTblSel(QWidget *frmP) { ShowPicker(PickerKind::DBTblSel, {frmP, 0, {}, false}); }
void ShowDBTblSelEx(QWidget *frmP) { ShowPicker(PickerKind::DBTblSelEx, {frmP, 0, {}, false}); }
void ShowEquipSel(QWidget *frmP, int multi, const QString &condition)
{
    ShowPicker(PickerKind::EquipSel, {frmP, multi, condition, false});
}
void ShowEmpSel(QWidget *frmP, int multi) { ShowPicker(PickerKind::EmpSel, {frmP, multi, {}, false}); }
void ShowUserSel(QWidget *frmP, int multi) { ShowPicker(PickerKind::UserSel, {frmP, multi, {}, useGroupParm()}); }
void ShowUserSelEx(QWidget *frmP) { ShowPicker(PickerKind::UserSelEx, {frmP, 0, {}, useGroupParm()}); }
void ShowCustomerSel(QWidget *frmP, int multi, const QString &caption)
{
    ShowPicker(PickerKind::CustomerSel, {frmP, multi, caption, false});
}
void ShowVenderSel(QWidget *frmP, int multi, const QString &caption)
{
    ShowPicker(PickerKind::VenderSel, {frmP, multi, caption, false});
}

// Looks the code up as a goods item, then offers it to the opener in a fixed order: bill editor,
// picker host, goods-lines window. The first one that takes it ends the search.
bool DeliverGoods(QWidget *frmP, const QString &code)
{
    // A null opener or a blank code returns false before any database read.
    if (!frmP || code.trimmed().isEmpty())
        return false;
    const std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(code, 1, QString(), QStringLiteral("Code"));
    // A missing item, or one with an empty code, means the code named no goods.
    if (!line || line->Code.isEmpty())
        return false;
    if (auto *bill = dynamic_cast<lwrecords::IGoodsLineTarget *>(frmP)) {
        // One unit of the goods, into the bill's empty current row or after it, once per bill: the editor's
        // duplicate test applies and tells the user itself, so its answer is not examined here.
        if (line->Amount() == 0)
            line->SetAmount(1);
        bill->InsertMtl(*line, false);
        return true;
    }
    // The line is new (ID -1); the fields and tabs take the catalogue row's own id.
    qint64 id = 0;
    // Without a database or a matching row, the id stays 0 and the goods are still offered; only
    // the first matching row is read.
    if (const auto rs = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select ID From Pub_CJB Where Code=?"), {line->Code}) : nullptr;
        rs && !rs->IsEOF())
        id = rs->Fields(0).Value().toLongLong();
    // The id, code, name and original price are what the last two interfaces receive.
    lwfields::PickedGoods goods{id, line->Code, line->name, line->OriginPrice()};
    // A host that exists but refuses SetMtl falls through to the IInsertMtl test instead of ending
    // the search here.
    if (lwfields::IPickerHost *host = lwfields::PickerHostOf(frmP); host && host->SetMtl(goods))
        return true;
    if (auto *lines = dynamic_cast<lwrecords::IInsertMtl *>(frmP))
        return lines->InsertMtl(goods);
    return false;
}

// Three paths, in order: the installed runner, a registered frmGoods window, then a popParms
// dialog.
void ShowGoodsSel(QWidget *frmP, int mode)
{
    // The runner gets a single ShowGoodsSel call carrying the opener and the mode, with the main
    // owner.
    if (pickerRunner()) {
        pickerRunner()({pickCall("ShowGoodsSel", {pickOpener(frmP), mode})}, dlgCustomer::MainOwner());
        return;
    }
    // The goods catalogue window as a picker: the goods by group with their stock, prices and bill of
    // materials; each item the user double-clicks (or inserts) goes to the opener through DeliverGoods while
    // the catalogue stays open.
    if (const lwcore::WindowOpener open = lwcore::Registry::instance().windowOpener(QStringLiteral("frmGoods"))) {
        // A new, unshared frmGoods window whose Init receives 1 and the opener, followed by
        // SetEditTextBox.
        lwcore::WindowRequest request;
        request.caption = QStringLiteral("商品目录");
        request.target = QStringLiteral("frmGoods");
        request.shared = false;
        // Only mode 1 is modal; any other value, not just 0, opens a non-modal window.
        request.modal = mode == 1;
        request.calls << lwcore::SetupCall{QStringLiteral("Init"), {1, QVariant::fromValue<QObject *>(frmP), QVariant()}}
                      << lwcore::SetupCall{QStringLiteral("SetEditTextBox"), {}};
        // A non-empty answer is the reason the window did not open. It is only logged, and the
        // function returns without trying the popParms fallback.
        const QString why = open(request);
        if (!why.isEmpty())
            mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("ShowGoodsSel"), QStringLiteral("frmGoods"), why);
        return;
    }
    // Without the catalogue window (a program without the goods subsystem): the cell picker of goods.
    QPointer<QWidget> opener(frmP);
    // The dialog is parented to the opener's top-level window, or to the main owner when there is
    // no opener.
    auto *catalogue = new lwfields::popParms(frmP ? frmP->window() : dlgCustomer::MainOwner());
    catalogue->Init(QStringLiteral("商品目录"), QString(), 2, gDbAdo);
    // Shared by both modes: it acts only on ModalResult 1 with the opener still alive, treats the
    // result "Find" as no pick, and reports on the status bar when DeliverGoods takes nothing.
    const auto deliver = [catalogue, opener] {
        if (catalogue->ModalResult == 1 && opener && catalogue->ResultText != QLatin1String("Find")
            && !DeliverGoods(opener, catalogue->ResultText))
            mdlSystem::ShowStatusText(QStringLiteral("所选商品无法放入当前窗口：") + catalogue->ResultText);
    };
    if (mode == 1) {
        // exec returns once the dialog closes; delivery then runs, and the dialog is deleted here
        // because this path does not set WA_DeleteOnClose.
        catalogue->exec();
        deliver();
        delete catalogue;
        return;
    }
    // Mode 0: an ordinary window that stays open after the call.
    catalogue->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(catalogue, &QDialog::finished, catalogue, deliver);
    catalogue->show();
}

// Reads the list's detail rows ordered by OrderNo, then ID, and keeps every Name except tree-root
// rows; with no database or a failed read the list is empty.
QStringList TypeListEntries(qint64 listId)
{
    QStringList out;
    const auto rs = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_TypeDetail Where ObjID=? Order By OrderNo, ID"),
                                                  {listId})
                           : nullptr;
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        if (!mdlSystem::IsTreeRootRow(*rs))
            out << rs->Fields(QStringLiteral("Name")).Text();
    return out;
}

// An installed chooser answers instead of any dialog.
QString ChooseTypeListEntry(QWidget *owner, qint64 listId, const QString &current)
{
    if (typeListChooser())
        return typeListChooser()(listId, current);
    // The code-list editor of the field's list as the picker of one entry.
    QString name;
    // The name counts only when PickCodeListEntry returns true; otherwise the result is empty,
    // which callers treat as cancelled.
    return mdlControl::PickCodeListEntry(owner, listId, &name) ? name : QString();
}

bool EditCtrlTypeList(QWidget *frmP, lwfields::ControlItems *panel, lwfields::ControlItem *button)
{
    if (!panel || !button)
        return false;
    // The panel's item for the button's field is the one edited; when the panel has none, the
    // button's own item is used.
    lwfields::ControlItem *item = panel->GetItem(button->FieldName);
    if (!item)
        item = button;
    // The Tag holds the list id as text; a blank or non-numeric Tag parses to 0.
    qint64 listId = item->Tag().toString().trimmed().toLongLong();
    if (listId == 0) {
        // The looked-up id is stored in the Tag as text, so a later call skips this lookup unless
        // the id was 0.
        listId = mdlSystem::GetTypeListID(item->FieldName);
        item->SetTag(QString::number(listId));
    }
    if (listId == 0)
        return false;
    // The chooser is given the field's current text.
    const QString chosen = ChooseTypeListEntry(frmP ? frmP->window() : dlgCustomer::MainOwner(), listId, item->Text());
    if (chosen.isEmpty())
        return false; // cancelled: the field keeps its text
    // The drop-down is reloaded, with IsLoadList cleared, before SetText, so the text is set
    // against the refreshed list.
    if (QComboBox *combo = item->cmbBox()) {
        item->IsLoadList = false;
        mdlSystem::LoadCmbList(combo, item->FieldName, true, 0);
    }
    item->SetText(chosen);
    return true;
}

// Replaces the chooser; passing an empty std::function restores the dialog path.
void SetTypeListChooserForTests(TypeListChooser chooser)
{
    typeListChooser() = std::move(chooser);
}

// Replaces the runner; passing an empty std::function restores real dialogs.
void SetPickerRunnerForTests(PickerRunner runner)
{
    pickerRunner() = std::move(runner);
}

// Fills the shared opener table. Every lambda returns true after launching, except masterRecord
// for an unknown table, so the result says nothing about whether anything was picked.
void RegisterPickers()
{
    mdlControl::PickerOpeners &p = mdlControl::Pickers();
    p.customer = [](QWidget *host, int multi, const QString &caption) {
        ShowCustomerSel(host, multi, caption);
        return true;
    };
    p.vender = [](QWidget *host, int multi, const QString &caption) {
        ShowVenderSel(host, multi, caption);
        return true;
    };
    p.employee = [](QWidget *host, int multi) {
        ShowEmpSel(host, multi);
        return true;
    };
    p.contracts = [](QWidget *host) {
        ShowDBTblSel(host);
        return true;
    };
    p.projects = [](QWidget *host) {
        ShowDBTblSelEx(host);
        return true;
    };
    // The last argument is ignored, and EditCtrlTypeList's result is dropped in favour of true.
    p.editTypeList = [](QWidget *host, lwfields::ControlItems *panel, lwfields::ControlItem *button, int) {
        EditCtrlTypeList(host, panel, button);
        return true;
    };
    // Goods opened from a field button are always modal (mode 1).
    p.goods = [](QWidget *host) {
        ShowGoodsSel(host, 1);
        return true;
    };
    p.masterRecord = [](QWidget *host, const QString &masterTable, const QString &assetCondition) {
        // Table names match without regard to case, so "EquipMent" opens the asset picker with the
        // condition; every master picker opens single-pick (multi 0).
        const QString t = masterTable.toLower();
        if (t == QLatin1String("equipment"))
            ShowEquipSel(host, 0, assetCondition);
        else if (t == QLatin1String("rs_employee"))
            ShowEmpSel(host, 0);
        else if (t == QLatin1String("pub_customer"))
            ShowCustomerSel(host, 0, QString());
        else if (t == QLatin1String("pub_vender"))
            ShowVenderSel(host, 0, QString());
        else if (t == QLatin1String("htb"))
            ShowDBTblSel(host);
        else
            return false;
        return true;
    };
}

} // namespace mdlDoc
