// The import writers and the re-import on a database of the PostgreSQL test server (the scenarios of
// tests/exchange run unchanged).
#include "BuildPaths.h"
#include "../exchange/ExchangeScenarios.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlString.h"
#include "exchange/dlgImpData.h"
#include "exchange/mdlIO.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Each test gets its own scratch database on the server. open() builds it and the exchange tables.
// TearDown() releases it, and the shared scenarios run against `db`.
class ExchangePg : public ::testing::Test {
protected:
    // Because ASSERT_* in a void helper only returns from the helper, every caller wraps open() in
    // ASSERT_NO_FATAL_FAILURE. Without that, a scenario would still run on a null or closed `db`.
    void open(bool uniqueCode)
    {
        // A false result stops the helper with a fatal failure before any scratch database is
        // made.
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("exchange"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        // `uniqueCode` is passed straight to CreateExchangeTables. Only the tests about repeated
        // codes without a unique index and about re-import pass false.
        lwtest::CreateExchangeTables(*db, uniqueCode);
    }
    void TearDown() override
    {
        // Drops this fixture's connection before the scratch database object, the reverse of the
        // order open() made them.
        db.reset();
        scratch.reset();
    }
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
    // A temporary directory per test. Only the re-import case uses it, as its work folder.
    lwtest::TempDataDir dir;
};

TEST_F(ExchangePg, RecordCellsAreConvertedByFieldKindAndGetNewIds)
{
    // If open() failed, this stops the test here, so the scenario never sees an unopened database.
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioRecordValuesAndIds(*db);
}

TEST_F(ExchangePg, DuplicateCodesAskOrGetASuffixAndTheCountsSayWhatWasStored)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioDuplicates(*db);
}

TEST_F(ExchangePg, CodesDifferingOnlyInLetterCaseTakeTheSuffixAndReImportIdsAreReserved)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioCaseOnlyDuplicates(*db);
}

TEST_F(ExchangePg, RepeatedCodesAreListedAndSuffixedWithoutAUniqueIndex)
{
    // false: this scenario needs repeated codes to reach the table, which the unique index would
    // refuse.
    ASSERT_NO_FATAL_FAILURE(open(false));
    lwtest::ScenarioDuplicatesWithoutUniqueIndex(*db);
}

TEST_F(ExchangePg, MergeByCodeAndGroupsByName)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioMergeAndGroups(*db);
}

TEST_F(ExchangePg, ImportedCardsCarryTheEntryFormsLinkedValuesAndOnlyRecordsAreWritten)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioLinkedValuesAndRows(*db);
}

TEST_F(ExchangePg, PropertyRowsFindTheirOwnersByCode)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioPropertyOwners(*db);
}

TEST_F(ExchangePg, ARunThatFailsKeepsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioFailedRunKeepsNothing(*db);
}

TEST_F(ExchangePg, ADatabaseFileComesBackWithNewIdsAndItsLinks)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    // The re-import reads the kvtmp.sys file from the test data directory and works in the
    // fixture's temporary folder.
    lwtest::ScenarioReImport(*db, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), dir.path());
}

// A workbook of asset cards imported through the import dialog into the demo set on the server: the cards
// the card form refuses (a life of centuries, a residual rate above 100 %, a negative quantity, a start
// before the purchase), a price that cannot be read and a start date holding a formula's error value with
// 日期为空时默认为当前日期 ticked are listed and not written; the sound card is.
TEST(ExchangeDemoPg, CardsBreakingTheCardRulesAreNotWrittenIntoTheServersSet)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::TempDataDir dir;
    const QString name = lwtest::uniquePgName(QStringLiteral("impdemo"));
    QString error;
    // The database is built from demo.pg.sql with kvdemo.sys. On failure the reason is printed.
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, dir.copyFromBuildData(QStringLiteral("demo.pg.sql")),
                                               dir.copyFromBuildData(QStringLiteral("kvdemo.sys")), &error))
        << error.toStdString();
    // This guard drops the database on every way out of the test, including an ASSERT that returns
    // early.
    struct DropAtEnd {
        QString n;
        ~DropAtEnd() { lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n); }
    } dropAtEnd{name};
    const QString book = dir.file(QStringLiteral("cards.xlsx"));
    QProcess p;
    // The JSON holds one sheet. Its first row is the header and each later array is a card row.
    // PG-6's start date is a formula cell whose cached value is the error #N/A.
    p.start(QStringLiteral("/usr/bin/python3"),
            {lwtest::sourceDir() + QStringLiteral("/tests/exchange/make-xlsx.py"), book, QString::fromUtf8(R"json([{"name":"资产","rows":[
        ["资产编号","资产名称","登记数量","单价","启用日期","购置日期","折旧方法","残值率","使用年限","使用部门","使用状态"],
        ["PG-1","合格",1,5000,"2026-03-15","2026-03-01","平均年限法",5,5,"办公室","完好"],
        ["PG-2","年限过长",1,5000,"2026-03-15",null,"平均年限法",5,999,"办公室","完好"],
        ["PG-3","残值率过高",1,5000,"2026-03-15",null,"平均年限法",150,5,"办公室","完好"],
        ["PG-4","数量为负",-1,5000,"2026-03-15",null,"平均年限法",5,5,"办公室","完好"],
        ["PG-5","单价约数",1,"约100","2026-03-15",null,"平均年限法",5,5,"办公室","完好"],
        ["PG-6","日期错误值",1,5000,{"f":"NA()","e":"#N/A"},null,"平均年限法",5,5,"办公室","完好"],
        ["PG-7","购置前启用",1,5000,"2000-01-01","2026-12-14","平均年限法",5,5,"办公室","完好"]]}])json")});
    // Waits up to 30 s. A missing python3 or a failing script stops the test here.
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3 is needed";
    // The import dialog works on the globals gDbAdo and gDbSys, so they are swapped for the test's
    // databases and set back at the end.
    const auto savedAdo = gDbAdo;
    const auto savedSys = gDbSys;
    gDbAdo = lwtest::openPgDatabase(name);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb());
    // Returns the first column of the first row as text. It gives an empty string when the query
    // yields no recordset or no rows.
    const auto value = [](const QString &sql) {
        auto rs = gDbAdo->OpenRs(sql);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QString();
    };
    // An absent group gives "" and toInt() gives 0, which ASSERT_GT catches.
    const int group = value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    ASSERT_GT(group, 0);
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        dlg.Init(nullptr, group, 6001, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), &target, QStringLiteral("资产"), 0);
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol})
            box->setChecked(false);
        // With the default-date option ticked, an empty start date would be filled. PG-6 shows
        // that an error value is still refused, not treated as empty.
        dlg.chkDftDate->setChecked(true);
        dlg.optRang[0]->setChecked(true);
        dlg.optDbType[0]->setChecked(true);
        dlg.txtFile->setText(book);
        dlg.LoadImpFile(0);
        // Loading must be silent. If a message appears, its text is printed.
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        // The first message, listing the refused rows, is answered Yes to go on. The second, the
        // result, is answered OK.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        const QString question = msg.calls().at(0).text;
        // Rows count data rows from 1 with the header excluded, so PG-2 is row 2. Columns count
        // from 1, so 使用年限 is column 9 and 残值率 is column 8.
        for (const char *line : {"第2行第9列【使用年限】：“999”必须在 1 到 100 年之间", "第3行第8列【残值率】：“150”必须在 0 到 100（%）之间",
                                 "第4行第3列【登记数量】：“-1”不能为负数", "第5行：单价“约100”不是数字，该行不导入",
                                 "第6行：启用日期“#N/A”是公式的错误值，不是有效的日期，该行不导入",
                                 "第7行第5列【启用日期】：“2000-01-01”不能早于购置日期“2026-12-14”"})
            EXPECT_TRUE(question.contains(QString::fromUtf8(line))) << line << "\n" << question.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
    }
    // One joined string sorted by code. Any other PG- card written would add ",PG-…" and fail the
    // comparison. Float8 prints 5000 as "5000".
    EXPECT_EQ(value(QStringLiteral("Select String_Agg(Code || '|' || UseYears || '|' || Price::Float8 || '|' || To_Char(BeginDate, 'YYYY-MM-DD'), ',' "
                                   "Order By Code) From EquipMent Where Code Like 'PG-%'")),
              QStringLiteral("PG-1|5|5000|2026-03-15"));
    gDbAdo = savedAdo;
    gDbSys = savedSys;
}

// Users into the users' list of the demo set on the server, from a text file (导入) and from a database
// file (高级 → 导入数据): a row whose 权限组 is the group tree's root or a group that is gone is named
// before writing and not written; the others are filed below the users' folder, and a password typed
// into the file is stored encoded while one in the stored form (as exported) is kept.
TEST(ExchangeDemoPg, UsersFromFilesKeepTheGroupRuleAndAreFiledInTheServersSet)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::TempDataDir dir;
    const QString name = lwtest::uniquePgName(QStringLiteral("impusers"));
    QString error;
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name,
                                               dir.copyFromBuildData(QStringLiteral("demo.pg.sql")),
                                               dir.copyFromBuildData(QStringLiteral("kvdemo.sys")), &error))
        << error.toStdString();
    struct DropAtEnd {
        QString n;
        ~DropAtEnd() { lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n); }
    } dropAtEnd{name};
    const QString text = dir.file(QStringLiteral("users.csv"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A UTF-8 BOM goes before the text. p1 names group 1000, which the expected message calls
        // the tree's root. p2 names group 4242, which does not exist. p3 has group 1003 and a
        // typed password.
        f.write(QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("用户编号,用户名,姓名,权限组,密码\r\n"
                                 "p1,p1,根组,1000,\r\np2,p2,无此组,4242,\r\n"
                                 "p3,p3,仓库,1003,p3pwd\r\n")
                      .toUtf8());
    }
    const QString base = dir.file(QStringLiteral("users.db"));
    ASSERT_TRUE(QFile(base).open(QIODevice::WriteOnly)); // an empty file the engine makes a database of
    const auto savedAdo = gDbAdo;
    const auto savedSys = gDbSys;
    gDbAdo = lwtest::openPgDatabase(name);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    const auto value = [](const QString &sql) {
        auto rs = gDbAdo->OpenRs(sql);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QString();
    };
    // ckgl's stored password decodes to ckgl123, so `exported` is a password in the stored form.
    const QString exported = value(QStringLiteral("Select Pwd From Sys_Users Where Name='ckgl'"));
    ASSERT_EQ(mdlString::DecodePwd(exported), QStringLiteral("ckgl123"));
    {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(base);
        ASSERT_TRUE(src.OpenDb()) << src.GetLastError().toStdString();
        // A source table with six columns, so the permission group is column 6 in the
        // database-file import.
        ASSERT_TRUE(src.ExecSql(QStringLiteral("Create Table Sys_Users (ID Integer Primary Key, Code Text, Name Text, "
                                               "Pwd Text, ParentID Integer, PermID Integer)")));
        // q1 has the root group, q2 a typed password, and q3 the stored-form password bound to
        // "?". ParentID 77 is expected to be replaced by the users' folder.
        ASSERT_TRUE(src.ExecParams(QStringLiteral("Insert Into Sys_Users Values (1, 'q1', 'q1', '', 77, 1000), "
                                                  "(2, 'q2', 'q2', 'q2pwd', 77, 1002), (3, 'q3', 'q3', ?, 77, 1001)"),
                                   {exported}));
        src.CloseDb();
    }
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb());
    // Admin's ParentID is the users' folder that every imported user must be filed under.
    const QString folder = value(QStringLiteral("Select ParentID From Sys_Users Where Name='Admin'"));
    ASSERT_NE(folder.toInt(), 0);
    const QString root = QStringLiteral(
        "——【所有】是权限组树的根，包含全部权限组，本身不是权限组，请选定用户所属的权限组，该行不导入");
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        dlg.Init(nullptr, value(QStringLiteral("Select Min(ID) From Sys_UGroup")).toInt(), 534,
                 QStringLiteral("Sys_UGroup"), QStringLiteral("Sys_Users"), &target, QStringLiteral("导入"), 0);
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol, dlg.chkDftDate})
            box->setChecked(false);
        dlg.optRang[0]->setChecked(true);
        dlg.txtFile->setText(text);
        dlg.LoadImpFile(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        // In the text file 权限组 is column 4. Both refused rows must appear in the first message.
        for (const QString &line :
             {QStringLiteral("第1行第4列【权限组】：“1000”") + root,
              QStringLiteral("第2行第4列【权限组】：“4242”——权限组（编号4242）已不存在，该行不导入")})
            EXPECT_TRUE(msg.calls().at(0).text.contains(line)) << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
    }
    {
        lw::ScriptedMsgBox msg;
        // The file dialog is answered with `base`, then Yes to the question and OK to the result:
        // three messages in all, with the refusal list in the second.
        msg.answerFile(base).answer(lw::vbYes).answer(lw::vbOK);
        mdlIO::ProcImportTable(QString(), QStringLiteral("Sys_Users"), QString());
        ASSERT_EQ(msg.count(), 3);
        EXPECT_TRUE(msg.calls().at(1).text.contains(QStringLiteral("第1行第6列【权限组】：“1000”") + root))
            << msg.calls().at(1).text.toStdString();
    }
    // Only p3, q2 and q3 may exist, each under the folder. Here p1, p2 and q1 would show up if
    // written.
    EXPECT_EQ(value(QStringLiteral("Select String_Agg(Name || '|' || PermID || '|' || ParentID, ',' Order By Name) "
                                   "From Sys_Users Where Name In ('p1', 'p2', 'p3', 'q1', 'q2', 'q3')")),
              QStringLiteral("p3|1003|%1,q2|1002|%1,q3|1001|%1").arg(folder));
    // A typed password is stored encoded, so decoding gives the user's name plus "pwd".
    for (const char *user : {"p3", "q2"}) {
        const QString stored = value(
            QStringLiteral("Select Pwd From Sys_Users Where Name='%1'").arg(QString::fromUtf8(user)));
        EXPECT_EQ(mdlString::DecodePwd(stored), QString::fromUtf8(user) + QStringLiteral("pwd"))
            << user << " " << stored.toStdString();
    }
    // A password already in the stored form is kept unchanged, not encoded a second time.
    EXPECT_EQ(value(QStringLiteral("Select Pwd From Sys_Users Where Name='q3'")), exported);
    gDbAdo = savedAdo;
    gDbSys = savedSys;
}

} // namespace
