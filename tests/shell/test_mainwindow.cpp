// The main window: menus and tool bar after the load, the saved tool-bar layout, the progress API and the
// block of input during a job, the command handler, the user switch, the timers and closing.
#include "BuildPaths.h"
#include "ShellEnv.h"
#include "ModalDriver.h"
#include "MessageGuard.h"

#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "core/Registry.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"
#include "users/frmLogin.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

QList<int> menuIds(QMenu *menu)
{
    QList<int> ids;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            ids << a->property("lwId").toInt();
    }
    return ids;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        env.account().addUser(3, QStringLiteral("clerk"), QStringLiteral("pw"));
        env.account().addUser(4, QStringLiteral("half"), QString());
        env.account().setPerm(4, 0, 1073, QStringLiteral("AAAAAAAAAA"));
        env.account().setPerm(4, 0, 1184, QStringLiteral("AXAAAAAAAA"));

    }
    lwtest::ShellEnv env;
};

TEST_F(MainWindow, MenusAndToolBarAfterTheLoad)
{
    gExternExe[1] = QStringLiteral("/usr/bin/xcalc|计算工具");
    gExternExe[2] = QStringLiteral("/usr/bin/nothing");
    gExternExe[3] = QStringLiteral("http://example.com|主页");
    env.recreateMain();
    frmMain &w = env.main();

    EXPECT_EQ(menuIds(w.MenuByCaption(QStringLiteral("文件(&F)"))),
              (QList<int>{57601, 1078, 1073, 1074, 1076, 1075, 1186, 1187, 1188, 1193, 1184, 57602}));
    EXPECT_EQ(menuIds(w.ToolsMenu()), (QList<int>{1026, 1185, 1030, 1191, 1029, 1651, 1653}));
    EXPECT_EQ(w.MenuControls(1191).first()->text(), QStringLiteral("单位资料"));
    EXPECT_EQ(w.MenuControls(1651).first()->text(), QStringLiteral("计算工具"));
    EXPECT_EQ(w.MenuControls(1653).first()->text(), QStringLiteral("主页"));
    const QList<int> operation = menuIds(w.OperationMenu());
    ASSERT_GE(operation.size(), 2);
    EXPECT_EQ(operation.mid(operation.size() - 2), (QList<int>{1092, 1031}));

    const QList<lwshell::SavedButton> bar = w.ToolBarLayout();
    QList<int> ids;
    QStringList captions;
    QList<int> groups;
    for (const lwshell::SavedButton &b : bar) {
        ids << b.id;
        captions << b.caption;
        if (b.beginGroup)
            groups << b.id;
    }
    EXPECT_EQ(ids, (QList<int>{1029, 1182, 1043, 1191, 1175, 1134, 1135, 1136, 1151, 1076, 1075, 1077, 1159, 57664}));
    EXPECT_EQ(groups, (QList<int>{1136, 1159}));
    EXPECT_EQ(captions.at(3), QStringLiteral("公司资料"));
    EXPECT_EQ(captions.at(9), QStringLiteral("导入"));
    for (QAction *a : w.StandardToolBar()->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->property("lwId").toInt();
        }
    }
    EXPECT_EQ(w.StandardToolBar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ShowIconSize"), 9).toInt(), 1);

    EXPECT_EQ(w.windowTitle(), mdlSoftParm::AppTitle());
    EXPECT_EQ(w.PanelText(2), QStringLiteral("技术支持电话：13800000000"));
    EXPECT_EQ(w.PanelText(5), QStringLiteral("当前用户："));
}

TEST_F(MainWindow, RulesFollowTheProgramsState)
{
    frmMain &w = env.main();
    w.UpdateCommandBars();
    EXPECT_EQ(w.MenuControls(1078).first()->text(), QStringLiteral("用户登录"));
    EXPECT_FALSE(w.MenuControls(1193).first()->isVisible());
    env.login(2, QStringLiteral("Admin"));
    env.openDoc();
    w.UpdateCommandBars();
    EXPECT_EQ(w.MenuControls(1078).first()->text(), QStringLiteral("切换用户"));
    gDBType = 1;
    w.UpdateCommandBars();
    EXPECT_FALSE(w.MenuControls(1188).first()->isVisible());
    gDBType = 0;
    w.UpdateCommandBars();
    EXPECT_TRUE(w.MenuControls(1188).first()->isVisible());

    w.SetToolBarIconSize(2);
    EXPECT_EQ(w.StandardToolBar()->iconSize(), QSize(32, 32));
    EXPECT_TRUE(w.MenuControls(1097).first()->isChecked());
    EXPECT_FALSE(w.MenuControls(1100).first()->isChecked());
    w.SetToolBarIconSize(7); // stored, bar unchanged
    EXPECT_EQ(gShowIconSize, 7);
    EXPECT_EQ(w.StandardToolBar()->iconSize(), QSize(32, 32));
}

TEST_F(MainWindow, SavedToolBarLayout)
{
    frmMain &w = env.main();
    w.SetToolBarButtonHidden(1043, true);
    w.SaveToolBarLayout();
    EXPECT_EQ(gIniFile.ReadString(QStringLiteral("ToolBar"), QStringLiteral("ToolBarCount")), QStringLiteral("14"));
    EXPECT_EQ(gIniFile.ReadString(QStringLiteral("ToolBar"), QStringLiteral("ToolBar3")), QStringLiteral("1043|0_0{人事资料"));
    EXPECT_EQ(gIniFile.ReadString(QStringLiteral("ToolBar"), QStringLiteral("ToolBar8")), QStringLiteral("1136|1_1{资产变更"));

    // Not restored unless the setting says so.
    env.recreateMain();
    for (const lwshell::SavedButton &b : env.main().ToolBarLayout())
        EXPECT_TRUE(b.visible) << b.id;

    gSkinSaveToolBar = 1;
    env.recreateMain();
    const QList<lwshell::SavedButton> bar = env.main().ToolBarLayout();
    ASSERT_EQ(bar.size(), 14);
    EXPECT_EQ(bar.at(2).id, 1043);
    EXPECT_FALSE(bar.at(2).visible);
    EXPECT_TRUE(bar.at(7).beginGroup);
    env.main().SetToolBarButtonHidden(1043, false); // the user can show it again
    EXPECT_TRUE(env.main().ToolBarLayout().at(2).visible);
}

TEST_F(MainWindow, CustomizingAddsCatalogueButtons)
{
    // The lists no menu carries are offered by customizing the bar; working names such as "PD" are not.
    QHash<int, QString> catalogue;
    for (const lwshell::CatalogueGroup &g : lwshell::toolBarCatalogue())
        for (int id : g.ids)
            catalogue.insert(id, lwshell::findCommand(id)->caption);
    EXPECT_EQ(catalogue.value(1189), QStringLiteral("会员管理"));
    EXPECT_EQ(catalogue.value(1213), QStringLiteral("客户管理"));
    EXPECT_EQ(catalogue.value(1192), QStringLiteral("员工管理"));
    EXPECT_FALSE(catalogue.contains(1219));
    EXPECT_FALSE(catalogue.contains(1183));
    EXPECT_FALSE(catalogue.contains(1026)); // a tools-menu command, not of the catalogue

    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    QStringList reached;
    lwcore::Registry::instance().clear();
    for (int id : {1189, 1213})
        lwcore::Registry::instance().addCommand(id, [&reached](const lwcore::CommandRequest &request) {
            reached << QString::number(request.id) + request.caption;
            return true;
        });
    // A command already on the bar is not added twice; one outside the catalogue is refused.
    const struct {
        int id;
        bool offered;
        bool grows;
    } cases[] = {{1189, true, true},  {1213, true, true},   {1189, true, false},
                 {1043, true, false}, {1026, false, false}, {424242, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const qsizetype before = w.ToolBarLayout().size();
        EXPECT_EQ(w.AddToolBarButton(c.id), c.offered);
        EXPECT_EQ(w.ToolBarLayout().size(), before + (c.grows ? 1 : 0));
    }
    const QList<lwshell::SavedButton> bar = w.ToolBarLayout();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar.at(bar.size() - 2).caption, QStringLiteral("会员管理"));
    EXPECT_EQ(bar.last().caption, QStringLiteral("客户管理"));
    // The added buttons run their commands with their captions, which choose the member list.
    for (int id : {1189, 1213})
        w.ToolBarControls(id).first()->trigger();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("1189会员管理"), QStringLiteral("1213客户管理")}));
    // Saved with the layout, so that the restore brings them back.
    w.SaveToolBarLayout();
    EXPECT_EQ(gIniFile.ReadString(QStringLiteral("ToolBar"), QStringLiteral("ToolBar15")), QStringLiteral("1189|0_1{会员管理"));
    lwshell::ResetRegistryForTests();
}

// The catalogue of the customize menu: the asset commands that no loaded menu carries (维修管理 and its
// neighbours) can be put on the bar, once, and the saved layout keeps them.
TEST_F(MainWindow, CatalogueCommandsCanBePutOnTheToolBar)
{
    QList<int> offered;
    for (const lwshell::CatalogueGroup &g : lwshell::toolBarCatalogue())
        offered += g.ids;
    struct Case {
        int id;
        bool inCatalogue;
    };
    const Case cases[] = {
        {1208, true},   // 维修管理
        {1205, true},   // 设备出入库
        {1207, true},   // 设备试验
        {1203, true},   // 维修计划
        {1183, false},  // only a designed key as caption
        {1029, false},  // a tools-menu command, not of the catalogue
        {99999, false}, // no command at all
    };
    frmMain &w = env.main();
    const qsizetype before = w.ToolBarLayout().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(offered.contains(c.id), c.inCatalogue);
        EXPECT_EQ(w.AddToolBarButton(c.id), c.inCatalogue);
    }
    EXPECT_TRUE(w.AddToolBarButton(1208)); // a second time: still one button
    const QList<lwshell::SavedButton> bar = w.ToolBarLayout();
    ASSERT_EQ(bar.size(), before + 4);
    EXPECT_EQ(bar.at(before).id, 1208);
    EXPECT_EQ(bar.at(before).caption, QStringLiteral("维修管理"));
    EXPECT_TRUE(bar.at(before).visible);

    // A catalogue button the user hid comes back when added again.
    w.SetToolBarButtonHidden(1208, true);
    EXPECT_TRUE(w.AddToolBarButton(1208));
    EXPECT_TRUE(w.ToolBarLayout().at(before).visible);

    gSkinSaveToolBar = 1;
    w.SaveToolBarLayout();
    env.recreateMain();
    const QList<lwshell::SavedButton> again = env.main().ToolBarLayout();
    ASSERT_EQ(again.size(), before + 4);
    EXPECT_EQ(again.at(before).id, 1208);
    ASSERT_EQ(env.main().ToolBarControls(1208).size(), 1);
}

// A button the user put on the bar from the catalogue (the hotel desk is reached only this way) is there
// again at the next start, whether or not the whole layout is restored; one he took off again stays off.
TEST_F(MainWindow, AnAddedToolBarButtonSurvivesARestart)
{
    const struct {
        const char *what;
        int saveToolBar;
        bool hideAfterAdding;
        bool backAfterRestart;
    } cases[] = {
        {"layout not restored", 0, false, true},
        {"layout restored", 1, false, true},
        {"taken off again, layout not restored", 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gIniFile.WriteString(QStringLiteral("ToolBarAdded"), QStringLiteral("Buttons"), QString());
        gIniFile.WriteString(QStringLiteral("ToolBar"), QStringLiteral("ToolBarCount"), QStringLiteral("0"));
        gSkinSaveToolBar = c.saveToolBar;
        env.recreateMain();
        const qsizetype designed = env.main().ToolBarLayout().size();
        ASSERT_TRUE(env.main().AddToolBarButton(1712)); // 酒店 → 酒店管理
        if (c.hideAfterAdding)
            env.main().SetToolBarButtonHidden(1712, true);
        env.main().SaveToolBarLayout(); // what the exit does
        env.recreateMain();
        const QList<QAction *> hotel = env.main().ToolBarControls(1712);
        if (!c.backAfterRestart) {
            for (QAction *a : hotel)
                EXPECT_FALSE(a->isVisible());
            continue;
        }
        ASSERT_EQ(hotel.size(), 1);
        EXPECT_EQ(hotel.first()->text(), QStringLiteral("酒店管理"));
        EXPECT_TRUE(hotel.first()->isVisible());
        EXPECT_EQ(env.main().ToolBarLayout().size(), designed + 1);
    }
    // Whatever the stored list holds, only catalogue commands come back, each once, after the designed bar.
    gSkinSaveToolBar = 0;
    gIniFile.WriteString(QStringLiteral("ToolBarAdded"), QStringLiteral("Buttons"), QStringLiteral("abc,1043,99999,1712,1712,1026"));
    env.recreateMain();
    EXPECT_EQ(env.main().ToolBarControls(1043).size(), 1);
    EXPECT_EQ(env.main().ToolBarControls(1712).size(), 1);
    EXPECT_TRUE(env.main().ToolBarControls(1026).isEmpty());
    EXPECT_EQ(env.main().ToolBarLayout().last().id, 1712);
}

TEST_F(MainWindow, ALayoutThatCannotBeSavedIsSaid)
{
    frmMain &w = env.main();
    // kvsys.ini in a folder that is not there: no temporary file can be made beside it.
    const QString before = gIniFile.FilePath();
    const QString nowhere = QDir(QFileInfo(before).absolutePath()).filePath(QStringLiteral("gone/kvsys.ini"));
    gIniFile.SpecifyIni(nowhere, true);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    w.SaveToolBarLayout();
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(nowhere))) << msg.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    gIniFile.SpecifyIni(before, true);
}

TEST_F(MainWindow, ProgressValues)
{
    frmMain &w = env.main();
    w.SetProgressOn(QStringLiteral("正在计算..."));
    EXPECT_TRUE(w.IsProgressVisible());
    EXPECT_EQ(w.PanelText(1), QStringLiteral("正在计算..."));
    EXPECT_EQ(w.GetProgressValue(), 0);
    struct Case {
        const char *what;
        int start;
        bool step;
        int arg;
        int expected;
    } cases[] = {
        {"step to 100", 95, true, 10, 100}, {"value above 99", 0, false, 150, 100}, {"value 37", 0, false, 37, 37},
        {"value 99 stays", 0, false, 99, 99}, {"negative ignored", 40, false, -5, 40}, {"step", 40, true, 5, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.SetProgressValue(c.start);
        if (c.step)
            w.SetProgressStep(c.arg);
        else
            w.SetProgressValue(c.arg);
        EXPECT_EQ(w.GetProgressValue(), c.expected);
    }
    w.SetProgressCaption(QStringLiteral("另一个"));
    EXPECT_EQ(w.PanelText(1), QStringLiteral("正在计算..."));
    w.SetProgressOff(QStringLiteral("不显示"));
    EXPECT_FALSE(w.IsProgressVisible());
    EXPECT_TRUE(w.PanelText(1).isEmpty());
}

// A setting or a placement the full disk refused while the login form was up is told in the status bar;
// the jobs that run as the main window fills its lists (their progress empties the bar's first panel when
// it ends) do not take the note away, and a job's own caption does not come back after it.
TEST_F(MainWindow, AFullDisksNoteOutlastsTheJobsThatFollowIt)
{
    frmMain &w = env.main();
    mdlReg::ResetStoreNotice();
    const QString folder = env.account().path(QStringLiteral("Prog"));
    mdlReg::NoteStoreDiskFull(folder);
    QCoreApplication::processEvents();
    const QString note = mdlReg::StoreDiskFullText(folder);
    EXPECT_EQ(w.PanelText(1), note);
    for (const char *job : {"正在打开资产列表...", "正在载入..."}) {
        SCOPED_TRACE(job);
        mdlSystem::ProgressOn(QString::fromUtf8(job));
        EXPECT_EQ(w.PanelText(1), QString::fromUtf8(job));
        QCoreApplication::processEvents();
        mdlSystem::ProgressOff();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.PanelText(1), note);
    }
    mdlReg::ResetStoreNotice();
}

TEST_F(MainWindow, NoInputOrTimerTickInsideALongJob)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    auto *doc = env.openDoc();
    auto *edit = new QLineEdit(doc);
    edit->show();

    w.SetProgressOn(QStringLiteral("导入..."));
    ASSERT_TRUE(w.IsBusy());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(edit->text().isEmpty());
    const int ticks = w.UpdateTickCount();
    w.timUpdate_Timer();
    EXPECT_EQ(w.UpdateTickCount(), ticks);
    const bool statusShown = w.statusBar()->isVisible();
    w.ExecuteCommand(59393);
    EXPECT_EQ(w.statusBar()->isVisible(), statusShown);
    EXPECT_TRUE(doc->received.isEmpty());

    w.SetProgressOff();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.UpdateTickCount(), ticks + 1); // the deferred tick has run
    QKeyEvent again(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &again);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

TEST_F(MainWindow, CommandsByUserAndId)
{
    frmMain &w = env.main();
    int handled = 0;
    // A command no subsystem registers (在线更新 has no server to ask).
    lwcore::Registry::instance().addCommand(1023, [&handled](const lwcore::CommandRequest &request) {
        const QString &caption = request.caption;
        ++handled;
        EXPECT_EQ(caption, QStringLiteral("在线更新"));
        return false;
    });
    struct Case {
        const char *what;
        int user; // 0: nobody logged in
        int id;
        bool withDoc;
        QList<int> answers; // message-box answers in order
        bool docReceives;
        const char *messageStart; // first message (nullptr: none)
    } cases[] = {
        {"id of the browser", 2, 1142, true, {}, true, nullptr},
        {"no browser: nothing", 2, 1142, false, {}, false, nullptr},
        {"refused by the pre-check", 3, 1184, true, {lw::vbOK}, false, "用户clerk没有对该操作的权限"},
        {"clear needs operation 2", 4, 1184, true, {lw::vbOK}, false, "用户half没有对该操作的权限"},
        {"user settings without 1249", 4, 1073, true, {lw::vbOK}, false, "用户half没有对该操作的权限"},
        {"another account set, No", 2, 57601, true, {lw::vbNo}, false, "打开新的帐套必须关闭当前帐套？单击是关闭"},
        {"compaction, No", 2, 1188, true, {lw::vbNo}, false, "压缩数据库必须关闭当前帐套？单击是关闭"},
        {"upgrade cancelled", 2, 1193, true, {lw::vbCancel}, false, "数据库升级可能会导致意外的失败"},
        {"upgrade without backup", 2, 1193, true, {lw::vbNo}, true, "数据库升级可能会导致意外的失败"},
        {"upgrade refused", 3, 1193, true, {lw::vbOK}, false, "用户clerk没有对该操作的权限"},
        {"goods panel", 2, 1175, true, {}, false, nullptr},
        {"handled elsewhere", 2, 1023, true, {}, true, nullptr},
        {"exit answered Cancel", 2, 57665, true, {lw::vbCancel}, true, "确定要退出系统吗？"},
        {"nobody logged in", 0, 59393, false, {lw::vbOK}, false, "用户没有对该操作的权限"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            delete sub;
        mdlSystem::ClearUserPerm();
        gCurUserName.clear();
        w.SetLoggedIn(false);
        if (c.user == 2)
            env.login(2, QStringLiteral("Admin"));
        else if (c.user == 3)
            env.login(3, QStringLiteral("clerk"));
        else if (c.user == 4)
            env.login(4, QStringLiteral("half"));
        lwtest::FakeDoc *doc = c.withDoc ? env.openDoc() : nullptr;
        lw::ScriptedMsgBox msg;
        for (int a : c.answers)
            msg.answer(a);
        w.ExecuteCommand(c.id);
        if (doc) {
            const bool docStillOpen = !w.Workspace()->subWindowList().isEmpty();
            ASSERT_TRUE(docStillOpen);
            EXPECT_EQ(doc->received, c.docReceives ? QList<int>{c.id} : QList<int>{});
        }
        if (c.messageStart) {
            ASSERT_GE(msg.count(), 1);
            EXPECT_TRUE(msg.calls().first().text.startsWith(QString::fromUtf8(c.messageStart)))
                << msg.calls().first().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), 0);
        }
        EXPECT_FALSE(mdlMain::EndRequested());
    }
    EXPECT_EQ(handled, 1);
}

// A command the user may not use keeps its menu entry as it is and is refused when chosen. The refusal sends
// him to 【用户设置】 only when he can open it (the administrator test); anyone else, whom 用户设置 would
// refuse the same way, is sent to the administrator.
TEST_F(MainWindow, ARefusalSendsToUserSettingsOnlyWhoCanOpenIt)
{
    env.account().addUser(5, QStringLiteral("boss"), QString());
    env.account().setPerm(5, 0, 1073, QStringLiteral("AAAAAAAAAA"));
    env.account().setPerm(5, 0, 1249, QStringLiteral("AAAAAAAAAA"));
    env.account().setPerm(5, 0, 1184, QStringLiteral("AXAAAAAAAA"));
    frmMain &w = env.main();
    const QString selfHelp = QStringLiteral("\n\n您也可以 单击 【文件】再选择【用户设置】进行操作授权！");
    const struct Case {
        const char *what;
        int user;
        const char *name;
        int id;
        bool pointsToUserSettings;
    } cases[] = {
        {"no rights: 清空数据", 3, "clerk", 1184, false},
        {"no rights: 用户设置 itself", 3, "clerk", 1073, false},
        {"用户设置 without 1249: not an administrator", 4, "half", 1073, false},
        {"an administrator refused operation 2 of 清空数据", 5, "boss", 1184, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            delete sub;
        env.login(c.user, QString::fromLatin1(c.name));
        QAction *control = w.FindControl(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isEnabled());
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        w.ExecuteCommand(c.id);
        ASSERT_EQ(msg.count(), 1);
        const QString head = QStringLiteral("用户") + QString::fromLatin1(c.name)
                             + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！");
        EXPECT_EQ(msg.last().text, c.pointsToUserSettings ? head + selfHelp : head);
        EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    }
}

// Every place in the menus that a text of the program points to ("在【文件】-【用户设置】可以设置权限！",
// "单击 【文件】再选择【用户设置】", "或者【…】" after it) is a menu of the main window and an entry in it:
// no refusal or hint sends the user to a command that no menu offers. The texts are read from the sources,
// so a new text is checked as soon as it is written.
TEST_F(MainWindow, EveryMenuPlaceTheTextsNameIsOnTheMenus)
{
    frmMain &w = env.main();
    const auto plain = [](QString t) {
        t.remove(QLatin1Char('&'));
        t.remove(QRegularExpression(QStringLiteral("\\([A-Za-z]\\)")));
        t.remove(QStringLiteral("..."));
        t.remove(QStringLiteral("…"));
        return t.trimmed();
    };
    // menu -> every entry below it, at any depth
    QHash<QString, QSet<QString>> menus;
    std::function<void(QMenu *, QSet<QString> &)> collect = [&](QMenu *menu, QSet<QString> &into) {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            into.insert(plain(a->text()));
            if (a->menu())
                collect(a->menu(), into);
        }
    };
    for (QAction *top : w.menuBar()->actions()) {
        if (top->menu())
            collect(top->menu(), menus[plain(top->text())]);
    }
    ASSERT_TRUE(menus.contains(QStringLiteral("文件")));

    const QRegularExpression place(
        QStringLiteral("【([^】%<]+)】(?:\\s*-\\s*|再选择)【([^】%<]+)】((?:(?:或者|或)【[^】]+】)*)"));
    const QRegularExpression alternative(QStringLiteral("【([^】]+)】"));
    // Pairs in brackets that are no place in the main window's menus.
    const QStringList elsewhere = {
        QStringLiteral("【编码】-【数量】"),         // an Enter-key option's caption
        QStringLiteral("【系统选项】-【版本设置】"), // a page of the settings dialog
        QStringLiteral("【操作】-【反执行】"),       // the bill editor's own menu
    };
    int texts = 0;
    QDirIterator files(lwtest::sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().startsWith(QLatin1String("//")))
                continue; // a comment shows nothing
            for (const QRegularExpressionMatch &m : place.globalMatch(lines[i])) {
                const QString where = QDir(lwtest::sourceDir()).relativeFilePath(path) + QLatin1Char(':')
                                      + QString::number(i + 1) + QLatin1Char(' ') + m.captured(0);
                if (elsewhere.contains(m.captured(0)))
                    continue;
                SCOPED_TRACE(where.toStdString());
                ++texts;
                const QString menu = m.captured(1);
                EXPECT_TRUE(menus.contains(menu)) << menu.toStdString();
                QStringList entries{m.captured(2)};
                for (const QRegularExpressionMatch &a : alternative.globalMatch(m.captured(3)))
                    entries << a.captured(1);
                for (const QString &entry : entries)
                    EXPECT_TRUE(menus.value(menu).contains(entry)) << entry.toStdString();
            }
        }
    }
    EXPECT_GE(texts, 10); // the refusals that point to 用户设置, at least
}

TEST_F(MainWindow, CloseWindowAndWorkbenchCaption)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    auto *doc = env.openDoc();
    Q_UNUSED(doc)
    w.ExecuteCommand(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Workspace()->subWindowList().isEmpty());

    // No workbench window exists: the entry keeps its caption, however often it is chosen, and says why.
    QAction work(QStringLiteral("显示工作台"), &w);
    work.setProperty("lwId", 1906);
    for (int i = 0; i < 2; ++i) {
        w.CmdBars_Execute(&work);
        EXPECT_EQ(work.text(), QStringLiteral("显示工作台"));
        EXPECT_TRUE(w.PanelText(1).contains(QStringLiteral("工作台"))) << w.PanelText(1).toStdString();
    }
}

TEST_F(MainWindow, WebAddressesByCommand)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    gMailTo = QStringLiteral("mailto:support@example.com");
    gURL = QStringLiteral("http://example.com/home");
    gURLAdv = QStringLiteral("http://example.com/notice");
    struct Case {
        int id;
        const char *address;
    } cases[] = {
        {1020, "mailto:support@example.com"},
        {1021, "http://example.com/home"},
        {1118, "http://example.com/notice"},
        {1197, "http://example.com/notice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        QList<QUrl> opened;
        lw::setShellOpenHandler([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        w.ExecuteCommand(c.id);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first().toString(), QString::fromUtf8(c.address));
    }
    lw::setShellOpenHandler([](const QUrl &) { return true; });
}

TEST_F(MainWindow, ArrangingChildWindows)
{
    frmMain &w = env.main();
    w.resize(900, 700);
    w.show();
    env.login(2, QStringLiteral("Admin"));
    env.openDoc(35);
    env.openDoc(36);
    const QList<QMdiSubWindow *> subs = w.Workspace()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);

    w.ExecuteCommand(57649); // side by side
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
    EXPECT_LT(subs[0]->x(), subs[1]->x());

    w.ExecuteCommand(57651); // one above the other
    EXPECT_EQ(subs[0]->x(), subs[1]->x());
    EXPECT_LT(subs[0]->y(), subs[1]->y());
    EXPECT_EQ(subs[0]->width(), w.Workspace()->viewport()->width());
    w.hide();
}

TEST_F(MainWindow, UserSwitchWithAnOpenWindow)
{
    lwtest::OffscreenWindows windows;
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    mdlJxc::AddLoginLog(QStringLiteral("Admin"));
    auto *doc = env.openDoc();

    // Cancelled: nothing changes, the id still reaches the browser.
    EXPECT_FALSE(lwtest::driveModal([&w] { w.ExecuteCommand(1078); }, [](QWidget *login) {
        if (login != &frmLogin::instance())
            return false;
        frmLogin::instance().cmdCancel_Click();
        return true;
    }).forced);
    EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
    EXPECT_EQ(doc->received, QList<int>{1078});

    EXPECT_FALSE(lwtest::driveModal([&w] { w.ExecuteCommand(1078); }, [](QWidget *w) {
        frmLogin &f = frmLogin::instance();
        if (w != &f)
            return false;
        f.cmbUserID->setEditText(QStringLiteral("clerk"));
        f.txtPwd->setText(QStringLiteral("pw"));
        f.cmdOK_Click();
        return true;
    }).forced);
    EXPECT_EQ(gCurUserName, QStringLiteral("clerk"));
    EXPECT_EQ(gCurUserID, 3);
    EXPECT_EQ(gCurUserPwd, QStringLiteral("pw"));
    EXPECT_EQ(w.PanelText(5), QStringLiteral("当前用户：clerk"));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1073, 1)); // the clerk's rights now
    lwtest::AccountEnv &a = env.account();
    EXPECT_EQ(a.value(QStringLiteral("Select Resultion From Sys_Log Where LoginUserName='Admin'")), QStringLiteral("0"));
    EXPECT_EQ(a.value(QStringLiteral("Select Resultion From Sys_Log Where LoginUserName='clerk' And Action='Login'")),
              QStringLiteral("1"));
    // The administrator's record list went with him: there is nothing left to pass the id on to.
    EXPECT_TRUE(w.Workspace()->subWindowList().isEmpty());
}

// A stand-in of an edit form: closing it with changes asks whether to save, and 取消 keeps it open.
class EditFormStandIn : public QDialog {
public:
    using QDialog::QDialog;
    bool modified = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (modified
            && lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNoCancel)
                == lw::vbCancel) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

// After a switch no window of the previous user stays on screen: the record lists of the work area, the lists
// opened beside the main window (customers, staff) and edit forms all close before the new user takes over,
// for he may not be allowed to open them. An edit form with changes asks first; kept open, it keeps the
// previous user logged in. The same user logging in again keeps his windows.
TEST_F(MainWindow, AUserSwitchClosesThePreviousUsersWindows)
{
    lwtest::OffscreenWindows windows;
    struct Case {
        const char *what;
        const char *user;
        const char *pwd;
        bool changes; // the edit form holds changes
        int answer; // the answer to its question (0: none asked)
        bool switched; // the new user is logged in afterwards
        bool windowsLeft; // the previous user's windows are still open
        const char *told; // a part of the last message ("" none)
    } cases[] = {
        {"another user", "clerk", "pw", false, 0, true, false, ""},
        {"an edit form with changes, not saved", "clerk", "pw", true, lw::vbNo, true, false, ""},
        {"an edit form with changes, kept with 取消", "clerk", "pw", true, lw::vbCancel, false, true,
         "没有切换用户，当前用户仍是【Admin】"},
        {"the same user again", "Admin", "", true, 0, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.recreateMain();
        frmMain &w = env.main();
        env.login(2, QStringLiteral("Admin"));
        // An earlier session of the clerk, ended.
        mdlJxc::AddLoginLog(QStringLiteral("clerk"));
        mdlSystem::UpdateLoginState(QStringLiteral("clerk"), 0);
        mdlJxc::AddLoginLog(QStringLiteral("Admin"));
        QPointer<lwtest::FakeDoc> doc = env.openDoc();
        // A list beside the main window (as the customer and staff lists open) and an edit form.
        QPointer<QDialog> list = new QDialog(&w);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        QPointer<EditFormStandIn> edit = new EditFormStandIn(&w);
        edit->setAttribute(Qt::WA_DeleteOnClose);
        edit->modified = c.changes;
        edit->show();
        w.Workspace()->setActiveSubWindow(w.Workspace()->subWindowList().first());
        // The administrator's last note: it is his, not the next user's.
        const QString note = QStringLiteral("单据【CG-0001】已提交审批");
        w.ShowStatusText(note);
        QCoreApplication::processEvents();
        const QString support = w.PanelText(2);

        lw::ScriptedMsgBox msg;
        if (c.answer != 0)
            msg.answer(c.answer);
        if (*c.told)
            msg.answer(lw::vbOK);
        const QString user = QString::fromUtf8(c.user);
        const QString pwd = QString::fromUtf8(c.pwd);
        EXPECT_FALSE(lwtest::driveModal([&w] { w.ExecuteCommand(1078); },
                                        [&user, &pwd](QWidget *shown) {
                                            frmLogin &f = frmLogin::instance();
                                            if (shown != &f)
                                                return false;
                                            f.cmbUserID->setEditText(user);
                                            f.txtPwd->setText(pwd);
                                            f.cmdOK_Click();
                                            return true;
                                        })
                         .forced);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(gCurUserName, c.switched ? user : QStringLiteral("Admin"));
        EXPECT_EQ(mdlSystem::IsAdministrator(), !c.switched || user == QStringLiteral("Admin"));
        EXPECT_EQ(!edit.isNull() && edit->isVisible(), c.windowsLeft);
        QCoreApplication::processEvents(); // a note put back after a job's progress would show by now
        EXPECT_EQ(w.PanelText(1) == note, !c.switched || user == QStringLiteral("Admin"))
            << w.PanelText(1).toStdString();
        EXPECT_EQ(w.PanelText(2), support);
        if (c.switched) {
            EXPECT_EQ(w.PanelText(5), QStringLiteral("当前用户：") + user);
        }
        if (!c.windowsLeft) {
            EXPECT_TRUE(doc.isNull());
            EXPECT_TRUE(list.isNull() || !list->isVisible());
            EXPECT_TRUE(w.Workspace()->subWindowList().isEmpty());
        } else if (c.switched) {
            EXPECT_FALSE(doc.isNull());
            EXPECT_TRUE(!list.isNull() && list->isVisible());
        }
        EXPECT_EQ(msg.pending(), 0);
        if (*c.told) {
            ASSERT_GE(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.told))) << msg.last().text.toStdString();
            // The clerk did not log in: his session row is not live.
            EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where LoginUserName='clerk' "
                                                         "And Action='Login' And Resultion='1'")),
                      QStringLiteral("0"));
        }
        if (edit) {
            edit->modified = false;
            edit->close();
        }
        if (list)
            list->close();
        mdlSystem::ClearUserPerm();
    }
}

TEST_F(MainWindow, UserSwitchIntoALockedAccountSetRefusesAUserWithoutTheLocksRight)
{
    lwtest::OffscreenWindows windows;
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    env.openDoc();
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("SysLock"), QStringLiteral("1")));

    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(lwtest::driveModal([&w] { w.ExecuteCommand(1078); }, [](QWidget *w) {
        frmLogin &f = frmLogin::instance();
        if (w != &f)
            return false;
        f.cmbUserID->setEditText(QStringLiteral("clerk"));
        f.txtPwd->setText(QStringLiteral("pw"));
        f.cmdOK_Click();
        return true;
    }).forced);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("系统已锁定，只有管理员和具有系统锁定权限的用户可以进入帐套！"));
    EXPECT_FALSE(w.IsLoggedIn());
    EXPECT_TRUE(gCurUserName.isEmpty());
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1073, 1)); // no rights left behind
    EXPECT_TRUE(mdlMain::EndRequested());
    // The clerk's session row is closed again.
    EXPECT_EQ(env.account().value(QStringLiteral("Select Resultion From Sys_Log Where LoginUserName='clerk' "
                                                 "And Action='Login'")),
              QStringLiteral("0"));
}

TEST_F(MainWindow, UpdateTimer)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    int reminders = 0;
    // The reminder job of the report window gives way to the counter.
    lwcore::Registry::instance().clear();
    lwcore::Registry::instance().addTimerJob(QString::fromLatin1(lwcore::kTimerShowRemind), [&reminders] { ++reminders; });
    QList<QUrl> opened;
    lw::setShellOpenHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    gURL = QStringLiteral("http://example.com");
    mdlReg::SetRegSetting(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01"));
    w.SetToday(QDate(2026, 3, 2));

    gShowRemind = 1;
    gShowRemindMinutesFlag = 1;
    gRemindMinutes = 10;
    for (int i = 0; i < 20; ++i)
        w.timUpdate_Timer();
    EXPECT_EQ(w.UpdateTickCount(), 20);
    EXPECT_EQ(reminders, 3); // ticks 1, 10 and 20
    ASSERT_EQ(opened.size(), 1); // tick 3, the first start of the day
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ShowDate"), QString()).toString(), QStringLiteral("2026-03-02"));
    w.SetToday(QDate());
}

TEST_F(MainWindow, MonthlyScrappingOncePerDay)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    // The registered job: a card whose life ended long ago is scrapped, and its message shown.
    const auto scrapped = [this] {
        return env.account().value(QStringLiteral("Select Count(*) From EquipMent Where UseState='已报废'")).toInt();
    };
    const auto dueCard = [this] {
        env.account().exec(QStringLiteral("Delete From EquipMent Where ID=901"));
        env.account().exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) "
                                          "Values (901, 'BF901', '旧车床', '2000-01-01', 5, '在用')"));
    };
    gRemindMinutes = 5;
    gDicParmSet.clear();
    gDicParmSet.remove(QStringLiteral("EquipAutoBF"));
    env.account().exec(QStringLiteral("Delete From Pub_ParmSet Where Code='EquipAutoBF'"));
    dueCard();
    const int before = scrapped();

    w.SetToday(QDate(2026, 3, 1));
    w.timUpdate_Timer(); // the parameter does not exist yet: today is stored, nothing runs
    EXPECT_EQ(scrapped(), before);
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("EquipAutoBF"), QString()), QStringLiteral("2026-03-01"));

    mdlSystem::SetParmValue(QStringLiteral("EquipAutoBF"), QStringLiteral("2026-02-01"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        w.timUpdate_Timer();
        w.timUpdate_Timer();
        EXPECT_EQ(msg.count(), 1);
        ASSERT_GE(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("[BF901]旧车床")));
    }
    EXPECT_EQ(scrapped(), before + 1);
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("EquipAutoBF"), QString()), QStringLiteral("2026-03-01"));

    w.SetToday(QDate(2026, 3, 2)); // not the first of the month
    dueCard();
    mdlSystem::SetParmValue(QStringLiteral("EquipAutoBF"), QStringLiteral("2026-02-01"));
    w.timUpdate_Timer();
    EXPECT_EQ(scrapped(), before);

    // A user without operation 4 of the record lists is not warned on every tick: nothing runs, nothing is
    // said, and the month stays open for a user who has the right.
    env.account().setPerm(3, 0, 1133, QStringLiteral("AAAXAAAXAA"));
    env.login(3, QStringLiteral("clerk"));
    w.SetToday(QDate(2026, 4, 1));
    {
        lw::ScriptedMsgBox msg;
        w.timUpdate_Timer();
        w.timUpdate_Timer();
        EXPECT_EQ(msg.count(), 0);
    }
    EXPECT_EQ(scrapped(), before);
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("EquipAutoBF"), QString()), QStringLiteral("2026-02-01"));
    w.SetToday(QDate());
}

TEST_F(MainWindow, MonthlyScrappingIsRecordedOnlyWhenItRan)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Log")));
    mdlFile::SetErrorLogProgramFolder(program.path());
    const auto logText = [] {
        QFile log(mdlFile::ErrorLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    gRemindMinutes = 5;
    gDicParmSet.clear();
    mdlSystem::SetParmValue(QStringLiteral("EquipAutoBF"), QStringLiteral("2026-02-01"));
    env.account().exec(QStringLiteral("Delete From EquipMent Where ID=902"));
    env.account().exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) "
                                      "Values (902, 'BF902', '旧钻床', '2000-01-01', 5, '在用')"));
    const struct {
        const char *what;
        QDate day;
        bool broken;      // the asset table cannot be read
        int messages;     // message boxes the tick shows
        const char *said; // a text of that message
        const char *stored; // the run date kept afterwards
    } cases[] = {
        {"a failed run leaves the month open", QDate(2026, 3, 1), true, 1, "自动报废未能完成", "2026-02-01"},
        {"and is not repeated on every tick", QDate(2026, 3, 1), true, 0, "", "2026-02-01"},
        {"a later month whose run succeeds is recorded", QDate(2026, 4, 1), false, 1, "[BF902]旧钻床", "2026-04-01"},
        {"and runs once", QDate(2026, 4, 1), false, 0, "", "2026-04-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.broken)
            env.account().exec(QStringLiteral("Alter Table EquipMent Rename To EquipMent_away"));
        w.SetToday(c.day);
        const int logged = int(logText().size());
        {
            lw::ScriptedMsgBox msg;
            if (c.messages > 0)
                msg.answer(lw::vbOK);
            w.timUpdate_Timer();
            EXPECT_EQ(msg.count(), c.messages);
            if (c.messages > 0 && msg.count() > 0) {
                EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.said))) << msg.last().text.toStdString();
            }
        }
        if (c.broken)
            env.account().exec(QStringLiteral("Alter Table EquipMent_away Rename To EquipMent"));
        EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("EquipAutoBF"), QString()), QString::fromUtf8(c.stored));
        // The failure is written to the error log, naming the job.
        if (c.broken && c.messages > 0) {
            EXPECT_TRUE(logText().mid(logged).contains(QStringLiteral("EquipAutoBF")));
        }
    }
    mdlFile::SetErrorLogProgramFolder(QString());
    w.SetToday(QDate());
}

TEST_F(MainWindow, SessionTimerEndsASessionTakenOverElsewhere)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    mdlJxc::AddLoginLog(QStringLiteral("Admin"));
    env.account().exec(QStringLiteral("Insert Into Sys_Log (BillCode, Operation, Action, Resultion, LoginUserName, ComputerIP) "
                                      "Values ('2026-03-01 09:00:00', '登陆', 'Login', '1', 'Admin', '10.0.0.9')"));
    gDBType = 0;
    w.timDog_Timer(); // single-user mode never checks
    EXPECT_FALSE(mdlMain::EndRequested());

    gDBType = 1;
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    w.timDog_Timer();
    EXPECT_TRUE(mdlMain::EndRequested());
    EXPECT_EQ(msg.count(), 1);
    EXPECT_EQ(env.account().value(QStringLiteral("Select Resultion From Sys_Log Where BillCode=?"), {gStartTime}),
              QStringLiteral("0"));
    gDBType = 0;
}

TEST_F(MainWindow, ClosingAsksAndEndsTheSession)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    gCurUserName = QStringLiteral("Admin");
    mdlJxc::AddLoginLog(QStringLiteral("Admin"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        EXPECT_FALSE(w.MDIForm_QueryUnload());
        EXPECT_EQ(msg.last().text, QStringLiteral("确定要退出系统吗？"));
        EXPECT_EQ(msg.last().icon, lw::vbQuestion);
    }
    EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where Action='退出'")), QStringLiteral("0"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(w.MDIForm_QueryUnload());
    EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where Action='退出'")), QStringLiteral("1"));
    EXPECT_EQ(env.account().value(QStringLiteral("Select Resultion From Sys_Log Where Action='Login'")), QStringLiteral("0"));
}

// A shown main window with open child windows can be destroyed: closing the children while the window goes
// must not update command bars that are already gone.
TEST_F(MainWindow, IsDestroyedWhileShownWithChildWindowsOpen)
{
    env.login(2, QStringLiteral("Admin"));
    env.openDoc();
    env.openDoc(36);
    env.main().show();
    QApplication::processEvents();
    env.recreateMain();
    EXPECT_NE(frmMain::instance(), nullptr);
}

} // namespace

// ---- look-ups, unloading and the shared tool-bar images ----------------------------------------------------

#include "shell/mdlSystemToolBar.h"

namespace {

TEST_F(MainWindow, WindowLookUps)
{
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    lwtest::FakeDoc *first = env.openDoc(35);
    lwtest::FakeDoc *other = env.openDoc(4);
    other->msgId = 1714;
    other->authState = 1;
    EXPECT_EQ(w.GetActiveDoc(), other);
    EXPECT_EQ(w.GetActiveDocEx(35, 0, 0), first); // not the active one
    EXPECT_EQ(w.GetActiveDocEx(99, 1714, 1), other);
    EXPECT_EQ(w.GetActiveDocEx(99, 1714, 0), nullptr);
    EXPECT_EQ(w.GetActiveDocEx(99, 0, 0), nullptr);
    EXPECT_EQ(w.GetActiveFrmIO(1714, 1), nullptr);

    // Only a bill editor is unloaded by name, and only the first one found.
    auto *orderA = new QWidget;
    orderA->setObjectName(QStringLiteral("dlgOrder"));
    auto *orderB = new QWidget;
    orderB->setObjectName(QStringLiteral("dlgOrder"));
    w.AddChildWindow(orderA);
    w.AddChildWindow(orderB);
    w.UnloadDlg(QStringLiteral("frmReport"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Workspace()->subWindowList().size(), 4);
    w.UnloadDlg(QStringLiteral("dlgOrder"));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.Workspace()->subWindowList().size(), 3);
    EXPECT_EQ(w.GetActiveFormByName(QStringLiteral("dlgOrder")), orderB);
}

TEST(ToolBarImages, ByButtonKey)
{
    QToolBar bar;
    QAction *save = bar.addAction(QStringLiteral("保存"));
    save->setProperty("Key", QStringLiteral("Save"));
    bar.addSeparator();
    QAction *noKey = bar.addAction(QStringLiteral("无"));
    QAction *unknown = bar.addAction(QStringLiteral("资产计提"));
    unknown->setProperty("Key", QStringLiteral("ZCJT"));
    mdlSystem::InitToolBarImage(&bar);
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_TRUE(noKey->icon().isNull());
    EXPECT_TRUE(unknown->icon().isNull());

    QToolBar list;
    list.addAction(QStringLiteral("增加"))->setProperty("Key", QStringLiteral("AddNew"));
    list.addAction(QStringLiteral("修改"))->setProperty("Key", QStringLiteral("Edit"));
    mdlSystem::SetToolBarByMsgID(5001, &list);
    EXPECT_EQ(list.actions().first()->text(), QStringLiteral("增加"));
    mdlSystem::SetToolBarByMsgID(5076, &list);
    ASSERT_EQ(list.actions().size(), 2);
    EXPECT_EQ(list.actions().first()->text(), QStringLiteral("资产计提"));
    EXPECT_EQ(list.actions().first()->property("Key").toString(), QStringLiteral("ZCJT"));
}

TEST(QueryTool, MissingProgramIsReported)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    mdlSystem::RunQueryTool(1104);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("文件[")));
    EXPECT_TRUE(msg.last().text.contains(mdlSystem::QueryToolFileName()));
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("]丢失，请重装或者修复后再运行！")));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
}

// Without Qt's Chinese catalogue the program still starts: Qt's texts stay English and the error log
// names the file and where it was looked for.
TEST(QtLook, AMissingCatalogueIsLoggedAndTheProgramGoesOn)
{
    lwtest::AllowQtWarnings warned; // the reason also goes to the shell's logging category
    lwtest::ShellEnv env;
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const qsizetype before = env.account().logLines().size();
    mdlMain::InstallQtLook(qApp, {empty.path()});
    const QStringList lines = env.account().logLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("InstallQtLook"))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("qtbase_zh_CN.qm"))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(empty.path())) << lines.last().toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
