// The catalogue's BOM tool bar "导入": goods lines come into the BOM grid through the shared import dialog
// (grid type 154), only for a current, unaudited goods item, and lines that arrive that way count as an
// unsaved change of the BOM. Also the goods count under the grid after an add, and the cost amount of each
// listed item's stock.
#include "../fixtures/MessageGuard.h"
#include "GoodsEnv.h"

#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "exchange/dlgImpData.h"
#include "goods/clsMtl.h"
#include "goods/clsMtl.h"
#include "goods/GoodsStore.h"
#include "goods/frmGoods.h"
#include "grid/mdlGridLoad.h"
#include "records/editor/mdlRptRecords.h"
#include "grid/mdlGridCache.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "core/mdlSession.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QLabel>

namespace {

// The account set of the goods tests with the generated configuration database (the window's grid layouts).
class GoodsBomImport : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
        mdlGridEx::ResetForTests();
    }
    void TearDown() override
    {
        mdlGridEx::ResetForTests();
        gDbSys.reset();
        lwtest::GoodsEnv::TearDown();
    }
    lwtest::TempDataDir cfgDir;
};

TEST_F(GoodsBomImport, TheBomToolBarOpensTheImportForTheCurrentUnauditedItem)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit, CheckFlag) Values "
                                        "(11, 'P1', '电钻', 1, '台', 0), (12, 'P2', '电锤', 1, '台', 1)")));
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, nullptr);
    w->Form_Load();
    w->resize(780, 560);
    w->show();

    // No current goods item: told, no dialog.
    w->mcMtl.reset();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        w->tbrProp_ButtonClick(QStringLiteral("Import"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("表格上方还未选择货品！"));
    }

    const struct {
        const char *code;
        bool opens;
        const char *message;
    } cases[] = {
        {"P2", false, "已经审核不能再增加"},
        {"P1", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        clsMtl goods;
        goods.Code = QString::fromLatin1(c.code);
        ASSERT_TRUE(w->FindPos(goods, QStringLiteral("Code"), false));
        ASSERT_TRUE(w->mcMtl);
        ASSERT_EQ(w->mcMtl->Code, goods.Code);
        lw::ScriptedMsgBox msg;
        if (!c.opens)
            msg.answer(lw::vbOK);
        {
            const lwtest::AllowQtWarnings platform; // the off-screen platform cannot raise the import window
            w->tbrProp_ButtonClick(QStringLiteral("Import"));
        }
        if (!c.opens) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
            continue;
        }
        EXPECT_EQ(msg.count(), 0);
        dlgImpData *dlg = dlgImpData::Shared();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->mlngImpType, 1);
        EXPECT_EQ(dlg->mlngGridType, 154);
        EXPECT_EQ(dlg->mgrdParent.data(), w->grdProp[2]);
        EXPECT_EQ(dlg->mstrField, QString());
        dlg->close();
        QApplication::processEvents();
    }

    // A line the dialog adds later makes the BOM an unsaved change: leaving it asks first.
    EXPECT_FALSE(w->BomDirty());
    lw::ui::FlexGrid *bom = w->grdProp[2];
    bom->setRows(bom->rows() + 1);
    EXPECT_TRUE(w->BomDirty());
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        EXPECT_FALSE(w->ConfirmDropBom());
        EXPECT_EQ(msg.last().text, QStringLiteral("物料清单已修改但还未保存，是否保存？"));
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        EXPECT_TRUE(w->ConfirmDropBom());
    }
    EXPECT_FALSE(w->BomDirty());
    w->close();
}

// The count under the goods grid follows an add, whether the goods come from the entry form (增加) or are
// put in by another window.
TEST_F(GoodsBomImport, TheGoodsCountFollowsAnAdd)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(
        env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Name, OrderNo) Values (7, 1, '五金', 1)")));
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (11, 'P1', '电钻', 7, '台')")));
    // The entry form saves a new goods item and shows it in the calling grid.
    mdlRpt::SetEditorRunnerForTests([this](mdlRpt::EditorOpening &o) {
        EXPECT_TRUE(env.exec(
            QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (12, 'P2', '砂轮', 7, '片')")));
        if (o.grid)
            mdlGridEx::GridAddRow(o.grid, true);
        o.savedId = 12;
        return 1;
    });
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, nullptr);
    w->Form_Load();
    w->resize(780, 560);
    w->show();
    QApplication::processEvents();
    // The group the goods go into, open in the tree.
    QTreeWidgetItem *root = w->treeGroup->topLevelItemCount() > 0 ? w->treeGroup->topLevelItem(0) : nullptr;
    ASSERT_TRUE(root && root->childCount() > 0);
    w->treeGroup->setCurrentItem(root->child(0));
    w->treeGroup_NodeClick(root->child(0));
    ASSERT_TRUE(w->lblStatus);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("共 1 种商品"));
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 1);
    const struct {
        const char *name;
        const char *count;
    } cases[] = {{"增加 in the tool bar", "共 2 种商品"}, {"put in by another window", "共 3 种商品"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name[0] != 'p') {
            w->tbrTop_ButtonClick(QStringLiteral("add"));
        } else {
            clsMtl goods;
            goods.Code = QStringLiteral("P3");
            goods.name = QStringLiteral("扳手");
            ASSERT_TRUE(w->InsertMtl(goods));
        }
        EXPECT_EQ(w->lblStatus->text(), QString::fromUtf8(c.count));
    }
    mdlRpt::SetEditorRunnerForTests({});
}

// New goods are filed in a group of the goods tree, never in its root 所有 (which holds every group) nor in no group
// (shown under the root alone), on each way in: 增加 and 类似 of the tool bar, goods put in by another window, and
// goods dragged onto a node.
TEST_F(GoodsBomImport, NewGoodsGoIntoAGroupNotIntoTheRoot)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(
        env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Name, OrderNo) Values (7, 1, '五金', 1)")));
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (11, 'P1', '电钻', 7, '台')")));
    QList<int> opened; // the group each entry form opened for
    mdlRpt::SetEditorRunnerForTests([&opened](mdlRpt::EditorOpening &o) {
        opened << o.parentId;
        return 0;
    });
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, nullptr);
    w->Form_Load();
    w->show();
    QApplication::processEvents();
    QTreeWidgetItem *root = w->treeGroup->topLevelItemCount() > 0 ? w->treeGroup->topLevelItem(0) : nullptr;
    ASSERT_TRUE(root);
    QTreeWidgetItem *group = root->childCount() > 0 ? root->child(0) : nullptr;
    ASSERT_TRUE(group);
    const QString refusal = QStringLiteral(
        "【所有】是商品分类树的根，包含全部分类，不是商品分类：请先在左侧选择商品所属的分类！");
    {
        // The window as it opens: no group chosen in the tree yet.
        opened.clear();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        w->tbrTop_ButtonClick(QStringLiteral("add"));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(msg.last().text, QStringLiteral("还没有选定商品分类：请先在左侧选择商品所属的分类！"));
    }
    const struct {
        const char *what;
        QTreeWidgetItem *node;
        const char *command;
        int opensFor; // 0: refused, no entry form
    } cases[] = {
        {"增加 on the root", root, "add", 0},
        {"类似 on the root", root, "addsame", 0},
        {"增加 on a group", group, "add", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w->treeGroup->setCurrentItem(c.node);
        w->treeGroup_NodeClick(c.node);
        if (QLatin1String(c.command) == QLatin1String("addsame"))
            w->grdPage->setRow(w->grdPage->fixedRows());
        opened.clear();
        lw::ScriptedMsgBox msg;
        if (!c.opensFor)
            msg.answer(lw::vbOK);
        w->tbrTop_ButtonClick(QString::fromLatin1(c.command));
        if (c.opensFor) {
            EXPECT_EQ(opened, QList<int>{c.opensFor});
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, refusal);
        }
    }
    mdlRpt::SetEditorRunnerForTests({});
    // Goods put in by another window while the root is open, and goods dragged onto the root.
    w->treeGroup->setCurrentItem(root);
    w->treeGroup_NodeClick(root);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        clsMtl goods;
        goods.Code = QStringLiteral("P2");
        goods.name = QStringLiteral("扳手");
        EXPECT_FALSE(w->InsertMtl(goods));
        EXPECT_EQ(msg.last().text, refusal);
    }
    const lwgoods::GoodsResult moved = lwgoods::MoveGoodsToGroup(*gDbAdo, QStringLiteral("Pub_CJB"), {11}, 1);
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.message, refusal);
    EXPECT_EQ(env.query(QStringLiteral("Select Code || '|' || GroupID From Pub_CJB Order By Code")),
              QStringList{QStringLiteral("P1|7")});
    w->close();
}

// The list's 成本金额 is the cost of the item's stock: quantity times the stock row's cost in every warehouse the
// user may see (the catalogue row holds no stock of its own).
TEST_F(GoodsBomImport, TheListShowsTheCostAmountOfEachItemsStock)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_CKCJB")));
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit, CostPrice) Values "
        "(11, 'P1', '电钻', 1, '台', 9), (12, 'P2', '电锤', 1, '台', 20), (13, 'P3', '扳手', 1, '把', 5)")));
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, CostPrice) Values "
                       "(1, '主仓库', 'P1', 3, 10), (2, '配件仓', 'P1', 2, 12.5), (3, '主仓库', 'P3', 0, 5)")));
    const struct {
        const char *name;
        bool admin; // Admin's rights loaded; else none (cost prices denied)
        const char *warehouses; // the user's warehouses as the login lists them; empty: all
        const char *costs; // P1|P2|P3, or "hidden"
    } cases[] = {
        {"every warehouse", true, "", "55|0|0"},
        {"a user who sees the main warehouse only", true, "'主仓库'", "30|0|0"},
        {"a user denied the cost prices", false, "", "hidden"},
    };
    const QString saved = gUserCKList;
    const int savedId = gCurUserID;
    const QString savedName = gCurUserName;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mdlSystem::ClearUserPerm();
        if (c.admin) {
            gCurUserID = 2;
            gCurUserName = QStringLiteral("Admin");
            ASSERT_TRUE(mdlSystem::LoadUserPermAll(0));
        }
        gUserCKList = QString::fromUtf8(c.warehouses);
        auto w = std::make_unique<frmGoods>();
        w->Init(0, nullptr, nullptr);
        w->Form_Load();
        ASSERT_TRUE(w->LoadMainRSToGrid(QString()));
        lw::ui::FlexGrid &g = *w->grdPage;
        const int cost = g.colIndex(u"SumCost");
        ASSERT_GT(cost, 0);
        QStringList shown;
        for (const char *code : {"P1", "P2", "P3"})
            for (int r = g.fixedRows(); r < g.rows(); ++r)
                if (g.textMatrix(r, g.colIndex(u"Code")) == QLatin1String(code))
                    shown << QString::number(g.numberMatrix(r, cost));
        EXPECT_EQ(g.colHidden(cost) ? QStringLiteral("hidden") : shown.join(QLatin1Char('|')),
                  QString::fromUtf8(c.costs));
        w->close();
    }
    mdlSystem::ClearUserPerm();
    gUserCKList = saved;
    gCurUserID = savedId;
    gCurUserName = savedName;
}

} // namespace
