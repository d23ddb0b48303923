// The type-driven editor on an account set: the wage account sets (salary items generated for the chosen set
// only, refused without one, in one transaction), the hand tags (a tag in use kept by the tool bar and the
// pop-up alike), cell edits stored with bound values and a second user's change refused, and two definitions
// open at once, each in its own window writing its own tables.
#include "../grid/GridEnv.h"

#include "core/Registry.h"
#include "designers/RegisterDesigners.h"
#include "designers/dlgTypeSetEx.h"
#include "platform/db/WriteBack.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QLabel>

namespace {

using lw::ui::FlexGrid;

// Each test starts logged in as user 50. It has two wage sets: set 1 holds JBGZ, and set 2 holds
// JJ and Sum. It also has one tag group, 1, holding SP1 to SP3. SP2 is the only tag with State 2,
// and the delete cases expect it to be refused as in use.
class TypeSetExWindow : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        // The base environment is set up first, so that env exists before the user and rows below
        // are added.
        lwtest::GridEnv::SetUp();
        env.addUser(50, QStringLiteral("clerk"), QString());
        ASSERT_TRUE(env.loginAs(50, QStringLiteral("clerk")));
        // The deletes are not asserted, since the tables may already be empty. The asserted
        // inserts that follow fix the IDs the tests rely on.
        env.exec(QStringLiteral("Delete From GZ_ZTB"));
        env.exec(QStringLiteral("Delete From GZ_ZTDetail"));
        // Set 1 gets one detail and set 2 gets two, which are the row counts the first test
        // expects in the page grid.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into GZ_ZTB (ID, Name, OrderNo) Values (1, '月薪', 1), (2, '计件', 2)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo) Values "
                                            "(1, 1, 'JBGZ', '基本工资', 1), (2, 2, 'JJ', '奖金', 1), (3, 2, 'Sum', '扣款合计', 2)")));
        env.exec(QStringLiteral("Delete From YL_SPGroup"));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into YL_SPGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '男宾', 1)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into YL_SP (ID, Code, Name, State, ObjID, OrderNo) Values "
                                            "(1, 'SP1', '一', 0, 1, 1), (2, 'SP2', '二', 2, 1, 2), (3, 'SP3', '三', 0, 1, 3)")));
    }
    // Windows opened through the registry are owned by no unique_ptr, so any still open for the
    // type ids these tests use are deleted here, before the base environment goes.
    void TearDown() override
    {
        for (int id : {21, 27, 261})
            if (dlgTypeSetEx *w = dlgTypeSetEx::openFor(id))
                delete w;
        lwtest::GridEnv::TearDown();
    }
    // The caller owns the window. WA_DeleteOnClose is turned off so that Qt never deletes it under
    // the unique_ptr. EXPECT is used rather than ASSERT because gtest's ASSERT cannot return from
    // a function that returns a value.
    std::unique_ptr<dlgTypeSetEx> open(int typeId)
    {
        auto w = std::make_unique<dlgTypeSetEx>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(w->Init(typeId, nullptr, 0));
        EXPECT_TRUE(w->Form_Load());
        return w;
    }
    // dataRows are zero-based and counted below the fixed rows, and the list must not be empty.
    // Every earlier selection is cleared first. For example, with one fixed row, {0, 2} makes row
    // 1 current and selects rows 1 and 3.
    static void selectRows(FlexGrid *g, const QList<int> &dataRows)
    {
        g->setRow(g->fixedRows() + dataRows.first());
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            g->setIsSelected(r, false);
        for (int r : dataRows)
            g->setIsSelected(g->fixedRows() + r, true);
    }
    // This does what a click on the left grid does: it moves the current row, then passes that
    // row's ID cell to ChooseGroup.
    void chooseGroupRow(dlgTypeSetEx &w, int dataRow)
    {
        w.grdLeft->setRow(w.grdLeft->fixedRows() + dataRow);
        w.ChooseGroup(int(w.grdLeft->textMatrix(w.grdLeft->fixedRows() + dataRow, w.grdLeft->colIndex(u"ID")).toInt()));
    }
    // Returns a set's detail codes in display order, for example "JJ,Sum" for set 2 after SetUp.
    // It returns an empty string when the set has none.
    QString codes(int set)
    {
        return env.query(QStringLiteral("Select Code From GZ_ZTDetail Where ObjID=? Order By OrderNo, ID"), {set})
            .join(QLatin1Char(','));
    }
};

// Type 21 opens the wage sets: the first set and its one item are shown at once, and choosing data
// row 1 switches to set 2 with its two items.
TEST_F(TypeSetExWindow, TheWageDefinitionShowsItsSetsAndItsHint)
{
    auto w = open(21);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("帐套设置"));
    EXPECT_TRUE(w->lblMsg->text().startsWith(QStringLiteral("注意:ID,EmpID")));
    EXPECT_EQ(w->grdLeft->rows() - w->grdLeft->fixedRows(), 2);
    EXPECT_EQ(w->mlngCurTypeID, 1); // the first set shown at once
    EXPECT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 1);
    chooseGroupRow(*w, 1);
    EXPECT_EQ(w->mlngCurTypeID, 2);
    EXPECT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 2);
}

TEST_F(TypeSetExWindow, GeneratedItemsReplaceThoseOfTheChosenSetOnly)
{
    // The keys of grid layout 8001 are the codes the generation is expected to write. The list
    // must not be empty, or the last comparison would prove nothing.
    const QStringList layout = cfgQuery(QStringLiteral("Select Key From GridDisp Where GridType=8001 Order By OrderNo"));
    ASSERT_FALSE(layout.isEmpty());
    auto w = open(21);
    struct Case {
        const char *name;
        int set;
        int answer; // -1: no question expected
        const char *message;
        QString set1, set2;
    };
    // The cases share one window and one database, in order: the refusal and the cancel leave both
    // sets as SetUp made them, and only the last replaces set 2.
    const Case cases[] = {
        {"no set chosen: refused", 0, -1, "请先选择一个工资帐套！", "JBGZ", "JJ,Sum"},
        {"cancelled", 2, lw::vbCancel, nullptr, "JBGZ", "JJ,Sum"},
        {"the second set", 2, lw::vbOK, nullptr, "JBGZ", layout.join(QLatin1Char(','))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the current set directly stands in for choosing it, and 0 means no set is
        // chosen.
        w->mlngCurTypeID = c.set;
        lw::ScriptedMsgBox msg;
        // With no question expected, OK still dismisses the refusal message.
        msg.answer(c.answer < 0 ? lw::vbOK : c.answer);
        const bool done = w->AutoFillGrid();
        // Only an OK answer counts as a generation done.
        EXPECT_EQ(done, c.answer == lw::vbOK);
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(codes(1), c.set1);
        EXPECT_EQ(codes(2), c.set2);
    }
    // Money items right-aligned with two decimals, text items left as text.
    EXPECT_EQ(env.value(QStringLiteral("Select DataType || '/' || Alignment || '/' || Format || '/' || Width From GZ_ZTDetail "
                                       "Where ObjID=2 And Code='JBGZ'")),
              QStringLiteral("5/7/0.00/1005"));
    EXPECT_EQ(env.value(QStringLiteral("Select DataType || '/' || Alignment From GZ_ZTDetail Where ObjID=2 And Code='EmpCode'")),
              QStringLiteral("0/1"));
    // After generation the page grid shows one row for each layout key.
    EXPECT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), layout.size());
}

TEST_F(TypeSetExWindow, ATagInUseAndAProtectedItemAreKeptOnBothPaths)
{
    struct Case {
        const char *name;
        int typeId;
        QList<int> rows;
        bool popup;
        const char *message;
        const char *left; // detail codes of the group afterwards
    };
    // In the first two cases, rows 0 and 1 include the booked SP2, so the whole delete is refused
    // and all three tags stay. In the third, SP1 and SP3 are both free: the confirmation is
    // answered Yes and only SP2 remains. That case must run last, because its delete carries over
    // to later cases.
    const Case cases[] = {
        {"tool bar: a booked tag among the chosen", 261, {0, 1}, false, "该手牌已处于占用状态，无法删除！", "SP1,SP2,SP3"},
        {"pop-up: the same", 261, {0, 1}, true, "该手牌已处于占用状态，无法删除！", "SP1,SP2,SP3"},
        {"pop-up: available tags go after the question", 261, {0, 2}, true, nullptr, "SP2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new window so that no selection carries over, though the database
        // does.
        auto w = open(c.typeId);
        ASSERT_EQ(w->mlngCurTypeID, 1);
        selectRows(w->grdPage, c.rows);
        lw::ScriptedMsgBox msg;
        msg.answer(c.message ? lw::vbOK : lw::vbYes);
        if (c.popup)
            w->PopupCommand(3);
        else
            w->tbrTop_ButtonClick(QStringLiteral("Delete"));
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(env.query(QStringLiteral("Select Code From YL_SP Order By ID")).join(QLatin1Char(',')),
                  QString::fromLatin1(c.left));
    }
    // The wage set's Sum item stays, on both paths.
    for (bool popup : {false, true}) {
        auto w = open(21);
        chooseGroupRow(*w, 1);
        selectRows(w->grdPage, {0, 1});
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        if (popup)
            w->PopupCommand(3);
        else
            w->tbrTop_ButtonClick(QStringLiteral("Delete"));
        // The streamed bool names the failing path in the test output.
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("字段[Sum]扣款合计不能删除！"))) << popup;
        EXPECT_EQ(codes(2), QStringLiteral("JJ,Sum"));
    }
}

TEST_F(TypeSetExWindow, CellEditsAreBoundAndAnotherUsersChangeStands)
{
    auto w = open(261);
    FlexGrid *g = w->grdPage;
    // The grid is made editable so that the edit-text calls below take effect.
    g->setEditable(1);
    const int c = g->colIndex(u"Name");
    const int r = g->fixedRows();
    struct Case {
        const char *name;
        int row;
        const char *before; // what another user does first ("" nothing)
        QString typed;
        bool stored;
        QString cell;
    };
    const Case cases[] = {
        {"a quote stored as typed", 0, "", QStringLiteral("O'Neil"), true, QStringLiteral("O'Neil")},
        {"renamed meanwhile by another user", 2, "Update YL_SP Set Name='叁' Where ID=3", QStringLiteral("三号"), false,
         QStringLiteral("三")},
    };
    // Both cases run on the same window, so the final query sees the results of both.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (*k.before) {
            // The stored name is changed behind the window, so the window still holds "三" while
            // the database holds "叁".
            ASSERT_TRUE(env.exec(QString::fromUtf8(k.before)));
        }
        g->setRow(r + k.row);
        g->setCol(c);
        g->setEditText(k.typed);
        lw::ScriptedMsgBox msg;
        if (!k.stored)
            msg.answer(lw::vbOK);
        bool cancel = false;
        // This replays a grid edit in the grid's own order: validate, commit the edit text to the
        // cell, then afterEdit.
        w->grdPage_ValidateEdit(r + k.row, c, &cancel);
        g->setTextMatrix(r + k.row, c, g->editText());
        emit g->afterEdit(r + k.row, c);
        // After the conflict the cell shows the window's loaded "三". Neither the typed text nor
        // the other user's value appears.
        EXPECT_EQ(g->textMatrix(r + k.row, c), k.cell);
        if (!k.stored) {
            EXPECT_EQ(msg.last().text, lwdb::writeConflictText());
        }
    }
    // Row 1 holds the quote exactly as typed, row 2 is untouched, and row 3 keeps the other user's
    // rename.
    EXPECT_EQ(env.query(QStringLiteral("Select Name From YL_SP Order By ID")).join(QLatin1Char(',')),
              QStringLiteral("O'Neil,二,叁"));
}

// 地区类别设置 (1357): the regions of the configuration database as a tree, fully open, the capital of a
// province beside it, an edit stored in the configuration database; a province that still has cities is kept.
TEST_F(TypeSetExWindow, RegionsAreATreeOfTheConfiguration)
{
    // These are the cities of province 101 in the configuration database, read before the edit.
    // They must exist for the row count and the refused delete to mean anything.
    const QString before = cfgQuery(QStringLiteral("Select City From AreaCity Where ObjID=101")).join(QLatin1Char(','));
    ASSERT_FALSE(before.isEmpty());
    auto w = std::make_unique<dlgTypeSetEx>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The configuration database is passed to Init. SetParm comes after Init and before Form_Load.
    ASSERT_TRUE(w->Init(30, gDbSys, 0));
    w->SetParm(1);
    ASSERT_TRUE(w->Form_Load());
    EXPECT_TRUE(w->isTreeMode());
    EXPECT_FALSE(w->grdLeft->isVisibleTo(w.get()));
    QTreeWidgetItem *beijing = w->treeGroup->node(QStringLiteral("101K"));
    // The node exists only if the tree was expanded during loading.
    ASSERT_NE(beijing, nullptr); // below the country, loaded by the expansion
    w->treeGroup->setCurrentItem(beijing);
    w->ChooseGroup(101);
    FlexGrid *g = w->grdPage;
    // The grid holds one row for each city read before the edit.
    ASSERT_EQ(g->rows() - g->fixedRows(), before.split(QLatin1Char(',')).size());
    const int c = g->colIndex(u"City");
    g->setRow(g->fixedRows());
    g->setCol(c);
    g->setEditText(QStringLiteral("北京城区"));
    bool cancel = false;
    // Here validation alone stores the edit; no afterEdit is emitted.
    w->grdPage_ValidateEdit(g->fixedRows(), c, &cancel);
    EXPECT_EQ(cfgQuery(QStringLiteral("Select City From AreaCity Where ObjID=101 Order By OrderNo")).value(0), QStringLiteral("北京城区"));
    // The province keeps its cities: its delete is refused with the reason.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // The delete acts on the current province. It is refused because cities remain, and the group
    // row is still there.
    EXPECT_FALSE(w->DeleteGroups());
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("下还有明细")));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Count(*) From AreaGroup Where ID=101")).value(0), QStringLiteral("1"));
}

TEST_F(TypeSetExWindow, TwoDefinitionsOpenAtOnceEachInItsOwnWindow)
{
    // The registry is cleared and refilled, so that the opener comes from a known state. It is
    // cleared again at the end so other tests do not see these registrations.
    lwcore::Registry::instance().clear();
    lwdesigners::registerDesigners();
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgTypeSetEx"));
    ASSERT_TRUE(opener);
    // Each request replays Init(typeId, null, 0) as a setup call.
    const auto request = [](int typeId) {
        lwcore::WindowRequest r;
        r.target = QStringLiteral("dlgTypeSetEx");
        r.calls << lwcore::SetupCall{QStringLiteral("Init"), {typeId, QVariant(), 0}};
        return r;
    };
    // An empty result means the window opened, and a non-empty one carries the failure, as the
    // last case shows.
    EXPECT_TRUE(opener(request(21)).isEmpty());
    EXPECT_TRUE(opener(request(27)).isEmpty());
    // openFor finds an open window by type id. TearDown deletes these windows.
    dlgTypeSetEx *wages = dlgTypeSetEx::openFor(21);
    dlgTypeSetEx *bank = dlgTypeSetEx::openFor(27);
    ASSERT_NE(wages, nullptr);
    ASSERT_NE(bank, nullptr);
    EXPECT_NE(wages, bank);
    EXPECT_EQ(wages->definition().tableName, QStringLiteral("GZ_ZTDetail"));
    EXPECT_EQ(bank->definition().tableName, QStringLiteral("GZ_YHDF"));
    // Opening the wage sets again brings their window forward: the definition under it stays.
    EXPECT_TRUE(opener(request(21)).isEmpty());
    EXPECT_EQ(dlgTypeSetEx::openFor(21), wages);
    // Each window adds to its own table.
    wages->mlngCurTypeID = 1;
    bank->mlngCurTypeID = 1;
    EXPECT_TRUE(bank->AddDetail());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From GZ_YHDF Where ObjID=1")), QStringLiteral("1"));
    EXPECT_EQ(codes(1), QStringLiteral("JBGZ"));
    // A definition that does not exist opens nothing and says so.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(opener(request(99999)).isEmpty());
    EXPECT_EQ(dlgTypeSetEx::openFor(99999), nullptr);
    lwcore::Registry::instance().clear();
}

} // namespace
