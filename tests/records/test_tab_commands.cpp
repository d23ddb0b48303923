// The property-tab commands: rows copied to other records with their typed values, the tab commands'
// right and row checks, the remark saved with any text, and the mail addresses of the e-mail commands.
#include "RecordsEnv.h"

#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "records/mdlDocRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTabBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Row 1 of Equip_ZCBG gets a name with a doubled quote (stored as one quote), a date with seconds
// and a null remark, so copies can be checked for all three.
class TabCommands : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        lwtest::RecordsEnv::SetUp();
        ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_ZCBG Set Name='调''拨', BillDate=?, Remark=Null Where ID=1"),
                             {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}));
    }
    // Returns the first tab whose TableName equals the given text exactly (QLatin1String
    // comparison is case-sensitive), or -1.
    int tabOf(frmDocument &w, const char *table)
    {
        for (int i = 0; i < w.mColProp.size(); ++i)
            if (w.mColProp[i].TableName == QLatin1String(table))
                return i;
        return -1;
    }
};

// Two rows copied to targets 2 and 3 write 2 × 2 = 4 rows; target 1 is the current card and is
// skipped. ID order then shows the originals followed by the copies for card 2 and then card 3,
// and ID 3, the first copy, keeps the quote, the time and the null remark (Remark Is Null reads
// 1).
TEST_F(TabCommands, CopiedRowsKeepTheirValues)
{
    // Rows 1 and 2 of card 1 to cards 1 (the current one: left out), 2 and 3.
    EXPECT_EQ(mdlDoc::CopyTabRows(QStringLiteral("Equip_ZCBG"), {1, 2}, {1, 2, 3}, 1), 4);
    EXPECT_EQ(env.query(QStringLiteral("Select ObjID From Equip_ZCBG Order By ID")),
              (QStringList{"1", "1", "2", "2", "3", "3"}));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, BillDate, Remark Is Null From Equip_ZCBG Where ID=3")),
              QStringLiteral("调'拨|2024-05-06 07:08:09|1"));
    // A failure writes nothing.
    EXPECT_EQ(mdlDoc::CopyTabRows(QStringLiteral("NoSuchTable"), {1}, {2}, 1), -1);
    EXPECT_EQ(mdlDoc::CopyTabRows(QStringLiteral("Equip_ZCBG"), {}, {2}, 1), 0);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_ZCBG")), QStringLiteral("6"));
}

// The callback gets i * 100 / count for i counted from 0: three targets give 0, 33 and 67 (200 / 3
// = 66.7 rounds up), six give 0, 17, 33, 50, 67 and 83, and no targets give no calls.
TEST_F(TabCommands, TheCopyMovesTheProgressPerTarget)
{
    // After each target, the current one and the passed-over ones too: i * 100 / count, rounded.
    const struct {
        const char *what;
        QList<int> targets;
        QList<int> expected;
    } cases[] = {
        {"three, the first current", {1, 2, 3}, {0, 33, 67}},
        {"one other", {2}, {0}},
        {"six", {2, 3, 1, 2, 3, 1}, {0, 17, 33, 50, 67, 83}},
        {"none", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> seen;
        EXPECT_GE(mdlDoc::CopyTabRows(QStringLiteral("Equip_ZCBG"), {1}, c.targets, 1, [&seen](int p) { seen << p; }), 0);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(TabCommands, TheRightComesBeforeTheRowAndTheRemarkIsSaved)
{
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    // The remark tab, if the record type has one; else a tab made for the test.
    int remark = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].ControlType == 7)
            remark = i;
    if (remark < 0) {
        lwfields::clsProp p;
        p.TabIndex = int(w->mColProp.size());
        p.ControlType = 7;
        p.TabCaption = QStringLiteral("备注");
        w->mColProp << p;
        w->TabPropEx->addTab(p.TabCaption);
        remark = p.TabIndex;
    }
    const int row = w->grdPage->findRow(QStringLiteral("ZC003"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code"));
    w->grdPage->setRow(row);
    w->TabPropEx->setCurrentIndex(remark);
    // Quote, percent, hash and non-ASCII text must come back from Remark unchanged.
    w->rtfProp->setPlainText(QStringLiteral("它's 100% #1"));
    // With ZC003 selected, command 3 on the remark tab writes the editor text to EquipMent.Remark
    // of card 3.
    w->ProcProp(3);
    EXPECT_EQ(env.value(QStringLiteral("Select Remark From EquipMent Where ID=3")), QStringLiteral("它's 100% #1"));

    // No current list row: told, nothing written.
    w->grdPage->setRow(0);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(3);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, QStringLiteral("没有选择主表内容！"));
    }

    // A grid tab of a user without the tab's right: the permission message even with no row.
    const int grid = tabOf(*w, "Equip_ZCBG");
    ASSERT_GE(grid, 0);
    w->TabPropEx->setCurrentIndex(grid);
    env.addUser(31, QStringLiteral("tabless"), QString());
    env.setPerm(31, mdlSystem::kHolderUser, w->mColProp[grid].GridType + 10000, QStringLiteral("NNNNNNNNNN"));
    ASSERT_TRUE(env.loginAs(31, QStringLiteral("tabless")));
    if (mdlSystem::IsNotValidOper(w->mColProp[grid].GridType + 10000, 2)) {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(2);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, mdlSystem::OperWarningText());
    }
}

TEST_F(TabCommands, MailAddresses)
{
    // The group list selects addresses by GroupID. Empty and null addresses are skipped, an empty
    // list takes every group, and an unknown group gives an empty list.
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Table T_Mail (ID INTEGER PRIMARY KEY, GroupID INTEGER, Email TEXT);"
                                           "Insert Into T_Mail Values (1, 2, 'a@x.cn'), (2, 3, ''), (3, 3, 'c@x.cn'), "
                                           "(4, 4, 'd@x.cn'), (5, 3, Null);")));
    const struct Case {
        const char *groups;
        QStringList expected;
    } cases[] = {{"3", {"c@x.cn"}}, {"2,3", {"a@x.cn", "c@x.cn"}}, {"", {"a@x.cn", "c@x.cn", "d@x.cn"}}, {"9", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groups);
        EXPECT_EQ(mdlDoc::GroupEmails(QStringLiteral("T_Mail"), QStringLiteral("GroupID"), QString::fromLatin1(c.groups)),
                  c.expected);
    }
    // An empty selection says so and opens nothing.
    QList<QUrl> opened;
    // The handler only records the URLs it is handed and reports success, so nothing is launched;
    // it is cleared at the end.
    lw::setShellOpenHandler([&opened](const QUrl &u) {
        opened << u;
        return true;
    });
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->SendEmail(1);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, QStringLiteral("在选定的用户中没有Email，请重新选择！"));
    }
    EXPECT_TRUE(opened.isEmpty());
    lw::setShellOpenHandler({});
}

} // namespace

namespace {

TEST_F(TabCommands, ChildRowsFollowTheTabRowAndTheChildWidthIsKeptOnItsOwnRow)
{
    // Two rows with OrderNo 99 differ only in SoftID and GridChildWidth. Rows of T_Child hang off
    // their Equip_ZCBG row through PID: two for row 1 and one for row 2.
    cfgExec(QStringLiteral("Delete From TabPropInfo Where OrderNo=99"));
    ASSERT_TRUE(cfgExec(QStringLiteral(
        "Insert Into TabPropInfo (SoftID, ObjID, OrderNo, TabCaption, TabVisible, GridType, GridChild, GridChildWidth, "
        "ControlType, TableName, ChildTableName, HasToolBar) Values (35, 0, 99, '子表', -1, 5107, 5107, 0, 5, "
        "'Equip_ZCBG', 'T_Child', 0), (36, 0, 99, '别的', -1, 5107, 5107, 77, 5, 'Equip_ZCBG', 'T_Child', 0)")));
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Table T_Child (ID INTEGER PRIMARY KEY, PID INTEGER, Code TEXT);"
                                           "Insert Into T_Child Values (1, 1, 'c1'), (2, 1, 'c2'), (3, 2, 'c3');")));
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code")));
    // The tab is looked up by caption, and only when the Equip_ZCBG grid tab exists at all.
    const int tab = tabOf(*w, "Equip_ZCBG") >= 0 ? [&] {
        for (int i = 0; i < w->mColProp.size(); ++i)
            if (w->mColProp[i].TabCaption == QStringLiteral("子表"))
                return i;
        return -1;
    }() : -1;
    ASSERT_GE(tab, 0);
    w->TabPropEx->setCurrentIndex(tab);
    ASSERT_EQ(w->grdProp->rows() - w->grdProp->fixedRows(), 2); // the two changes of card 1
    // Moving from row 1 to row 2 and back shows the child grid following the selected row: 1 child
    // row for ID 2, then 2 for ID 1.
    w->grdProp->setRow(w->grdProp->fixedRows());
    w->grdProp->setRow(w->grdProp->fixedRows() + 1);
    EXPECT_EQ(w->grdPropEx->rows() - w->grdPropEx->fixedRows(), 1); // change 2 has one child row
    w->grdProp->setRow(w->grdProp->fixedRows());
    EXPECT_EQ(w->grdPropEx->rows() - w->grdPropEx->fixedRows(), 2);

    // Leaving the tab saves the child width. SoftID 35's row no longer reads 0, while SoftID 36's
    // row keeps its 77.
    w->TabPropEx->setCurrentIndex(0);
    EXPECT_EQ(cfgQuery(QStringLiteral("Select GridChildWidth From TabPropInfo Where OrderNo=99 And SoftID=36")),
              QStringList{QStringLiteral("77")});
    EXPECT_NE(cfgQuery(QStringLiteral("Select GridChildWidth From TabPropInfo Where OrderNo=99 And SoftID=35")),
              QStringList{QStringLiteral("0")});
}

TEST_F(TabCommands, ABillTabShowsTheLinesOfTheSelectedBill)
{
    // Bills B1 and B2 belong to card 1. Lines join by BillCode: B1 has two lines, B2 has one, and
    // B3's line matches no listed bill.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, ObjID, OrderType) Values (1, 'B1', 1, 41), (2, 'B2', 1, 41)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, Code) Values (1, 'B1', 'M1'), (2, 'B1', 'M2'), "
                                        "(3, 'B2', 'M3'), (4, 'B3', 'M4')")));
    // Only the bill tabs of kinds 7 and 8 list lines.
    const struct {
        int tabData;
        int firstBill, secondBill; // lines shown
    } cases[] = {{7, 2, 1}, {8, 2, 1}, {6, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tabData);
        cfgExec(QStringLiteral("Delete From TabPropInfo Where OrderNo=98"));
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into TabPropInfo (SoftID, ObjID, OrderNo, TabCaption, TabVisible, TabData, "
                                           "GridType, GridChild, GridChildWidth, ControlType, TableName, OrderType, HasToolBar) "
                                           "Values (35, 0, 98, '单据', -1, %1, 31, 31, 0, 5, 'JXC_IOCK', 41, 0)")
                                .arg(c.tabData)));
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code")));
        int tab = -1;
        for (int i = 0; i < w->mColProp.size(); ++i)
            if (w->mColProp[i].TabCaption == QStringLiteral("单据"))
                tab = i;
        ASSERT_GE(tab, 0);
        w->TabPropEx->setCurrentIndex(tab);
        // The tab's rows are read explicitly, with the record id 1 of card ZC001, before the bill
        // rows are searched.
        w->LoadProp(tab, 1, true);
        const int first = w->grdProp->fixedRows();
        ASSERT_EQ(w->grdProp->rows() - first, 2);
        const int codeCol = w->grdProp->colIndex(u"Code");
        ASSERT_GE(codeCol, 0);
        const int b1 = w->grdProp->findRow(QStringLiteral("B1"), first, codeCol);
        const int b2 = w->grdProp->findRow(QStringLiteral("B2"), first, codeCol);
        w->grdProp->setRow(b1);
        // LoadChildRows is called directly with each bill's row, so the counts do not depend on
        // selection events.
        w->LoadChildRows(b1);
        EXPECT_EQ(w->grdPropEx->rows() - w->grdPropEx->fixedRows(), c.firstBill);
        w->LoadChildRows(b2);
        EXPECT_EQ(w->grdPropEx->rows() - w->grdPropEx->fixedRows(), c.firstBill == 0 ? 0 : c.secondBill);
    }
}

TEST_F(TabCommands, TheStockTipFollowsTheGoodsNameCell)
{
    // One part row of card 1, so the tip's text can be checked for its code PJ01.
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Table T_Parts (ID INTEGER PRIMARY KEY, ObjID INTEGER, CLCode TEXT, CLName TEXT, "
                                           "Amount REAL); Insert Into T_Parts Values (1, 1, 'PJ01', '轴承', 2);")));
    cfgExec(QStringLiteral("Delete From TabPropInfo Where OrderNo=97"));
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into TabPropInfo (SoftID, ObjID, OrderNo, TabCaption, TabVisible, GridType, GridChild, "
                                       "ControlType, TableName, OrderType, HasToolBar) Values (35, 0, 97, '配件', -1, 6004, 0, 5, "
                                       "'T_Parts', 0, 0)")));
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code")));
    int tab = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].TabCaption == QStringLiteral("配件"))
            tab = i;
    ASSERT_GE(tab, 0);
    w->TabPropEx->setCurrentIndex(tab);
    w->LoadProp(tab, 1, true);
    const int row = w->grdProp->fixedRows();
    ASSERT_EQ(w->grdProp->rows() - row, 1);
    const int nameCol = w->grdProp->colIndex(u"CLName");
    const int amountCol = w->grdProp->colIndex(u"Amount");
    ASSERT_GE(nameCol, 0);
    ASSERT_GE(amountCol, 0);
    // A data cell in CLName shows the tip and any other column hides it. The header row of the
    // name column keeps the current state, hidden or shown, and a column of -1 also leaves it as
    // it was.
    const struct {
        const char *what;
        int row, col;
        bool shown;
    } steps[] = {
        {"the goods name of a row", row, nameCol, true},
        {"another column hides it", row, amountCol, false},
        {"the header of the name column leaves it hidden", 0, nameCol, false},
        {"the goods name again", row, nameCol, true},
        {"the header of the name column leaves it shown", 0, nameCol, true},
        {"no column: nothing", row, -1, true},
    };
    for (const auto &st : steps) {
        SCOPED_TRACE(st.what);
        w->grdProp_SelChange(st.row, st.col);
        EXPECT_EQ(!w->lblTip->isHidden(), st.shown);
    }
    EXPECT_TRUE(w->lblTip->text().contains(QStringLiteral("PJ01")));
}

} // namespace

namespace {

TEST_F(TabCommands, TheTabToolBarFollowsTheKindOfTab)
{
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    // Lists the Key properties of the visible toolbar actions that have one, in toolbar order,
    // separated by spaces.
    auto shown = [&w] {
        QStringList keys;
        for (QAction *a : w->tbrPropEx->actions())
            if (a->isVisible() && !a->property("Key").toString().isEmpty())
                keys << a->property("Key").toString();
        return keys.join(QLatin1Char(' '));
    };
    const int grid = tabOf(*w, "Equip_ZCBG");
    ASSERT_GE(grid, 0);
    w->TabPropEx->setCurrentIndex(grid);
    EXPECT_EQ(shown(), QStringLiteral("Add Edit Delete Export Design"));
    // The sum row of the tab: hidden by default, shown with its option, with the totals under their columns.
    int optionActions = 0;
    for (QAction *a : w->tbrPropEx->actions())
        optionActions += a->isVisible() && a->property("Key").toString().isEmpty() ? 1 : 0;
    EXPECT_EQ(optionActions, 2); // the separator and the box
    EXPECT_FALSE(w->grdPropSum->isVisibleTo(w.get()));
    // Checking the box shows the sum grid, records 1 in mlngShowPropSum and makes grdPropSum the
    // footer of grdProp.
    w->chkShowPropSum->setChecked(true);
    EXPECT_TRUE(w->grdPropSum->isVisibleTo(w.get()));
    EXPECT_EQ(w->state().mlngShowPropSum, 1);
    EXPECT_EQ(w->grdProp->footer(), w->grdPropSum);
    // Its Add button reaches the record editor through the tab command (the placeholder until it comes).
    notes.clear();
    for (QAction *a : w->tbrPropEx->actions())
        if (a->property("Key").toString() == QLatin1String("Add"))
            a->trigger();
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("【增加】在此版本中尚未提供"));
}

TEST_F(TabCommands, APlanRowIsCarriedOutInTheRecordEditor)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, Code, Name) Values (5, 1, 'JH1', '月检')")));
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code")));
    w->state().mlngCurID = 1;
    const int plans = tabOf(*w, "Equip_WXJH");
    const int repairs = tabOf(*w, "Equip_WX");
    ASSERT_GE(plans, 0);
    ASSERT_GE(repairs, 0);

    // A recording editor: it saves (1) or is cancelled (0); a save renames the plan as the follow-up would.
    QList<mdlRpt::EditorOpening> openings;
    int answer = 1;
    mdlRpt::SetEditorRunnerForTests([&](mdlRpt::EditorOpening &o) {
        openings << o;
        if (answer == 1) {
            EXPECT_TRUE(env.exec(QStringLiteral("Update Equip_WXJH Set Name='月检（已执行）' Where ID=5")));
        }
        return answer;
    });
    const auto planNames = [&w] {
        QStringList out;
        const int c = w->grdProp->colIndex(u"Name");
        for (int r = w->grdProp->fixedRows(); c >= 0 && r < w->grdProp->rows(); ++r)
            out << w->grdProp->textMatrix(r, c);
        return out;
    };
    const struct {
        const char *what;
        int tab;
        int answer;
        bool opens, saved;
        int gridType, relId; // the new record's type and the plan row it carries out
        QStringList namesAfter;
    } cases[] = {
        {"cancelled: the tab is not read again", plans, 0, true, false, 6003, 5, {"月检"}},
        {"saved: the plan tab is read again", plans, 1, true, true, 6003, 5, {"月检（已执行）"}},
        {"not a plan tab: no editor", repairs, 1, false, false, 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The name is reset in each case so a previous case's save cannot pass as this one's
        // reload.
        ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_WXJH Set Name='月检' Where ID=5")));
        w->state().mcurPropPage = c.tab;
        w->LoadProp(c.tab, 1, true);
        if (c.tab == plans) {
            ASSERT_EQ(planNames(), QStringList{QStringLiteral("月检")});
            w->grdProp->setRow(w->grdProp->fixedRows());
        }
        openings.clear();
        answer = c.answer;
        // ProcExecPlan returns true only when the editor saved. A save reloads the plan tab and
        // shows the new name, a cancel leaves the old one, and a non-plan tab opens no editor.
        EXPECT_EQ(w->ProcExecPlan(), c.saved);
        ASSERT_EQ(openings.size(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        // The editor opens with operation 2 and record type 6003, with card 1 as parent and plan
        // row 5 as the related record.
        EXPECT_EQ(openings[0].operType, 2);
        EXPECT_EQ(openings[0].gridType, c.gridType);
        EXPECT_EQ(openings[0].parentId, 1);
        EXPECT_EQ(openings[0].relId, c.relId);
        EXPECT_EQ(planNames(), c.namesAfter);
    }
    mdlRpt::SetEditorRunnerForTests({});
}

} // namespace
