// kvsys.ini: keys and defaults, a missing or read-only file, the first-run reset, web.ini; the
// connection settings of section DBSet; and the installation check with its counter.
#include "StartupEnv.h"

#include "core/mdlReg.h"
#include "core/mdlString.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Before each read, the helper puts the Chinese audit captions back into the globals, so a case
// that switched to the English pair does not carry it into the next one. It then registers the
// registry key names and leaves all kvsys.ini handling to InitIniInfo.
mdlSystem::IniInfoResult readIni(const lwtest::StartupEnv &env)
{
    gAuditCaption = QStringLiteral("审核");
    gUnAuditCaption = QStringLiteral("反审");
    // These are the Setting and Postion subkeys under SOFTWARE\KVSoft\Ledgerwyn that the first-run
    // reset test expects to find deleted from HKEY_CURRENT_USER afterwards.
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                        QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    return mdlSystem::InitIniInfo();
}

} // namespace

// An empty kvsys.ini is present but holds no keys, so every value must come from the built-in
// defaults and the read goes on to create web.ini.
TEST(SystemIni, EmptyFileGivesEveryDefault)
{
    lwtest::StartupEnv env;
    env.writeKvsys(QString());
    const auto r = readIni(env);
    EXPECT_EQ(r.status, mdlSystem::IniInfoResult::Ok);
    // The file exists, even though it is empty, so it is not reported as missing; only an absent
    // file sets kvsysWasMissing.
    EXPECT_FALSE(r.kvsysWasMissing);
    // Without their keys, RunInfo and ShowDebug default to 1, while FirstRun, the language
    // switches and the other flags default to 0.
    EXPECT_EQ(gRunInfo, 1);
    EXPECT_EQ(gShowDebug, 1);
    EXPECT_EQ(gFirstRun, 0);
    EXPECT_EQ(gHTProjName, 0);
    EXPECT_EQ(gAnitCodeMode, 0);
    EXPECT_EQ(gLanMul, 0);
    EXPECT_EQ(gLanDebug, 0);
    EXPECT_EQ(gLanKind, 0);
    // Only slots 1 to 5 of gExternExe are filled from the file, so only those are checked.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(gExternExe[i].isEmpty());
    // The address defaults are not empty, and gMailTo is kept with its mailto: prefix already
    // attached.
    EXPECT_FALSE(gURL.isEmpty());
    EXPECT_TRUE(gMailTo.startsWith(QStringLiteral("mailto:")));
    EXPECT_EQ(gAuditCaption, QStringLiteral("审核"));
    EXPECT_EQ(gIniFile.FilePath(), env.progFile(QStringLiteral("kvsys.ini")));
    // web.ini is made during an ordinary read; the first-run test relies on its absence to show
    // that the reset stops before this point.
    EXPECT_TRUE(QFileInfo::exists(env.progFile(QStringLiteral("web.ini"))));
}

TEST(SystemIni, ValuesAsWritten)
{
    // Each case gives the ini text, the RunInfo expected, the gMailTo expected (empty means
    // unchecked), the one ExternExe slot expected to hold text (0 for none) with its text, and the
    // audit caption. For example, RunInfo=2abc reads as 2 from its leading digits, and an empty
    // RunInfo= falls back to 1.
    struct Case {
        const char *ini;
        int runInfo;
        const char *mailTo;
        int tool;
        const char *toolText;
        const char *audit;
    } cases[] = {
        {"[SysInfo]\nRunInfo=\n", 1, "", 0, "", "审核"},
        {"[SysInfo]\nRunInfo=0\n", 0, "", 0, "", "审核"},
        {"[SysInfo]\nRunInfo=2abc\n", 2, "", 0, "", "审核"},
        {"[SysInfo]\nRunInfo=0\nEmail=support\n", 0, "mailto:support", 0, "", "审核"},
        {"[SysInfo]\nRunInfo=0\nExternExe3=calc.exe|Calculator\nExternExe0=x\nExternExe6=y\n", 0, "", 3,
         "calc.exe|Calculator", "审核"},
        {"[SysInfo]\nRunInfo=0\nLanMul=1\nLanKind=1\n", 0, "", 0, "", "Audit"},
        {"[SysInfo]\nRunInfo=0\nLanMul=1\nLanKind=0\n", 0, "", 0, "", "审核"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        lwtest::StartupEnv env;
        env.writeKvsys(QString::fromUtf8(c.ini));
        // ASSERT stops at a case whose read fails, so the expectations below never check globals
        // left over from an earlier case.
        ASSERT_EQ(readIni(env).status, mdlSystem::IniInfoResult::Ok);
        EXPECT_EQ(gRunInfo, c.runInfo);
        // Cases with an empty mailTo leave the default address unchecked, so only Email=support,
        // which is read as mailto:support, pins the value.
        if (*c.mailTo) {
            EXPECT_EQ(gMailTo, QString::fromUtf8(c.mailTo));
        }
        // Exactly one slot holds text, or none when tool is 0. In the ExternExe0 and ExternExe6
        // case, slot 3 alone is filled, which shows that numbers outside 1 to 5 are ignored.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(gExternExe[i], i == c.tool ? QString::fromUtf8(c.toolText) : QString());
        EXPECT_EQ(gAuditCaption, QString::fromUtf8(c.audit));
        // The English pair Audit and UnAudit appears only when LanMul=1 and LanKind=1; LanKind=0
        // keeps the Chinese captions that readIni set.
        EXPECT_EQ(gUnAuditCaption, QString::fromUtf8(c.audit) == QLatin1String("Audit") ? QStringLiteral("UnAudit")
                                                                                       : QStringLiteral("反审"));
    }
}

// With no kvsys.ini, the read creates an empty one, reports that it was missing, and still returns
// Ok with the defaults.
TEST(SystemIni, MissingFileIsCreatedEmptyAndReported)
{
    lwtest::StartupEnv env;
    const auto r = readIni(env);
    EXPECT_EQ(r.status, mdlSystem::IniInfoResult::Ok);
    EXPECT_TRUE(r.kvsysWasMissing);
    EXPECT_TRUE(QFileInfo::exists(env.progFile(QStringLiteral("kvsys.ini"))));
    EXPECT_EQ(gRunInfo, 1);
    EXPECT_EQ(gShowDebug, 1);
}

TEST(SystemIni, ReadOnlyFileIsMadeWritableForTheFirstRunReset)
{
    lwtest::StartupEnv env;
    env.writeKvsys(QStringLiteral("[SysInfo]\nFirstRun=1\n"));
    // The owner may only read the file, so the reset has to make it writable before it can store
    // FirstRun=0.
    QFile::setPermissions(env.progFile(QStringLiteral("kvsys.ini")), QFile::ReadOwner);
    // One value is seeded under Setting and one under a child key of Postion, so the test can see
    // that both keys go and that Postion goes together with its subkeys.
    lw::RegistryStore::setValue(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Setting"),
                                QStringLiteral("x"), {lw::RegistryStore::Type::Text, QStringLiteral("1"), 0});
    lw::RegistryStore::setValue(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmLogin"),
                                QStringLiteral("State"), {lw::RegistryStore::Type::DWord, QString(), 2});

    const auto r = readIni(env);
    // FirstRun=1 turns the result into FirstRun instead of Ok; the file now holds FirstRun=0, so
    // the reset happens only once.
    EXPECT_EQ(r.status, mdlSystem::IniInfoResult::FirstRun);
    EXPECT_TRUE(lwtest::readText(env.progFile(QStringLiteral("kvsys.ini"))).contains(QStringLiteral("FirstRun=0")));
    EXPECT_FALSE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Setting")));
    EXPECT_FALSE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion")));
    // The reset ends the program before web.ini is looked at.
    EXPECT_FALSE(QFileInfo::exists(env.progFile(QStringLiteral("web.ini"))));
}

// The path exists, yet the read cannot use it, and the result names the file that failed.
TEST(SystemIni, UnreadableFileFails)
{
    lwtest::StartupEnv env;
    // A folder in the place of the file can be neither read nor made normal.
    QDir().mkpath(env.progFile(QStringLiteral("kvsys.ini")));
    const auto r = readIni(env);
    EXPECT_EQ(r.status, mdlSystem::IniInfoResult::Failed);
    EXPECT_EQ(r.failedFile, env.progFile(QStringLiteral("kvsys.ini")));
}

TEST(ConnectionSettings, SectionDBSet)
{
    struct Case {
        const char *ini;
        const char *source;
        int type;
        const char *user;
        const char *proj;
        bool logged;
    } cases[] = {
        {"", "127.0.0.1", 0, "postgres", "Ledgerwyn_mgr", false},
        {"[DBSet]\nDBType=1\nDBSource=db.local\nDBUser=lw\nDBProj=p1\n", "db.local", 1, "lw", "p1", false},
        {"[DBSet]\nDBType=\n", "127.0.0.1", 0, "postgres", "Ledgerwyn_mgr", false},
        {"[DBSet]\nDBType= 1 \n", "127.0.0.1", 1, "postgres", "Ledgerwyn_mgr", false},
        {"[DBSet]\nDBType=abc\n", "127.0.0.1", 0, "postgres", "Ledgerwyn_mgr", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        lwtest::StartupEnv env;
        env.writeKvsys(QString::fromUtf8(c.ini));
        // LoadDBSet reads through the global gIniFile rather than through InitIniInfo, so the
        // global must point at this environment's file first.
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
        mdlSystem::LoadDBSet();
        EXPECT_EQ(gDBSource, QString::fromUtf8(c.source));
        EXPECT_EQ(gDBType, c.type);
        EXPECT_EQ(gDBUser, QString::fromUtf8(c.user));
        EXPECT_EQ(gDBProj, QString::fromUtf8(c.proj));
        // No case writes DBPwd, so the password comes out empty in every case.
        EXPECT_TRUE(gDBPwd.isEmpty());
        EXPECT_EQ(!env.logLines().isEmpty(), c.logged);
    }
}

// A password stored through EncodePwd must come back from LoadDBSet exactly as typed, including
// the quote, the space and the Chinese characters.
TEST(ConnectionSettings, PasswordReadsBackAsTyped)
{
    lwtest::StartupEnv env;
    env.writeKvsys(QString());
    gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
    const QString typed = QStringLiteral("pa'ss 密码1");
    gIniFile.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"), mdlString::EncodePwd(typed));
    mdlSystem::LoadDBSet();
    EXPECT_EQ(gDBPwd, typed);
}

TEST(ConnectionSettings, ApplyThatCannotWriteTheFileSaysSo)
{
    struct Case {
        const char *what;
        // writable false points gIniFile at a folder, so the apply has nowhere to write.
        bool writable;
    } cases[] = {
        {"a file that takes the settings", true},
        {"a path that is a folder", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::StartupEnv env;
        env.writeKvsys(QString());
        QString path = env.progFile(QStringLiteral("kvsys.ini"));
        if (!c.writable) {
            path = env.progFile(QStringLiteral("settings-folder"));
            ASSERT_TRUE(QDir().mkpath(path));
        }
        gIniFile.SpecifyIni(path, true);
        // ScriptedMsgBox records every box shown. The vbOK answer is scripted only for the one
        // warning expected when the write fails.
        lw::ScriptedMsgBox msg;
        if (!c.writable)
            msg.answer(lw::vbOK);
        frmLoginDB form;
        form.InitEx(QStringLiteral("db.local"), QStringLiteral("lw"), QStringLiteral("pw"), QStringLiteral("p1"));
        form.Form_Load();
        form.cmdApply_Click();
        // A successful apply shows no box at all; a failed one shows a single exclamation box that
        // names the path and writes a log line naming the handler and the DBSource key.
        EXPECT_EQ(msg.count(), c.writable ? 0 : 1);
        if (!c.writable) {
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
            EXPECT_TRUE(msg.last().text.contains(path)) << msg.last().text.toStdString();
            const QStringList log = env.logLines();
            ASSERT_FALSE(log.isEmpty());
            EXPECT_TRUE(log.last().contains(QStringLiteral("frmLoginDB.cmdApply_Click"))) << log.last().toStdString();
            EXPECT_TRUE(log.last().contains(QStringLiteral("DBSource"))) << log.last().toStdString();
        } else {
            EXPECT_EQ(gIniFile.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), QStringLiteral("db.local"));
        }
        // gIniFile is global, so it is pointed away after each case to keep the next case and
        // later tests off this environment's file.
        gIniFile.SpecifyIni(QString(), false);
    }
}

// The connection form offers the server page: what the page stores (trimmed, the edition for the next
// start) is what the form goes on with; 取消 stores nothing and the form keeps what was typed.
TEST(ConnectionSettings, TheServerPageOfTheConnectionForm)
{
    // In each case, ok picks 确定 or 取消, and singleUser switches the edition to single-user.
    // formServer is the server box of the form afterwards, and storedServer and storedType are
    // what kvsys.ini holds.
    struct Case {
        const char *what;
        bool ok;              // 确定 (else 取消)
        bool singleUser;      // the edition switched to single-user
        const char *formServer;  // the form's server box afterwards
        const char *storedServer;
        const char *storedType;
    } cases[] = {
        {"确定, another server", true, false, "new.host", "new.host", "1"},
        {"确定, single-user edition", true, true, "new.host", "new.host", "0"},
        {"取消", false, false, "typed.host", "old.host", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::StartupEnv env;
        env.writeKvsys(QStringLiteral("[DBSet]\nDBType=1\nDBSource=old.host\nDBUser=lw\nDBProj=p1\n"));
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
        mdlSystem::LoadDBSet();
        lw::ScriptedMsgBox msg;
        if (c.singleUser)
            msg.answer(lw::vbOK);
        bool shown = false;
        // The page is opened by this injected opener, so the test runs the server page in place of
        // a real dialog and records that it was shown.
        frmLoginDB::SetServerPageOpener([&](QWidget *owner) {
            dlgServerSet page(owner);
            shown = true;
            // The page shows the stored settings, without the account set's upgrade parameters.
            EXPECT_EQ(page.page->txtDBSource->text(), QStringLiteral("old.host"));
            EXPECT_TRUE(page.page->optDBType1->isChecked());
            EXPECT_TRUE(page.page->fraUpgrade->isHidden());
            // The surrounding spaces are typed on purpose: the stored value and the form's box
            // must both read new.host, trimmed.
            page.page->txtDBSource->setText(QStringLiteral("  new.host "));
            if (c.singleUser)
                page.page->optDBType_Click(0);
            if (c.ok)
                EXPECT_TRUE(page.cmdOK_Click());
            else
                page.cmdCancel->click();
            EXPECT_EQ(page.Saved, c.ok);
        });
        frmLoginDB form;
        form.InitEx(QStringLiteral("old.host"), QStringLiteral("lw"), QString(), QStringLiteral("p1"));
        form.Form_Load();
        // typed.host is typed after Form_Load. In the cancel case, the form then has to keep this
        // unsaved text instead of reloading old.host.
        form.txtServer->setText(QStringLiteral("typed.host"));
        ASSERT_NE(form.cmdServerPage, nullptr);
        form.cmdServerPage->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(form.txtServer->text(), QString::fromUtf8(c.formServer));
        EXPECT_EQ(form.txtUserName->text(), QStringLiteral("lw"));
        EXPECT_EQ(gIniFile.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), QString::fromUtf8(c.storedServer));
        EXPECT_EQ(gIniFile.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBType")), QString::fromUtf8(c.storedType));
        // The edition in use changes at the next start only, and the switch is said.
        EXPECT_EQ(gDBType, 1);
        EXPECT_EQ(msg.count(), c.singleUser ? 1 : 0);
        if (c.singleUser) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("重新启动程序后生效")));
        }
        // The opener is static, so it is cleared to keep later forms from reaching this test's
        // lambda.
        frmLoginDB::SetServerPageOpener({});
        gIniFile.SpecifyIni(QString(), false);
    }
}

TEST(InstallationCheck, NamesWhatIsMissingAndCountsItsRuns)
{
    lwtest::StartupEnv env;
    env.writeKvsys(QStringLiteral("[SysInfo]\nRunInfo=0\n"));
    gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
    // With gRunInfo 0, Data is resolved under the program folder, which matches the progFile paths
    // expected below.
    gRunInfo = 0;
    // kvcfg.sys is copied and Data/kvtmp.sys is not, so the check finds exactly one problem, and
    // that problem names the file.
    env.copyData(QStringLiteral("kvcfg.sys"));

    // regTimes counts the runs of the check, starting at 1. The second run gives 2, is marked as
    // repeated, and stores RegTimes=2 in kvsys.ini.
    const auto first = mdlSystem::RepairControls();
    EXPECT_EQ(first.regTimes, 1);
    EXPECT_FALSE(first.repeated);
    ASSERT_EQ(first.problems.size(), 1);
    EXPECT_TRUE(first.problems.first().startsWith(env.progFile(QStringLiteral("Data/kvtmp.sys"))));
    EXPECT_TRUE(first.message.contains(env.progFile(QStringLiteral("Data/kvtmp.sys"))));
    EXPECT_TRUE(first.message.startsWith(QStringLiteral("系统正在初始化配置控件")));

    const auto second = mdlSystem::RepairControls();
    EXPECT_EQ(second.regTimes, 2);
    EXPECT_TRUE(second.repeated);
    EXPECT_TRUE(second.repeatedMessage.startsWith(QStringLiteral("系统检测到您的操作系统是[")));
    EXPECT_TRUE(lwtest::readText(env.progFile(QStringLiteral("kvsys.ini"))).contains(QStringLiteral("RegTimes=2")));
}

// None of the malformed lines yields a usable key, so RunInfo keeps its default of 1, and FirstRun
// stays 0, which keeps the reset from running.
TEST(SystemIni, BrokenFileReadsAsDefaults)
{
    lwtest::StartupEnv env;
    QFile f(env.progFile(QStringLiteral("kvsys.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    static const char broken[] = "\x00\xff\xfe[SysInfo\nRunInfo\n=0\n[\n]]]\nShowDebug==x\n";
    f.write(broken, sizeof(broken) - 1); // the leading NUL included, the closing one not
    f.close();
    const auto r = readIni(env);
    EXPECT_EQ(r.status, mdlSystem::IniInfoResult::Ok);
    EXPECT_EQ(gRunInfo, 1);
    EXPECT_EQ(gFirstRun, 0);
    EXPECT_EQ(gAuditCaption, QStringLiteral("审核"));
}

// Following the case names, IsIniTextDamaged accepts empty text, CRLF lines, UTF-8 with or without
// a byte-order mark, tab, form feed, the end-of-file mark, GBK and GB18030. It flags a NUL byte,
// any other control byte, bytes that are neither UTF-8 nor GBK, a character cut off at the end,
// and UTF-16.
TEST(SystemIni, TextThatCannotBeReadIsDamaged)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"shipped", QByteArray("[SysInfo]\r\nRunInfo=0\r\nShowDebug=0\r\n"), false},
        {"Chinese UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF[SysInfo]\nTelePhone=\xE7\x94\xB5\xE8\xAF\x9D\n"), false},
        {"tab, form feed and the old end-of-file mark", QByteArray("[SysInfo]\n\tQQ=1\f\n\x1A"), false},
        {"a NUL byte", QByteArray("[SysInfo]\nRunInfo=0\n\0", 21), true},
        {"another control byte", QByteArray("[SysInfo]\nRun\x02Info=0\n"), true},
        {"saved in the Chinese code page (GBK)", QByteArray("[SysInfo]\r\nTelePhone=\xB5\xE7\xBB\xB0\r\n"), false},
        {"a four-byte GB18030 character", QByteArray("[SysInfo]\nQQ=\x81\x30\x81\x30\n"), false},
        {"neither UTF-8 nor GBK", QByteArray("[SysInfo]\nQQ=\xFF\xFF\n"), true},
        {"a character cut at the end", QByteArray("[SysInfo]\nQQ=\xE7"), true},
        {"UTF-16", QByteArray("\xFF\xFE[\0S\0", 6), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mdlSystem::IsIniTextDamaged(c.bytes), c.damaged);
    }
}

// A file flagged as damaged is reported through kvsysDamaged and failedFile. It is left byte for
// byte as it was, even though it contains FirstRun=1, and web.ini is not made.
TEST(SystemIni, DamagedFileIsReportedAndNeverWritten)
{
    lwtest::StartupEnv env;
    // Readable keys among bytes that are no text: a first-run switch among them must not rewrite the file.
    const QByteArray bytes("\x8F\x01\xFE[SysInfo]\nRunInfo=0\nFirstRun=1\n\x00\xC3", 36);
    const QString path = env.progFile(QStringLiteral("kvsys.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto r = readIni(env);
    EXPECT_TRUE(r.kvsysDamaged);
    EXPECT_EQ(r.failedFile, path);
    EXPECT_FALSE(r.kvsysWasMissing);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_FALSE(QFileInfo::exists(env.progFile(QStringLiteral("web.ini"))));
}
