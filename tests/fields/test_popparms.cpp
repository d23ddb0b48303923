// The goods pop-up over a grid cell, driven through its members: the tool bar and keys, the group tree, the
// goods list by group and by stock limits, the stock tab that makes an item's missing stock rows once, and the
// settings it keeps.
#include "../grid/GridEnv.h"

#include "core/mdlReg.h"
#include "core/mdlSoftIdentity.h"
#include "fields/dialogs/popParms.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>

using lwfields::popParms;

namespace {

class PopParms : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        gUserCKList.clear();
        gHideBOM = 1;
        for (const char *s : {"ShowProp", "ShowCK", "GridHeight", "TabPropCurTab"})
            mdlReg::SetRegSetting(QStringLiteral("popParms") + QLatin1String(s), QString());
        struct Group {
            int id, parent;
            const char *name;
        } groups[] = {{2, 1, "五金"}, {3, 1, "电器"}, {4, 2, "螺丝类"}};
        for (const Group &g : groups)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) "
                                                "Values (?, ?, ?, ?, ?)"),
                                 {g.id, g.parent, QString::number(g.id), QString::fromUtf8(g.name), g.id}));
        struct Goods {
            int id, group;
            const char *code;
        } goods[] = {{1, 2, "A1"}, {2, 2, "A2"}, {3, 3, "E1"}, {4, 4, "S1"}};
        for (const Goods &g : goods)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (?, ?, ?, ?)"),
                                 {g.id, g.group, QString::fromLatin1(g.code), QStringLiteral("品") + g.code}));
    }
    void TearDown() override
    {
        gUserCKList.clear();
        gHideBOM = 1;
        lwtest::GridEnv::TearDown();
    }
    static QStringList codes(const popParms &p)
    {
        QStringList out;
        const int c = p.grdPage->colIndex(u"Code");
        for (int r = p.grdPage->fixedRows(); r < p.grdPage->rows(); ++r)
            out << p.grdPage->textMatrix(r, c);
        return out;
    }
};

TEST_F(PopParms, ToolBarAndKeys)
{
    struct Case {
        const char *name;
        const char *key; // a tool-bar key, or "esc" / "exit"
        int modal;
        const char *text;
    } cases[] = {
        {"置空 empties the value", "Null", 1, ""},
        {"查找 asks for the catalogue", "FIND", 1, "Find"},
        {"取消", "Close", 2, "old"},
        {"the exit button", "exit", 2, "old"},
        {"Esc", "esc", 2, "old"},
        {"Enter without a goods row stays open", "OK", 0, "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        popParms p;
        p.Init(QStringLiteral("请选择商品"), QStringLiteral("old"), 2, gDbAdo);
        const QString key = QString::fromLatin1(c.key);
        if (key == QLatin1String("esc"))
            EXPECT_TRUE(p.KeyPress(Qt::Key_Escape));
        else if (key == QLatin1String("exit"))
            p.cmdExit_Click();
        else
            p.tbrTop_ButtonClick(key);
        EXPECT_EQ(p.ModalResult, c.modal);
        EXPECT_EQ(p.ResultText, QString::fromUtf8(c.text));
    }

    popParms p; // Enter on a goods row gives its code
    p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("2K")));
    ASSERT_EQ(codes(p), (QStringList{"A1", "A2"}));
    p.grdPage->setRow(2);
    EXPECT_TRUE(p.KeyPress(Qt::Key_Return));
    EXPECT_EQ(p.ModalResult, 1);
    EXPECT_EQ(p.ResultText, QStringLiteral("A2"));
}

TEST_F(PopParms, GroupsAndGoodsLists)
{
    popParms p;
    p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
    EXPECT_EQ(p.lblTil->text(), QStringLiteral("请选择商品"));
    // A small tree opens fully expanded: the third level is there.
    EXPECT_TRUE(p.treeGroup->node(QStringLiteral("4K")));
    EXPECT_EQ(codes(p), QStringList{}); // nothing before a group is clicked
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("3K")));
    EXPECT_EQ(codes(p), QStringList{"E1"});
    EXPECT_EQ(p.GroupID(), 3);
    // The same group again reloads nothing, whatever changed meanwhile.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (9, 3, 'E2', 'x')")));
    p.chkShowCK->setChecked(true);
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("3K")));
    EXPECT_EQ(codes(p), QStringList{"E1"});

    // Stock-only list: goods with a limit, in the warehouses the user may see.
    struct Row {
        const char *ck, *code;
        double up, down;
    } rows[] = {{"主仓库", "A1", 10, 0}, {"配件仓库", "A2", 0, 2}, {"主仓库", "E1", 0, 0}, {"配件仓库", "S1", 0, 0}};
    int id = 0;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_CKCJB"))); // the rows the stock tab made on the way
    for (const Row &r : rows)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount, DownAmount) "
                                            "Values (?, ?, ?, ?, ?)"),
                             {++id, QString::fromUtf8(r.ck), QString::fromLatin1(r.code), r.up, r.down}));
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("1K")));
    EXPECT_EQ(codes(p), (QStringList{"A1", "A2"}));
    gUserCKList = QStringLiteral("'主仓库'");
    ASSERT_TRUE(p.LoadMtlGrid(QString()));
    EXPECT_EQ(codes(p), QStringList{"A1"});
    p.chkShowCK->setChecked(false);
    ASSERT_TRUE(p.LoadMtlGrid(QString()));
    EXPECT_EQ(codes(p), (QStringList{"A1", "A2", "E1", "E2", "S1"}));
}

TEST_F(PopParms, AWideTreeShowsItsFirstLevel)
{
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) "
                                            "Values (?, 0, ?, ?, ?)"),
                             {100 + i, QString::number(100 + i), QStringLiteral("组%1").arg(i), 100 + i}));
    popParms p;
    p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
    EXPECT_TRUE(p.treeGroup->node(QStringLiteral("100K")));
    EXPECT_FALSE(p.treeGroup->node(QStringLiteral("4K")));
}

TEST_F(PopParms, TheStockTabMakesMissingRowsOnce)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                        "Values (7, '主仓库', 'A1', 12.5, 100, 1)")));
    mdlReg::SetRegSetting(QStringLiteral("popParmsTabPropCurTab"), 1);
    popParms p;
    p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
    EXPECT_EQ(p.TabProp->currentIndex(), 1);
    EXPECT_FALSE(p.TabProp->isTabVisible(2)); // bills of materials are hidden in this product
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("2K")));
    p.grdPage->setRow(1);
    p.TabProp->setCurrentIndex(0);
    EXPECT_EQ(p.PropTab(), 0);
    const lw::ui::FlexGrid &g = *p.grdProp[0];
    QStringList shown;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        shown << g.textMatrix(r, g.colIndex(u"CKName")) + QLatin1Char(':') + g.textMatrix(r, g.colIndex(u"Amount")) +
                     QLatin1Char('/') + g.textMatrix(r, g.colIndex(u"UpAmount"));
    EXPECT_TRUE(shown.contains(QStringLiteral("主仓库:12.5/100"))) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("配件仓库:0/0")));
    const QString count = QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='A1'");
    const QString made = env.value(count);
    EXPECT_EQ(made.toInt(), g.rows() - g.fixedRows()); // one row per warehouse
    // Moving to the row again while the tab is current makes none twice.
    p.grdPage->setRow(2);
    p.grdPage->setRow(1);
    EXPECT_EQ(env.value(count), made);
    EXPECT_EQ(env.value(QStringLiteral("Select UpAmount From JXC_CKCJB Where ID=7")), QStringLiteral("100"));
    // For a look by eye: LW_SHOT_DIR=<folder> keeps a picture of the pop-up.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        p.show();
        QApplication::processEvents();
        QDir().mkpath(dir);
        p.grab().save(dir + QStringLiteral("/goods-picker.png"));
    }
}

// The stock tab lists the warehouses a bill may name: all but the tree's root, a warehouse that holds another
// with its stock included.
TEST_F(PopParms, TheStockTabListsEveryWarehouseButTheRoot)
{
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (10, 2, '0101', '主仓库货架', 3)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                        "Values (7, '主仓库', 'A1', 3, 0, 0)")));
    mdlReg::SetRegSetting(QStringLiteral("popParmsTabPropCurTab"), 0);
    popParms p;
    p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
    p.treeGroup_NodeClick(p.treeGroup->node(QStringLiteral("2K")));
    p.grdPage->setRow(1);
    p.TabProp->setCurrentIndex(1);
    p.TabProp->setCurrentIndex(0);
    const lw::ui::FlexGrid &g = *p.grdProp[0];
    QStringList shown;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        shown << g.textMatrix(r, g.colIndex(u"CKName")) + QLatin1Char(':') + g.textMatrix(r, g.colIndex(u"Amount"));
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("主仓库:3"), QStringLiteral("配件仓库:0"), QStringLiteral("主仓库货架:0")}));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName = '所有'")), QStringLiteral("0"));
}

TEST_F(PopParms, SettingsAreKept)
{
    {
        popParms p;
        p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
        EXPECT_TRUE(p.chkShowProp->isChecked()); // the defaults: pane shown, every goods item listed
        EXPECT_FALSE(p.chkShowCK->isChecked());
        p.chkShowCK->setChecked(true);
        p.chkShowProp->setChecked(false);
    }
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("popParmsShowCK"), -1).toString(), QStringLiteral("1"));
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("popParmsShowProp"), -1).toString(), QStringLiteral("0"));
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("popParmsGridHeight"), -1).toString(), QStringLiteral("1500"));
    popParms again;
    EXPECT_TRUE(again.chkShowCK->isChecked());
    EXPECT_FALSE(again.chkShowProp->isChecked());
}

TEST_F(PopParms, TheGoodsListKeepsItsRoomWhateverPaneHeightWasStored)
{
    // A pane height stored by a taller window, or grown a little at every opening, must not squeeze the
    // goods list: it keeps at least a third of the height, and the height stored stays put.
    for (const char *stored : {"1500", "6000", "60000"}) {
        SCOPED_TRACE(stored);
        mdlReg::SetRegSetting(QStringLiteral("popParmsShowProp"), 1);
        mdlReg::SetRegSetting(QStringLiteral("popParmsGridHeight"), QString::fromLatin1(stored));
        int listHeight = 0, paneHeight = 0;
        for (int opening = 0; opening < 3; ++opening) {
            popParms p;
            p.Init(QStringLiteral("商品目录"), QString(), 2, gDbAdo);
            p.show();
            QApplication::processEvents();
            listHeight = p.grdPage->height();
            paneHeight = p.TabProp->height();
            EXPECT_GE(listHeight * 2, paneHeight) << "opening " << opening;
        }
        EXPECT_GT(listHeight, 100);
        EXPECT_LE(mdlReg::GetRegSetting(QStringLiteral("popParmsGridHeight"), -1).toInt(), paneHeight * 15 + 15);
    }
}

} // namespace
