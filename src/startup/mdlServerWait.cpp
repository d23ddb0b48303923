#include "startup/mdlServerWait.h"

#include "core/mdlFile.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/ui/DialogHub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>

namespace mdlSystem {

namespace {

bool gAsking = false;

bool askToWait(const QString &server, int waitedMs)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return waitedMs < lwpg::kUnattendedStallMs;
    // The question's own event loop met another silent statement (a timer's): that one is given up, the
    // user answers the first.
    if (gAsking)
        return false;
    gAsking = true;
    const int answer = lw::MsgBox(ServerSilentText(server, waitedMs), lw::vbExclamation | lw::vbYesNo);
    gAsking = false;
    const bool waitOn = answer == lw::vbYes;
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ServerWait"), server,
                          QStringLiteral("the server did not answer for %1 ms; the user chose to %2")
                              .arg(waitedMs)
                              .arg(waitOn ? QStringLiteral("wait") : QStringLiteral("give up")));
    return waitOn;
}

// While the user waits on for the server the program's windows are drawn again every moment (the question
// closed over them, another window moved across), under a small modal note that says what the program waits
// for. Only drawing and the window system's own events are handled: no click or key (they wait until the
// statement has ended), no timer, no socket; the modal note keeps work queued meanwhile from closing windows
// under the statement (it waits for a moment without a modal window, as it does during the question).
QPointer<QLabel> gWaitNote;

void redrawWhileWaiting(bool waiting)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QElapsedTimer sinceLast;
    if (!waiting) {
        if (gWaitNote)
            gWaitNote->hide();
        sinceLast.invalidate();
        return;
    }
    if (sinceLast.isValid() && sinceLast.elapsed() < 250)
        return;
    sinceLast.start();
    if (!gWaitNote) {
        gWaitNote = new QLabel(QStringLiteral("正在等待数据库服务器响应……"));
        gWaitNote->setObjectName(QStringLiteral("ServerWaitNote"));
        gWaitNote->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        gWaitNote->setWindowModality(Qt::ApplicationModal);
        gWaitNote->setFrameStyle(QFrame::Panel | QFrame::Raised);
        gWaitNote->setMargin(12);
        gWaitNote->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    if (!gWaitNote->isVisible()) {
        gWaitNote->adjustSize();
        if (QWidget *over = QApplication::activeWindow())
            gWaitNote->move(over->geometry().center() - gWaitNote->rect().center());
        gWaitNote->show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

} // namespace

QString ServerSilentText(const QString &server, int waitedMs)
{
    return QStringLiteral("数据库服务器（%1）已经 %2 秒没有响应，可能是网络中断，或服务器已停止运行。\n\n"
                          "选“是”继续等待服务器响应；\n"
                          "选“否”放弃这次操作：没有完成的保存不会写入，窗口中录入的内容仍然保留，服务器恢复后可以再保存。")
        .arg(server)
        .arg(qMax(1, waitedMs / 1000));
}

void InstallServerWaitQuestion()
{
    lwpg::setStallHandler(askToWait);
    lwpg::setStallWaitHook(redrawWhileWaiting);
}

} // namespace mdlSystem
