// The groups of the data clearing: parsing TableList, emptying a group in one transaction, and the dialog's
// refusal, report and log.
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

#include <gtest/gtest.h>

namespace {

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
        gDbAdo = lwtest::StartupEnv::open(path);
    }
    ~ClearFixture()
    {
        if (gDbAdo)
            gDbAdo->CloseDb();
    }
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
        EXPECT_EQ(out.ok, c.ok) << out.reason.toStdString();
        EXPECT_EQ(out.failedTable, QString::fromLatin1(c.failedTable));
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
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(
            cfg, QStringLiteral("CREATE TABLE SoftParm (SoftID INTEGER, TableList TEXT);"
                                "INSERT INTO SoftParm VALUES (35, '一组:A|B;二组:C;坏组:D;');"
                                "INSERT INTO SoftParm VALUES (36, '别的:A|B|C;');")));
        gDbSys = lwtest::StartupEnv::open(cfg);
        gSoftID = 35;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        if (!c.administrator) {
            clsPerm denied;
            denied.PermString = QStringLiteral("XXXXXXXXXX");
            gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, 1249), denied);
        }
        lw::ScriptedMsgBox msg;
        dlgDBClear dlg;
        dlg.Init(gDbAdo);
        if (!c.administrator) {
            msg.answer(lw::vbOK);
            EXPECT_FALSE(dlg.Form_Load());
            EXPECT_EQ(dlg.lstTable->count(), 0);
        } else {
            ASSERT_TRUE(dlg.Form_Load());
            ASSERT_EQ(dlg.lstTable->count(), 3);
            EXPECT_EQ(dlg.lstTable->item(1)->text(), QStringLiteral("二组"));
            for (int row : c.marked)
                dlg.lstTable->item(row)->setCheckState(Qt::Checked);
            if (c.confirm == 0) {
                msg.answer(lw::vbOK);
            } else {
                msg.answer(c.confirm);
                if (c.confirm == lw::vbOK)
                    msg.answer(lw::vbOK);
            }
            dlg.cmdOK_Click();
            if (c.confirm == 0) {
                EXPECT_EQ(msg.count(), 1);
            }
        }
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.report))) << msg.last().text.toStdString();
        gDbAdo->CloseDb();
        EXPECT_EQ(QStringList({f.count("A"), f.count("B"), f.count("C"), f.count("D")}).join(QLatin1Char(',')),
                  QString::fromLatin1(c.countsAfter));
        gDbSys->CloseDb();
        gDicPerm.clear();
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::NotLoaded;
    }
}
