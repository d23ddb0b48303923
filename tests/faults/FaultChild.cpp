// The program's start-up, headless, for the fault tests: the start-up chain on a program folder, the
// account-set manager file and the single-user account set (made when missing, checked, opened), and
// the settings a session writes on its way out (a setting in kvcfg.ini, a key of kvsys.ini, a window
// placement). Every message the program would show is answered "OK" and printed on standard output,
// one per line, prefixed "MSG ". The exit code: 0 when the set is open at the end, 1 when the start
// ended with a message, 2 on a wrong call.
//
//     lw_fault_child <program folder> <home folder>
#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/DialogHub.h"
#include "shell/mdlSoftParm.h"
#include "shell/mdlSystemWzd.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"
#include "users/AccountSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>

namespace {

class FaultChildAnswers : public lw::DialogResponder {
public:
    lw::DialogAnswer respond(const lw::DialogRequest &request) override
    {
        QString text = request.text;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("MSG %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        lw::DialogAnswer a;
        a.result = request.buttons == lw::vbYesNo ? lw::vbNo : lw::vbOK;
        return a;
    }
};

int faultChildFail(const char *why)
{
    std::printf("END %s\n", why);
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lw_fault_child <program folder> <home folder>\n");
        return 2;
    }
    const QString prog = QString::fromLocal8Bit(argv[1]);
    const QString home = QString::fromLocal8Bit(argv[2]);
    FaultChildAnswers answers;
    lw::setDialogResponder(&answers);
    lw::RegistryStore::setFilePath(QDir(home).filePath(QStringLiteral("registry.json")));
    mdlSoftParm::InitSoftIdentity();

    mdlSystem::StartupOptions options;
    options.programFolder = prog;
    options.programName = QStringLiteral("Ledgerwyn");
    options.driveRoot = home;
    const mdlSystem::StartupResult started = mdlSystem::InitSysInfo(options);
    if (!started.completed())
        return faultChildFail("startup");

    // The manager file of single-user mode, copied on first use and opened at every start, as the
    // opening does. The opening then asks the main window for the set, which this program has not:
    // the set is made and opened below.
    mdlSystem::ShowWzdFile(false);
    if (!QFileInfo::exists(mdlSystem::ManagerFilePath()) || !gDbMng || !gDbMng->IsOpen())
        return faultChildFail("manager");

    // The single-user account set, made when missing, checked and opened by the account session as the
    // main window's opening asks it.
    gDBType = 0;
    const mdlSystem::SessionResult prepared = mdlSystem::AccountSession::PrepareSingleUserFile();
    if (prepared.endProgram) {
        lw::MsgBox(prepared.message, lw::vbCritical);
        return faultChildFail("create");
    }
    const mdlSystem::SessionResult connected = mdlSystem::AccountSession::Connect();
    if (connected.endProgram)
        lw::MsgBox(connected.message, lw::vbCritical);
    if (!connected.ok)
        return faultChildFail("connect");

    // What a session writes on its way out.
    mdlReg::SetRegSetting(QStringLiteral("ShowIconSize"), 1);
    if (!gIniFile.WriteString(QStringLiteral("SysInfo"), QStringLiteral("LanKind"), QStringLiteral("0"))) {
        lw::MsgBox(gIniFile.WriteError, lw::vbCritical);
        return faultChildFail("ini");
    }
    {
        QWidget probe;
        probe.setObjectName(QStringLiteral("frmFaultProbe"));
        probe.setGeometry(10, 20, 400, 300);
        DbError error;
        if (!mdlReg::SaveFormPosDb(&probe, QString(), &error)) {
            if (error.category() == DbError::Category::DiskFull)
                lw::MsgBox(mdlSystem::MsgDiskFull(mdlSystem::DataFolder()), lw::vbCritical);
            std::printf("ERR %s %s\n", DbError::categoryName(error.category()), error.text().toUtf8().constData());
            return faultChildFail("placement");
        }
    }
    gDbAdo->CloseDb();
    if (gDbSys)
        gDbSys->CloseDb();
    std::printf("OPEN\n");
    return 0;
}
