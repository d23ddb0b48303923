#include "shell/mdlMain.h"

#include "core/LogCategories.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ScreenFit.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/mdlSoftParm.h"
#include "shell/mdlSystemWzd.h"
#include "startup/mdlSystemStartup.h"
#include "users/frmLogin.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>

namespace mdlMain {

namespace {

bool gEndRequested = false;
int gEndCode = 0;
std::function<void(int)> gEndHandler;

} // namespace

void RaiseRunningWindow()
{
    // A second start brings this instance forward: the login form when it is open, else the main window.
    QWidget *target = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("frmLogin"))
            target = w;
    }
    if (!target)
        target = frmMain::instance();
    if (!target)
        return;
    if (target->isMinimized())
        target->showNormal();
    target->show();
    target->raise();
    target->activateWindow();
}

bool CheckSingleInstance(lw::SingleInstance &instance)
{
    if (instance.tryLock()) {
        instance.setRaiseCallback(RaiseRunningWindow);
        return true;
    }
    lw::MsgBox(AlreadyRunningText(ProgramName()), lw::vbCritical | lw::vbOKOnly, ProgramName());
    instance.askRunningToRaise();
    return false;
}

QString ProgramName()
{
    const QString name = mdlFile::AppExeName();
    return name.isEmpty() ? QStringLiteral("Ledgerwyn") : name;
}

QString InstanceKey(const QString &programName, const QString &desktop)
{
    QString place;
    for (QChar c : desktop) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            place.append(c);
        else if (!place.isEmpty() || c != QLatin1Char(':'))
            place.append(QLatin1Char('_'));
    }
    return place.isEmpty() ? programName : programName + QLatin1Char('-') + place;
}

QString InstanceKey()
{
    QString desktop = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (desktop.isEmpty())
        desktop = qEnvironmentVariable("DISPLAY");
    return InstanceKey(ProgramName(), desktop);
}

QString AlreadyRunningText(const QString &programName)
{
    return QStringLiteral("程序") + programName + QStringLiteral(" 已经运行！");
}

QString GetCmdLine(const QStringList &arguments)
{
    QString text = arguments.mid(1).join(QLatin1Char(' ')).trimmed();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text = text.left(tab);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text = text.left(slash);
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

QString GetCmdLine()
{
    return GetCmdLine(QCoreApplication::arguments());
}

void EndProgram(int code)
{
    qCDebug(lcShell) << "program end requested with code" << code;
    gEndRequested = true;
    gEndCode = code;
    if (gEndHandler) {
        gEndHandler(code);
        return;
    }
    QCoreApplication::exit(code);
}

void SetEndProgramHandler(std::function<void(int code)> handler)
{
    gEndHandler = std::move(handler);
}

bool EndRequested()
{
    return gEndRequested;
}

void ResetEndRequested()
{
    gEndRequested = false;
    gEndCode = 0;
}

int OpenAtStartUp(const QString &cmdLine)
{
    bool opened = true;
    if (cmdLine.isEmpty())
        opened = mdlSystem::ShowWzdFile(false);
    QCoreApplication::processEvents();
    if (gEndRequested)
        return gEndCode;
    if (!opened) {
        // Every way of failing to open a set has told the user; a main window without a set and
        // without a login form is of no use, so the program ends.
        mdlFile::SaveErrorLog(QStringLiteral("mdlMain"), QStringLiteral("OpenAtStartUp"), QString(),
                              QStringLiteral("no account set opened"));
        return 1;
    }
    return -1;
}

void InstallQtLook(QApplication *app, const QStringList &translationFolders)
{
    // Qt's own buttons and file dialogs in Chinese; without the catalogue they stay in English and the
    // log says why.
    const lw::ui::QtTranslationResult tr = lw::ui::InstallQtTranslations(app, QLocale(QLocale::Chinese, QLocale::China), translationFolders);
    if (!tr.loaded) {
        qCWarning(lcShell).noquote() << tr.reason;
        mdlFile::SaveErrorLog(QStringLiteral("mdlMain"), QStringLiteral("InstallQtLook"), QStringLiteral("qtbase"), tr.reason);
    }
    // Every window keeps within its screen (or its workspace), whatever size it asks for.
    lw::ui::InstallScreenFit(app);
}

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtLook(&app);

    // One instance per desktop: a second start tells the user and brings the running one forward.
    lw::SingleInstance instance(InstanceKey());
    if (!CheckSingleInstance(instance))
        return 0;

    mdlSoftParm::InitSoftIdentity();

    QPointer<frmSplash> splash = new frmSplash;
    splash->Form_Load();
    splash->show();
    QCoreApplication::processEvents();

    const mdlSystem::StartupResult startup = mdlSystem::InitSysInfo();
    if (!startup.completed()) {
        qCInfo(lcShell).noquote() << "start-up ended at step" << startup.endedAtStep << startup.reason;
        if (splash)
            splash->close();
        return 1;
    }
    // The product's module row may have replaced the edition name.
    QCoreApplication::setApplicationName(mdlSoftParm::AppTitle());
    QCoreApplication::processEvents();

    frmMain main;
    main.MDIForm_Load();

    if (splash)
        splash->close();
    QCoreApplication::processEvents();

    const QString cmdLine = GetCmdLine();
    if (main.windowState() & Qt::WindowMaximized) {
        // Without a window manager to maximize it, the window takes the screen's free area itself.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            main.setGeometry(screen->availableGeometry());
        main.showMaximized();
    } else {
        main.show();
    }
    const int ended = OpenAtStartUp(cmdLine);
    if (ended >= 0)
        return ended;
    return app.exec();
}

} // namespace mdlMain
