#pragma once
// The code-list editor's writes on both engines: an edited cell stored with bound values (quotes kept), a
// cell edit that meets another user's change of the same cell (refused, the other user's value kept, the
// cell put back, the conflict shown), a deleted row the same way, and a list switched to tree form on an
// account set whose list table lacks the tree column (the column added with the form, ParentID values kept);
// and the type-driven editor adding the steps of an approval flow, numbered as they are added, since the
// steps are unique by their number within a flow and a number left out is stored as 0.
//
// Included once by the file tests (test_typeset_db.cpp) and once, with LW_TYPESET_PG defined, by the
// server tests (label pg).
#include "../grid/GridEnv.h"

#include "core/mdlAccountDb.h"
#include "designers/dlgTypeSet.h"
#include "designers/dlgTypeSetEx.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBack.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#ifdef LW_TYPESET_PG
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#define LW_TYPESET_CASE(name) TEST_F(TypeSetOnServer, name)
#else
#define LW_TYPESET_CASE(name) TEST_F(TypeSetOnFile, name)
#endif

#include <gtest/gtest.h>

namespace {

class TypeSetDbBase : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        env.addUser(50, QStringLiteral("clerk"), QString());
        ASSERT_TRUE(env.loginAs(50, QStringLiteral("clerk")));
        savedAdo = gDbAdo;
#ifdef LW_TYPESET_PG
        ASSERT_TRUE(lwtest::requirePgServer());
        pgName = lwtest::uniquePgName(QStringLiteral("typeset"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), pgName, scripts.copyFromBuildData(QStringLiteral("kvtmp.pg.sql")),
                                                   scripts.copyFromBuildData(QStringLiteral("kvtmp.sys")), &error))
            << error.toStdString();
        gDbAdo = lwtest::openPgDatabase(pgName);
        other = lwtest::openPgDatabase(pgName);
#else
        other = std::make_shared<Quarrydb11>();
        other->SetDbType(0);
        other->SetDataSource(env.accountPath());
        ASSERT_TRUE(other->OpenDb());
#endif
        ASSERT_TRUE(gDbAdo && other && other->IsOpen());
        exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, TblName, GridType, IsTree, OrderNo) "
                            "Values (900, 0, 'T900', '测试类', '', 0, 0, 1)"));
        const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        for (int i = 0; i < names.size(); ++i)
            exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, IsSys, ParentID) "
                                "Values (?, 900, ?, ?, ?, 0, ?)"),
                 {9001 + i, QStringLiteral("0%1").arg(i + 1), names[i], i + 1, i == 2 ? 9001 : 0});
    }
    void TearDown() override
    {
        other.reset();
        gDbAdo = savedAdo;
#ifdef LW_TYPESET_PG
        if (!pgName.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(pgName);
#endif
        lwtest::GridEnv::TearDown();
    }
    void exec(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(gDbAdo->ExecParams(sql, params)) << sql.toStdString() << ": " << gDbAdo->GetLastError().toStdString();
    }
    QString value(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = gDbAdo->OpenRsParams(sql, params);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<no row>");
    }
    std::unique_ptr<dlgTypeSet> open()
    {
        auto d = std::make_unique<dlgTypeSet>();
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->Init(QStringLiteral("900K"), gDbAdo, QStringLiteral("Pub_TypeDetail"), false);
        EXPECT_TRUE(d->Form_Load());
        d->grdPage->setEditable(1);
        return d;
    }
    // Types `text` into the cell of row `r` (a data row index from 0) and column `key`, as the grid's editor
    // ends: validate, then after-edit. Returns the messages shown (one answered when expectMessage).
    QStringList edit(dlgTypeSet &d, int r, const char *key, const QString &text, bool expectMessage)
    {
        lw::ui::FlexGrid *g = d.grdPage;
        const int row = g->fixedRows() + r;
        const int col = g->colIndex(QString::fromLatin1(key));
        g->setRow(row);
        g->setCol(col);
        g->setEditText(text);
        lw::ScriptedMsgBox msg;
        if (expectMessage)
            msg.answer(lw::vbOK);
        bool cancel = false;
        d.grdPage_ValidateEdit(row, col, &cancel);
        if (!cancel)
            g->setTextMatrix(row, col, g->editText());
        d.grdPage_AfterEdit(row, col);
        QStringList shown;
        for (const lw::ScriptedMsgBox::Call &call : msg.calls())
            shown << call.text;
        return shown;
    }
    static QString cell(dlgTypeSet &d, int r, const char *key)
    {
        return d.grdPage->textMatrix(d.grdPage->fixedRows() + r, d.grdPage->colIndex(QString::fromLatin1(key)));
    }

    lwtest::TempDataDir scripts;
    QString pgName;
    std::shared_ptr<Quarrydb11> savedAdo, other;
};

#ifdef LW_TYPESET_PG
class TypeSetOnServer : public TypeSetDbBase {};
#else
class TypeSetOnFile : public TypeSetDbBase {};
#endif

LW_TYPESET_CASE(CellWritesMeetingAnotherUsersChange)
{
    struct Case {
        const char *name;
        const char *key;
        int row;
        const char *otherSql;  // what the other user did after the window showed the list ("" nothing)
        QString typed;
        bool stored;           // the typed value is stored
        const char *storedSql; // what the table holds afterwards
        QString storedValue;
        QString cellAfter;     // what the cell shows afterwards
    };
    const QString quoted = QStringLiteral("O'Neil \"办公\"");
    const Case cases[] = {
        {"text with quotes stored as typed", "Name", 0, "", quoted, true, "Select Name From Pub_TypeDetail Where ID=9001",
         quoted, quoted},
        {"the other user renamed it first", "Name", 1, "Update Pub_TypeDetail Set Name='乙二' Where ID=9002",
         QStringLiteral("乙一"), false, "Select Name From Pub_TypeDetail Where ID=9002", QStringLiteral("乙二"), QStringLiteral("乙")},
        {"the other user changed another column", "Code", 1, "Update Pub_TypeDetail Set SName='YE' Where ID=9002",
         QStringLiteral("B2"), true, "Select Code From Pub_TypeDetail Where ID=9002", QStringLiteral("B2"), QStringLiteral("B2")},
        {"the other user deleted the row", "Name", 2, "Delete From Pub_TypeDetail Where ID=9003", QStringLiteral("丙一"), false,
         "Select Count(*) From Pub_TypeDetail Where ID=9003", QStringLiteral("0"), QStringLiteral("丙")},
        {"a number typed over a changed number", "OrderNo", 0, "Update Pub_TypeDetail Set OrderNo=5 Where ID=9001",
         QStringLiteral("9"), false, "Select OrderNo From Pub_TypeDetail Where ID=9001", QStringLiteral("5"), QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<dlgTypeSet> d = open();
        if (*c.otherSql) {
            ASSERT_TRUE(other->ExecSql(QString::fromUtf8(c.otherSql))) << other->GetLastError().toStdString();
        }
        const QStringList shown = edit(*d, c.row, c.key, c.typed, !c.stored);
        EXPECT_EQ(value(QString::fromUtf8(c.storedSql)), c.storedValue);
        EXPECT_EQ(cell(*d, c.row, c.key), c.cellAfter);
        if (c.stored) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('/')).toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first(), lwdb::writeConflictText());
        }
        d->close();
    }
}

LW_TYPESET_CASE(TreeFormOnAnOldSchemaAddsTheColumnAndKeepsParents)
{
    exec(QStringLiteral("Alter Table Pub_TypeList Drop Column IsTree"));
    std::unique_ptr<dlgTypeSet> d = open();
    EXPECT_EQ(d->GetGridShowTree(), 0);
    EXPECT_TRUE(d->ProcSetTree(1));
    EXPECT_EQ(value(QStringLiteral("Select IsTree From Pub_TypeList Where ID=900")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("Select ParentID From Pub_TypeDetail Where ID=9003")), QStringLiteral("9001"));
    // The next opening shows the entries as a tree: 甲 (with 丙 below) and 乙.
    d->close();
    d = open();
    EXPECT_EQ(d->GetGridShowTree(), 1);
    EXPECT_EQ(d->treeRight->topLevelItemCount(), 2);
    EXPECT_TRUE(d->ProcSetTree(0));
    EXPECT_EQ(value(QStringLiteral("Select IsTree From Pub_TypeList Where ID=900")), QStringLiteral("0"));
}

LW_TYPESET_CASE(StepsOfAFlowAreNumberedAsTheyAreAdded)
{
    exec(QStringLiteral("Delete From OA_FlowStep"));
    exec(QStringLiteral("Delete From OA_FlowList"));
    exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, OrderNo) Values (71, '采购审批', 0, 1), (72, '报销审批', 0, 2)"));
    // The second flow has steps already, the first none: each flow counts its own.
    exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, OrderNo) Values (701, 72, 1, '部门', 1), (702, 72, 4, '财务', 2)"));
    dlgTypeSetEx w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.Init(79, nullptr, 0));
    ASSERT_TRUE(w.Form_Load());
    const struct {
        const char *name;
        int flow;
        const char *steps; // the flow's step numbers afterwards, in id order
    } cases[] = {
        {"the first step of a flow without steps", 71, "1"},
        {"a second step before the first was renamed or renumbered", 71, "1,2"},
        {"a third", 71, "1,2,3"},
        {"after the highest step of a flow with steps", 72, "1,4,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.ChooseGroup(c.flow);
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(w.AddDetail());
        EXPECT_TRUE(msg.calls().isEmpty());
        QStringList steps;
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select StepNo From OA_FlowStep Where ObjID=? Order By ID"), {c.flow});
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            steps << rs->Fields(0).Text();
        EXPECT_EQ(steps.join(QLatin1Char(',')), QString::fromLatin1(c.steps));
    }
    // The new row shows its number.
    const int col = w.grdPage->colIndex(u"StepNo");
    ASSERT_GE(col, 0);
    QStringList shown;
    for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r)
        shown << w.grdPage->textMatrix(r, col);
    shown.sort();
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("1,4,5"));
    w.close();
}

} // namespace
