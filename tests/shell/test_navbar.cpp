// The navigation bar in the main window's docking pane: how it is built, the rules of its expand menu, a
// group choice opening its module, and the login row that opening modules again does not repeat.
#include "ShellEnv.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/browser/BrowserCommands.h"
#include "shell/CommandTable.h"
#include "shell/ShortcutBar.h"
#include "shell/Subsystems.h"
#include "shell/mdlNavDispatch.h"
#include "shell/mdlNavModules.h"
#include "users/mdlSystemPerm.h"
#include "shell/DocWindow.h"
#include "shell/frmMain.h"
#include "shell/paneDoc.h"
#include "users/frmLogin.h"

#include <QTreeWidgetItemIterator>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace {

// Answers the login form as soon as it is shown.
void navBarAnswerLogin(const QString &name)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        frmLogin &f = frmLogin::instance();
        if (!f.isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f.cmbUserID->setEditText(name);
        f.txtPwd->setText(QString());
        if (!f.cmdOK_Click())
            f.cmdCancel_Click();
    });
    timer->start();
}

paneDoc *navBarPane(frmMain &w)
{
    auto *dock = w.findChild<QDockWidget *>(QStringLiteral("Pane2"));
    return dock ? qobject_cast<paneDoc *>(dock->widget()) : nullptr;
}

// The expand menu as "caption[-]" (disabled) and "|" for the separator.
QString navBarMenuText(paneDoc &pane)
{
    std::unique_ptr<QMenu> menu(pane.BuildExpandMenu());
    QStringList parts;
    for (QAction *a : menu->actions())
        parts << (a->isSeparator() ? QStringLiteral("|") : a->text() + (a->isEnabled() ? QString() : QStringLiteral("[-]")));
    return parts.join(u' ');
}

} // namespace

class NavBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        // A record browser for every module that records what it was asked to open (a module's own factory
        // comes before the record browser that serves every module).
        for (int module = 1; module < 1000; ++module) {
            lwcore::Registry::instance().addDocumentFactory(module, [this](int softId) -> QWidget * {
                opened << softId;
                return make ? make(softId) : nullptr;
            });
        }
    }
    lwtest::ShellEnv env;
    lwtest::OffscreenWindows windows;
    QList<int> opened;
    std::function<QWidget *(int softId)> make; // the window a module opens (none when empty)
};


TEST_F(NavBar, IsBuiltInTheDockingPaneWithoutOpeningAModule)
{
    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    auto *dock = env.main().findChild<QDockWidget *>(QStringLiteral("Pane2"));
    EXPECT_FALSE(dock->isHidden());
    ShortcutBar *bar = pane->wndShortcutBar();
    EXPECT_EQ(bar->ItemIds(), (QList<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bar->ItemCaption(7), QStringLiteral("人事管理"));
    EXPECT_EQ(bar->SelectedItem(), 3);
    EXPECT_EQ(bar->ExpandedLinesCount(), 9);
    EXPECT_TRUE(bar->HiddenItemIds().isEmpty());
    for (int id : bar->ItemIds()) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(bar->LargeButton(id)->icon().isNull());
        EXPECT_EQ(bar->LargeButton(id)->iconSize(), QSize(24, 24));
        EXPECT_EQ(bar->SmallButton(id)->iconSize(), QSize(16, 16));
    }
    EXPECT_TRUE(opened.isEmpty());
    // Each group shows its client tree (several share one), the other trees are hidden.
    for (const paneDoc::Group &g : paneDoc::Groups()) {
        SCOPED_TRACE(g.moduleId);
        bar->SelectItem(g.moduleId, false);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(pane->treeNavigate(i)->isVisibleTo(pane), i == g.treeIndex) << i;
    }
    bar->SelectItem(3, false);
    for (int id : {0, 3, 300, 1175, -1})
        pane->WinCmdMsg(id, QStringLiteral("x")); // the pane handles no command
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(bar->SelectedItem(), 3);
    pane->resize(0, 0); // no room at all is no error
    pane->resize(200, 0);
}

TEST_F(NavBar, ExpandMenuRules)
{
    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    ShortcutBar *bar = pane->wndShortcutBar();
    const struct {
        const char *name;
        int linesBefore;
        int choice;       // id chosen from the menu (0 = dismissed)
        const char *menu; // the menu before the choice
        int linesAfter;
    } cases[] = {
        {"nine lines: no more", 9, 300, "显示更多按钮[-] 显示更少按钮", 9},
        {"one fewer", 9, 301, "显示更多按钮[-] 显示更少按钮", 8},
        {"dismissed", 5, 0, "显示更多按钮 显示更少按钮 | 人事管理 工资管理", 5},
        {"one line: no fewer", 1, 301, "显示更多按钮 显示更少按钮[-] | 会员管理 合同管理 资产管理 设备管理 人事管理 工资管理", 1},
        {"one more", 1, 300, "显示更多按钮 显示更少按钮[-] | 会员管理 合同管理 资产管理 设备管理 人事管理 工资管理", 2},
        {"an id no group has", 6, 99, "显示更多按钮 显示更少按钮 | 工资管理", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetExpandedLinesCount(c.linesBefore);
        EXPECT_EQ(navBarMenuText(*pane).toStdString(), std::string(c.menu));
        pane->ExpandMenu_Execute(c.choice);
        EXPECT_EQ(bar->ExpandedLinesCount(), c.linesAfter);
        EXPECT_EQ(bar->SelectedItem(), 3);
        for (int id : bar->ItemIds()) {
            EXPECT_EQ(bar->LargeButton(id)->isVisibleTo(bar), !bar->IsItemHidden(id)) << id;
            EXPECT_EQ(bar->SmallButton(id)->isVisibleTo(bar), bar->IsItemHidden(id)) << id;
        }
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(NavBar, AGroupChoiceOpensItsModuleAndTheLoginRowIsWrittenOnce)
{
    // The installation as the opening of an account set expects it (single-user mode).
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    QDir().mkpath(gDftPathWork);
    gDbAdo.reset();
    navBarAnswerLogin(QStringLiteral("Admin"));
    int softId = 0;
    bool ok = false;
    env.main().OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    const auto loginRows = [] {
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) As N From Sys_Log Where Action='Login'"));
        return rs ? rs->Value(QStringLiteral("N")).toInt() : -1;
    };
    EXPECT_EQ(loginRows(), 1);

    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    ShortcutBar *bar = pane->wndShortcutBar();
    const struct {
        const char *name;
        std::function<void()> choose;
        QList<int> opened; // modules opened by the choice
    } cases[] = {
        {"a group button", [&] { bar->LargeButton(5)->click(); }, {5}},
        {"the selected group again", [&] { bar->LargeButton(5)->click(); }, {}},
        {"a small icon of a hidden group", [&] {
             bar->SetExpandedLinesCount(2);
             bar->SmallButton(8)->click();
         },
         {8}},
        {"a hidden group from the expand menu", [&] { pane->ExpandMenu_Execute(6); }, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        c.choose();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(loginRows(), 1);
    }
    gDbAdo->CloseDb();
}

// A module's list opened as a module (its group, its list entry) needs operation 1 of the command the
// panels open it with, as the panels' entry does: the staff, the wage sheets and the members are refused
// with the rights warning, the customers and the assets open.
TEST_F(NavBar, AModulesListNeedsTheRightOfItsCommand)
{
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    QDir().mkpath(gDftPathWork);
    gDbAdo.reset();
    navBarAnswerLogin(QStringLiteral("Admin"));
    int softId = 0;
    bool ok = false;
    env.main().OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    for (int id : {1244, 1704})
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, HolderKind, PermID) "
                                                      "Values (2, ?, 'XXXXXXXXXX', 0, 2)"),
                                       {id}));
    ASSERT_TRUE(mdlSystem::LoadUserPermAll());

    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    ShortcutBar *bar = pane->wndShortcutBar();
    const struct {
        const char *name;
        int group;
        bool refused;
    } cases[] = {
        {"人事管理: the staff", 7, true},
        {"工资管理: the staff's wage sheets", 8, true},
        {"客户管理", 2, false},
        {"资产管理", 5, false},
        {"会员管理", 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        if (c.refused) {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            bar->LargeButton(c.group)->click();
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
            EXPECT_TRUE(opened.isEmpty());
        } else {
            bar->LargeButton(c.group)->click();
            EXPECT_EQ(opened, QList<int>{c.group});
        }
    }
    gDbAdo->CloseDb();
}

// ---- the module commands of the groups -----------------------------------------------------------------

namespace {

// The entries of a tree: "caption" for a command, "[heading]" before the entries under it.
QStringList navBarTreeText(const QTreeWidget *tree)
{
    QStringList out;
    std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *item) {
        if (item->childCount() > 0 || item->data(0, Qt::UserRole + 1).toInt() == int(mdlNav::NavRoute::Folder))
            out << QLatin1Char('[') + item->text(0) + QLatin1Char(']');
        else
            out << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return out;
}

QTreeWidgetItem *navBarFind(const QTreeWidget *tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void navBarCollect(const QList<mdlNav::NavCommand> &commands, QList<mdlNav::NavCommand> &out)
{
    for (const mdlNav::NavCommand &c : commands) {
        if (c.route == mdlNav::NavRoute::Folder)
            navBarCollect(c.children, out);
        else
            out << c;
    }
}

} // namespace

TEST_F(NavBar, EachGroupListsItsModulesCommands)
{
    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    const QString assets = QStringLiteral(
        "[资产卡片] 资产列表 新增资产 资产清理 资产登记 资产明细登记 租赁单元 [出库与归还] 新增设备出库 新增设备归还 设备出库记录 项目设备出库 "
        "设备归还记录 借用记录 [调拨与变动] 设备调拨 我的调拨 变动记录 [维修] 新增维修记录 维修记录 维修计划 检修计划 "
        "[报废] 资产报废单 报废资产 [折旧] 资产计提 折旧明细表 统计报表");
    const struct {
        int module;
        QString entries;
    } cases[] = {
        {2, QStringLiteral("客户列表")}, {3, QStringLiteral("会员列表")}, {4, QStringLiteral("合同列表")}, {5, assets},
        {6, assets},                     {7, QStringLiteral("职员列表")}, {8, QStringLiteral("工资表")},
    };
    // The group selected while the bar is built shows its commands at once.
    EXPECT_EQ(navBarTreeText(pane->treeNavigate(2)).join(u' '), QStringLiteral("会员列表"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        QTreeWidget *tree = pane->FillModuleTree(c.module);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(navBarTreeText(tree).join(u' '), c.entries);
        // Every entry shows an icon of the shared set; a heading shows itself open or closed with its entries.
        QStringList withoutIcon;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem *item = *it;
            if (item->icon(0).isNull())
                withoutIcon << item->text(0);
            if (item->childCount() > 0) {
                item->setExpanded(false);
                EXPECT_EQ(item->icon(0).cacheKey(), paneDoc::TreeIcons().at(0).cacheKey()) << item->text(0).toStdString();
                item->setExpanded(true);
                EXPECT_EQ(item->icon(0).cacheKey(), paneDoc::TreeIcons().at(1).cacheKey()) << item->text(0).toStdString();
            }
        }
        EXPECT_TRUE(withoutIcon.isEmpty()) << withoutIcon.join(u' ').toStdString();
        // A tree that several groups share shows the commands of the group filled last only.
        EXPECT_EQ(pane->FillModuleTree(c.module), tree);
        EXPECT_EQ(navBarTreeText(tree).join(u' '), c.entries);
    }
    EXPECT_EQ(pane->FillModuleTree(99), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

// Each entry of the navigation bar reaches something that carries it out: an entry of the dispatcher, a
// command of the main window, a command of the open asset list, or a module. The asset records and the
// depreciation are also in the menu "资产" and in the asset list's context menu and tool bar.
TEST_F(NavBar, EveryEntryReachesAHandlerAndTheAssetCommandsAreInEveryPlace)
{
    const lwcore::Registry &registry = lwcore::Registry::instance();
    QList<mdlNav::NavCommand> all;
    for (int module = 2; module <= 8; ++module)
        navBarCollect(mdlNav::ModuleCommands(module), all);
    ASSERT_FALSE(all.isEmpty());
    for (const mdlNav::NavCommand &c : all) {
        SCOPED_TRACE(c.caption.toStdString());
        switch (c.route) {
        case mdlNav::NavRoute::Dispatcher:
            EXPECT_NE(mdlNav::FindEntry(c.id), nullptr);
            break;
        case mdlNav::NavRoute::MainWindow:
            EXPECT_NE(registry.command(c.id), nullptr);
            break;
        case mdlNav::NavRoute::AssetList:
            EXPECT_TRUE(registry.isWindowCommand(c.id));
            break;
        case mdlNav::NavRoute::Module:
            EXPECT_TRUE(c.id >= 2 && c.id <= 8);
            break;
        case mdlNav::NavRoute::Folder:
            ADD_FAILURE();
            break;
        }
    }
    // The menu's commands.
    QSet<int> menu;
    std::function<void(const QList<lwshell::ControlDef> &)> walk = [&](const QList<lwshell::ControlDef> &items) {
        for (const lwshell::ControlDef &c : items) {
            menu.insert(c.id);
            walk(c.items);
        }
    };
    for (const lwshell::ControlDef &top : lwshell::designedMenuBar()) {
        if (top.caption == QStringLiteral("资产(&A)"))
            walk(top.items);
    }
    QSet<int> context;
    for (const lwrecords::PopupEntry &e : lwrecords::AssetBusinessEntries())
        context.insert(e.id);
    QSet<int> tree;
    for (const mdlNav::NavCommand &c : all)
        tree.insert(c.id);
    // command, what it opens, in the context menu and tool bar of the asset list
    const struct {
        int id;
        mdlNav::NavFamily family;
        int number; // record type (a list), bill type, or report
        bool inContextMenu;
    } rows[] = {
        {1860, mdlNav::NavFamily::RecordList, 6010, true},  {1861, mdlNav::NavFamily::RecordList, 6027, true},
        {1862, mdlNav::NavFamily::RecordList, 6038, true},  {1863, mdlNav::NavFamily::RecordList, 6053, true},
        {1864, mdlNav::NavFamily::RecordList, 6073, true},  {1865, mdlNav::NavFamily::RecordList, 6074, true},
        {1866, mdlNav::NavFamily::RecordList, 6082, true},  {1867, mdlNav::NavFamily::RecordList, 5107, true},
        {1868, mdlNav::NavFamily::RecordList, 6003, true},  {1869, mdlNav::NavFamily::RecordList, 5010, true},
        {1870, mdlNav::NavFamily::Report, 5026, true},      {1206, mdlNav::NavFamily::TypeListList, 610, true},
        {1871, mdlNav::NavFamily::RecordList, 5101, false}, {1872, mdlNav::NavFamily::RecordList, 4030, false},
        {1873, mdlNav::NavFamily::RecordList, 5301, false}, {1804, mdlNav::NavFamily::AddRecord, 6027, false},  {1805, mdlNav::NavFamily::AddRecord, 6073, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const mdlNav::NavEntry *e = mdlNav::FindEntry(r.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->family, r.family);
        EXPECT_EQ(e->number, r.number);
        if (r.family == mdlNav::NavFamily::RecordList) {
            EXPECT_EQ(e->list, mdlNav::NavList::TblList);
        }
        EXPECT_NE(registry.command(r.id), nullptr); // the menu and the context menu run it through the main window
        EXPECT_TRUE(menu.contains(r.id));
        EXPECT_TRUE(tree.contains(r.id));
        EXPECT_EQ(context.contains(r.id), r.inContextMenu);
        EXPECT_TRUE(mdlNav::AssetDispatcherCommands().contains(r.id));
    }
    // 新增资产 and 资产清理 stand in the menu and the tree too (the context menu has them in its head).
    for (int id : {1134, 1151}) {
        EXPECT_TRUE(menu.contains(id)) << id;
        EXPECT_TRUE(tree.contains(id)) << id;
    }
    EXPECT_EQ(mdlNav::AssetDispatcherCommands().size(), qsizetype(std::size(rows)));
}

// The asset list's commands chosen in the menu "资产" or on the tool bar while no record list is active open
// the asset list, as the navigation tree does: 新增资产 then runs in it; a command that needs a chosen card
// says which card to choose. An open asset list gets them itself.
TEST_F(NavBar, AssetListCommandsWithoutAWindowOpenTheAssetList)
{
    env.login(2, QStringLiteral("Admin"));
    frmMain &w = env.main();
    lwtest::FakeDoc *doc = nullptr;
    make = [&doc](int softId) -> QWidget * {
        doc = new lwtest::FakeDoc(softId);
        return doc;
    };
    const struct Case {
        int id;
        bool listOpen; // an asset list is open and active already
        QList<int> received;
        const char *message; // empty: none
    } cases[] = {
        {1134, false, {1134}, ""},
        {1151, false, {}, "请在资产列表中选定要清理的资产，再选择【资产清理】（资产菜单、右键菜单或工具栏）。"},
        {1135, false, {}, "请在资产列表中选定要复制的资产，再选择【复制增加】（资产菜单、右键菜单或工具栏）。"},
        {1136, false, {}, "请在资产列表中选定要变更的资产，再选择【资产变更】（资产菜单、右键菜单或工具栏）。"},
        {1151, true, {1151}, ""},
        {1134, true, {1134}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.listOpen ? " list open" : " no window"));
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            delete sub;
        doc = nullptr;
        if (c.listOpen)
            doc = env.openDoc(5);
        opened.clear();
        w.ShowStatusText(QString());
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        w.ExecuteCommand(c.id);
        EXPECT_EQ(opened, c.listOpen ? QList<int>{} : QList<int>{5});
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(w.GetActiveDoc(), static_cast<DocWindow *>(doc));
        EXPECT_EQ(doc->received, c.received);
        ASSERT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(w.PanelText(1).contains(QStringLiteral("需要先打开一个窗口")));
    }
}

// Choosing entries of the asset tree: a list opens through the dispatcher (its right first), a command of the
// asset list runs in the open asset list or opens it, the second half of a double click runs nothing.
TEST_F(NavBar, ChoosingAnEntryRunsItThroughTheDispatch)
{
    env.login(2, QStringLiteral("Admin"));
    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    QTreeWidget *tree = pane->FillModuleTree(5);
    ASSERT_NE(tree, nullptr);

    // A command of the asset list with an asset list open: it receives the command.
    lwtest::FakeDoc *doc = env.openDoc(35);
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("新增资产")));
    EXPECT_EQ(doc->received, QList<int>{1134});
    // The same entry again at once (a double click's second half) runs nothing.
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("新增资产")));
    EXPECT_EQ(doc->received, QList<int>{1134});
    // A heading runs nothing.
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("折旧")));
    EXPECT_EQ(doc->received, QList<int>{1134});
    EXPECT_TRUE(opened.isEmpty());

    // Without an asset list the module is opened first (here its stand-in opens no window: said so).
    delete doc->parentWidget(); // its child window, closed
    env.main().ShowStatusText(QString());
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("资产清理")));
    EXPECT_EQ(opened, QList<int>{5});
    EXPECT_EQ(env.main().PanelText(1), QStringLiteral("【资产清理】资产列表未能打开"));

    // The list of the cards opens its module as the group does.
    opened.clear();
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("资产列表")));
    EXPECT_EQ(opened, QList<int>{5});

    // A record list through the dispatcher: recorded by a stand-in of the list window.
    lwcore::Registry &r = lwcore::Registry::instance();
    r.clear();
    QStringList requests;
    for (const char *target : {"dlgCustomer", "frmReport"}) {
        r.addWindowOpener(QString::fromLatin1(target), [&requests](const lwcore::WindowRequest &req) {
            QString text = req.target + QLatin1Char(':');
            for (const lwcore::SetupCall &call : req.calls)
                text += QLatin1Char(' ') + call.member + QLatin1Char('(') + call.args.value(0).toString() + QLatin1Char(')');
            requests << text;
            return QString();
        });
    }
    const struct {
        const char *entry;
        const char *request;
    } lists[] = {
        {"设备调拨", "dlgCustomer: InitEx(6053) SetMsgID(1863)"},
        {"设备出库记录", "dlgCustomer: InitEx(6027) SetMsgID(217338)"},
        {"借用记录", "dlgCustomer: InitEx(6010) SetMsgID(1860)"},
        {"资产计提", "dlgCustomer: InitEx(610) SetShowProp(true) SetMsgID(1206)"},
        {"折旧明细表", "frmReport: Init(5026)"},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.entry);
        requests.clear();
        pane->treeNavigate_NodeChosen(navBarFind(tree, QString::fromUtf8(l.entry)));
        EXPECT_EQ(requests, QStringList{QString::fromUtf8(l.request)});
    }
    // A user without the right is told why, and nothing opens.
    env.account().addUser(3, QStringLiteral("clerk"), QString());
    env.account().setPerm(3, 0, 1863, QStringLiteral("XXXXXXXXXX"));
    env.login(3, QStringLiteral("clerk"));
    requests.clear();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    pane->FillModuleTree(5);
    pane->treeNavigate_NodeChosen(navBarFind(tree, QStringLiteral("设备调拨")));
    EXPECT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
    EXPECT_TRUE(requests.isEmpty());
    lwshell::ResetRegistryForTests();
}

namespace {

// A list window of a module as the main window sees it.
class NavBarFakeList : public QWidget, public DocWindow {
public:
    explicit NavBarFakeList(int softId) : m_softId(softId) { setObjectName(QStringLiteral("frmDocument")); }
    int SoftID() const override { return m_softId; }
    int GetMsgID() const override { return 0; }
    int GetAuthState() const override { return 0; }
    void WinCmdMsg(int, const QVariant &, const QVariant &) override {}

private:
    int m_softId;
};

} // namespace

// The pane shows the group of the list in front, whichever way the list was opened (at start, from a menu,
// from the window menu), and opens nothing for it; a list of a module without a group leaves the group.
TEST_F(NavBar, ShowsTheGroupOfTheListInFront)
{
    paneDoc *pane = navBarPane(env.main());
    ASSERT_NE(pane, nullptr);
    ShortcutBar *bar = pane->wndShortcutBar();
    ASSERT_EQ(bar->SelectedItem(), 3);
    QMdiArea *mdi = env.main().Workspace();
    QHash<int, QMdiSubWindow *> subs;
    const auto front = [&](int softId) {
        if (!subs.contains(softId))
            subs.insert(softId, env.main().AddChildWindow(new NavBarFakeList(softId)));
        else
            mdi->setActiveSubWindow(subs.value(softId));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    const struct {
        const char *name;
        int softId;   // the list brought to the front
        int selected; // the group shown afterwards
    } cases[] = {
        {"the customer list", 2, 2},
        {"a list of a module without a group", 18, 2},
        {"the asset list of its group", 5, 5},
        {"the staff list", 7, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        front(c.softId);
        EXPECT_EQ(bar->SelectedItem(), c.selected);
        EXPECT_TRUE(opened.isEmpty()); // nothing opened by the pane
        const QTreeWidget *tree = pane->treeNavigate([&] {
            for (const paneDoc::Group &g : paneDoc::Groups())
                if (g.moduleId == c.selected)
                    return g.treeIndex;
            return -1;
        }());
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->isVisibleTo(pane));
        EXPECT_GT(tree->topLevelItemCount(), 0); // the group's commands
    }
}
