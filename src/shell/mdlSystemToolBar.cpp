/*
 * Starts the companion query tool and opens the user's external tool targets. RunQueryTool looks
 * for the tool in the application folder, maps the command id with QueryToolNumber and starts the
 * tool detached, with that number as its only argument. ProcOpenUserLink turns the id into a slot
 * of gExternExe and hands the trimmed target to GoWebURL.
 */
#include "shell/mdlSystemToolBar.h"

#include "core/mdlFile.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "shell/CommandTable.h"
#include "shell/mdlIcons.h"
#include "core/mdlSystemWeb.h"
#include "startup/mdlSystemIni.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QToolBar>

namespace mdlSystem {

QString QueryToolFileName()
{
    return QStringLiteral("LedgerwynQuery");
}

int QueryToolNumber(int id)
{
    switch (id) {
    case 1104:
        return 1;
    case 1027:
        return 2;
    case 1030:
        return 3;
    case 1028:
        return 4;
    case 1160:
        return 5;
    default:
        return 0;
    }
}

void RunQueryTool(int id)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QueryToolFileName());
    // The file check comes before the id check, so an unknown id still shows the missing-file
    // message when the tool is absent.
    if (!QFileInfo::exists(path)) {
        lw::MsgBox(QStringLiteral("文件[") + QDir::toNativeSeparators(path)
                       + QStringLiteral("]丢失，请重装或者修复后再运行！"),
                   lw::vbExclamation);
        return;
    }
    const int number = QueryToolNumber(id);
    if (number == 0)
        return;
    QProcess::startDetached(path, {QString::number(number)});
}

void ProcOpenUserLink(int id)
{
    // kExternToolBase + 3, for example, selects gExternExe[3]. Results below 1 or above 5 do
    // nothing.
    const int n = id - lwshell::kExternToolBase;
    if (n < 1 || n > 5)
        return;
    QString target = lwshell::externalToolTarget(gExternExe[n]).trimmed();
    if (target.isEmpty())
        return;
    GoWebURL(target);
}

} // namespace mdlSystem
