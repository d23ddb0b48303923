/*
 * Sets up the main window for shell tests over a copied account set. The constructor points the
 * ini settings at the copy's kvsys.ini, seeds the main-window globals, replaces the end-of-program
 * and shell-open handlers with no-ops, and then builds and loads frmMain. The destructor destroys
 * the window before it clears those hooks, the registry and the ini path. answerServerLogin polls
 * for an unanswered login dialog and answers it. OffscreenWindows turns collected Qt warnings into
 * test failures when it goes out of scope.
 */
#include "ShellEnv.h"

#include "platform/ui/ShellOpen.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "shell/Subsystems.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace lwtest {

OffscreenWindows::~OffscreenWindows()
{
    // Each collected warning line fails the test unless it is the offscreen size-hint one; the
    // empty piece after a trailing newline is skipped.
    for (const QString &line : m_allow.seen().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.contains(QStringLiteral("propagateSizeHints")))
            ADD_FAILURE() << "unexpected Qt warning: " << line.toStdString();
    }
}

void answerServerLogin(std::function<bool(frmLoginDB &)> fill)
{
    // The dialog answered last stays a top-level widget until it is destroyed: wait for a new one.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<frmLoginDB *>(w);
            if (!form || !form->isVisible() || form->property("lwAnswered").toBool())
                continue;
            // The timer is stopped before fill runs, so each call answers one dialog only and
            // leaves later ones to other calls.
            timer->stop();
            timer->deleteLater();
            form->setProperty("lwAnswered", true);
            if (fill(*form))
                form->cmdOK_Click();
            else
                form->cmdCancel_Click();
            return;
        }
    });
    timer->start();
}

ShellEnv::ShellEnv(const QString &shippedFile) : m_account(shippedFile)
{
    m_kvsys = m_account.path(QStringLiteral("Prog/kvsys.ini"));
    gIniFile.SpecifyIni(m_kvsys, true);
    // The account environment has reset the whole program (lwshell::ResetAllForTests); these are the
    // settings the main window's tests start from.
    gShowIconSize = 1;
    gRemindMinutes = 10;
    gMobile = QStringLiteral("13800000000");
    mdlMain::SetEndProgramHandler([](int) {});
    mdlMain::ResetEndRequested();
    // Nothing a test does opens a real program or web page.
    lw::setShellOpenHandler([](const QUrl &) { return true; });
    recreateMain();
}

ShellEnv::~ShellEnv()
{
    // The window goes first, while the handlers and ini path it may still touch during destruction
    // are in place.
    m_main.reset();
    mdlMain::SetEndProgramHandler({});
    mdlMain::ResetEndRequested();
    lwshell::ResetRegistryForTests();
    lw::setShellOpenHandler({});
    gIniFile.SpecifyIni(QString(), true);
}

void ShellEnv::recreateMain()
{
    // Resetting first means the old window is gone before the new one is constructed, so two main
    // windows never coexist.
    m_main.reset();
    m_main = std::make_unique<frmMain>();
    m_main->MDIForm_Load();
}

void ShellEnv::login(int userId, const QString &name)
{
    m_account.loginAs(userId, name);
    m_main->SetLoggedIn(true);
    m_main->UpdateCommandAvailability();
}

FakeDoc *ShellEnv::openDoc(int softId)
{
    auto *doc = new FakeDoc(softId);
    m_main->AddChildWindow(doc);
    return doc;
}

} // namespace lwtest
