#include "startup/mdlServerWait.h"

#include "core/mdlFile.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/ui/DialogHub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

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
// closed over them, another window moved across): only drawn, the event queue is left alone, so no click,
// timer or queued call starts other work on the database in the middle of the statement.
void redrawWhileWaiting()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 250)
        return;
    sinceLast.start();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
    }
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
