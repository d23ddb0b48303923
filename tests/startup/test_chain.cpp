// The start-up chain on copies of the generated databases: its order, what it fills, and each way it
// ends (with the message the user sees) or goes on.
#include "StartupEnv.h"

#include "FolderWriteLock.h"

#include "core/Registry.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs mdlSystem::InitSysInfo against a temporary program folder that holds copies of the four
// shipped data files. The tests check which steps ran, the globals the chain sets, the messages
// shown through ScriptedMsgBox, and the log lines. ChainFixture writes kvsys.ini (the shipped
// settings by default, none when given null), copies the data files and fills StartupOptions. A
// test may spoil a file, hook a step through Registry or options.beforeStep, or script the answers
// before calling run. Each StartupResult tells whether the chain completed or ended the program,
// and at which step.
const char kShippedIni[] = "[SysInfo]\nRunInfo=0\nShowDebug=0\nFirstRun=0\nLanMul=0\n";

struct ChainFixture {
    lwtest::StartupEnv env;
    mdlSystem::StartupOptions options;

    // dataFolder is relative to the environment root. The default Prog/Data/ puts Data inside the
    // program folder, and the fresh-folder test passes Data/ to put it beside the program folder.
    explicit ChainFixture(const char *ini = kShippedIni, const QString &dataFolder = QStringLiteral("Prog/Data/"))
    {
        // A null ini leaves the program folder with no kvsys.ini at all.
        if (ini)
            env.writeKvsys(QString::fromUtf8(ini));
        for (const char *f : {"kvcfg.sys", "kvdftcfg.sys", "kvtmp.sys", "bmLan.sys"})
            env.copyData(QString::fromLatin1(f), dataFolder + QString::fromLatin1(f));
        options.programFolder = env.prog();
        options.programName = QStringLiteral("Ledgerwyn");
        // The drive root is the environment's home folder.
        options.driveRoot = env.home();
    }
    QString cfg() const { return env.progFile(QStringLiteral("Data/kvcfg.sys")); }
    // Each call runs the whole chain again on the same files and options.
    mdlSystem::StartupResult run() { return mdlSystem::InitSysInfo(options); }
};

// Gives the step numbers 1 to last in order, so stepsUpTo(3) is {1, 2, 3}; any last below 1 gives
// an empty list.
QList<int> stepsUpTo(int last)
{
    QList<int> steps;
    for (int i = 1; i <= last; ++i)
        steps << i;
    return steps;
}

} // namespace

TEST(StartupChain, RunsEveryStepInOrder)
{
    ChainFixture f;
    bool mergedBeforeCache = false;
    // The probe is added as a start-up step and records, at the moment it runs, that the
    // configuration database is open, the module row is merged and the default file name is known.
    lwcore::Registry::instance().addStartupStep(QStringLiteral("GridCacheProbe"), [&] {
        // The cache reads the merged definitions: the module row and the configuration are there.
        mergedBeforeCache = gDbSys && gDbSys->IsOpen() && gRegInDb == 1 && !gSoftParmDftCfgFile.isEmpty();
    });
    lw::ScriptedMsgBox msg;
    const auto r = f.run();
    ASSERT_TRUE(r.completed()) << r.reason.toStdString();
    // Fifteen steps each ran once, in order, and no message was shown.
    EXPECT_EQ(r.stepsRun, stepsUpTo(15));
    EXPECT_EQ(msg.count(), 0);
    EXPECT_TRUE(mergedBeforeCache);

    EXPECT_EQ(gAuditCaption, QStringLiteral("审核"));
    EXPECT_EQ(gRegSetKey, QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting"));
    EXPECT_EQ(gRegInIni, 1);
    EXPECT_EQ(gIniFile.FilePath(), f.env.progFile(QStringLiteral("kvsys.ini")));
    EXPECT_EQ(gDBProj, QStringLiteral("Ledgerwyn_mgr"));
    EXPECT_TRUE(QFileInfo(gDftPathWork).isDir());
    // gDbReg is the same connection as gDbSys.
    EXPECT_EQ(gDbReg, gDbSys);
    EXPECT_EQ(gDBSysVer, 2);
    EXPECT_EQ(gSoftParmCaption, QStringLiteral("固定资产管理系统"));
    EXPECT_EQ(gSoftParmDftCfgFile, QStringLiteral("kvdftcfg.sys"));
    EXPECT_EQ(gSoftParmColorObjID, 35);
    EXPECT_EQ(gSoftParmTabPropInfo, QStringLiteral("TabPropInfo"));
    EXPECT_FALSE(gComputerName.isEmpty());
    // The start time is kept as text in the form yyyy-MM-dd HH:mm:ss.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")).match(gStartTime).hasMatch());
    ASSERT_TRUE(gDbLan);
    EXPECT_FALSE(gDbLan->IsOpen()); // LanMul 0: made, not opened
}

TEST(StartupChain, FreshProgramFolderWithoutIniFiles)
{
    // Without kvsys.ini the layout is RunInfo 1: the Data folder lies beside the program folder.
    ChainFixture f(nullptr, QStringLiteral("Data/"));
    // One scripted OK answers the message about the missing kvsys.ini.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    // The chain still completes. It writes kvsys.ini and web.ini, and reads RunInfo 1 and
    // ShowDebug 1 from the new defaults.
    ASSERT_TRUE(r.completed()) << r.reason.toStdString();
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("系统文件 kvsys.ini 丢失,程序将不能正常运行!"));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    EXPECT_TRUE(QFileInfo::exists(f.env.progFile(QStringLiteral("kvsys.ini"))));
    EXPECT_TRUE(QFileInfo::exists(f.env.progFile(QStringLiteral("web.ini"))));
    EXPECT_EQ(gRunInfo, 1);
    EXPECT_EQ(gShowDebug, 1);
    // Under RunInfo 1 the configuration database is opened from root/Data, outside the program
    // folder.
    EXPECT_EQ(gDbSys->GetDataSource(), f.env.root() + QStringLiteral("/Data/kvcfg.sys"));
}

TEST(StartupChain, ConfigurationDatabaseProblemsEndTheProgram)
{
    // Each case spoils the copied kvcfg.sys in its own way, then states the expected message start
    // and icon, whether the file must keep its size, and whether the program folder is shown.
    struct Case {
        const char *name;
        std::function<void(const QString &path)> spoil;
        const char16_t *messageStart;
        int icon;
        bool unchanged;     // the file is left exactly as it was
        bool folderShown;   // the program folder is opened for the user
    } cases[] = {
        {"missing", [](const QString &p) { QFile::remove(p); }, u"系统文件丢失【", lw::vbExclamation, false, false},
        {"empty",
         [](const QString &p) {
             // Opening with Truncate leaves a zero-length file.
             QFile file(p);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
         },
         u"初始化系统文件失败", lw::vbInformation, true, true},
        {"corrupt",
         [](const QString &p) {
             QFile file(p);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // 4096 bytes of 'x' make a file of database size whose contents cannot be opened as a
             // database.
             file.write(QByteArray(4096, 'x'));
         },
         u"初始化系统文件失败", lw::vbInformation, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChainFixture f;
        c.spoil(f.cfg());
        // A missing file gives an empty array. Only the size is compared later.
        const QByteArray before = QFileInfo::exists(f.cfg()) ? lwtest::readText(f.cfg()).toUtf8() : QByteArray();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        QList<QUrl> opened;
        // The handler records each URL instead of opening it. It is reset after the run so that
        // later tests meet the default again.
        lw::setShellOpenHandler([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const auto r = f.run();
        lw::setShellOpenHandler({});
        // Every case ends at StepConfigDb with one message that names the file path, and with
        // gRegInDb left at 0.
        EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
        EXPECT_EQ(r.endedAtStep, mdlSystem::StepConfigDb);
        if (c.folderShown) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first().toLocalFile(), f.env.prog());
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf16(c.messageStart))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(f.cfg()));
        EXPECT_EQ(msg.last().icon, c.icon);
        EXPECT_EQ(gRegInDb, 0);
        // The empty and corrupt files must not be rebuilt or replaced; their size stays as it was.
        if (c.unchanged) {
            QFile file(f.cfg());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().size(), before.size());
        }
    }
}

TEST(StartupChain, ReadOnlyConfigurationOpens)
{
    ChainFixture f;
    // The owner loses write permission before the run.
    QFile::setPermissions(f.cfg(), QFile::ReadOwner | QFile::ReadGroup);
    lw::ScriptedMsgBox msg;
    const auto r = f.run();
    ASSERT_TRUE(r.completed()) << r.reason.toStdString();
    // After the run the file is writable again.
    EXPECT_TRUE(QFileInfo(f.cfg()).isWritable());
}

TEST(StartupChain, FirstRunResetsAndEnds)
{
    // FirstRun=1 takes the first-run path at the ini step.
    ChainFixture f("[SysInfo]\nRunInfo=0\nFirstRun=1\n");
    {
        lw::ScriptedMsgBox msg;
        // The two scripted OKs answer the two messages of the first-run path.
        msg.answer(lw::vbOK).answer(lw::vbOK);
        const auto r = f.run();
        EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
        // The chain ends at StepIniFiles before any database is opened, and kvsys.ini is rewritten
        // with FirstRun=0.
        EXPECT_EQ(r.endedAtStep, mdlSystem::StepIniFiles);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.calls().at(0).text.startsWith(QStringLiteral("系统正在初始化配置控件")));
        EXPECT_EQ(msg.calls().at(1).text,
                  QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！"));
        EXPECT_FALSE(gDbSys);
        EXPECT_TRUE(lwtest::readText(f.env.progFile(QStringLiteral("kvsys.ini"))).contains(QStringLiteral("FirstRun=0")));
    }
    // The next start runs the whole chain.
    lwtest::StartupEnv::resetProgramState();
    lw::ScriptedMsgBox msg;
    EXPECT_TRUE(f.run().completed());
    EXPECT_EQ(msg.count(), 0);
}

TEST(StartupChain, UnreadableIniFileEndsAfterTheInstallationCheck)
{
    ChainFixture f(nullptr);
    // A folder named kvsys.ini exists yet cannot be read as a file.
    QDir().mkpath(f.env.progFile(QStringLiteral("kvsys.ini")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    // This ends at the ini step, with the path in the message and no database opened.
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepIniFiles);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(f.env.progFile(QStringLiteral("kvsys.ini"))));
    EXPECT_FALSE(gDbSys);
}

TEST(StartupChain, NonNumericDBTypeRunsInSingleUserMode)
{
    // A DBType that is not a number is read as 0, which means single-user mode. There is no
    // message, and the first log line names LoadDBSet.
    ChainFixture f("[SysInfo]\nRunInfo=0\n[DBSet]\nDBType=abc\n");
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(f.run().completed());
    EXPECT_EQ(gDBType, 0);
    EXPECT_EQ(msg.count(), 0);
    ASSERT_FALSE(f.env.logLines().isEmpty());
    EXPECT_TRUE(f.env.logLines().first().contains(QStringLiteral("LoadDBSet")));
}

TEST(StartupChain, AStepThatFailsEndsWithOneLogLineAndAMessage)
{
    ChainFixture f;
    // Throwing from beforeStep stands for any step that fails with an exception.
    f.options.beforeStep = [](int step) {
        if (step == mdlSystem::StepConnection)
            throw std::runtime_error("broken step");
    };
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    // The chain catches the exception and ends at that step. It writes one log line with the
    // exception's text and shows one critical message, and leaves gDbSys unset.
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepConnection);
    EXPECT_EQ(r.stepsRun, stepsUpTo(5));
    EXPECT_FALSE(gDbSys);
    const QStringList log = f.env.logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlSystemInitSysInfo() Err(0):broken step")));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbCritical);
}

TEST(StartupChain, MissingModuleRowEnds)
{
    ChainFixture f;
    // Removing the SoftParm row with SoftID 35 leaves the module with no definition to read.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.cfg(), QStringLiteral("DELETE FROM SoftParm WHERE SoftID=35;")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    // This ends at StepSoftParm with a critical message, and the last log line names
    // InitSoftParm's error.
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepSoftParm);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbCritical);
    ASSERT_FALSE(f.env.logLines().isEmpty());
    EXPECT_TRUE(f.env.logLines().last().contains(QStringLiteral("mdlSoftPramInitSoftParm() Err(0):无法读取软件配置信息")));
}

TEST(StartupChain, MergesTheDefaultsOnceBeforeTheGridCache)
{
    ChainFixture f;
    // A ValueF of 0 in SysInfo makes the chain merge the defaults at this start.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.cfg(), QStringLiteral("UPDATE SysInfo SET ValueF=0;")));
    QString flagSeenByCache;
    lwcore::Registry::instance().addStartupStep(QStringLiteral("GridCacheProbe"), [&] {
        // The probe reads the file by path, so it sees only what the merge has already written to
        // disk.
        flagSeenByCache = lwtest::StartupEnv::query(f.cfg(), QStringLiteral("select ValueF from SysInfo")).value(0);
    });
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(f.run().completed());
    // The flag is already 1.0 when the grid cache step runs, so the merge came first and recorded
    // itself.
    EXPECT_EQ(flagSeenByCache, QStringLiteral("1.0"));
}

TEST(StartupChain, FillsTheGridDefinitionCacheWithTheProductsLayouts)
{
    ChainFixture f;
    // The cache is cleared before the run and again after it, so no count carries over between
    // tests.
    mdlGridEx::ResetForTests();
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(f.run().completed());
    // The expected count is the number of GridList rows whose SoftID is one of the module's grid
    // list indexes.
    const int expected = lwtest::StartupEnv::query(
        f.cfg(), QStringLiteral("select count(*) from GridList where SoftID in (%1)").arg(gSoftParmStrGridListIndex))
                             .value(0)
                             .toInt();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(mdlGridEx::gGridDisps.count(), expected);
    EXPECT_TRUE(mdlGridEx::gGridDisps.contains(529));
    // A correct fill writes no log line that mentions Grid.
    for (const QString &line : f.env.logLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Grid"))) << line.toStdString();
    mdlGridEx::ResetForTests();
}

TEST(StartupChain, EnglishAuditCaptionsAndTheInterfaceTextDatabase)
{
    // LanMul=1 with LanKind=1 selects English captions and makes the chain open the interface text
    // database.
    ChainFixture f("[SysInfo]\nRunInfo=0\nLanMul=1\nLanKind=1\n");
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(f.run().completed());
    EXPECT_EQ(gAuditCaption, QStringLiteral("Audit"));
    EXPECT_EQ(gUnAuditCaption, QStringLiteral("UnAudit"));
    ASSERT_TRUE(gDbLan);
    EXPECT_TRUE(gDbLan->IsOpen());
}

TEST(StartupChain, DamagedIniFileIsNamedAndLeftAsItIs)
{
    // The shipped layout keeps Data inside the program folder; a damaged kvsys.ini must not send the
    // program looking for it in the folder above.
    ChainFixture f(nullptr);
    const QString ini = f.env.progFile(QStringLiteral("kvsys.ini"));
    // The explicit length of 24 keeps the embedded zero byte and every byte after it in the array.
    const QByteArray bytes("\x91\xF3\x00\x7F\xC0[SysInfo\x01RunInfo=\xFF\n", 24);
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepIniFiles);
    ASSERT_EQ(msg.count(), 1);
    // The message calls kvsys.ini damaged and names its path. It does not mention kvcfg.sys, so
    // the chain never went looking for Data elsewhere.
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("系统文件 kvsys.ini 已损坏"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(ini));
    EXPECT_FALSE(msg.last().text.contains(QStringLiteral("kvcfg.sys")));
    EXPECT_EQ(msg.last().icon, lw::vbCritical);
    EXPECT_FALSE(gDbSys);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The damaged file is left byte for byte as it was, and one log line is written.
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(f.env.logLines().size(), 1);
}

TEST(StartupChain, DataFolderThatCannotBeWrittenIsNamedNotRepaired)
{
    ChainFixture f;
    // A configuration database that has run before is in WAL mode: reading it needs its -shm file beside it.
    {
        const auto db = lwtest::StartupEnv::open(f.cfg());
        ASSERT_TRUE(db && db->IsOpen());
        db->CloseDb();
    }
    const QString data = f.env.progFile(QStringLiteral("Data"));
    // Takes away write access to the Data folder for the lock's lifetime. Where the platform does
    // not allow that, the test is skipped.
    lwtest::FolderWriteLock lock(data);
    if (!lock.locked())
        GTEST_SKIP() << "the Data folder cannot be made unwritable here";
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    QList<QUrl> opened;
    lw::setShellOpenHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto r = f.run();
    lw::setShellOpenHandler({});
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepConfigDb);
    ASSERT_EQ(msg.count(), 1);
    // The message names the Data folder, offers no repair and opens nothing. gRegInDb stays 0.
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("无法写入数据文件夹【") + data + QStringLiteral("】")))
        << msg.last().text.toStdString();
    EXPECT_FALSE(msg.last().text.contains(QStringLiteral("修复")));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(gRegInDb, 0);
}

TEST(StartupChain, AFullDiskDuringTheMergeEndsTheStartAndKeepsTheDefinitions)
{
    ChainFixture f;
    // A ValueF of 0 makes the chain try the merge at this start.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.cfg(), QStringLiteral("UPDATE SysInfo SET ValueF=0;")));
    // A default file with more grid columns than the configuration database has room for.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.env.progFile(QStringLiteral("Data/kvdftcfg.sys")), QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
        "INSERT INTO GridDisp (GridType, \"Key\", Caption) "
        "SELECT (SELECT min(GridType) FROM GridList), 'K'||i, hex(randomblob(100)) FROM n;")));
    // Row count and total caption length, joined by a slash, serve as a fingerprint of GridDisp
    // before and after.
    const QString columns = QStringLiteral("select count(*) || '/' || ifnull(sum(length(Caption)), 0) from GridDisp");
    const QStringList before = lwtest::StartupEnv::query(f.cfg(), columns);
    // The cap is set just before the merge step, once gDbSys is open, so the earlier steps still
    // have room to write.
    f.options.beforeStep = [&](int step) {
        if (step != mdlSystem::StepMergeDefaults || !gDbSys)
            return;
        // The file may not grow from here on: what a full disk does to it.
        const int pages = lwtest::StartupEnv::query(f.cfg(), QStringLiteral("PRAGMA page_count")).value(0).toInt();
        ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    };
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const auto r = f.run();
    EXPECT_EQ(r.outcome, mdlSystem::StartupResult::EndProgram);
    EXPECT_EQ(r.endedAtStep, mdlSystem::StepMergeDefaults);
    ASSERT_EQ(msg.count(), 1);
    // The message speaks of low disk space and names the Data folder with native separators.
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("磁盘空间不足"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(f.env.progFile(QStringLiteral("Data")))));
    // Closing the connection before reading by path means the queries see only what reached the
    // file.
    if (gDbSys)
        gDbSys->CloseDb();
    // Nothing of the merge was kept, and it is tried again at the next start.
    EXPECT_EQ(lwtest::StartupEnv::query(f.cfg(), columns), before);
    // ValueF stays 0, so the next start tries the merge again.
    EXPECT_EQ(lwtest::StartupEnv::query(f.cfg(), QStringLiteral("select ValueF from SysInfo")).value(0).toDouble(), 0.0);
}
