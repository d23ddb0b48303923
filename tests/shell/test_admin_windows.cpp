// The data-administration windows as the main window and the command panels open them: the commands of
// the menu and the dispatcher's openers, over a logged-in administrator.
#include "ShellEnv.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/mdlNav.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgSysInfo.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Returns the first visible top-level widget of type W, or null; hidden ones left over from
// earlier commands are passed over.
template <class W>
W *adminVisible()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *w = qobject_cast<W *>(top); w && w->isVisible())
            return w;
    }
    return nullptr;
}

// Closes the first visible window of the kind as soon as it shows, and tells what it saw.
template <class W>
void adminCloseWhenShown(std::function<void(W &)> look)
{
    // The 5 ms poll is served by the event loop the shown dialog runs, so look sees the window
    // while ExecuteCommand still waits on it, and closing it lets the command return.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        W *w = adminVisible<W>();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        look(*w);
        w->close();
    });
    timer->start();
}

class AdminWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        lwshell::ResetRegistryForTests();
        env.login(2, QStringLiteral("Admin"));
    }
    lwtest::ShellEnv env;
    // Declared after env, so it is destroyed first and checks its warnings while the main window
    // still exists.
    lwtest::OffscreenWindows windows;
};

TEST_F(AdminWindows, ThePanelsOpenTheCompanyDialogAndBackupModeless)
{
    lw::ScriptedMsgBox msg;
    // Through the dispatcher both windows stay open after the call returns, so they are found and
    // closed by hand.
    mdlNav::WinCmdMsg(1294);
    dlgSysInfo *info = adminVisible<dlgSysInfo>();
    ASSERT_TRUE(info);
    EXPECT_GT(info->grdPage->rows(), info->grdPage->fixedRows());
    info->close();

    mdlNav::WinCmdMsg(1186);
    dlgBackRestore *backup = adminVisible<dlgBackRestore>();
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->cmdBackup->isVisible());
    EXPECT_FALSE(backup->cmdRestore->isVisible());
    backup->close();
    EXPECT_EQ(msg.count(), 0);
    EXPECT_TRUE(gDbAdo->IsOpen());
}

TEST_F(AdminWindows, TheMenuCommandsShowTheirDialogsAndARestoreNotMadeReopensTheSet)
{
    frmMain &w = env.main();
    bool sawBackup = false;
    adminCloseWhenShown<dlgBackRestore>([&](dlgBackRestore &d) { sawBackup = d.cmdBackup->isVisible(); });
    w.ExecuteCommand(1186);
    EXPECT_TRUE(sawBackup);

    // The Yes answers the restore prompt; the set must be closed while the dialog shows and open
    // again once it is closed without restoring.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes);
    bool setClosedMeanwhile = false;
    adminCloseWhenShown<dlgBackRestore>([&](dlgBackRestore &d) {
        setClosedMeanwhile = !gDbAdo->IsOpen() && d.cmdRestore->isVisible();
    });
    w.ExecuteCommand(1187);
    EXPECT_TRUE(setClosedMeanwhile);
    EXPECT_TRUE(gDbAdo->IsOpen());
    EXPECT_EQ(msg.last().text, QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"));
}

} // namespace
