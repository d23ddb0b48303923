// The program's start-up, headless, for the fault tests: the start-up chain on a program folder, the
// account-set manager file and the single-user account set (made when missing, checked, opened), and
// the settings a session writes on its way out (a setting in kvcfg.ini, a key of kvsys.ini, a window
// placement). Every message the program would show is answered "OK" and printed on standard output,
// one per line, prefixed "MSG ". The exit code: 0 when the set is open at the end, 1 when the start
// ended with a message, 2 on a wrong call.
//
// With a scenario, the start is followed by one unit of work of a user on a small set of asset cards
// (made by the first such run), instead of the session's settings:
//   transfer      a completed transfer record (6053) of two of the cards to another department and keeper,
//                 saved through the record editor's save path with its roll-up onto the cards;
//   depreciation  the monthly depreciation run of June 2026 over the cards.
// "fixture" after the scenario makes the cards and stops before the unit of work. The shim is armed for
// the unit of work alone: with LW_FAULT_SCENARIO_AT=n the process is killed at the n-th file write inside
// it; the number of writes it made is printed as "CALLS n" ("SAVED 1" when it reported success).
//
//     lw_fault_child <program folder> <home folder> [transfer|depreciation [fixture]]
#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/DialogHub.h"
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
#include <QFileInfo>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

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

// Counts (and, with LW_FAULT_SCENARIO_AT, kills at) the file writes of `work` alone.
template <class Work>
bool faultArmed(Work &&work)
{
    const FaultArm arm = faultArmEntry();
    const char *dir = std::getenv("LW_FAULT_DIR");
    const char *at = std::getenv("LW_FAULT_SCENARIO_AT");
    const long n = at ? std::atol(at) : 0;
    if (arm && dir)
        arm(dir, n > 0 ? "kill" : nullptr, n);
    const bool ok = work();
    if (arm && dir)
        std::printf("CALLS %ld\n", arm(dir, nullptr, 0));
    std::printf("SAVED %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    return ok;
}

// The cards of the scenarios: three in one department, of three methods, made once.
bool faultCards()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From EquipMent Where Code Like 'FT%'"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    const QString insert = QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, UseState, UseDepartMent, BGMan, Amount, AmountKC, Price, OriginValue, "
        "EndValue, JRate, UseYears, ZJType, ZJMethod, BeginDate, DelFlag) Values (?, ?, ?, '完好', '一部', '张三', 1, 1, ?, ?, "
        "?, 5, ?, 1, ?, '2024-03-15', 0)");
    const struct {
        int id;
        const char *code, *name, *method;
        double value;
        int years;
    } cards[] = {{9001, "FT01", "车床", "平均年限法", 120000, 10},
                 {9002, "FT02", "铣床", "年数总和法", 86000, 8},
                 {9003, "FT03", "钻床", "双倍余额法", 43000, 5}};
    for (const auto &c : cards) {
        if (!gDbAdo->ExecParams(insert, {c.id, QString::fromLatin1(c.code), QString::fromUtf8(c.name), c.value, c.value,
                                         c.value * 0.05, c.years, QString::fromUtf8(c.method)}))
            return false;
    }
    return true;
}

void faultSetField(dlgInputEx &d, const char *name, const QString &text)
{
    if (lwfields::ControlItem *i = d.mCtrlItems ? d.mCtrlItems->GetItem(QString::fromLatin1(name)) : nullptr)
        i->SetText(text);
    else
        std::printf("NOFIELD %s\n", name);
}

// A completed transfer of FT01 and FT02 to 二部 and 王五, through the record editor as a user saves it.
bool faultTransfer()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_DBM Where ID= -1 Order By ID"));
    dlgInputEx d;
    d.Init(2, 6053, 0, nullptr, rs, QString(), nullptr, QString(), 0);
    if (!d.Open() || !d.mCtrlItems)
        return false;
    faultSetField(d, "NewDepartMent", QStringLiteral("二部"));
    faultSetField(d, "NewBGMan", QStringLiteral("王五"));
    faultSetField(d, "DBState", QStringLiteral("已完成"));
    if (lwfields::ControlItem *group = d.mCtrlItems->GetItem(QStringLiteral("GroupID")))
        if (group->cmbBox() && group->cmbBox()->currentIndex() < 0 && group->cmbBox()->count() > 0)
            group->cmbBox()->setCurrentIndex(0);
    d.mstrCurField.clear();
    d.SetControlText(QStringLiteral("FT01"), QStringLiteral("车床"), 9001);
    d.SetControlText(QStringLiteral("FT02"), QStringLiteral("铣床"), 9002);
    return faultArmed([&] { return d.ProcSave(false); });
}

bool faultDepreciation()
{
    return faultArmed([] {
        QString why;
        const bool ok = mdlRpt::CalcEquipZJ(QDateTime(QDate(2026, 6, 30), QTime(12, 0)), QString(), nullptr, &why);
        if (!ok)
            std::printf("WHY %s\n", why.toUtf8().constData());
        return ok;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: lw_fault_child <program folder> <home folder> [transfer|depreciation [fixture]]\n");
        return 2;
    }
    const QString prog = QString::fromLocal8Bit(argv[1]);
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString scenario = argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    const bool fixtureOnly = argc == 5 && std::strcmp(argv[4], "fixture") == 0;
    if (!scenario.isEmpty() && scenario != QLatin1String("transfer") && scenario != QLatin1String("depreciation"))
        return 2;
    // A user's work needs the program's parts (roll-ups, record commands) as the program registers them.
    if (!scenario.isEmpty())
        lwshell::registerSubsystems();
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

    if (!scenario.isEmpty()) {
        // The set's administrator logs in, as the login window of a new set offers him.
        mdlSystem::AccountSession::LogIn(QStringLiteral("Admin"), QString(), 2);
        const mdlSystem::SessionResult loaded = mdlSystem::AccountSession::LoadAccount();
        if (!loaded.ok)
            return faultChildFail("login");
        if (!faultCards())
            return faultChildFail("cards");
        if (!fixtureOnly) {
            if (scenario == QLatin1String("transfer"))
                faultTransfer();
            else
                faultDepreciation();
        }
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
