#include "startup/mdlSystemStartup.h"

#include "core/LogCategories.h"
#include "core/Registry.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlMachine.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "startup/mdlServer.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemMerge.h"
#include "startup/mdlSystemSetting.h"

#include <QElapsedTimer>
#include <QDateTime>
#include <QFileInfo>

QString gAuditCaption;
QString gUnAuditCaption;

namespace mdlSystem {

namespace {

// Ends the chain: the reason stays in the result for the caller's log and for tests.
struct StartupEndChain {
    QString reason;
};

void startupTell(const QString &text, int flags)
{
    lw::MsgBox(text, flags);
}

// The installation check that stands in for the component repair: tells what is missing or
// unreadable; the second and later time with the advice about permissions. The program then ends.
void startupInstallationCheck(const QStringList &files)
{
    const RepairReport report = RepairControls(files);
    startupTell(report.message, lw::vbInformation);
    if (report.repeated)
        startupTell(report.repeatedMessage, lw::vbOKOnly);
}

// A damaged kvsys.ini is named as such and ends the run. The installation check is not run: it would
// name the databases of a layout read from a file that cannot be trusted, and write its counter into it.
[[noreturn]] void startupStepKvsysDamaged(const QString &path)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitIniInfo"), path,
                          QStringLiteral("kvsys.ini 已损坏：含有无法读取的字节"));
    startupTell(MsgKvsysDamaged(path), lw::vbCritical);
    throw StartupEndChain{QStringLiteral("kvsys.ini is damaged: ") + path};
}

void startupStepIniFiles()
{
    const IniInfoResult ini = InitIniInfo();
    if (ini.kvsysDamaged)
        startupStepKvsysDamaged(ini.failedFile);
    if (ini.kvsysWasMissing) {
        startupTell(QStringLiteral("系统文件 ") + QStringLiteral("kvsys.ini") + QStringLiteral(" 丢失,程序将不能正常运行!"),
             lw::vbExclamation);
    }
    switch (ini.status) {
    case IniInfoResult::Ok:
        return;
    case IniInfoResult::Failed:
        startupInstallationCheck(QStringList{ini.failedFile});
        throw StartupEndChain{QStringLiteral("kvsys.ini cannot be read or made: ") + ini.failedFile};
    case IniInfoResult::FirstRun: {
        const RepairReport report = RepairControls();
        startupTell(report.message, lw::vbInformation);
        if (report.repeated) {
            startupTell(report.repeatedMessage, lw::vbOKOnly);
        } else {
            startupTell(QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！"),
                 lw::vbInformation);
        }
        throw StartupEndChain{QStringLiteral("first run")};
    }
    }
}

// The template every new account set is made from (and the set itself when the program runs from a
// removable drive): a damaged one is named now, not found out when a set is made from it.
void startupCheckTemplate()
{
    const QString path = mdlFile::JoinPath(DataFolder(), QStringLiteral("kvtmp.sys"));
    const QString problem = ShippedDbFileProblem(path);
    if (problem.isEmpty())
        return;
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitSysInfo"), path, problem);
    startupTell(MsgSysFileDamaged(path, problem), lw::vbCritical);
    throw StartupEndChain{QStringLiteral("the template account set is damaged: ") + path + QStringLiteral(" (")
                          + problem + QLatin1Char(')')};
}

void startupStepConfigDb()
{
    const InitDbSysResult db = InitDbSys();
    const bool diskFull = (db.status != InitDbSysResult::Ok && gDbSys && gDbSys->LastError().category() == DbError::Category::DiskFull)
        || db.upgradeFailure == DbError::Category::DiskFull;
    if (diskFull) {
        // The file is there and sound: the disk has no room for what opening or upgrading it must write.
        startupTell(MsgDiskFull(DataFolder()), lw::vbCritical);
        throw StartupEndChain{QStringLiteral("disk full while opening the configuration database: ") + db.open.error};
    }
    switch (db.status) {
    case InitDbSysResult::Ok:
        startupCheckTemplate();
        return;
    case InitDbSysResult::FileMissing:
        startupTell(MsgSysFileMissing(db.open.path), lw::vbExclamation);
        throw StartupEndChain{QStringLiteral("configuration database missing: ") + db.open.path};
    case InitDbSysResult::OpenFailed:
        startupTell(MsgInitSysFileFailed() + QLatin1Char('\r') + db.open.path, lw::vbInformation);
        // The program folder is shown, so the user finds the installation to repair.
        lw::shellOpen(mdlFile::AppPath());
        throw StartupEndChain{QStringLiteral("configuration database not opened: ") + db.open.error};
    case InitDbSysResult::NotWritable: {
        const QString folder = QFileInfo(db.open.path).absolutePath();
        startupTell(MsgDataFolderNotWritable(folder), lw::vbExclamation);
        throw StartupEndChain{QStringLiteral("the Data folder cannot be written: ") + folder + QStringLiteral(" (")
                              + db.open.error + QLatin1Char(')')};
    }
    case InitDbSysResult::OpenError:
        startupInstallationCheck(QStringList{db.open.path});
        throw StartupEndChain{QStringLiteral("error while opening the configuration database: ") + db.open.error};
    }
}

void startupStepSoftParm()
{
    const mdlSoftParm::SoftParmResult r = mdlSoftParm::InitSoftParm();
    if (r.ok)
        return;
    if (r.category == DbError::Category::DiskFull) {
        startupTell(MsgDiskFull(DataFolder()), lw::vbCritical);
        throw StartupEndChain{QStringLiteral("disk full while reading the module definition: ") + r.description};
    }
    startupTell(mdlSoftParm::MsgSoftParmMissing(), lw::vbCritical);
    throw StartupEndChain{QStringLiteral("module definition not loaded: ") + r.description};
}

void startupStepMergeDefaults()
{
    const MergeResult merged = DBSysInit();
    if (merged.status != MergeResult::Failed)
        return;
    // A merge that failed was rolled back and is tried again at the next start. A full disk is told
    // and ends the program: what follows would write more and fail in worse places.
    if (merged.category == DbError::Category::DiskFull) {
        startupTell(MsgDiskFull(DataFolder()), lw::vbCritical);
        throw StartupEndChain{QStringLiteral("disk full while merging the default definitions: ") + merged.error};
    }
}

} // namespace

StartupResult InitSysInfo(const StartupOptions &options)
{
    StartupResult result;
    if (!options.programFolder.isEmpty())
        mdlFile::SetAppPath(options.programFolder);
    if (!options.programName.isEmpty())
        mdlFile::SetAppExeName(options.programName);
    if (!options.driveRoot.isEmpty())
        mdlFile::SetDriveRoot(options.driveRoot);

    int step = 0;
    QElapsedTimer stepClock;
    stepClock.start();
    auto begin = [&](int s) {
        qCDebug(lcStartup) << "start-up step" << s << "after" << stepClock.restart() << "ms in step" << step;
        step = s;
        result.stepsRun << s;
        if (options.beforeStep)
            options.beforeStep(s);
    };

    try {
        begin(StepAuditCaptions);
        gAuditCaption = QStringLiteral("审核");
        gUnAuditCaption = QStringLiteral("反审");

        begin(StepRegKeys);
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\") + mdlFile::AppExeName(), QStringLiteral("Postion"),
                            QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));

        begin(StepSettingsFile);
        mdlReg::SetRegIniFile(mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("kvcfg.ini")));

        begin(StepIniFiles);
        startupStepIniFiles();

        begin(StepConnection);
        LoadDBSet();
        // Account connections on a server get the program's support objects (the Access functions).
        mdlServer::Install();

        begin(StepSettings);
        LoadSysSetting();

        begin(StepConfigDb);
        startupStepConfigDb();

        begin(StepPlacementDb);
        mdlReg::SetRegDb(gDbSys);

        begin(StepSoftParm);
        startupStepSoftParm();

        begin(StepMergeDefaults);
        startupStepMergeDefaults();

        begin(StepGridCache);
        // The steps later subsystems registered (the grid-definition cache first among them); one that
        // fails is passed over, but written down.
        const QList<lwcore::Named<lwcore::Job>> steps = lwcore::Registry::instance().startupSteps();
        for (const lwcore::Named<lwcore::Job> &step : steps) {
            try {
                step.run();
            } catch (const std::exception &e) {
                mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitSysInfo"), step.name,
                                      QString::fromUtf8(e.what()));
            }
        }

        begin(StepComputerIP);
        gComputerIP = mdlMachine::GetLocalIP(QString());

        begin(StepComputerName);
        gComputerName = mdlMachine::GetPcName();

        begin(StepComputerUser);
        gComputerUser = mdlMachine::GetWinUserName();

        begin(StepStartTime);
        gStartTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        qCDebug(lcStartup) << "start-up chain done; last step took" << stepClock.elapsed() << "ms";
    } catch (const StartupEndChain &end) {
        qCDebug(lcStartup) << "start-up ends at step" << step << end.reason;
        result.outcome = StartupResult::EndProgram;
        result.endedAtStep = step;
        result.reason = end.reason;
    } catch (const std::exception &e) {
        // A step failed in a way it does not handle itself: the program cannot run on what was
        // loaded so far, so it ends with a message instead of going on half prepared.
        QString description = QString::fromUtf8(e.what());
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            description = dbe->text();
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitSysInfo"), QString(), description);
        startupTell(QStringLiteral("系统初始化失败，程序将退出！") + QLatin1Char('\r') + description, lw::vbCritical);
        result.outcome = StartupResult::EndProgram;
        result.endedAtStep = step;
        result.reason = QStringLiteral("step failed: ") + description;
    }
    return result;
}

} // namespace mdlSystem
