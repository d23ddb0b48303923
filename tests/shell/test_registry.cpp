// The subsystem registry and the main window's use of it: taken keys refused and reported, the real list
// of subsystems registering cleanly, a failing command written down, the two status notes, and a walk over
// every command of the command table with no child window open: each one opens something or says why not.
#include "ShellEnv.h"

#include "core/Registry.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "shell/mdlNavModules.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QStatusBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Registry, ATakenKeyOrAnEmptyEntryIsRefusedAndReported)
{
    lwtest::AccountEnv env; // the error log goes to a folder of the test's own
    struct Case {
        const char *what;
        std::function<bool(lwcore::Registry &)> add;
        bool repeatable; // a second identical call is refused as a duplicate
    } cases[] = {
        {"command", [](lwcore::Registry &r) { return r.addCommand(7001, [](const lwcore::CommandRequest &) { return true; }); }, true},
        {"window command after a handler", [](lwcore::Registry &r) {
             r.addCommand(7002, [](const lwcore::CommandRequest &) { return true; });
             return r.addWindowCommand(7002);
         }, false},
        {"record browser", [](lwcore::Registry &r) { return r.addDocumentFactory(35, [](int) { return nullptr; }); }, true},
        {"command panel", [](lwcore::Registry &r) { return r.addCommandPanel(18, [](int, const QString &) { return true; }); }, true},
        {"navigation pane", [](lwcore::Registry &r) { return r.addNavigationPane([] { return nullptr; }); }, true},
        {"dialog", [](lwcore::Registry &r) { return r.addDialog(QStringLiteral("Wzd"), [](QWidget *) { return 1; }); }, true},
        {"start-up step", [](lwcore::Registry &r) { return r.addStartupStep(QStringLiteral("Cache"), [] {}); }, true},
        {"account load", [](lwcore::Registry &r) { return r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("A"), [] { return true; }); }, true},
        {"timer job", [](lwcore::Registry &r) { return r.addTimerJob(QStringLiteral("Tick"), [] {}); }, true},
        {"command without a handler", [](lwcore::Registry &r) { return r.addCommand(7003, nullptr); }, false},
        {"load without a name", [](lwcore::Registry &r) { return r.addLoad(lwcore::LoadWhen::UserLogin, QString(), [] { return true; }); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwcore::Registry r;
        const int linesBefore = int(env.logLines().size());
        if (c.repeatable) {
            ASSERT_TRUE(c.add(r));
            EXPECT_TRUE(r.problems().isEmpty());
        }
        EXPECT_FALSE(c.add(r));
        ASSERT_EQ(r.problems().size(), 1);
        EXPECT_EQ(int(env.logLines().size()), linesBefore + 1);
        EXPECT_TRUE(env.logLines().last().contains(r.problems().first())) << env.logLines().last().toStdString();
    }
}

TEST(Registry, LookupsOfTheKinds)
{
    lwcore::Registry r;
    ASSERT_TRUE(r.addDocumentFactory(lwcore::kAnyModule, [](int softId) { return softId == 1 ? nullptr : nullptr; }));
    int own = 0;
    ASSERT_TRUE(r.addDocumentFactory(4, [&own](int) {
        ++own;
        return nullptr;
    }));
    r.documentFactory(4)(4);
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(r.documentFactory(79)); // a module without its own factory gets the general one
    EXPECT_EQ(r.command(1), nullptr);
    EXPECT_FALSE(r.commandPanel(18));
    EXPECT_FALSE(r.timerJob(QStringLiteral("none")));
    ASSERT_TRUE(r.addLoad(lwcore::LoadWhen::UserLogin, QStringLiteral("second"), [] { return true; }));
    ASSERT_TRUE(r.addLoad(lwcore::LoadWhen::UserLogin, QStringLiteral("first"), [] { return true; }));
    ASSERT_EQ(r.loads(lwcore::LoadWhen::UserLogin).size(), 2);
    EXPECT_EQ(r.loads(lwcore::LoadWhen::UserLogin).first().name, QStringLiteral("second")); // in registration order
    EXPECT_TRUE(r.loads(lwcore::LoadWhen::AccountOpen).isEmpty());
}

TEST(Registry, TheListOfSubsystemsRegistersWithoutProblems)
{
    lwtest::AccountEnv env; // resets everything and calls the list
    const lwcore::Registry &r = lwcore::Registry::instance();
    EXPECT_TRUE(r.problems().isEmpty()) << r.problems().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(r.command(lwshell::kCmdAbout), nullptr);
    EXPECT_TRUE(r.isWindowCommand(1134));
    // Calling the list a second time finds every key taken.
    lwshell::registerSubsystems();
    EXPECT_FALSE(r.problems().isEmpty());
    lwshell::ResetRegistryForTests();
    EXPECT_TRUE(r.problems().isEmpty());
}

TEST(StatusNotes, OneWordingEach)
{
    struct Case {
        const char *caption;
        const char *notProvided;
        const char *needsWindow;
    } cases[] = {
        {"系统选项", "【系统选项】在此版本中尚未提供", "【系统选项】需要先打开一个窗口"},
        {"复制(&C)", "【复制】在此版本中尚未提供", "【复制】需要先打开一个窗口"},
        {"&Toolbars", "【Toolbars】在此版本中尚未提供", "【Toolbars】需要先打开一个窗口"},
        {"另存为...", "【另存为】在此版本中尚未提供", "【另存为】需要先打开一个窗口"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(mdlSystem::NotProvidedText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.notProvided));
        EXPECT_EQ(mdlSystem::NeedsWindowText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.needsWindow));
    }
}

class RegistryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        env.login(2, QStringLiteral("Admin"));
    }
    lwtest::ShellEnv env;
};

TEST_F(RegistryWindow, AFailingCommandIsWrittenDownAndTheUserTold)
{
    frmMain &w = env.main();
    // A command no subsystem registers (在线更新 has no server to ask).
    ASSERT_TRUE(lwcore::Registry::instance().addCommand(1023, [](const lwcore::CommandRequest &) -> bool {
        throw std::runtime_error("settings table locked");
    }));
    auto *doc = env.openDoc();
    w.ExecuteCommand(1023);
    const QStringList log = env.account().logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("CmdBars_Execute(command 1023 在线更新)"))) << log.last().toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("settings table locked")));
    EXPECT_EQ(w.PanelText(1), QStringLiteral("【在线更新】未能完成，原因已记入错误日志"));
    EXPECT_EQ(doc->received, QList<int>{1023}); // passed over: the browser still gets the id
}

TEST_F(RegistryWindow, TheModuleIsNamedByItsCaption)
{
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    // A module whose own factory makes no window (the record browser serves every other module).
    ASSERT_TRUE(lwcore::Registry::instance().addDocumentFactory(35, [](int) -> QWidget * { return nullptr; }));
    env.main().ExecuteCommand(lwshell::kCmdAssets);
    EXPECT_EQ(env.main().PanelText(1), QStringLiteral("【") + gSoftParmCaption + QStringLiteral("】在此版本中尚未提供"));
}

TEST_F(RegistryWindow, TheAssetsCommandOpensTheRecordBrowserOnce)
{
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    frmMain &w = env.main();
    w.ExecuteCommand(lwshell::kCmdAssets);
    DocWindow *doc = w.GetActiveDocEx(35, 0, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(w.PanelText(1).endsWith(QStringLiteral("在此版本中尚未提供"))) << w.PanelText(1).toStdString();
    w.ExecuteCommand(lwshell::kCmdAssets);
    EXPECT_EQ(w.GetActiveDocEx(35, 0, 0), doc);
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("frmDocument")).size(), 1);
    // The main tool bar's asset buttons reach the browser, which hands them to the record editor (this
    // account set has no asset record type, so it opens nothing) instead of naming a missing window.
    w.ExecuteCommand(1134);
    EXPECT_NE(w.PanelText(1), QStringLiteral("【新增资产】在此版本中尚未提供"));
    // The scrapping needs an asset: the empty list has none.
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    w.ExecuteCommand(1151);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("请选定要报废的资产设备！"));
}

TEST_F(RegistryWindow, TheContractsCommandOpensItsRecordBrowserOnce)
{
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    frmMain &w = env.main();
    w.ExecuteCommand(lwshell::kCmdContracts);
    DocWindow *doc = w.GetActiveDocEx(4, 0, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(w.PanelText(1).endsWith(QStringLiteral("在此版本中尚未提供"))) << w.PanelText(1).toStdString();
    w.ExecuteCommand(lwshell::kCmdContracts);
    EXPECT_EQ(w.GetActiveDocEx(4, 0, 0), doc);
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("frmDocument")).size(), 1);
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        w.resize(1280, 800);
        w.show();
        QApplication::processEvents();
        w.grab().save(dir + QStringLiteral("/contracts-1212.png"));
    }
}

TEST_F(RegistryWindow, AFactoryThatMakesNoWindowIsWrittenDown)
{
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    int asked = 0;
    ASSERT_TRUE(lwcore::Registry::instance().addDocumentFactory(35, [&asked](int) -> QWidget * {
        ++asked;
        return nullptr;
    }));
    env.main().ExecuteCommand(lwshell::kCmdAssets);
    EXPECT_EQ(asked, 1);
    const QStringList log = env.account().logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("OpenFile(module 35)"))) << log.last().toStdString();
    EXPECT_TRUE(env.main().PanelText(1).endsWith(QStringLiteral("在此版本中尚未提供")));
}

// The ids of the designed menus that only hold other controls (never run as commands).
void collectHolders(const QList<lwshell::ControlDef> &items, QSet<int> &out)
{
    for (const lwshell::ControlDef &c : items) {
        if (c.kind != lwshell::ControlKind::Button && c.id > 0)
            out.insert(c.id);
        collectHolders(c.items, out);
    }
}

TEST_F(RegistryWindow, NoCommandIsSilentWithoutAChildWindow)
{
    lwtest::OffscreenWindows windows;
    frmMain &w = env.main();
    // An installation to open, support addresses and external tools to go to, no programs to start.
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    QDir().mkpath(gDftPathWork);
    gMailTo = QStringLiteral("mailto:support@example.com");
    gURL = QStringLiteral("http://example.com/");
    gURLAdv = QStringLiteral("http://example.com/notice");
    for (int i = 1; i <= 5; ++i)
        gExternExe[i] = QStringLiteral("http://example.com/tool%1|工具%1").arg(i);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", env.account().path(QStringLiteral("no-programs")).toLocal8Bit());
    int opened = 0;
    lw::setShellOpenHandler([&opened](const QUrl &) {
        ++opened;
        return true;
    });
    // Modal windows are closed as soon as they show, and counted.
    int modals = 0;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        if (QPointer<QWidget> modal = QApplication::activeModalWidget()) {
            ++modals;
            modal->close();
            if (modal && modal->isVisible())
                modal->hide(); // one that refuses to close must not keep the command waiting
        }
    });
    closer.start();

    QSet<int> holders;
    collectHolders(lwshell::designedMenuBar(), holders);
    QStringList silent;
    for (const lwshell::CommandDef &def : lwshell::commandTable()) {
        if (holders.contains(def.id))
            continue;
        SCOPED_TRACE(def.id);
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            delete sub;
        // The shared report window of an earlier command would hide the next opening of it.
        if (QWidget *report = w.GetActiveFormByName(QStringLiteral("frmReport")))
            report->close();
        mdlMain::ResetEndRequested();
        env.login(2, QStringLiteral("Admin"));
        w.ShowStatusText(QString());
        lw::ScriptedMsgBox msg([](const QString &) {}); // every box dismissed and counted
        const int openedBefore = opened;
        const int modalsBefore = modals;
        const bool statusBarShown = !w.statusBar()->isHidden();
        const int iconBefore = w.StandardToolBar()->iconSize().width();
        auto shownWindows = [] {
            int n = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                n += t->isVisible() && !t->isModal() ? 1 : 0;
            return n;
        };
        const int windowsBefore = shownWindows();

        w.ExecuteCommand(def.id);

        const bool somethingShown = !w.PanelText(1).isEmpty() || msg.count() > 0 || opened > openedBefore
                                    || modals > modalsBefore || !w.Workspace()->subWindowList().isEmpty()
                                    || !w.statusBar()->isHidden() != statusBarShown
                                    || w.StandardToolBar()->iconSize().width() != iconBefore
                                    || shownWindows() > windowsBefore
                                    || (def.id == lwshell::kCmdIconMiddle
                                        && w.StandardToolBar()->iconSize().width() == lwshell::iconPixelsForSize(1));
        if (!somethingShown)
            silent << QString::number(def.id) + QLatin1Char(' ') + def.caption;
        if (!w.statusBar()->isHidden() != statusBarShown)
            w.statusBar()->setVisible(statusBarShown);
        EXPECT_FALSE(w.PanelText(1).contains(QStringLiteral("模块 ")));
        // The two notes, each in its one wording.
        const lwcore::Registry &registry = lwcore::Registry::instance();
        if (mdlNav::IsAssetListCommand(def.id)) {
            // The asset list's commands open the list they need (here the fixture has no asset module: said).
            EXPECT_FALSE(w.PanelText(1).endsWith(QStringLiteral("】需要先打开一个窗口"))) << w.PanelText(1).toStdString();
        } else if (registry.isWindowCommand(def.id)) {
            EXPECT_TRUE(w.PanelText(1).endsWith(QStringLiteral("】需要先打开一个窗口"))) << w.PanelText(1).toStdString();
        } else if (!registry.command(def.id)) {
            EXPECT_TRUE(w.PanelText(1).endsWith(QStringLiteral("】在此版本中尚未提供"))) << w.PanelText(1).toStdString();
        }
    }
    closer.stop();
    qputenv("PATH", path);
    lw::setShellOpenHandler([](const QUrl &) { return true; });
    mdlMain::ResetEndRequested();
    EXPECT_TRUE(silent.isEmpty()) << silent.join(QStringLiteral(", ")).toStdString();
}

} // namespace
