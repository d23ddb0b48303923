// Files the program rewrites keep their old content whole when the disk refuses the new one, and the
// failure is reported (with the full disk named). Each case runs in a copy of this test program with
// the fault shim preloaded, which denies space to every write below the test's folder once armed.
#include "FaultPaths.h"
#include "TempDataDir.h"

#include "core/clsBinaryFile.h"
#include "core/clsIniFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/os/IniProfile.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>

#include <functional>

namespace {

using FaultArm = long (*)(const char *dir, const char *mode, long at);

// Looks up lw_fault_arm among the process's global symbols; the result is null unless the shim was
// preloaded, so it both tells child from parent and is the only handle on the shim. Calls pass
// (folder, "full", 1) to arm, (folder, nullptr, 0) to watch without refusing, and (nullptr,
// nullptr, 0) to disarm, whose return must be above zero once writes were seen.
FaultArm faultArm()
{
    return reinterpret_cast<FaultArm>(dlsym(RTLD_DEFAULT, "lw_fault_arm"));
}

// Runs the current test again in a child with the shim preloaded; true when it ran there (the caller
// returns), false when this already is the child.
bool rerunUnderShim()
{
    // The symbol resolves only in the child, where the test body must then run.
    if (faultArm())
        return false;
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_PRELOAD makes the dynamic loader load the shim ahead of the program's libraries, which is
    // what lets dlsym find lw_fault_arm in the child.
    env.insert(QStringLiteral("LD_PRELOAD"), lwtest::faultShimPath());
    p.setProcessEnvironment(env);
    // Merging stderr into stdout gives one text to attach to every failed expectation below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The filter narrows the child to this one test, e.g.
    // FileSaveOnAFullDisk.TheSameWritesSucceedWhenThereIsRoom, so its summary must read one passed
    // test.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()))});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // The exit code alone is not enough: a child whose filter matched nothing also exits 0, but
    // prints no passed test.
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields "<missing>", which differs from every old content here,
    // so a deleted file fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FileSaveOnAFullDisk, OldContentStaysWholeAndTheFailureIsReported)
{
    if (rerunUnderShim())
        return;
    lwtest::TempDataDir dir;
    const QByteArray old = "[SysInfo]\r\nRunInfo=0\r\nFirstRun=0\r\n";
    // Each case creates its own file in the folder with known bytes, then tries one rewrite
    // through a different writer; writers that only report a bool map failure to "<refused>" and
    // leave reasonNamesTheDisk false, since they have no text to check.
    struct Case {
        const char *name;
        const char *file;
        QByteArray oldContent;
        // Writes a new content; returns the reason of the failure ("" when it reports success).
        std::function<QString(const QString &path)> write;
        bool reasonNamesTheDisk;
    } cases[] = {
        {"profile key", "kvsys.ini", old,
         [](const QString &path) {
             QString why;
             const bool ok = lw::IniProfile::writeString(path, QStringLiteral("SysInfo"), QStringLiteral("RunInfo"),
                                                         QStringLiteral("1"), &why);
             // Three outcomes: success gives an empty string, failure with a reason gives the
             // reason, and failure without one gives "<no reason>", so it still counts as reported
             // but fails the check for the disk's name.
             return ok ? QString() : why.isEmpty() ? QStringLiteral("<no reason>") : why;
         },
         true},
        {"settings file object", "kvcfg.ini", old,
         [](const QString &path) {
             clsIniFile ini;
             ini.SpecifyIni(path, false);
             const bool ok = ini.WriteString(QStringLiteral("Setting"), QStringLiteral("ShowIconSize"), QStringLiteral("2"));
             return ok ? QString() : ini.WriteError.isEmpty() ? QStringLiteral("<no reason>") : ini.WriteError;
         },
         true},
        {"a new key in a new section", "web.ini", old,
         [](const QString &path) {
             QString why;
             const bool ok = lw::IniProfile::writeString(path, QStringLiteral("Web"), QStringLiteral("URL"),
                                                         QStringLiteral("https://example.invalid/"), &why);
             return ok ? QString() : why.isEmpty() ? QStringLiteral("<no reason>") : why;
         },
         true},
        {"several keys of a section", "kvsys.ini", old,
         [](const QString &path) {
             clsIniFile ini;
             ini.SpecifyIni(path, false);
             const bool ok = ini.WriteStrings(QStringLiteral("ToolBar"), {{QStringLiteral("ToolBarCount"), QStringLiteral("2")},
                                                                         {QStringLiteral("ToolBar1"), QStringLiteral("a")}});
             return ok ? QString() : ini.WriteError.isEmpty() ? QStringLiteral("<no reason>") : ini.WriteError;
         },
         true},
        {"registry stand-in", "registry.json", QByteArray("{\n    \"keys\": [\n    ]\n}\n"),
         [](const QString &path) {
             // The store is pointed at the test file and cleared again before returning, so it
             // does not keep pointing into the temporary folder after this case.
             lw::RegistryStore::setFilePath(path);
             const bool ok = lw::RegistryStore::setValue(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\T"),
                                                         QStringLiteral("V"), lw::RegistryStore::Value{});
             lw::RegistryStore::setFilePath(QString());
             return ok ? QString() : QStringLiteral("<refused>");
         },
         false},
        {"text file rewritten", "note.txt", QByteArray("old text\r\n"),
         [](const QString &path) {
             return mdlFile::WriteTextFile(QStringLiteral("new text"), path, false) ? QString() : QStringLiteral("<refused>");
         },
         false},
        {"grid exported as text", "grid.csv", QByteArray("\xEF\xBB\xBFold,export\r\n"),
         [](const QString &path) {
             lw::ui::FlexGrid grid;
             grid.setRows(3);
             grid.setCols(2);
             // A filled cell makes the export differ from the old content; this writer reports
             // failure only by throwing FlexIoError, whose text becomes the reason, while a normal
             // return counts as success.
             grid.setTextMatrix(1, 1, QStringLiteral("新的内容"));
             try {
                 grid.saveGrid(path, lw::ui::FlexFileKind::Csv, true);
             } catch (const lw::ui::FlexIoError &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         },
         false},
        {"binary data file", "data.dat", QByteArray("Tolvek DATA\0\0\0\0\0 an older file"),
         [](const QString &path) {
             clsBinaryFile f;
             // A nonzero result means the open itself failed and the error text is returned at
             // once, without writing a section.
             if (f.OpenFileForWrite(path) != 0)
                 return f.ErrorText;
             f.AddSect(QStringLiteral("A"));
             f.WriteString(QStringLiteral("新的内容"));
             return f.CloseFile() ? QString() : f.ErrorText.isEmpty() ? QStringLiteral("<no reason>") : f.ErrorText;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.file));
        {
            // The old content is written before arming and the scope closes the file, so it is
            // whole on disk when the refused write starts.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.oldContent);
        }
        // Armed just around the write and disarmed right after, so the checks and the next case's
        // setup write with room.
        faultArm()(dir.path().toLocal8Bit().constData(), "full", 1);
        const QString reason = c.write(path);
        faultArm()(nullptr, nullptr, 0);
        EXPECT_FALSE(reason.isEmpty()) << "the failed write was reported as success";
        if (c.reasonNamesTheDisk) {
            EXPECT_TRUE(reason.contains(QStringLiteral("磁盘空间不足"))) << reason.toStdString();
            EXPECT_TRUE(reason.contains(dir.path())) << reason.toStdString();
        }
        // Whatever the writer did, the file must still hold its old bytes exactly.
        EXPECT_EQ(readAll(path), c.oldContent);
        // Nothing of the attempt stays beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QString::fromLatin1(c.file)).size(), 1);
    }
}

TEST(FileSaveOnAFullDisk, TheSameWritesSucceedWhenThereIsRoom)
{
    if (rerunUnderShim())
        return;
    lwtest::TempDataDir dir;
    const QString path = dir.writeText(QStringLiteral("kvsys.ini"), QStringLiteral("[SysInfo]\nRunInfo=0\n"));
    // Armed with no mode the shim watches the folder but refuses nothing, so the writes below must
    // succeed.
    faultArm()(dir.path().toLocal8Bit().constData(), nullptr, 0);
    QString why;
    EXPECT_TRUE(lw::IniProfile::writeString(path, QStringLiteral("SysInfo"), QStringLiteral("RunInfo"), QStringLiteral("1"), &why));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_TRUE(mdlFile::WriteTextFile(QStringLiteral("x"), dir.file(QStringLiteral("a.txt")), false));
    // The true flag appends: "x" then "y" gives "x\r\ny\r\n", showing each written line ends in
    // CRLF.
    EXPECT_TRUE(mdlFile::WriteTextFile(QStringLiteral("y"), dir.file(QStringLiteral("a.txt")), true));
    // The shim saw the writes, so the cases above really went through it.
    EXPECT_GT(faultArm()(nullptr, nullptr, 0), 0);
    // Only the value changes; the file's LF line ends are kept as they were.
    EXPECT_EQ(readAll(path), QByteArray("[SysInfo]\nRunInfo=1\n"));
    EXPECT_EQ(readAll(dir.file(QStringLiteral("a.txt"))), QByteArray("x\r\ny\r\n"));
}

TEST(FileSaveOnAFullDisk, PlacementsAndSettingsAreLostButToldOnce)
{
    if (rerunUnderShim())
        return;
    lwtest::TempDataDir dir;
    // Both stores exist before arming: the INI with one setting and a SQLite database whose
    // RegPostion table holds one row, for frmKnown, so its count must still be 1 after the lost
    // writes.
    const QString ini = dir.writeText(QStringLiteral("kvcfg.ini"), QStringLiteral("[S]\r\nOld=1\r\n"));
    const QString cfg = dir.file(QStringLiteral("kvcfg.sys"));
    {
        sqlite3 *made = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(cfg).constData(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        const int rc = sqlite3_exec(made,
                                    "CREATE TABLE RegPostion (Name VARCHAR(150) PRIMARY KEY, State INTEGER, \"Left\" INTEGER, "
                                    "Top INTEGER, Width INTEGER, Height INTEGER);"
                                    "INSERT INTO RegPostion VALUES ('frmKnown', 0, 10, 20, 4000, 3000);",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(made);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    auto db = std::make_shared<Quarrydb11>();
    db->SetDataSource(cfg);
    ASSERT_TRUE(db->OpenDb());
    // These globals are shared with the rest of the program and are restored at the end of the
    // test.
    const int savedInIni = gRegInIni;
    const QString savedSetKey = gRegSetKey;
    gRegSetKey = QStringLiteral("S");
    mdlReg::SetRegIniFile(ini);
    mdlReg::SetRegDb(db);
    // Clears the state that makes the disk-full note be told once, so an earlier test cannot have
    // used it up.
    mdlReg::ResetStoreNotice();
    QStringList notes;
    mdlSystem::ProgressHooks hooks;
    hooks.status = [&notes](const QString &text) { notes << text; };
    // Before the main window: the note waits for its status bar.
    const mdlSystem::ProgressHooks before = mdlSystem::SetProgressHooks({});

    QWidget known;
    known.setObjectName(QStringLiteral("frmKnown"));
    QWidget fresh;
    fresh.setObjectName(QStringLiteral("frmFresh"));
    // Armed after both windows exist, so only the five writes below meet the full disk.
    faultArm()(dir.path().toLocal8Bit().constData(), "full", 1);
    struct Case {
        const char *name;
        std::function<void()> write;
    } cases[] = {
        {"a setting", [] { mdlReg::SetRegSetting(QStringLiteral("ShowIconSize"), 2); }},
        {"the placement of a window seen before", [&known] { EXPECT_FALSE(mdlReg::SaveFormPos(&known)); }},
        {"the first placement of a window", [&fresh] { mdlReg::LoadFormPos(&fresh); }},
        {"the placement of a new window", [&fresh] { EXPECT_FALSE(mdlReg::SaveFormPos(&fresh)); }},
        {"a second setting", [] { mdlReg::SetRegSetting(QStringLiteral("Other"), QStringLiteral("x")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
    }
    faultArm()(nullptr, nullptr, 0);
    EXPECT_TRUE(notes.isEmpty());
    // Installing a status hook delivers the held note: one text for all five lost writes, naming
    // the folder with native separators.
    mdlSystem::SetProgressHooks(hooks);
    // Shown when the status bar comes, once for all the writes lost.
    EXPECT_EQ(notes, QStringList{QStringLiteral("磁盘空间不足【%1】，窗口位置或设置没有保存").arg(QDir::toNativeSeparators(dir.path()))});
    EXPECT_EQ(readAll(ini), QByteArray("[S]\r\nOld=1\r\n"));
    // Neither placement of frmFresh reached the table, and frmKnown's row was not replaced.
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Count(*) From RegPostion"))->Fields(0).Text(), QStringLiteral("1"));
    // With room again the values are stored, and nothing more is said.
    mdlReg::SetRegSetting(QStringLiteral("ShowIconSize"), 2);
    DbError error;
    // SaveFormPosDb fills the DbError on failure so its text can explain a failed expectation.
    EXPECT_TRUE(mdlReg::SaveFormPosDb(&fresh, QString(), &error)) << error.text().toStdString();
    // Writes that succeed after the note add no second one.
    EXPECT_EQ(notes.size(), 1);
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ShowIconSize"), 0).toString(), QStringLiteral("2"));

    // The previous hooks, the notice state and the globals are put back, and the database is
    // detached from mdlReg before it is closed.
    mdlSystem::SetProgressHooks(before);
    mdlReg::ResetStoreNotice();
    gRegInIni = savedInIni;
    gRegIniFile.reset();
    gRegSetKey = savedSetKey;
    gRegInDb = 0;
    gDbReg.reset();
    db->CloseDb();
}
