// The groups of the data clearing: parsing TableList, emptying a group in one transaction, and the dialog's
// refusal, report and log.
#include "ReadRefusal.h"
#include "StartupEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/dlgDBClear.h"
#include "startup/mdlTableList.h"
#include "core/mdlSoftIdentity.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each case builds its own fixture, so every case starts from the same account database: four
// tables A, B, C and D holding 2, 1, 3 and 1 rows, with a trigger that refuses every delete from
// D. The open connection goes into the global gDbAdo.
struct ClearFixture {
    lwtest::StartupEnv env;
    QString path;
    ClearFixture()
    {
        path = env.home() + QStringLiteral("/clear.sys");
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(
            path, QStringLiteral("CREATE TABLE A (ID INTEGER PRIMARY KEY); CREATE TABLE B (ID INTEGER PRIMARY KEY);"
                                 "CREATE TABLE C (ID INTEGER PRIMARY KEY); CREATE TABLE D (ID INTEGER PRIMARY KEY);"
                                 "INSERT INTO A VALUES (1),(2); INSERT INTO B VALUES (1); INSERT INTO C VALUES (1),(2),(3);"
                                 "INSERT INTO D VALUES (4);"
                                 // D cannot be emptied: a trigger refuses every delete.
                                 "CREATE TRIGGER D_keep BEFORE DELETE ON D BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
        // The tests hand this global connection to mdlTableList::ClearGroup and to
        // dlgDBClear::Init, so it must be set before either is called.
        gDbAdo = lwtest::StartupEnv::open(path);
    }
    // Closes the global connection only if one was set, which covers a case that stops before it
    // closes the connection itself.
    ~ClearFixture()
    {
        if (gDbAdo)
            gDbAdo->CloseDb();
    }
    // Reads through its own query on the file path rather than through gDbAdo, so it sees only
    // what reached the file. It returns the first value as text, for example "2" for A before any
    // clearing. The table name is pasted in unquoted, so the callers pass only fixed names.
    QString count(const char *table) const
    {
        return lwtest::StartupEnv::query(path, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).value(0);
    }
};

} // namespace

TEST(TableList, GroupsAreTheEntriesBeforeTheLastSemicolon)
{
    struct Case {
        const char *text;
        QStringList captions;
        QList<QStringList> tables;
    };
    // Traces: without a final ';' the text after the last ';' is dropped, so "…;单据数据:C|D" gives
    // one group. "A||B" loses the empty part. An entry without ':' gets a null caption. Only the
    // first ':' splits, so "a:b" stays one table. "" gives no groups, while ";" gives one group
    // with no caption and no tables.
    const Case cases[] = {
        {"资产数据:A|B;单据数据:C|D;", {QStringLiteral("资产数据"), QStringLiteral("单据数据")},
         {{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("C"), QStringLiteral("D")}}},
        {"资产数据:A|B;单据数据:C|D", {QStringLiteral("资产数据")}, {{QStringLiteral("A"), QStringLiteral("B")}}},
        {"一:A||B;", {QStringLiteral("一")}, {{QStringLiteral("A"), QStringLiteral("B")}}},
        {"A|B;", {QString()}, {{QStringLiteral("A"), QStringLiteral("B")}}},
        {"空:;", {QStringLiteral("空")}, {{}}},
        {"一:a:b;", {QStringLiteral("一")}, {{QStringLiteral("a:b")}}},
        {"", {}, {}},
        {";", {QString()}, {{}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QList<mdlTableList::TableGroup> groups = mdlTableList::ParseTableList(QString::fromUtf8(c.text));
        // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
        ASSERT_EQ(groups.size(), c.captions.size());
        for (int i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups.at(i).caption, c.captions.at(i));
            EXPECT_EQ(groups.at(i).tables, c.tables.at(i));
        }
    }
}

TEST(TableList, AGroupIsEmptiedWholeOrNotAtAll)
{
    struct Case {
        const char *name;
        QStringList tables;
        bool ok;
        const char *failedTable;
        const char *countsAfter; // A,B,C,D
    };
    // In the second case C is emptied first, then D's trigger aborts, and C is back at 3 rows
    // afterwards, so the whole group rolls back. The name carrying "; DROP TABLE C" is reported as
    // the failed table, and C still holds 3 rows, so the text never ran as a statement. An empty
    // group succeeds and changes nothing.
    const Case cases[] = {
        {"two tables", {QStringLiteral("A"), QStringLiteral("B")}, true, "", "0,0,3,1"},
        {"a table that refuses, after one that was emptied", {QStringLiteral("C"), QStringLiteral("D")}, false, "D", "2,1,3,1"},
        {"a missing table", {QStringLiteral("A"), QStringLiteral("Nowhere")}, false, "Nowhere", "2,1,3,1"},
        {"a name that is not a name", {QStringLiteral("A"), QStringLiteral("B; DROP TABLE C")}, false, "B; DROP TABLE C", "2,1,3,1"},
        {"no tables", {}, true, "", "2,1,3,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearFixture f;
        mdlTableList::TableGroup g;
        g.caption = QStringLiteral("组");
        g.tables = c.tables;
        const mdlTableList::ClearOutcome out = mdlTableList::ClearGroup(*gDbAdo, g);
        // The reason is printed only when the ok flag differs from the expected value.
        EXPECT_EQ(out.ok, c.ok) << out.reason.toStdString();
        EXPECT_EQ(out.failedTable, QString::fromLatin1(c.failedTable));
        // Closed before counting, so the counts come from the file through a separate read. The
        // fixture's destructor runs afterwards and sees the same global.
        gDbAdo->CloseDb();
        EXPECT_EQ(QStringList({f.count("A"), f.count("B"), f.count("C"), f.count("D")}).join(QLatin1Char(',')),
                  QString::fromLatin1(c.countsAfter));
    }
}

TEST(DataClearing, MarkedGroupsAreClearedFailuresNamedAndTheRestGoesOn)
{
    struct Case {
        const char *name;
        bool administrator;
        int confirm;           // the question's answer; 0: no question is asked
        QList<int> marked;     // rows of the list
        const char *countsAfter; // A,B,C,D
        const char16_t *report;  // a part of the last message
    };
    // Last case traced: rows 0, 2 and 1 are the groups 一组 (A|B), 坏组 (D) and 二组 (C). A, B and C end
    // at 0, but D keeps its row, and the last message names 坏组 and D. So a failing group marked
    // between two others does not stop them. Row 1 alone empties only C.
    const Case cases[] = {
        {"no administrator", false, 0, {}, "2,1,3,1", u"只有管理员才有此权限"},
        {"cancelled", true, lw::vbCancel, {0, 1}, "2,1,3,1", u"确定要删除选中资料吗"},
        // Nothing to clear: said so, without the question and without a success message.
        {"nothing marked", true, 0, {}, "2,1,3,1", u"没有选中要清除的资料"},
        {"the second group", true, lw::vbOK, {1}, "2,1,0,1", u"清除数据成功！"},
        {"a failing group between two good ones", true, lw::vbOK, {0, 2, 1}, "0,0,0,1", u"【坏组】D："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearFixture f;
        const QString cfg = f.env.home() + QStringLiteral("/cfg.sys");
        // The configuration holds one TableList per SoftID. Row 36 lists a single group, so a
        // dialog reading the wrong row would not show three entries. DBTblList is created with no
        // rows.
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(
            cfg,
            QStringLiteral("CREATE TABLE SoftParm (SoftID INTEGER, TableList TEXT);"
                           "CREATE TABLE DBTblList (ID INTEGER, tblName TEXT, Caption TEXT, Name TEXT);"
                           "INSERT INTO SoftParm VALUES (35, '一组:A|B;二组:C;坏组:D;');"
                           "INSERT INTO SoftParm VALUES (36, '别的:A|B|C;');")));
        gDbSys = lwtest::StartupEnv::open(cfg);
        // Selects the SoftParm row with three groups.
        gSoftID = 35;
        // Marks permissions as already loaded. With gDicPerm left empty, Form_Load passes in the
        // administrator cases.
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        if (!c.administrator) {
            clsPerm denied;
            denied.PermString = QStringLiteral("XXXXXXXXXX");
            // A single entry under the current permission group and 1249 is enough to make
            // Form_Load refuse.
            gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, 1249), denied);
        }
        // Answers are queued before the call that shows the boxes, and they are consumed in order.
        // Every box shown is recorded, and the last one carries the report checked below.
        lw::ScriptedMsgBox msg;
        dlgDBClear dlg;
        dlg.Init(gDbAdo);
        if (!c.administrator) {
            msg.answer(lw::vbOK);
            EXPECT_FALSE(dlg.Form_Load());
            EXPECT_EQ(dlg.lstTable->count(), 0);
        } else {
            ASSERT_TRUE(dlg.Form_Load());
            // The list follows the order of the TableList, so row 1 is the second entry.
            ASSERT_EQ(dlg.lstTable->count(), 3);
            EXPECT_EQ(dlg.lstTable->item(1)->text(), QStringLiteral("二组"));
            for (int row : c.marked)
                dlg.lstTable->item(row)->setCheckState(Qt::Checked);
            // When no question is asked, one OK answers the only box. For a cancel, the single
            // answer goes to the question. For a confirmation, the question gets OK and a second
            // OK answers the closing report.
            if (c.confirm == 0) {
                msg.answer(lw::vbOK);
            } else {
                msg.answer(c.confirm);
                if (c.confirm == lw::vbOK)
                    msg.answer(lw::vbOK);
            }
            dlg.cmdOK_Click();
            if (c.confirm == 0) {
                // The count is checked only when no question is expected. Exactly one box then
                // proves there was neither a question nor a success message.
                EXPECT_EQ(msg.count(), 1);
            }
        }
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.report))) << msg.last().text.toStdString();
        gDbAdo->CloseDb();
        EXPECT_EQ(QStringList({f.count("A"), f.count("B"), f.count("C"), f.count("D")}).join(QLatin1Char(',')),
                  QString::fromLatin1(c.countsAfter));
        // The configuration connection and the permission state are reset, so the next case loads
        // its own configuration and permission entries from scratch.
        gDbSys->CloseDb();
        gDicPerm.clear();
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::NotLoaded;
    }
}

// The shipped groups on the demo set: each leaves nothing that belonged to what it emptied (the cards' costs,
// plans, repairs, pictures and approvals; the bills' lines, stock and reviews), keeps what belongs to the other
// group, and names what it will delete, in words, before it asks.
TEST(DataClearing, AShippedGroupLeavesNoOrphansOnTheDemoSet)
{
    struct Case {
        const char *name;
        const char16_t *group;
        const char16_t *announced;                  // a part of the question
        QStringList emptied;                        // beside the checks below
        QList<QPair<const char *, const char *>> kept; // a query and its result
    };
    // The announced counts match the other case's kept checks: 3478 Equip_FY rows survive when the
    // bills are cleared, and 14 JXC_CKCJB rows survive when the assets are cleared.
    const Case cases[] = {
        {"the assets", u"资产数据", u"资产费用 3478 条",
         {QStringLiteral("Equip_FY"), QStringLiteral("Equip_WXJH"), QStringLiteral("Equip_JYJH"), QStringLiteral("Equip_WX"),
          QStringLiteral("Equip_WXD"), QStringLiteral("EquipMentImg"), QStringLiteral("Equip_LSM"), QStringLiteral("OA_FlowAuthList"),
          QStringLiteral("OA_StepLog")},
         {{"select count(*) from OA_AuthStep where DBID in (5101, 6003)", "0"},
          {"select count(*) from OA_AuthStep where BillCode<>''", "6"},
          {"select count(*) from JXC_CKCJB", "14"},
          {"select count(*) from JXC_Order", "11"}}},
        {"the bills", u"单据数据", u"仓库库存 14 条",
         {QStringLiteral("JXC_CKCJB"), QStringLiteral("JXC_CKCJBPH"), QStringLiteral("JXC_Order"), QStringLiteral("JXC_OrderCJB"),
          QStringLiteral("JXC_OrderAuth"), QStringLiteral("CW_Cert"), QStringLiteral("CW_CertDetail")},
         {{"select count(*) from OA_AuthStep where DBID in (5101, 6003)", "6"},
          {"select count(*) from EquipMent", "287"},
          {"select count(*) from Equip_FY", "3478"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::StartupEnv env;
        // Every deletion and check in this case works on the files that copyData returned.
        const QString cfg = env.copyData(QStringLiteral("kvcfg.sys"));
        const QString demo = env.copyData(QStringLiteral("kvdemo.sys"));
        gDbSys = lwtest::StartupEnv::open(cfg);
        gDbAdo = lwtest::StartupEnv::open(demo);
        ASSERT_TRUE(gDbSys && gDbAdo);
        gSoftID = 35;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        lw::ScriptedMsgBox msg;
        // Two answers: OK to the question and OK to the closing message. This matches the count of
        // 2 checked below.
        msg.answer(lw::vbOK);
        msg.answer(lw::vbOK);
        dlgDBClear dlg;
        dlg.Init(gDbAdo);
        ASSERT_TRUE(dlg.Form_Load());
        const auto found = dlg.lstTable->findItems(QString::fromUtf16(c.group), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setCheckState(Qt::Checked);
        // cmdOK_Click returns the captions of the groups it cleared, here only the one that was
        // marked.
        EXPECT_EQ(dlg.cmdOK_Click(), QStringList(QString::fromUtf16(c.group)));
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.calls().at(0).text.contains(QString::fromUtf16(c.announced))) << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.calls().at(0).text.contains(QStringLiteral("审批记录"))) << msg.calls().at(0).text.toStdString();
        // Every table by what it holds: no internal table name reaches the administrator.
        EXPECT_FALSE(msg.calls().at(0).text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << msg.calls().at(0).text.toStdString();
        gDbAdo->CloseDb();
        gDbSys->CloseDb();
        QStringList emptied = c.emptied;
        // Compares the contents of the two strings, not the addresses of the literals.
        if (c.group == std::u16string_view(u"资产数据")) {
            // Every table the card deletion itself takes with a card.
            emptied << lwtest::StartupEnv::query(cfg, QStringLiteral("select TableRel from SysTblRelD where TableName='EquipMent'"))
                           .join(QLatin1Char('|'))
                           .split(QLatin1Char('|'), Qt::SkipEmptyParts);
            emptied << QStringLiteral("EquipMent");
        } else {
            // Every row of the trade, production, voucher and approval tables that names a bill (the log, the
            // contracts and the hospitality keep their own).
            const QStringList withBillCode = lwtest::StartupEnv::query(
                demo, QStringLiteral("select m.name from sqlite_master m, pragma_table_info(m.name) p "
                                     "where m.type='table' and p.name='BillCode' collate nocase "
                                     "and (m.name like 'JXC%' or m.name like 'SC%' or m.name like 'CW%' or m.name like 'OA%')"));
            // At least ten tables must match, so a query that matched nothing cannot let the loop
            // pass without checking anything.
            EXPECT_GE(withBillCode.size(), 10);
            for (const QString &t : withBillCode)
                EXPECT_EQ(lwtest::StartupEnv::query(demo, QStringLiteral("select count(*) from %1 where BillCode<>''").arg(t)).value(0),
                          QStringLiteral("0"))
                    << t.toStdString();
        }
        for (const QString &t : emptied)
            EXPECT_EQ(lwtest::StartupEnv::query(demo, QStringLiteral("select count(*) from %1").arg(t)).value(0), QStringLiteral("0"))
                << t.toStdString();
        // For the assets, approval rows for the listed DBIDs must be gone, while the 6 rows naming
        // a bill stay.
        for (const auto &k : c.kept)
            EXPECT_EQ(lwtest::StartupEnv::query(demo, QString::fromLatin1(k.first)).value(0), QString::fromLatin1(k.second)) << k.first;
        // Releases both connections, so the next case opens its own fresh copies.
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::NotLoaded;
    }
}

// A look-up that fails while the clearing works out what goes with a group stops it before the question,
// naming what could not be read: no card or bill is deleted while approvals naming it would be left behind
// (the record types of the configuration, the bill codes of the approvals on the demo set).
TEST(DataClearing, AFailedLookUpStopsTheClearingBeforeAnythingGoes)
{
    struct Case {
        const char *name;
        const char16_t *group;
        bool inConfiguration; // the refused read is of the configuration, else of the account set
        const char *table;
        const char *column;
        const char16_t *named; // a part of the message
    };
    const Case cases[] = {
        {"the record types of the cards", u"资产数据", true, "DBTblList", "tblName",
         u"【资产数据】记录类型的定义（配置数据库）："},
        {"the bill codes of the approvals", u"单据数据", false, "OA_AuthStep", "BillCode",
         u"【单据数据】审批记录：无法读取："},
    };
    // One string of four counts is compared before and after, so a deletion in any of these tables
    // shows up as a difference.
    const QString counts = QStringLiteral(
        "select (select count(*) from EquipMent) || ',' || (select count(*) from JXC_Order) || ',' || "
        "(select count(*) from OA_AuthStep) || ',' || (select count(*) from OA_FlowAuthList)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::StartupEnv env;
        const QString cfg = env.copyData(QStringLiteral("kvcfg.sys"));
        const QString demo = env.copyData(QStringLiteral("kvdemo.sys"));
        // Read straight from the file, before the dialog opens its connections.
        const QString before = lwtest::StartupEnv::query(demo, counts).value(0);
        gDbSys = lwtest::StartupEnv::open(cfg);
        gDbAdo = lwtest::StartupEnv::open(demo);
        ASSERT_TRUE(gDbSys && gDbAdo);
        gSoftID = 35;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        dlgDBClear dlg;
        dlg.Init(gDbAdo);
        ASSERT_TRUE(dlg.Form_Load());
        const auto found = dlg.lstTable->findItems(QString::fromUtf16(c.group), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setCheckState(Qt::Checked);
        {
            // Refuses the read of that column in either the configuration or the account database.
            // The refusal lasts only until the closing brace below, before the connections are
            // closed and the counts compared.
            lwtest::ReadRefusal refused(c.inConfiguration ? *gDbSys : *gDbAdo, c.table, c.column);
            // If the refusal could not be set up, the case stops here instead of running a real
            // clearing.
            ASSERT_TRUE(refused.ok());
            lw::ScriptedMsgBox msg;
            // Only one answer is queued: the failure report. Because it is shown before any
            // question, a single box is expected.
            msg.answer(lw::vbOK);
            // An empty list: no group was cleared.
            EXPECT_EQ(dlg.cmdOK_Click(), QStringList());
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("以下数据无法读取，没有清除任何数据：\n")))
                << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.named))) << msg.last().text.toStdString();
        }
        gDbAdo->CloseDb();
        gDbSys->CloseDb();
        // The counts are equal to those read before, so nothing was deleted from these tables.
        EXPECT_EQ(lwtest::StartupEnv::query(demo, counts).value(0), before);
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::NotLoaded;
    }
}
