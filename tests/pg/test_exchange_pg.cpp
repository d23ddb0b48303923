// The import writers and the re-import on a database of the PostgreSQL test server (the scenarios of
// tests/exchange run unchanged).
#include "BuildPaths.h"
#include "../exchange/ExchangeScenarios.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "exchange/dlgImpData.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class ExchangePg : public ::testing::Test {
protected:
    void open(bool uniqueCode)
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("exchange"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        lwtest::CreateExchangeTables(*db, uniqueCode);
    }
    void TearDown() override
    {
        db.reset();
        scratch.reset();
    }
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
    lwtest::TempDataDir dir;
};

TEST_F(ExchangePg, RecordCellsAreConvertedByFieldKindAndGetNewIds)
{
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
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, dir.copyFromBuildData(QStringLiteral("demo.pg.sql")),
                                               dir.copyFromBuildData(QStringLiteral("kvdemo.sys")), &error))
        << error.toStdString();
    struct DropAtEnd {
        QString n;
        ~DropAtEnd() { lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n); }
    } dropAtEnd{name};
    const QString book = dir.file(QStringLiteral("cards.xlsx"));
    QProcess p;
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
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3 is needed";
    const auto savedAdo = gDbAdo;
    const auto savedSys = gDbSys;
    gDbAdo = lwtest::openPgDatabase(name);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb());
    const auto value = [](const QString &sql) {
        auto rs = gDbAdo->OpenRs(sql);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QString();
    };
    const int group = value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    ASSERT_GT(group, 0);
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        dlg.Init(nullptr, group, 6001, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), &target, QStringLiteral("资产"), 0);
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol})
            box->setChecked(false);
        dlg.chkDftDate->setChecked(true);
        dlg.optRang[0]->setChecked(true);
        dlg.optDbType[0]->setChecked(true);
        dlg.txtFile->setText(book);
        dlg.LoadImpFile(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        const QString question = msg.calls().at(0).text;
        for (const char *line : {"第2行第9列【使用年限】：“999”必须在 1 到 100 年之间", "第3行第8列【残值率】：“150”必须在 0 到 100（%）之间",
                                 "第4行第3列【登记数量】：“-1”不能为负数", "第5行：单价“约100”不是数字，该行不导入",
                                 "第6行：启用日期“#N/A”是公式的错误值，不是有效的日期，该行不导入",
                                 "第7行第5列【启用日期】：“2000-01-01”不能早于购置日期“2026-12-14”"})
            EXPECT_TRUE(question.contains(QString::fromUtf8(line))) << line << "\n" << question.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("Select String_Agg(Code || '|' || UseYears || '|' || Price::Float8 || '|' || To_Char(BeginDate, 'YYYY-MM-DD'), ',' "
                                   "Order By Code) From EquipMent Where Code Like 'PG-%'")),
              QStringLiteral("PG-1|5|5000|2026-03-15"));
    gDbAdo = savedAdo;
    gDbSys = savedSys;
}

} // namespace
