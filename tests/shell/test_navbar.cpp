// The navigation bar in the main window's docking pane: how it is built, the rules of its expand menu, a
// group choice opening its module, and the login row that opening modules again does not repeat.
#include "ShellEnv.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "shell/ShortcutBar.h"
#include "shell/frmMain.h"
#include "shell/paneDoc.h"
#include "users/frmLogin.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
                return nullptr;
            });
        }
    }
    lwtest::ShellEnv env;
    lwtest::OffscreenWindows windows;
    QList<int> opened;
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
