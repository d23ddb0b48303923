#include "startup/mdlRestoredSet.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"

#include <QApplication>
#include <QTimer>

namespace mdlSystem {

namespace {

std::function<void()> &closeWindowsHook()
{
    static std::function<void()> hook;
    return hook;
}

bool gHandling = false;

// Runs the handler once no modal window (a message box, an editor run modally) is open: closing windows
// under a modal loop would pull a window away from under the code that waits for it.
void scheduleRestoredSet(const QString &message, int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [message] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            scheduleRestoredSet(message, 200);
            return;
        }
        HandleRestoredSet(message);
    });
}

} // namespace

QString RestoredSetInstruction()
{
    return QStringLiteral("请重新打开需要的窗口，不必重新启动程序。");
}

void InstallRestoredSetNotice(std::function<void()> closeWindows)
{
    closeWindowsHook() = std::move(closeWindows);
    Quarrydb11::SetReplacedHandler([](Quarrydb11 &db, const QString &message) {
        if (!gDbAdo || &db != gDbAdo.get())
            return;
        // Not inside the statement that found it: its caller reports its own failure first.
        scheduleRestoredSet(message, 0);
    });
}

bool HandleRestoredSet(const QString &message)
{
    if (gHandling)
        return false;
    gHandling = true;
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("HandleRestoredSet"), QString(), message);
    if (closeWindowsHook())
        closeWindowsHook()();
    bool reopened = false;
    if (gDbAdo) {
        reopened = gDbAdo->OpenDb();
        if (!reopened)
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("HandleRestoredSet"), QString(),
                                  gDbAdo->GetLastError());
    }
    lw::MsgBox(message + (reopened ? QStringLiteral("\n已打开的窗口已关闭，现在使用的是恢复后的数据。") + RestoredSetInstruction()
                                   : QStringLiteral("\n已打开的窗口已关闭。恢复后的帐套暂时无法连接：%1\n服务器可以连接后，")
                                             .arg(gDbAdo ? gDbAdo->LastError().userText() : QString())
                                         + RestoredSetInstruction()),
               lw::vbExclamation);
    gHandling = false;
    return reopened;
}

} // namespace mdlSystem
