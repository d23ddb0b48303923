// The program's start-up, headless, for the fault tests: the start-up chain on a program folder, the
// account-set manager file and the single-user account set (made when missing, checked, opened), and
// the settings a session writes on its way out (a setting in kvcfg.ini, a key of kvsys.ini, a window
// placement). Every message the program would show is answered "OK" (No to a question) and printed on
// standard output, one per line, prefixed "MSG "; every note of the status bar prefixed "STATUS "; "MARK
// manager n" and "MARK listed n" give the shim's count of file writes before the account-set list is
// opened and once the set is open and listed. The exit code: 0 when the set is open at the end, 1
// when the start ended with a message, 2 on a wrong call.
//
// With a scenario (FaultChildScenario.h; each in a file of scenarios/), the start is followed by the
// administrator's login, the scenario's fixture and one unit of work of a user instead of the session's
// settings. "fixture" after the scenario stops before the unit of work.
//
//     lw_fault_child <program folder> <home folder> [<scenario> [fixture]]
//     lw_fault_child serve      (starts on request, each in a forked process: faultChildServe)
#include "FaultChildScenario.h"

#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/os/RegistryStore.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "reports/mdlRptDepreciation.h"
#include "shell/Subsystems.h"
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
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The shim's arming entry (FaultShim.c), when the shim is preloaded.
using FaultArm = long (*)(const char *dir, const char *mode, long at);

FaultArm faultArmEntry()
{
    return reinterpret_cast<FaultArm>(dlsym(RTLD_DEFAULT, "lw_fault_arm"));
}

// "MARK <what> <n>": the shim's count of file-changing calls at a point of the start, so that a test can
// try every call of one step.
void faultChildMark(const char *what)
{
    using FaultCalls = long (*)();
    const auto calls = reinterpret_cast<FaultCalls>(dlsym(RTLD_DEFAULT, "lw_fault_calls"));
    std::printf("MARK %s %ld\n", what, calls ? calls() : -1L);
    std::fflush(stdout);
}

std::vector<lwfault::ChildScenario> &childScenarios()
{
    static std::vector<lwfault::ChildScenario> list;
    return list;
}

} // namespace

void lwfault::addChildScenario(const ChildScenario &scenario)
{
    childScenarios().push_back(scenario);
}

const lwfault::ChildScenario *lwfault::findChildScenario(const QString &name)
{
    for (const ChildScenario &s : childScenarios())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

QString lwfault::childScenarioNames()
{
    QStringList names;
    for (const ChildScenario &s : childScenarios())
        names << QLatin1String(s.name);
    return names.join(QLatin1Char('|'));
}

bool lwfault::armed(const std::function<bool()> &work)
{
    const FaultArm arm = faultArmEntry();
    const char *dir = std::getenv("LW_FAULT_DIR");
    const char *at = std::getenv("LW_FAULT_SCENARIO_AT");
    const char *mode = std::getenv("LW_FAULT_SCENARIO_MODE");
    const long n = at ? std::atol(at) : 0;
    const char *how = mode && std::strcmp(mode, "full") == 0 ? "full" : "kill";
    if (arm && dir)
        arm(dir, n > 0 ? how : nullptr, n);
    const bool ok = work();
    if (arm && dir)
        std::printf("CALLS %ld\n", arm(dir, nullptr, 0));
    std::printf("SAVED %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    return ok;
}

namespace {

// One start of the program (the arguments after the program's name).
int faultChildStart(const QStringList &args)
{
    if (args.size() < 2 || args.size() > 4) {
        std::fprintf(stderr, "usage: lw_fault_child <program folder> <home folder> [%s [fixture]] | serve\n",
                     lwfault::childScenarioNames().toUtf8().constData());
        return 2;
    }
    const QString prog = args.at(0);
    const QString home = args.at(1);
    const QString scenario = args.size() >= 3 ? args.at(2) : QString();
    const bool fixtureOnly = args.size() == 4 && args.at(3) == QLatin1String("fixture");
    const lwfault::ChildScenario *chosen = scenario.isEmpty() ? nullptr : lwfault::findChildScenario(scenario);
    if (!scenario.isEmpty() && !chosen)
        return 2;
    // A user's work needs the program's parts (roll-ups, record commands) as the program registers them.
    if (!scenario.isEmpty())
        lwshell::registerSubsystems();
    FaultChildAnswers answers;
    lw::setDialogResponder(&answers);
    // The notes of the main window's status bar, printed as the messages are.
    mdlSystem::ProgressHooks hooks;
    hooks.status = [](const QString &text) {
        std::printf("STATUS %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    };
    mdlSystem::SetProgressHooks(hooks);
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
    faultChildMark("manager");
    mdlSystem::ShowWzdFile(false);
    if (!QFileInfo::exists(mdlSystem::ManagerFilePath()) || !gDbMng || !gDbMng->IsOpen())
        return faultChildFail("manager");

    // The single-user account set, made when missing, checked and opened by the account session as the
    // main window's opening asks it.
    gDBType = 0;
    const mdlSystem::SessionResult prepared = mdlSystem::AccountSession::PrepareSingleUserFile();
    for (const mdlSystem::Notice &notice : prepared.notices)
        lw::MsgBox(notice.text, notice.flags);
    if (prepared.endProgram) {
        lw::MsgBox(prepared.message, lw::vbCritical);
        return faultChildFail("create");
    }
    const mdlSystem::SessionResult connected = mdlSystem::AccountSession::Connect();
    if (connected.endProgram)
        lw::MsgBox(connected.message, lw::vbCritical);
    if (!connected.ok)
        return faultChildFail("connect");
    // The set is open and listed: what the login form would show now.
    faultChildMark("listed");

    if (!scenario.isEmpty()) {
        // The set's administrator logs in, as the login window of a new set offers him.
        mdlSystem::AccountSession::LogIn(QStringLiteral("Admin"), QString(), 2);
        const mdlSystem::SessionResult loaded = mdlSystem::AccountSession::LoadAccount();
        if (!loaded.ok)
            return faultChildFail("login");
        if (chosen->fixture && !chosen->fixture())
            return faultChildFail("fixture");
        if (!fixtureOnly)
            lwfault::armed(chosen->work);
        gDbAdo->CloseDb();
        if (gDbSys)
            gDbSys->CloseDb();
        std::printf("OPEN\n");
        return 0;
    }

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
        // A placement lost on a full disk is told in the status bar and costs nothing else.
        DbError error;
        if (!mdlReg::SaveFormPosDb(&probe, QString(), &error) && error.category() != DbError::Category::DiskFull) {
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

// Waits for starts to run: a test runs many, and loading the program's libraries and making the
// application costs about half of a short one; each start runs in a process forked from this one, which has
// started no thread yet. A request is a line on standard input, fields separated by tabs: the file for the
// start's output, NAME=VALUE for each variable to set (an empty value removes it), "--", the arguments.
// The answer is a line "DONE exit <code>" or "DONE signal <number>". A start forked from here dies with this
// process.
int faultChildServe()
{
    using FaultReload = void (*)();
    const auto reload = reinterpret_cast<FaultReload>(dlsym(RTLD_DEFAULT, "lw_fault_reload"));
    const pid_t server = getpid();
    // Every start asks the print system for the default printer, which loads its plugin and that plugin's
    // libraries: asked once here, they are loaded before the fork and no start loads them again.
    lwprint::systemDefaultPrinter();
    std::string line;
    while (std::getline(std::cin, line)) {
        QStringList fields = QString::fromUtf8(line.c_str()).split(QLatin1Char('\t'));
        const int dashes = int(fields.indexOf(QStringLiteral("--")));
        if (fields.size() < 2 || dashes < 1) {
            std::printf("DONE exit 2\n");
            std::fflush(stdout);
            continue;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != server)
                _exit(3);
            const int out = open(QFile::encodeName(fields.at(0)).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out < 0)
                _exit(3);
            dup2(out, 1);
            dup2(out, 2);
            close(out);
            for (int i = 1; i < dashes; ++i) {
                const QString &assignment = fields.at(i);
                const int eq = int(assignment.indexOf(QLatin1Char('=')));
                const QByteArray name = assignment.left(eq).toUtf8();
                const QByteArray value = assignment.mid(eq + 1).toUtf8();
                if (eq <= 0)
                    continue;
                if (value.isEmpty())
                    unsetenv(name.constData());
                else
                    setenv(name.constData(), value.constData(), 1);
            }
            if (reload)
                reload();
            std::exit(faultChildStart(fields.mid(dashes + 1)));
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            std::printf("DONE signal %d\n", SIGKILL);
        else if (WIFSIGNALED(status))
            std::printf("DONE signal %d\n", WTERMSIG(status));
        else
            std::printf("DONE exit %d\n", WEXITSTATUS(status));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt's Chinese catalogue, as the program installs it: the reasons Qt gives for a failed write are then
    // the program's (a full disk reads "设备中已没有剩余空间").
    lw::ui::InstallQtTranslations(&app, QLocale(QLocale::Chinese, QLocale::China), lw::ui::QtTranslationFolders());
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0)
        return faultChildServe();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return faultChildStart(args);
}
