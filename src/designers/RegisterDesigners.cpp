#include "designers/RegisterDesigners.h"

#include "core/LogCategories.h"
#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/SystemConv.h"
#include "designers/dlgDBStyle.h"
#include "designers/dlgDBStyleRules.h"
#include "designers/dlgTypeSet.h"
#include "designers/dlgTypeSetEx.h"
#include "fields/IPickerHost.h"
#include "fields/mdlControlPickers.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "records/browser/BrowserCommands.h"
#include "records/browser/BrowserState.h"
#include "records/frmDocument.h"
#include "records/mdlDocServices.h"
#include "startup/mdlSystemCfgDb.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgPerm.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QPointer>

namespace lwdesigners {

namespace {

// The active window owns a new window, unless it is no longer shown (a window just closed can still be the
// active one, and it is deleted soon): the nearest shown window above it then. A new code-list editor is never
// owned by an editor either: the one open is closed for it and deleted soon after. A child would go with
// its owner in the middle of its own modal loop.
QWidget *typeSetOwner(bool skipEditors = false)
{
    QWidget *owner = QApplication::activeWindow();
    while (owner && (!owner->isVisible() || (skipEditors && qobject_cast<dlgTypeSet *>(owner))))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

std::shared_ptr<Quarrydb11> typeSetDatabase(const QVariant &name)
{
    if (name.toString() == QLatin1String("gDbSys"))
        return gDbSys;
    return gDbAdo;
}

// A fresh window for each opening: the one open is closed first (it keeps one list's state).
dlgTypeSet &freshTypeSet()
{
    if (dlgTypeSet *open = dlgTypeSet::current())
        open->close();
    return dlgTypeSet::instance(typeSetOwner(true));
}

// The entry the user chose in an editor that closed with its result 1: the selected node of the entry tree
// (its text "code|name", its id from the node's key) in tree form, else the current row of the grid (its
// ID, Code and Name). Nothing when no node or no data row is current.
struct TypeSetEntry {
    bool chosen = false;
    bool tree = false;
    QString code;
    QString text;
    qint64 id = 0;
};

TypeSetEntry chosenTypeSetEntry(const dlgTypeSet &d)
{
    TypeSetEntry e;
    if (d.GetGridShowTree() != 0) {
        e.tree = true;
        if (QTreeWidgetItem *node = d.treeRight->currentItem()) {
            e.chosen = true;
            e.text = node->text(0);
            e.id = lwconv::leadingLongOrZero(lw::KeyedTree::key(node));
        }
        return e;
    }
    const lw::ui::FlexGrid *g = d.grdPage;
    const int row = g->row();
    if (row < g->fixedRows() || row >= g->rows())
        return e;
    const auto cell = [g, row](const char *key) {
        const int col = g->colIndex(QString::fromLatin1(key));
        return col < 0 ? QString() : g->textMatrix(row, col);
    };
    e.chosen = true;
    e.id = cell("ID").toLongLong();
    e.code = cell("Code");
    e.text = cell("Name");
    return e;
}

QString openTypeSet(const lwcore::WindowRequest &request)
{
    QString failure;
    dlgTypeSet &d = freshTypeSet();
    for (const lwcore::SetupCall &call : request.calls) {
        const QVariantList &a = call.args;
        if (call.member == QLatin1String("Init"))
            d.Init(a.value(0).toString(), typeSetDatabase(a.value(1)), a.value(2).toString(), a.value(3).toBool());
        else if (call.member == QLatin1String("SetMsgID"))
            d.SetMsgID(a.value(0).toInt());
        else if (call.member == QLatin1String("SetParm"))
            d.SetParm(a.value(0).toBool(), a.value(1).toString());
        else if (call.member == QLatin1String("SetReadMode"))
            d.SetReadMode();
        else if (call.member == QLatin1String("SetGridShowTree"))
            d.SetGridShowTree(a.value(0).toInt());
        else if (call.member == QLatin1String("SetParentInfo"))
            d.SetParentInfo(qobject_cast<QWidget *>(a.value(0).value<QObject *>()));
        else if (call.member == QLatin1String("InitEx"))
            d.InitEx(a.value(0).toInt(), a.value(1).toString());
        else
            failure = call.member + QStringLiteral(": not a member of this window");
        if (!failure.isEmpty() && request.stopOnFailure) {
            d.close();
            return failure;
        }
    }
    const QPointer<dlgTypeSet> alive(&d);
    const int result = d.ShowWindow(request.modal);
    if (!alive)
        return failure; // it went with its owner while shown: nothing was chosen
    if (request.modal) {
        // A picker's caller cannot read the window once it is gone: the entry chosen is handed to the
        // caller (SetControlText: the code, the name or the node's "code|name", the id) before it goes.
        if (result == 1 && d.isPicker()) {
            const TypeSetEntry e = chosenTypeSetEntry(d);
            if (e.chosen)
                lwfields::DeliverChoice(d.parentInfo(), e.code, e.text, QString::number(e.id));
        }
        d.close();
        d.deleteLater();
    }
    return failure;
}

// The editor of one list as the picker of an entry: the current grid row, or the selected tree node.
mdlControl::TypeSetChoice pickEntry(const mdlControl::TypeSetRequest &request)
{
    mdlControl::TypeSetChoice choice;
    dlgTypeSet &d = freshTypeSet();
    d.Init(request.key, gDbAdo, request.table, false);
    if (request.readMode)
        d.SetReadMode();
    if (request.showTree)
        d.SetGridShowTree(1);
    d.SetParentInfo(request.host);
    const QPointer<dlgTypeSet> alive(&d);
    const int result = d.ShowWindow(true);
    if (!alive)
        return choice; // it went with its owner while shown: nothing was chosen
    if (result == 1) {
        choice.accepted = true;
        if (d.GetGridShowTree() != 0) {
            choice.tree = true;
            if (QTreeWidgetItem *node = d.treeRight->currentItem()) {
                choice.hasNode = true;
                choice.nodeText = node->text(0);
            }
        } else {
            const lw::ui::FlexGrid *g = d.grdPage;
            const int row = g->row();
            const int idCol = g->colIndex(u"ID");
            const int nameCol = g->colIndex(u"Name");
            if (row >= g->fixedRows() && row < g->rows()) {
                choice.id = idCol < 0 ? 0 : g->textMatrix(row, idCol).toLongLong();
                choice.name = nameCol < 0 ? QString() : g->textMatrix(row, nameCol);
            } else {
                choice.accepted = false;
            }
        }
    }
    d.close();
    d.deleteLater();
    return choice;
}

// 导航显示设置 (1123) of a record browser: the categories of its navigation tree, ticked in the chooser of
// list types; the choice is stored with the record type's definition and the tree rebuilt.
bool browserNavigateSet(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc)
        return false;
    lwrecords::BrowserState &m = doc->state();
    dlgTypeSet &d = freshTypeSet();
    d.Init(QStringLiteral("1K"), gDbAdo, QStringLiteral("Pub_TypeDetail"), true);
    d.SetParm(true, m.mstrStrNavIndex);
    const QPointer<dlgTypeSet> alive(&d);
    const bool chosen = d.ShowWindow(true) == 1;
    if (!alive)
        return true; // it went with its owner while shown: nothing was chosen
    const QString list = d.mstrNavIndex;
    d.close();
    d.deleteLater();
    if (!chosen)
        return true;
    m.mstrStrNavIndex = list;
    if (gDbSys) {
        bool ok = gSysVer < 2 ? gDbSys->ExecParams(QStringLiteral("Update SoftParm Set StrNavIndex=? Where SoftID=?"),
                                                   {list, m.mlngSoftID})
                              : gDbSys->ExecParams(QStringLiteral("Update DBTblList Set StrNavIndex=? Where GridType=?"),
                                                   {list, m.mlngGridType});
        if (ok && m.mstrListTable == QLatin1String("OrderList"))
            ok = gDbSys->ExecParams(QStringLiteral("Update OrderList Set StrNavIndex=? Where OrderType=?"),
                                    {list, m.mlngOrderType});
        if (!ok)
            lw::MsgBox(QStringLiteral("导航显示设置没有保存：") + gDbSys->GetLastError(), lw::vbExclamation);
    }
    doc->LoadNavigate();
    return true;
}

// 设置分组录入界面 (1903, mode 0) and 设置选定分组录入界面 (1904, mode 1) of a record browser: the entry-screen
// type of the current group or of the chosen groups, picked in the screen designer's group mode and stored
// in the group rows. The list is not reloaded: the type applies at the group's next click.
bool browserGroupGridType(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc)
        return false;
    lwrecords::BrowserState &m = doc->state();
    QTreeWidgetItem *node = doc->treeGroup ? doc->treeGroup->currentItem() : nullptr;
    // A right click selects a group without clicking it: it becomes the current group first, so that the
    // name shown, the group written and the chosen subgroups are the same.
    if (node)
        doc->treeGroup_NodeClick(node);
    const QString name = node ? node->text(0) : QString();
    const int current =
        int(lwconv::leadingNumber(mdlSystem::GetGridTypeByID(m.mstrTableGroup, m.mCurGroupIndex).toString()));
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(lwrecords::AdministratorText(), lw::vbExclamation);
        return true;
    }
    const dlgDBStyleRules::Statement st = dlgDBStyleRules::GroupGridTypeStatement(
        m.mstrTableGroup, call.mode, 0, m.mstrNodeIndexs, m.mCurGroupIndex);
    if (st.sql.isEmpty()) {
        lw::MsgBox(QStringLiteral("没有可以设置录入界面的分组！"), lw::vbExclamation);
        return true;
    }
    int chosen = 0;
    {
        dlgDBStyle designer(doc);
        designer.InitEx(m.mlngGridType, m.mlngSoftID, QStringLiteral("DBTblDftRpt"));
        designer.SetGroupType(
            dlgDBStyleRules::GroupDesignBaseType(m.groupGridTypes, m.mlngGridTypeOrg, m.mlngBaseGridType, m.mlngGridType),
            current, name);
        if (designer.ShowModal() != 1)
            return true;
        chosen = designer.GetSelObj();
    }
    if (!gDbAdo)
        return true;
    QVariantList params = st.params;
    params[0] = chosen;
    if (!gDbAdo->ExecParams(st.sql, params))
        lw::MsgBox(QStringLiteral("分组录入界面没有保存：") + gDbAdo->GetLastError(), lw::vbExclamation);
    return true;
}

// The type-driven editor of one TypeList row; the window of a definition that is open already comes forward.
QString showTypeSetEx(int typeId, const std::shared_ptr<Quarrydb11> &db, int showType, bool modal)
{
    if (dlgTypeSetEx *open = dlgTypeSetEx::openFor(typeId)) {
        open->show();
        mdlPerm::BringForward(open);
        return {};
    }
    auto *w = new dlgTypeSetEx(typeSetOwner());
    if (!w->Init(typeId, db, showType)) {
        delete w;
        lw::MsgBox(QStringLiteral("类型定义[%1]不存在，请检查系统配置！").arg(typeId), lw::vbExclamation);
        return QStringLiteral("TypeList %1: no such row").arg(typeId);
    }
    w->ShowWindow(modal);
    return {};
}

QString openTypeSetEx(const lwcore::WindowRequest &request)
{
    int typeId = 0;
    int showType = 0;
    std::shared_ptr<Quarrydb11> db = gDbAdo;
    bool initialised = false;
    for (const lwcore::SetupCall &call : request.calls) {
        const QVariantList &a = call.args;
        if (call.member == QLatin1String("Init")) {
            typeId = a.value(0).toInt();
            db = typeSetDatabase(a.value(1));
            showType = a.value(2).toInt();
            initialised = true;
        } else if (call.member == QLatin1String("SetParm")) {
            showType = a.value(0).toInt();
        } else if (call.member != QLatin1String("SetMsgID")) {
            return call.member + QStringLiteral(": not a member of this window");
        }
    }
    if (!initialised)
        return QStringLiteral("Init: not called");
    return showTypeSetEx(typeId, db, showType, request.modal);
}

} // namespace

void registerDesigners()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // 类别维护: every code list of the account set.
    r.addCommand(1182, [](const lwcore::CommandRequest &) {
        if (mdlSystem::IsNotValidOperMsg(1182, 1))
            return true;
        dlgTypeSet &d = freshTypeSet();
        d.Init(QString(), gDbAdo, QStringLiteral("Pub_TypeDetail"), true);
        d.ShowWindow(false);
        return true;
    });
    r.addWindowOpener(QString::fromLatin1(dlgTypeSet::kFormName), &openTypeSet);
    // 手牌管理: the hand tags of the hospitality product, modal over the main window.
    r.addCommand(1199, [](const lwcore::CommandRequest &) {
        if (mdlSystem::IsNotValidOperMsg(1199, 1))
            return true;
        showTypeSetEx(261, gDbAdo, 0, true);
        return true;
    });
    r.addWindowOpener(QString::fromLatin1(dlgTypeSetEx::kFormName), &openTypeSetEx);
    mdlControl::Pickers().typeSet = &pickEntry;
    lwrecords::SetBrowserOpener(QStringLiteral("dlgTypeSet"), &browserNavigateSet);
    lwrecords::SetBrowserOpener(QStringLiteral("GroupdSetGridType"), &browserGroupGridType);
}

} // namespace lwdesigners
