// System parameters: loading with refills from the template, defaults of missing codes, conversions,
// and reading and writing single codes.
#include "StartupEnv.h"

#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Without the unique rule on Code, as older account sets have it.
const char kParmTable[] =
    "CREATE TABLE Pub_ParmSet (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT 0, Code VARCHAR(50), "
    "Name VARCHAR(50), OrderNo INTEGER DEFAULT 0, Value TEXT, IsSys INTEGER);";

// Builds an account set and a template under the program folder, both with the parameter table
// unless templateTable is false, then opens the account as gDbAdo, which every load and write
// below goes through.
struct ParmFixture {
    lwtest::StartupEnv env;
    QString account;
    QString templ;

    ParmFixture(const QString &accountRows, const QString &templateRows, bool templateTable = true)
    {
        gRunInfo = 0;
        account = env.progFile(QStringLiteral("work/LedgerwynData.sys"));
        templ = env.progFile(QStringLiteral("Data/kvtmp.sys"));
        QString error;
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(account, QString::fromUtf8(kParmTable) + accountRows, &error))
            << error.toStdString();
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(
            templ, (templateTable ? QString::fromUtf8(kParmTable) : QStringLiteral("CREATE TABLE Other (ID INTEGER);"))
                       + templateRows,
            &error))
            << error.toStdString();
        gDbAdo = lwtest::StartupEnv::open(account);
        EXPECT_TRUE(gDbAdo->IsOpen());
    }
    QStringList q(const QString &sql) const { return lwtest::StartupEnv::query(account, sql); }
};

// All rows sit under ParentID 1; the first case shows that rows under ParentID 2 alone do not
// count as loadable.
const char kTemplateRows[] =
    "INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES (1, 'NeedAudit', '1'), (1, 'MoneyLen', '2'), "
    "(1, 'Cess', '13.5'), (1, 'ZDDays', '20');";

} // namespace

TEST(SystemParameters, TableWithoutLoadableRowsIsRefilledFromTheTemplate)
{
    ParmFixture f(QStringLiteral("INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES (2, 'Other', 'x');"),
                  QString::fromUtf8(kTemplateRows));
    // Only the ParentID 2 row exists, so the load refills the table from the template: the
    // template values reach the globals and the Other row is gone afterwards.
    const auto r = mdlSystem::LoadPubParmSet();
    EXPECT_TRUE(r.loaded);
    EXPECT_TRUE(r.notices.isEmpty());
    EXPECT_EQ(gNeedAudit, 1);
    EXPECT_EQ(gMoneyLen, 2);
    EXPECT_DOUBLE_EQ(gCess, 13.5);
    EXPECT_EQ(gZDDays, 20);
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet where Code='Other'")), QStringList{QStringLiteral("0")});
}

TEST(SystemParameters, EmptyTemplateGivesUpSilently)
{
    ParmFixture f{QString(), QString()};
    // gMoneyLen is preset to 9 so any write to it would show; with both tables empty the load
    // gives up with no notice and without ending the program.
    gMoneyLen = 9;
    const auto r = mdlSystem::LoadPubParmSet();
    EXPECT_FALSE(r.loaded);
    EXPECT_TRUE(r.notices.isEmpty());
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(gMoneyLen, 9);
}

TEST(SystemParameters, TemplateWithoutTheTableAddsTheDefaultRows)
{
    // A template file lacking the table yields one exclamation notice naming kvtmp.sys, yet the
    // load still succeeds with nine built-in rows under ParentID 1, which set gAllowZeroKC to 1
    // and gAmountLen to 2.
    ParmFixture f(QString(), QString(), /*templateTable=*/false);
    const auto r = mdlSystem::LoadPubParmSet();
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(r.notices.first().text, QStringLiteral("系统检测到您的配置文件[kvtmp.sys]不是最新版本！请联系我们升级最新版本！"));
    EXPECT_EQ(r.notices.first().flags, lw::vbExclamation);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(gAllowZeroKC, 1);
    EXPECT_EQ(gAmountLen, 2);
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet where ParentID=1")), QStringList{QStringLiteral("9")});
}

TEST(SystemParameters, MissingTemplateEndsTheProgram)
{
    ParmFixture f{QString(), QString()};
    // Only a template file that is absent ends the program; its notice names the full path.
    ASSERT_TRUE(QFile::remove(f.templ));
    const auto r = mdlSystem::LoadPubParmSet();
    EXPECT_TRUE(r.endProgram);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(r.notices.first().text, QStringLiteral("系统文件丢失【") + f.templ + QStringLiteral("】，请重新安装软件！"));
}

TEST(SystemParameters, SpoiltTemplateGivesTheDefaultRowsAndKeepsTheAccountRows)
{
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"corrupt", QByteArray(4096, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ParmFixture f(QStringLiteral("INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES (2, 'Other', 'x');"), QString());
        // gDbTemp is cleared before the template file is rewritten, so the load has to open the
        // new content.
        gDbTemp.reset();
        QFile file(f.templ);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const auto r = mdlSystem::LoadPubParmSet();
        EXPECT_FALSE(r.endProgram);
        EXPECT_TRUE(r.loaded);
        ASSERT_EQ(r.notices.size(), 1);
        EXPECT_EQ(r.notices.first().text, QStringLiteral("系统检测到您的配置文件[kvtmp.sys]不是最新版本！请联系我们升级最新版本！"));
        EXPECT_EQ(gMoneyLen, 2);
        // Unlike the refill in the first case the account's Other row survives, and the unchanged
        // file size shows the load neither rewrites nor repairs the broken template.
        EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet where Code='Other'")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(QFileInfo(f.templ).size(), c.content.size());
    }
}

TEST(SystemParameters, OldAccountWithoutTheTable)
{
    lwtest::StartupEnv env;
    const QString account = env.progFile(QStringLiteral("old.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(account, QStringLiteral("CREATE TABLE Other (ID INTEGER);")));
    // An account that lacks Pub_ParmSet asks for an upgrade by notice but does not end the
    // program.
    gDbAdo = lwtest::StartupEnv::open(account);
    const auto r = mdlSystem::LoadPubParmSet();
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(r.notices.first().text, QStringLiteral("检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！"));
    EXPECT_FALSE(r.endProgram);
}

TEST(SystemParameters, ValuesAndDefaultsOfCodes)
{
    struct Case {
        const char *rows;
        int moneyLen, zdDays, whDays, imgSaveMode, needAudit;
    } cases[] = {
        {"(1,'MoneyLen','2'),(1,'MoneyLen','4')", 2, 22, 22, 0, 0},   // the first row of a code wins
        {"(1,'ZDDays','20'),(0,'WHDays','x')", 0, 20, 0, 0, 0},
        {"(1,'ImgSaveMode','1'),(1,'NeedAudit','1')", 0, 22, 22, 0, 1},
        {"(1,'NeedAudit','abc')", 0, 22, 22, 0, 5},                      // not a number: the value stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        ParmFixture f(QStringLiteral("INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES ") + QString::fromUtf8(c.rows)
                          + QLatin1Char(';'),
                      QString());
        // gNeedAudit starts at 5 so a value the load leaves alone can be told from one it sets.
        gNeedAudit = 5;
        ASSERT_TRUE(mdlSystem::LoadPubParmSet().loaded);
        // Read from the cases: the first row of a code wins; missing ZDDays and WHDays become 22,
        // missing MoneyLen and ImgSaveMode 0; a ParentID 0 row is read; WHDays turns 'x' into 0
        // while NeedAudit keeps 5 for 'abc'; gUseServerShare is the string 0 whenever its code is
        // absent.
        EXPECT_EQ(gMoneyLen, c.moneyLen);
        EXPECT_EQ(gZDDays, c.zdDays);
        EXPECT_EQ(gWHDays, c.whDays);
        EXPECT_EQ(gImgSaveMode, c.imgSaveMode);
        EXPECT_EQ(gNeedAudit, c.needAudit);
        EXPECT_EQ(gUseServerShare, QStringLiteral("0"));
    }
}

TEST(SystemParameters, GetParmValueStoresTheDefaultOnce)
{
    ParmFixture f(QStringLiteral("INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES (1, 'MoneyLen', '2');"), QString());
    ASSERT_TRUE(mdlSystem::LoadPubParmSet().loaded);

    // An unknown code returns the default and stores it as a new row under ParentID 0.
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("LastJob"), QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(f.q(QStringLiteral("select ParentID || ':' || Value from Pub_ParmSet where Code='LastJob'")),
              QStringList{QStringLiteral("0:5")});
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Pub_ParmSet Set Value='7' Where Code='LastJob'")));
    // The second call returns the first default, not the new one and not the 7 now in the table,
    // so the answer comes from what the program already holds, and the stored 7 is left alone.
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("LastJob"), QStringLiteral("6")), QStringLiteral("5"));
    EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='LastJob'")), QStringList{QStringLiteral("7")});

    // A well-known code the load found missing reads empty and writes nothing, whatever its
    // program-wide value became.
    for (const char *code : {"AuditSame", "UseServerShare", "Cess"}) {
        SCOPED_TRACE(code);
        // These codes are absent from the table yet known to the load, so they read empty and no
        // row is inserted for them.
        EXPECT_EQ(mdlSystem::GetParmValue(QLatin1String(code), QStringLiteral("1")), QString());
        EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet where Code='") + QLatin1String(code)
                      + QLatin1Char('\'')),
                  QStringList{QStringLiteral("0")});
    }

    // The new row is one the next load reads.
    ASSERT_TRUE(mdlSystem::LoadPubParmSet().loaded);
    // The reload takes the row stored under ParentID 0 together with its edited value.
    EXPECT_EQ(gDicParmSet.value(QStringLiteral("LastJob")), QStringLiteral("7"));
}

TEST(SystemParameters, SetParmValueWritesTheFirstRowOfTheCode)
{
    ParmFixture f(QStringLiteral("INSERT INTO Pub_ParmSet (ID, ParentID, Code, Value) VALUES (1, 1, 'X', 'a'), (2, 1, 'X', 'b');"),
                  QString());
    // Of two rows with code X only the one with the lower ID is changed, and gDicParmSet follows
    // the write.
    mdlSystem::SetParmValue(QStringLiteral("X"), QStringLiteral("c"));
    EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet order by ID")), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(gDicParmSet.value(QStringLiteral("X")), QStringLiteral("c"));

    // A quote in a code is a value, not SQL.
    mdlSystem::SetParmValue(QStringLiteral("O'Brien"), QStringLiteral("1"));
    // No row with this code existed, so the write inserted one, and the doubled quote in the check
    // finds the code stored with its quote intact.
    EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='O''Brien'")), QStringList{QStringLiteral("1")});
}

TEST(SystemParameters, AWriteThatFailsSaysSoAndIsWrittenDown)
{
    struct Case {
        const char *name;
        const char *accountScript; // replaces the parameter table of the account set
    } cases[] = {
        {"no parameter table", "DROP TABLE Pub_ParmSet; CREATE TABLE Other (ID INTEGER);"},
        {"a row the database refuses",
         "CREATE TRIGGER ParmRefused BEFORE INSERT ON Pub_ParmSet BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each script runs after the parameter table is created: the first drops it, the second
        // adds a trigger that aborts every insert, so writing the new code Y fails.
        ParmFixture f(QString::fromUtf8(c.accountScript), QString());
        EXPECT_FALSE(mdlSystem::SetParmValue(QStringLiteral("Y"), QStringLiteral("5")));
        // The program goes on with the value, as before; the failure is no longer silent.
        EXPECT_EQ(gDicParmSet.value(QStringLiteral("Y")), QStringLiteral("5"));
        // Exactly one log line, naming the call and the code, records each failed write.
        const QStringList log = f.env.logLines();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().contains(QStringLiteral("SetParmValue(Y)"))) << log.first().toStdString();
    }
    ParmFixture ok{QString(), QString()};
    EXPECT_TRUE(mdlSystem::SetParmValue(QStringLiteral("Y"), QStringLiteral("6")));
    EXPECT_TRUE(ok.env.logLines().isEmpty());
    // With gDbAdo released, the variant taking an explicit database returns false for a null one.
    gDbAdo.reset();
    EXPECT_FALSE(mdlSystem::SetParmValueDb(nullptr, QStringLiteral("Y"), QStringLiteral("7")));
}

TEST(SystemParameters, UpgradeParametersOfTheSettingsPageSayWhetherTheyWereStored)
{
    struct Case {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"10.5版", "10.5"},
        {" 15 ", "15"},
        {"版本3", "0"},
        {"", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ParmFixture f{QString(), QString()};
        dlgSysSetVersionPage page;
        // The typed version is stored as its leading number after trimming, or 0 when it does not
        // start with one; the path is stored as typed.
        page.txtSoftVerDB->setText(QString::fromUtf8(c.typed));
        page.txtSoftVerPath->setText(QStringLiteral("//srv/upd"));
        EXPECT_TRUE(page.SaveParmSetting());
        EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='SoftVerDB'")),
                  QStringList{QString::fromUtf8(c.stored)});
        EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='SoftVerPath'")),
                  QStringList{QStringLiteral("//srv/upd")});
    }
    ParmFixture refused(QStringLiteral("DROP TABLE Pub_ParmSet;"), QString());
    dlgSysSetVersionPage page;
    // With the table dropped the save reports false and leaves four log lines.
    EXPECT_FALSE(page.SaveParmSetting());
    EXPECT_EQ(refused.env.logLines().size(), 4);
}

// Parameters that cannot be read name the cause: a set whose table is missing asks for an upgrade, a
// connection that is gone says so instead of blaming the set's structure.
TEST(SystemParameters, AnUnreadableTableNamesItsCause)
{
    struct Case {
        const char *name;
        bool dropTable;
        bool closeConnection;
        const char *notice;
    };
    const Case cases[] = {
        {"table missing", true, false, "检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！"},
        {"connection gone", false, true,
         "无法读取系统参数：无法连接数据库，或与数据库服务器的连接已断开。请检查网络和数据库服务器，稍后重试。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables hold rows, so a refill would be possible; the cases check that an unreadable
        // table is not treated as an empty one: nothing loads, the program goes on, and the notice
        // depends on the cause.
        ParmFixture f(QString::fromUtf8(kTemplateRows), QString::fromUtf8(kTemplateRows));
        if (c.dropTable) {
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop Table Pub_ParmSet")));
        }
        if (c.closeConnection) {
            gDbAdo->CloseDb();
        }
        const auto r = mdlSystem::LoadPubParmSet();
        EXPECT_FALSE(r.loaded);
        EXPECT_FALSE(r.endProgram);
        ASSERT_EQ(r.notices.size(), 1);
        EXPECT_EQ(r.notices.first().text, QString::fromUtf8(c.notice));
        EXPECT_EQ(r.notices.first().flags, lw::vbExclamation);
    }
}
