#pragma once
// The main window over a fresh account set: kvsys.ini of its own, the end-of-program request caught,
// the command hooks cleared, and a stand-in record browser that records the ids it receives.
#include "../users/AccountEnv.h"

#include "MessageGuard.h"
#include "shell/DocWindow.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class frmMain;
class frmLoginDB;

namespace lwtest {

class FakeDoc : public QWidget, public DocWindow {
public:
    explicit FakeDoc(int softId, QWidget *parent = nullptr) : QWidget(parent), m_softId(softId)
    {
        setObjectName(QStringLiteral("frmDocument"));
        setWindowTitle(QStringLiteral("记录浏览"));
    }
    int SoftID() const override { return m_softId; }
    int GetMsgID() const override { return msgId; }
    int GetAuthState() const override { return authState; }
    void WinCmdMsg(int iMsgID, const QVariant &, const QVariant &) override { received.append(iMsgID); }

    QList<int> received;
    int msgId = 0;
    int authState = 0;

private:
    int m_softId;
};

// Modal windows shown on the offscreen platform make it warn that it does not pass on size hints; that
// warning alone is expected while this scope lives, any other still fails the test.
class OffscreenWindows {
public:
    OffscreenWindows() = default;
    ~OffscreenWindows();

private:
    AllowQtWarnings m_allow;
};

// Answers the server connection dialog as soon as it is shown: `fill` sets its boxes and returns true
// for OK, false for Cancel. Several calls answer that many dialogs in turn.
void answerServerLogin(std::function<bool(frmLoginDB &)> fill);

class ShellEnv {
public:
    // Over a copy of a shipped account set: the template, or the demo "kvdemo.sys".
    explicit ShellEnv(const QString &shippedFile = QStringLiteral("kvtmp.sys"));
    ~ShellEnv();

    AccountEnv &account() { return m_account; }
    frmMain &main() { return *m_main; }
    // The main window, loaded, with the user logged in (permissions loaded).
    void login(int userId, const QString &name);
    // A record browser of the module as the active child window.
    FakeDoc *openDoc(int softId = 35);
    QString kvsysPath() const { return m_kvsys; }
    // A new main window (the previous one is destroyed), loaded.
    void recreateMain();

private:
    AccountEnv m_account;
    QString m_kvsys;
    std::unique_ptr<frmMain> m_main;
};

} // namespace lwtest
