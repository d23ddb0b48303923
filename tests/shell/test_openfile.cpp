// Opening the default account set from the main window (single-user mode), the account-set manager, and
// the refusal of a second instance.
#include "BuildPaths.h"
#include "ShellEnv.h"
#include "ModalDriver.h"

#include "FolderWriteLock.h"

#include "core/mdlFilePaths.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/DocWindow.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "core/Registry.h"
#include "shell/mdlSystemWzd.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"
#include "core/mdlAccountParm.h"
#include "startup/mdlSystemSetting.h"
#include "users/frmLogin.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the login form as soon as it is shown (the opening may let events run before it shows it).
void answerLogin(const QString &name, const QString &pwd)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, pwd] {
        frmLogin &f = frmLogin::instance();
        if (!f.isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f.cmbUserID->setEditText(name);
        f.txtPwd->setText(pwd);
        if (!f.cmdOK_Click())
            f.cmdCancel_Click(); // never leave a test waiting on the form
    });
    timer->start();
}

// A stand-in of an edit form holding changes: closing it asks whether to save, and 取消 keeps it open.
class EditFormStandInOf : public QDialog {
public:
    using QDialog::QDialog;
    bool modified = true;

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

class OpenFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        // The installation: the template in the program's Data folder, an empty work folder.
        const QString data = env.account().path(QStringLiteral("Prog/Data"));
        QDir().mkpath(data);
        ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
        gDftPathWork = env.account().path(QStringLiteral("work"));
        QDir().mkpath(gDftPathWork);
        accountFile = gDftPathWork + QStringLiteral("/LedgerwynData.sys");
        gDbAdo.reset(); // nothing is open yet

    }
    void TearDown() override
    {
        if (gDbAdo)
            gDbAdo->CloseDb();
    }
    lwtest::ShellEnv env;
    lwtest::OffscreenWindows windows;
    QString accountFile;
};

TEST_F(OpenFile, FirstOpeningCopiesTheTemplateAndLogsIn)
{
    frmMain &w = env.main();
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(softId, 35);
    EXPECT_TRUE(QFileInfo::exists(accountFile));
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(gDbAdo->GetDataSource(), accountFile);
    EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
    EXPECT_EQ(gCurUserID, 2);
    EXPECT_TRUE(w.IsLoggedIn());
    EXPECT_TRUE(mdlSystem::IsAdministrator());
    EXPECT_EQ(w.PanelText(3), QStringLiteral("单机版"));
    EXPECT_EQ(w.PanelText(4), QDir::toNativeSeparators(accountFile));
    EXPECT_EQ(w.PanelText(5), QStringLiteral("当前用户：Admin"));
    // The login ends in the module's record browser.
    DocWindow *doc = w.GetActiveDocEx(35, 0, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(w.GetActiveDoc(), doc);
    EXPECT_FALSE(w.PanelText(1).contains(QStringLiteral("尚未提供"))) << w.PanelText(1).toStdString();
    EXPECT_TRUE(w.IsUpdateTimerActive());
    EXPECT_FALSE(mdlMain::EndRequested());
    lwtest::AccountEnv &a = env.account();
    EXPECT_EQ(a.value(QStringLiteral("Select Count(*) From Sys_Log Where Action='Login' And LoginUserName='Admin'")),
              QStringLiteral("1"));

    // A second opening: no login form, lists and rights again, and no second login row in the session. The
    // guard against a login form lives as long as this test: a pending one would cancel the next test's login.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (frmLogin::instance().isVisible())
            frmLogin::instance().cmdCancel_Click();
    });
    guard.start(0);
    int again = 35;
    w.OpenFile(again, ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(mdlMain::EndRequested());
    EXPECT_EQ(w.GetActiveDocEx(35, 0, 0), doc); // a second choice opens no second browser
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("frmDocument")).size(), 1);
    EXPECT_EQ(a.value(QStringLiteral("Select Count(*) From Sys_Log Where Action='Login'")), QStringLiteral("1"));

    // Another module opens its own window in front; choosing the first module again brings its window back
    // to the front (it stayed behind, and the user saw the other module's columns and title).
    const struct Step {
        int module;
        DocWindow *front; // nullptr: the other module's new window
    } steps[] = {{6, nullptr}, {35, doc}, {6, nullptr}};
    DocWindow *device = nullptr;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.module);
        int module = s.module;
        w.OpenFile(module, ok);
        EXPECT_TRUE(ok);
        if (!s.front) {
            if (!device)
                device = w.GetActiveDocEx(6, 0, 0);
            ASSERT_NE(device, nullptr);
            ASSERT_NE(device, doc);
            EXPECT_EQ(w.GetActiveDoc(), device);
        } else {
            EXPECT_EQ(w.GetActiveDoc(), s.front);
        }
    }
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("frmDocument")).size(), 2);
}

TEST_F(OpenFile, OneLoginRowPerSession)
{
    // Choosing modules of the navigation bar opens the account set again and again; the session has one
    // login row all the same. A user switch writes its own row, and so does a new login.
    frmMain &w = env.main();
    enum class Step { Open, OpenModule, SwitchWithWindow, LogInAgain };
    struct Case {
        const char *name;
        Step step;
        int softId;
        const char *rows; // login rows of Admin afterwards
    } cases[] = {
        {"first opening logs in", Step::Open, 0, "1"},
        {"the product again", Step::Open, 35, "1"},
        {"another module", Step::OpenModule, 5, "1"},
        {"a third module", Step::OpenModule, 2, "1"},
        {"user switch over an open window", Step::SwitchWithWindow, 0, "2"},
        {"a module after the switch", Step::OpenModule, 5, "2"},
        {"a new login without a window", Step::LogInAgain, 0, "3"},
        {"a module after the new login", Step::OpenModule, 35, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.step) {
        case Step::Open:
        case Step::OpenModule: {
            if (!w.IsLoggedIn())
                answerLogin(QStringLiteral("Admin"), QString());
            int softId = c.softId;
            bool ok = false;
            w.OpenFile(softId, ok);
            EXPECT_TRUE(ok);
            break;
        }
        case Step::SwitchWithWindow:
            env.openDoc();
            answerLogin(QStringLiteral("Admin"), QString());
            w.ExecuteCommand(1078);
            w.Workspace()->closeAllSubWindows();
            break;
        case Step::LogInAgain:
            answerLogin(QStringLiteral("Admin"), QString());
            w.ExecuteCommand(1078);
            break;
        }
        EXPECT_TRUE(w.IsLoggedIn());
        EXPECT_FALSE(mdlMain::EndRequested());
        EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where Action='Login' And "
                                                     "LoginUserName='Admin'")),
                  QString::fromUtf8(c.rows));
    }
}

// 用户登录 without a child window logs in again as after the start; the lists the previous user opened beside
// the main window (customers, staff) go first, for the next user may not be allowed to open them.
TEST_F(OpenFile, ALoginWithoutAChildWindowClosesTheListsBesideTheMainWindow)
{
    frmMain &w = env.main();
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    w.Workspace()->closeAllSubWindows();
    ASSERT_EQ(w.ActiveChild(), nullptr);
    QPointer<QDialog> list = new QDialog(&w);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    answerLogin(QStringLiteral("Admin"), QString());
    w.ExecuteCommand(1078);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.IsLoggedIn());
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    if (list)
        list->close();
}

TEST_F(OpenFile, CancelledLoginEndsTheProgram)
{
    frmMain &w = env.main();
    int softId = 0;
    bool ok = true;
    EXPECT_FALSE(lwtest::driveModal([&] { w.OpenFile(softId, ok); }, [](QWidget *login) {
        if (login != &frmLogin::instance())
            return false;
        frmLogin::instance().cmdCancel_Click();
        return true;
    }).forced);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(mdlMain::EndRequested());
    EXPECT_FALSE(w.IsLoggedIn());
    ASSERT_TRUE(gDbAdo);
    EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log")), QStringLiteral("0"));
}

TEST_F(OpenFile, AccountFileThatCannotBeOpened)
{
    QDir().mkpath(accountFile); // a folder where the account file should be
    frmMain &w = env.main();
    // A program without the account-set wizard: nothing else can be chosen, so the program ends.
    lwcore::Registry::instance().clear();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    int softId = 0;
    bool ok = true;
    w.OpenFile(softId, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(mdlMain::EndRequested());
    EXPECT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("连接失败！")));
    EXPECT_FALSE(w.IsLoggedIn());
    EXPECT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::NotLoaded);
}

TEST_F(OpenFile, AnUnusableAccountSetIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char *name;
        QByteArray content; // empty: the template with the statement below
        const char *statement;
        const char16_t *says;
    } cases[] = {
        {"empty", QByteArray(), nullptr, u"是空文件"},
        {"not a database", QByteArray("this is no database, only text"), nullptr, u"不是数据库文件"},
        {"made by a newer program", QByteArray(), "INSERT INTO Sys_DBInfo (DBVer) VALUES (999);", u"较新版本"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlMain::ResetEndRequested();
        QFile::remove(accountFile);
        if (c.statement) {
            ASSERT_TRUE(QFile::copy(env.account().accountPath(), accountFile));
            QFile::setPermissions(accountFile, QFile::permissions(accountFile) | QFileDevice::WriteOwner);
            Quarrydb11 db;
            db.SetDataSource(accountFile);
            ASSERT_TRUE(db.OpenDb());
            ASSERT_TRUE(db.ExecSql(QString::fromLatin1(c.statement)));
            ASSERT_TRUE(db.ExecSql(QStringLiteral("PRAGMA journal_mode=DELETE")));
            db.CloseDb();
        } else {
            QFile f(accountFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        QFile before(accountFile);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        int softId = 0;
        bool ok = true;
        env.main().OpenFile(softId, ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(mdlMain::EndRequested());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(accountFile))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.says))) << msg.last().text.toStdString();
        EXPECT_FALSE(env.main().IsLoggedIn());
        QFile after(accountFile);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes); // for the user to restore
    }
}

TEST_F(OpenFile, ALeftoverOfAnInterruptedFirstOpeningIsRemovedAndTheSetMadeAgain)
{
    {
        QFile half(accountFile + QStringLiteral(".building"));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write("half a set");
    }
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    env.main().OpenFile(softId, ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QFileInfo::exists(accountFile + QStringLiteral(".building")));
    ASSERT_TRUE(gDbAdo);
    EXPECT_EQ(gDbAdo->GetDataSource(), accountFile);
    EXPECT_NE(env.account().value(QStringLiteral("Select Count(*) From Pub_CJGroup")), QStringLiteral("0"));
}

TEST_F(OpenFile, UserWithoutTheRecordListsGetsTheGoodsPanel)
{
    // Prepare the account file with a user who may not open the record lists.
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), accountFile));
    {
        auto db = std::make_shared<Quarrydb11>();
        db->SetDataSource(accountFile);
        ASSERT_TRUE(db->OpenDb());
        std::shared_ptr<Quarrydb11> saved = gDbAdo;
        gDbAdo = db;
        env.account().addUser(3, QStringLiteral("clerk"), QStringLiteral("pw"));
        env.account().setPerm(3, 0, 1133, QStringLiteral("XAAAAAAXAA"));
        gDbAdo = saved;
        db->CloseDb();
    }
    QList<QPair<int, QString>> panels;
    lwcore::Registry::instance().removeCommandPanel(18);
    lwcore::Registry::instance().addCommandPanel(18, [&panels](int page, const QString &title) {
        panels << qMakePair(page, title);
        return true;
    });
    answerLogin(QStringLiteral("clerk"), QStringLiteral("pw"));
    frmMain &w = env.main();
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels.first(), qMakePair(18, QStringLiteral("物品管理")));
}

TEST_F(OpenFile, ManagerDatabaseOpensTheProductsSet)
{
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    answerLogin(QStringLiteral("Admin"), QString());
    EXPECT_TRUE(mdlSystem::ShowWzdFile(false));
    EXPECT_TRUE(QFileInfo::exists(gDftPathWork + QStringLiteral("/Data/dbmng.sys")));
    EXPECT_FALSE(env.main().IsProgressVisible());
}

TEST_F(OpenFile, NoProgressWhileTheLoginFormWaits)
{
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    frmMain &w = env.main();
    // What the status bar shows while the login form is up.
    bool seen = false;
    bool progressWhileWaiting = true;
    QString noteWhileWaiting;
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        frmLogin &f = frmLogin::instance();
        if (!f.isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen = true;
        progressWhileWaiting = w.IsProgressVisible();
        noteWhileWaiting = w.PanelText(1);
        f.cmbUserID->setEditText(QStringLiteral("Admin"));
        f.txtPwd->clear();
        if (!f.cmdOK_Click())
            f.cmdCancel_Click();
    });
    timer->start();
    EXPECT_TRUE(mdlSystem::ShowWzdFile(false));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(progressWhileWaiting);
    EXPECT_FALSE(noteWhileWaiting.contains(QStringLiteral("正在连接数据库"))) << noteWhileWaiting.toStdString();
    EXPECT_FALSE(w.IsProgressVisible());
    EXPECT_FALSE(w.IsBusy());
}

TEST_F(OpenFile, MissingManagerDatabase)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral(" 文件丢失，请修复或重新安装！")));
    EXPECT_EQ(msg.last().icon, lw::vbCritical);
    EXPECT_FALSE(mdlMain::EndRequested());
}

TEST_F(OpenFile, EveryFailedOpeningAtStartUpEndsTheProgram)
{
    // Without the manager file: told, and the program ends instead of staying without a login form.
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(mdlMain::OpenAtStartUp(QString()), 1);
        EXPECT_EQ(msg.count(), 1);
    }
    // With it, the login form; the set is open and the program goes on.
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    mdlMain::ResetEndRequested();
    answerLogin(QStringLiteral("Admin"), QString());
    EXPECT_EQ(mdlMain::OpenAtStartUp(QString()), -1);
    EXPECT_TRUE(env.main().IsLoggedIn());
    // A cancelled login ends it with its own code.
    env.recreateMain();
    gDbAdo.reset();
    mdlMain::ResetEndRequested();
    auto *cancel = new QTimer;
    cancel->setInterval(5);
    QObject::connect(cancel, &QTimer::timeout, [cancel] {
        if (!frmLogin::instance().isVisible())
            return;
        cancel->stop();
        cancel->deleteLater();
        frmLogin::instance().cmdCancel_Click();
    });
    cancel->start();
    EXPECT_EQ(mdlMain::OpenAtStartUp(QString()), 0);
}

TEST_F(OpenFile, MissingManagerDatabaseNamesTheInstallationsFile)
{
    // Nothing to copy from: the file to repair is the installation's, not the copy in the work folder.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QDir::toNativeSeparators(env.account().path(QStringLiteral("Prog/Data/dbmng.sys")))
                                   + QStringLiteral(" 文件丢失，请修复或重新安装！"));
}

TEST_F(OpenFile, WorkFolderThatCannotBeWrittenIsNamedNotReinstalled)
{
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    frmMain &w = env.main();
    struct Case {
        const char *what;
        QString folder; // the folder the message must name
        int icon;
        std::function<void()> open;
    } cases[] = {
        {"the account set copied from the template", gDftPathWork, lw::vbCritical,
         [&w] {
             int softId = 0;
             bool ok = true;
             w.OpenFile(softId, ok);
             EXPECT_FALSE(ok);
         }},
        {"the account-set list copied into the work folder", gDftPathWork + QStringLiteral("/Data"), lw::vbExclamation,
         [] { EXPECT_FALSE(mdlSystem::ShowWzdFile(false)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::FolderWriteLock lock(gDftPathWork);
        if (!lock.locked())
            GTEST_SKIP() << "the work folder cannot be made unwritable here";
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        c.open();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("无法写入文件夹【") + QDir::toNativeSeparators(c.folder)
                                               + QStringLiteral("】")))
            << msg.last().text.toStdString();
        EXPECT_FALSE(msg.last().text.contains(QStringLiteral("丢失")));
        EXPECT_EQ(msg.last().icon, c.icon);
        EXPECT_FALSE(w.IsLoggedIn());
        mdlMain::ResetEndRequested();
    }
}

TEST_F(OpenFile, NetworkModeWithoutAServerOffersSingleUser)
{
    gDBType = 1;
    gDBSource = QStringLiteral("127.0.0.1:1"); // nothing listens there
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK).answer(lw::vbNo);
        lwtest::answerServerLogin([](frmLoginDB &) { return false; });
        EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
        EXPECT_TRUE(mdlMain::EndRequested());
        ASSERT_EQ(msg.count(), 2);
        // Before: the office's data on the server is named as not open, and the local set as not the office's;
        // 否 (quit) is the default.
        EXPECT_TRUE(msg.calls().at(0).text.startsWith(QStringLiteral("无法连接 PostgreSQL 服务器 127.0.0.1:1")))
            << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.calls().at(0).text.contains(QStringLiteral("办公室的数据（服务器 127.0.0.1:1 上的项目库")))
            << msg.calls().at(0).text.toStdString();
        EXPECT_FALSE(msg.calls().at(0).text.contains(QStringLiteral("Connection refused"))) << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.calls().at(1).text.contains(QStringLiteral("Data.sys"))) << msg.calls().at(1).text.toStdString();
        EXPECT_TRUE(msg.calls().at(1).text.contains(QStringLiteral("不是办公室的数据"))) << msg.calls().at(1).text.toStdString();
        EXPECT_EQ(msg.calls().at(1).request.defaultButton, 1);
        EXPECT_TRUE(gSingleUserFallback.isEmpty());
    }
    mdlMain::ResetEndRequested();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK).answer(lw::vbYes).answer(lw::vbOK);
    lwtest::answerServerLogin([](frmLoginDB &) { return false; });
    answerLogin(QStringLiteral("Admin"), QString());
    EXPECT_TRUE(mdlSystem::ShowWzdFile(false));
    EXPECT_EQ(gDBType, 0); // this run only
    EXPECT_FALSE(mdlMain::EndRequested());
    // After: told once that this computer's set is open and the office's is not; the status bar and the
    // title keep saying so.
    ASSERT_EQ(msg.count(), 3);
    EXPECT_TRUE(msg.calls().at(2).text.contains(QStringLiteral("不是办公室的数据"))) << msg.calls().at(2).text.toStdString();
    EXPECT_TRUE(msg.calls().at(2).text.contains(QStringLiteral("服务器 127.0.0.1:1"))) << msg.calls().at(2).text.toStdString();
    ASSERT_NE(frmMain::instance(), nullptr);
    EXPECT_EQ(frmMain::instance()->PanelText(3), QStringLiteral("单机版（本次临时：服务器未连接）"));
    EXPECT_TRUE(frmMain::instance()->windowTitle().contains(QStringLiteral("服务器未连接")))
        << frmMain::instance()->windowTitle().toStdString();
    // The settings read again (系统选项) keep this run on the local file and keep network mode as the setting.
    mdlSystem::LoadDBSet();
    EXPECT_EQ(gDBType, 0);
    EXPECT_TRUE(gDBSource.endsWith(QStringLiteral("Data.sys"))) << gDBSource.toStdString();
    dlgSysSetVersionPage page;
    page.LoadSettings();
    EXPECT_EQ(page.SelectedDBType(), 1);
    gSingleUserFallback.clear();
}

TEST(SingleInstance, SecondStartIsRefusedAndRaisesTheFirst)
{
    lwtest::TempDataDir dir;
    lw::SingleInstance first(QStringLiteral("LedgerwynTest"), dir.path());
    ASSERT_TRUE(mdlMain::CheckSingleInstance(first));
    int raised = 0;
    first.setRaiseCallback([&raised] { ++raised; });

    lw::SingleInstance second(QStringLiteral("LedgerwynTest"), dir.path());
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlMain::CheckSingleInstance(second));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, mdlMain::AlreadyRunningText(mdlMain::ProgramName()));
    EXPECT_EQ(msg.last().icon, lw::vbCritical);
    EXPECT_EQ(msg.last().title, mdlMain::ProgramName());
    QElapsedTimer clock;
    clock.start();
    while (raised == 0 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, OneInstancePerDesktop)
{
    lwtest::TempDataDir dir;
    lw::SingleInstance first(mdlMain::InstanceKey(QStringLiteral("LedgerwynTest"), QStringLiteral(":95")), dir.path());
    ASSERT_TRUE(first.tryLock());
    struct Case {
        const char *desktop;
        bool runs;
    } cases[] = {
        {":95", false},          // the same desktop
        {":96", true},           // another desktop of the same user
        {"wayland-1", true},
        {"", true},              // no desktop named at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktop);
        lw::SingleInstance other(mdlMain::InstanceKey(QStringLiteral("LedgerwynTest"), QString::fromUtf8(c.desktop)),
                                 dir.path());
        EXPECT_EQ(other.tryLock(), c.runs);
    }
}

} // namespace

namespace {

TEST_F(OpenFile, LockedAccountSetLetsInOnlyTheAdministratorAndHoldersOfTheLock)
{
    struct Case {
        const char *name;
        const char *user;
        const char *pwd;
        const char *lock;
        bool lockRight;
        bool enters;
    } cases[] = {
        {"locked, clerk without the right", "clerk", "pw", "1", false, false},
        {"locked above 1, clerk without the right", "clerk", "pw", "2", false, false},
        {"locked, clerk holding the right", "clerk", "pw", "1", true, true},
        {"locked, administrator", "Admin", "", "1", false, true},
        {"unlocked, clerk", "clerk", "pw", "0", false, true},
        {"negative, clerk", "clerk", "pw", "-1", false, true},
        {"not a number, clerk", "clerk", "pw", "abc", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(accountFile);
        ASSERT_TRUE(QFile::copy(env.account().accountPath(), accountFile));
        {
            auto db = std::make_shared<Quarrydb11>();
            db->SetDataSource(accountFile);
            ASSERT_TRUE(db->OpenDb());
            std::shared_ptr<Quarrydb11> saved = gDbAdo;
            gDbAdo = db;
            env.account().addUser(3, QStringLiteral("clerk"), QStringLiteral("pw"));
            if (c.lockRight)
                env.account().setPerm(3, 0, 1906, QStringLiteral("AAAAAAAAAA"));
            ASSERT_TRUE(mdlSystem::SetParmValueDb(db.get(), QStringLiteral("SysLock"), QString::fromUtf8(c.lock)));
            gDbAdo = saved;
            db->CloseDb();
        }
        gDicParmSet.clear();
        mdlMain::ResetEndRequested();
        env.recreateMain();
        frmMain &w = env.main();
        lw::ScriptedMsgBox msg;
        if (!c.enters)
            msg.answer(lw::vbOK);
        answerLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.pwd));
        int softId = 0;
        bool ok = false;
        w.OpenFile(softId, ok);
        EXPECT_EQ(w.IsLoggedIn(), c.enters);
        if (!c.enters) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(mdlMain::EndRequested());
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("系统已锁定，只有管理员和具有系统锁定权限的用户可以进入帐套！"));
            EXPECT_TRUE(gCurUserName.isEmpty());
            EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where Action='Login'")),
                      QStringLiteral("0"));
        }
        if (gDbAdo)
            gDbAdo->CloseDb();
        gDbAdo.reset();
    }
}

} // namespace

namespace {

class OpenFileWarehouses : public OpenFile {};

// The login limits the warehouses of the user's holder; a changed right limits the next drop-down at once.
TEST_F(OpenFileWarehouses, RightsOfTheUserWhoLogsIn)
{
    // The template that the opening copies gets a clerk whose holder may see warehouse 3 only.
    {
        const QString data = env.account().path(QStringLiteral("Prog/Data/kvtmp.sys"));
        auto db = std::make_shared<Quarrydb11>();
        db->SetDbType(0);
        db->SetDataSource(data);
        ASSERT_TRUE(db->OpenDb());
        gDbAdo = db;
        env.account().addUser(3, QStringLiteral("clerk"), QString());
        env.account().setPerm(3, mdlSystem::kHolderUser, 102035, QStringLiteral("|3|"));
        db->CloseDb();
        gDbAdo.reset();
    }
    frmMain &w = env.main();
    answerLogin(QStringLiteral("clerk"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(gCurUserID, 3);
    EXPECT_EQ(gUserCKList, QStringLiteral("'配件仓库'"));
    auto items = [](QComboBox &c) {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    };
    QComboBox limited;
    mdlSystem::LoadCmbList(&limited, QStringLiteral("CKName"), true, 0);
    EXPECT_EQ(items(limited), QStringList{QStringLiteral("配件仓库")});

    // The row goes: the next list shows every warehouse, and the next permission load empties the list.
    lwtest::AccountEnv &a = env.account();
    ASSERT_TRUE(a.exec(QStringLiteral("Delete From Sys_Permission Where RoleID=102035")));
    QComboBox all;
    mdlSystem::LoadCmbList(&all, QStringLiteral("CKName"), true, 0);
    EXPECT_TRUE(items(all).contains(QStringLiteral("主仓库")));
    EXPECT_TRUE(items(all).contains(QStringLiteral("配件仓库")));
    ASSERT_TRUE(mdlSystem::LoadUserPermAll());
    EXPECT_EQ(gUserCKList, QString());
}

} // namespace

namespace {

TEST_F(OpenFile, TheWizardOpensASecondSetThatTheMainWindowThenShows)
{
    // The default set is open and its user logged in.
    frmMain &w = env.main();
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));

    // A second set in the work folder and in the list of the manager database.
    mdlAccountSets::FileSetStore store(gDftPathWork, env.account().path(QStringLiteral("Prog/Data/kvtmp.sys")));
    ASSERT_EQ(store.create(QStringLiteral("Second")), QString());
    {
        Quarrydb11 mng;
        mng.SetDbType(0);
        QDir().mkpath(gDftPathWork + QStringLiteral("/Data"));
        QFile::copy(source, gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        mng.SetDataSource(gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        ASSERT_TRUE(mng.OpenDb());
        mdlAccountSets::ListRow row;
        row.code = QStringLiteral("Second");
        row.name = QStringLiteral("乙公司");
        row.source = store.pathOf(row.code);
        row.created = QDateTime::currentDateTime();
        ASSERT_EQ(mdlAccountSets::AddListRow(mng, row), QString());
    }

    // The wizard: choose the second set and log in once.
    int wizardsSeen = 0;
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &wizardsSeen] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *wizard = qobject_cast<dlgWzdFile *>(top);
            if (!wizard || !wizard->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            ++wizardsSeen;
            for (int r = wizard->grdPage->fixedRows(); r < wizard->grdPage->rows(); ++r) {
                if (wizard->CellOf(r, QStringLiteral("DBName")) == QLatin1String("Second"))
                    wizard->grdPage->setRow(r);
            }
            answerLogin(QStringLiteral("Admin"), QString());
            wizard->tbrTop_ButtonClick(QStringLiteral("OK"));
            return;
        }
    });
    timer->start();
    EXPECT_TRUE(mdlSystem::ShowWzdFile(true));
    EXPECT_EQ(wizardsSeen, 1);
    EXPECT_FALSE(mdlMain::EndRequested());
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath(), QFileInfo(store.pathOf(QStringLiteral("Second"))).absoluteFilePath());
    EXPECT_EQ(w.PanelText(4), QDir::toNativeSeparators(gDbAdo->GetDataSource()));
    EXPECT_EQ(QFileInfo(gDBSource).absoluteFilePath(), QFileInfo(store.pathOf(QStringLiteral("Second"))).absoluteFilePath());
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("乙公司"))) << w.windowTitle().toStdString();
    EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
    // The login row is written into the set that was opened.
    EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Sys_Log Where Action='Login'")), QStringLiteral("1"));
}

// Opening another set from the running program and closing the wizard without one never ends the program
// behind the user's back: when the wizard has not left the set he works in, he goes on in it as before; when it
// has (another set chosen, its login cancelled), the program stays with no set open, offers only what needs
// none, and says so.
TEST_F(OpenFile, ClosingTheWizardOfTheOpenCommandKeepsTheProgramRunning)
{
    frmMain &w = env.main();
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    mdlAccountSets::FileSetStore store(gDftPathWork, env.account().path(QStringLiteral("Prog/Data/kvtmp.sys")));
    ASSERT_EQ(store.create(QStringLiteral("Second")), QString());
    {
        Quarrydb11 mng;
        mng.SetDbType(0);
        QDir().mkpath(gDftPathWork + QStringLiteral("/Data"));
        QFile::copy(source, gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        mng.SetDataSource(gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        ASSERT_TRUE(mng.OpenDb());
        mdlAccountSets::ListRow row;
        row.code = QStringLiteral("Second");
        row.name = QStringLiteral("乙公司");
        row.source = store.pathOf(row.code);
        row.created = QDateTime::currentDateTime();
        ASSERT_EQ(mdlAccountSets::AddListRow(mng, row), QString());
    }
    const struct Case {
        const char *what;
        bool chooseSecond; // the second set chosen and its login cancelled before the wizard is closed
        bool staysInTheSet;
    } cases[] = {
        {"closed at once: the set stays open", false, true},
        {"another set chosen, its login cancelled: no set open", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(w.IsLoggedIn());
        int step = 0;
        lw::ScriptedMsgBox msg;
        // The module's list opened with the set: the command asks to close it first.
        const int asked = w.GetActiveDoc() ? 1 : 0;
        if (asked)
            msg.answer(lw::vbYes);
        if (!c.staysInTheSet)
            msg.answer(lw::vbOK);
        const lwtest::ModalRun run = lwtest::driveModal([&] { w.ExecuteCommand(57601); }, [&](QWidget *top) {
            auto *wizard = qobject_cast<dlgWzdFile *>(top);
            if (step == 0 && wizard && c.chooseSecond) {
                for (int r = wizard->grdPage->fixedRows(); r < wizard->grdPage->rows(); ++r)
                    if (wizard->CellOf(r, QStringLiteral("DBName")) == QLatin1String("Second"))
                        wizard->grdPage->setRow(r);
                step = 1;
                QTimer::singleShot(0, wizard, [wizard] { wizard->tbrTop_ButtonClick(QStringLiteral("OK")); });
                return false;
            }
            if (step == 1 && top == &frmLogin::instance()) {
                step = 2;
                frmLogin::instance().cmdCancel_Click();
                return false;
            }
            if ((step == 0 || step == 2) && wizard) {
                wizard->tbrTop_ButtonClick(QStringLiteral("Cancel"));
                return true;
            }
            return false;
        });
        EXPECT_TRUE(run.acted);
        EXPECT_FALSE(run.forced);
        EXPECT_FALSE(mdlMain::EndRequested());
        EXPECT_EQ(w.IsLoggedIn(), c.staysInTheSet);
        EXPECT_EQ(gDbAdo && gDbAdo->IsOpen(), c.staysInTheSet);
        ASSERT_NE(w.FindControl(1184), nullptr);
        ASSERT_NE(w.FindControl(57601), nullptr);
        EXPECT_EQ(w.FindControl(1184)->isEnabled(), c.staysInTheSet);
        EXPECT_TRUE(w.FindControl(57601)->isEnabled());
        if (c.staysInTheSet) {
            EXPECT_EQ(QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath(), QFileInfo(accountFile).absoluteFilePath());
            EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
            EXPECT_EQ(msg.count(), asked) << (msg.count() ? msg.last().text.toStdString() : std::string());
        } else {
            EXPECT_TRUE(gCurUserName.isEmpty());
            EXPECT_EQ(w.PanelText(4), QString());
            ASSERT_EQ(msg.count(), asked + 1);
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("没有打开帐套"))) << msg.last().text.toStdString();
        }
    }
}

// 打开 another account set closes every window of the open one first, the lists beside the main window too
// (the set's user may be followed by another): an edit form with changes asks, and one kept open keeps the
// set open without showing the wizard.
TEST_F(OpenFile, OpeningAnotherSetClosesTheWindowsOfTheOpenOneFirst)
{
    frmMain &w = env.main();
    answerLogin(QStringLiteral("Admin"), QString());
    int softId = 0;
    bool ok = false;
    w.OpenFile(softId, ok);
    ASSERT_TRUE(ok);
    // A second set in the list, as the wizard offers it.
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    mdlAccountSets::FileSetStore store(gDftPathWork, env.account().path(QStringLiteral("Prog/Data/kvtmp.sys")));
    ASSERT_EQ(store.create(QStringLiteral("Second")), QString());
    {
        Quarrydb11 mng;
        mng.SetDbType(0);
        QDir().mkpath(gDftPathWork + QStringLiteral("/Data"));
        QFile::copy(source, gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        mng.SetDataSource(gDftPathWork + QStringLiteral("/Data/dbmng.sys"));
        ASSERT_TRUE(mng.OpenDb());
        mdlAccountSets::ListRow row;
        row.code = QStringLiteral("Second");
        row.name = QStringLiteral("乙公司");
        row.source = store.pathOf(row.code);
        row.created = QDateTime::currentDateTime();
        ASSERT_EQ(mdlAccountSets::AddListRow(mng, row), QString());
    }
    struct Case {
        const char *what;
        int answer; // to the edit form's question
        bool wizardShown; // and every window closed before it
    } cases[] = {
        {"an edit form kept with 取消", lw::vbCancel, false},
        {"changes not saved", lw::vbNo, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QDialog> list = new QDialog(&w);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        QPointer<EditFormStandInOf> edit = new EditFormStandInOf(&w);
        edit->setAttribute(Qt::WA_DeleteOnClose);
        edit->show();
        lw::ScriptedMsgBox msg;
        if (w.GetActiveDoc())
            msg.answer(lw::vbYes);
        msg.answer(c.answer);
        if (!c.wizardShown)
            msg.answer(lw::vbOK);
        bool listOpenAtTheWizard = true;
        const lwtest::ModalRun run = lwtest::driveModal([&] { w.ExecuteCommand(57601); },
                                                        [&](QWidget *top) {
                                                            auto *wizard = qobject_cast<dlgWzdFile *>(top);
                                                            if (!wizard)
                                                                return false;
                                                            listOpenAtTheWizard = list && list->isVisible();
                                                            wizard->tbrTop_ButtonClick(QStringLiteral("Cancel"));
                                                            return true;
                                                        },
                                                        3000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(run.acted, c.wizardShown);
        EXPECT_EQ(msg.pending(), 0);
        EXPECT_TRUE(w.IsLoggedIn());
        if (c.wizardShown) {
            EXPECT_FALSE(listOpenAtTheWizard);
            EXPECT_TRUE(edit.isNull() || !edit->isVisible());
        } else {
            EXPECT_TRUE(!edit.isNull() && edit->isVisible());
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("没有打开其他帐套"))) << msg.last().text.toStdString();
        }
        if (edit) {
            edit->modified = false;
            edit->close();
        }
        if (list)
            list->close();
    }
}

TEST_F(OpenFile, AnAccountFileThatCannotBeOpenedLeadsToTheWizard)
{
    QDir().mkpath(accountFile); // a folder where the account file should be
    const QString source = env.account().path(QStringLiteral("Prog/Data/dbmng.sys"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), source));
    frmMain &w = env.main();
    int wizardsSeen = 0;
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &wizardsSeen] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *wizard = qobject_cast<dlgWzdFile *>(top);
            if (!wizard || !wizard->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            ++wizardsSeen;
            wizard->tbrTop_ButtonClick(QStringLiteral("Cancel"));
            return;
        }
    });
    timer->start();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);     // the connection failed
    msg.answer(lw::vbCancel); // the empty list's first-run offer
    int softId = 0;
    bool ok = true;
    w.OpenFile(softId, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(wizardsSeen, 1);
    ASSERT_EQ(msg.count(), 2);
    EXPECT_TRUE(msg.calls().at(0).text.endsWith(QStringLiteral("连接失败！")));
    EXPECT_TRUE(msg.calls().at(1).text.contains(QStringLiteral("第一次运行")));
    // Closing the wizard without a set ends the program.
    EXPECT_TRUE(mdlMain::EndRequested());
    EXPECT_FALSE(w.IsLoggedIn());
}

} // namespace
