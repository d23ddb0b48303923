// The column-layout editor driven through its members: loading, the save (one transaction, bound values,
// clashing and empty keys refused), rows added and deleted, and the record-table column commands.
#include "GridEnv.h"

#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>

using lw::ui::FlexGrid;
using namespace lwtest;

namespace {

constexpr int kGridSetType = 7311;

class GridSetDialog : public GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        // This is the record table the layout refers to; saving checks the keys against its fields
        // ID, Code and Name, which is why Memo and NoSuchField are reported as missing further
        // down.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Test (ID int, Code varchar(20), Name varchar(40))")));
        // The entries take OrderNo 1 to 3 in this order, so rows 1, 2 and 3 of grdCols hold ID,
        // Code and Name under the header row.
        addLayout(kGridSetType, {QStringLiteral("ID|编号|600|1|1|0|"), QStringLiteral("Code|编码|900|0|2|1|Asc"),
                                 QStringLiteral("Name|名称|1200|0|3|0|")});
    }
    // Builds the dialog the way the callers do, Init before LoadForm; a null caller is accepted,
    // and sortView chooses which editor columns are shown.
    std::unique_ptr<dlgGridSet> open(FlexGrid *caller, int sortView = 0)
    {
        auto d = std::make_unique<dlgGridSet>();
        d->Init(caller, kGridSetType, sortView, nullptr);
        d->LoadForm();
        return d;
    }
    // Cells are addressed by column key, so the tests do not depend on the order of the editor's
    // columns.
    QString col(dlgGridSet &d, int r, const char *key)
    {
        return d.grdCols->textMatrix(r, d.grdCols->colIndex(QString::fromLatin1(key)));
    }
    // Writing the cell and then calling ValidateEdit mimics an edit by the user, so the dialog's
    // edit rules and change flag run; the result of ValidateEdit is not checked here.
    void setCol(dlgGridSet &d, int r, const char *key, const QString &text)
    {
        d.grdCols->setTextMatrix(r, d.grdCols->colIndex(QString::fromLatin1(key)), text);
        d.ValidateEdit(d.grdCols->colIndex(QString::fromLatin1(key)));
    }
    // This reads what a save actually wrote to GridDisp, in OrderNo order, rather than what the
    // grid shows; the column name is pasted into the statement, and only fixed literal names are
    // passed to it.
    QStringList stored(const char *column)
    {
        return cfgQuery(QStringLiteral("Select %1 From GridDisp Where GridType=? Order By OrderNo").arg(QLatin1String(column)),
                        {kGridSetType});
    }
};

TEST_F(GridSetDialog, LoadsRowsAndShowsTheColumnsOfTheChosenView)
{
    struct Case {
        int sortView;
        bool widthHidden;
        bool sqlNoHidden;
    } cases[] = {{0, false, true}, {1, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortView);
        auto d = open(nullptr, c.sortView);
        // One header row plus the three stored columns.
        ASSERT_EQ(d->grdCols->rows(), 4);
        // With a grid type given, the grid chooser is locked; with type 0 it is enabled, as the
        // empty-layout test shows.
        EXPECT_FALSE(d->cmbGrid->isEnabled());
        // The user reads the grid's name, not its number nor its table.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("列设置[测试]"));
        ASSERT_EQ(d->cmbGrid->count(), 1);
        EXPECT_EQ(d->cmbGrid->itemText(0), QStringLiteral("测试"));
        EXPECT_EQ(d->cmbGrid->itemData(0).toInt(), kGridSetType);
        EXPECT_EQ(d->RecordTable(), QStringLiteral("T_Test"));
        EXPECT_EQ(col(*d, 2, "Key"), QStringLiteral("Code"));
        // ID is stored hidden, so its IsShow cell reads False, while Code reads True.
        EXPECT_EQ(col(*d, 1, "IsShow"), QStringLiteral("False"));
        EXPECT_EQ(col(*d, 2, "IsShow"), QStringLiteral("True"));
        EXPECT_EQ(col(*d, 2, "SortMode"), QStringLiteral("Asc"));
        const FlexGrid &g = *d->grdCols;
        EXPECT_EQ(g.colHidden(g.colIndex(u"Width")), c.widthHidden);
        EXPECT_EQ(g.colHidden(g.colIndex(u"SqlNo")), c.sqlNoHidden);
        // The ID, Name and EditType columns of the editor stay hidden in every view.
        for (const char16_t *k : {u"ID", u"Name", u"EditType"})
            EXPECT_TRUE(g.colHidden(g.colIndex(QStringView(k))));
        EXPECT_TRUE(g.isSubtotal(1));
        // For a look by eye on a virtual screen: LW_SHOT_DIR=<folder> keeps a picture of each view.
        if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
            // The dialog is shown and its pending events are processed before the grab, so the
            // picture holds the laid-out dialog.
            d->show();
            QApplication::processEvents();
            QDir().mkpath(dir);
            d->grab().save(dir + QStringLiteral("/gridset-view%1.png").arg(c.sortView));
        }
    }
}

TEST_F(GridSetDialog, EditRulesAndTheQueryFlagRight)
{
    // User 3 is logged in afresh for each case after its rights are set, so each case sees its own
    // rights.
    env.addUser(3, QStringLiteral("clerk"), QString());
    struct Case {
        const char *what;
        const char *right1073;
        const char *column;
        bool editable;
        bool accepted;
    } cases[] = {
        {"key", "AAAAAAAAAA", "Key", true, true},
        {"id", "AAAAAAAAAA", "ID", false, true},
        {"name", "AAAAAAAAAA", "Name", false, true},
        {"query flag, administrator", "AAAAAAAAAA", "SQLFlag", true, true},
        {"query flag, no right", "NAAAAAAAAA", "SQLFlag", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only right 1073 differs between the cases, and the refused case differs from the others
        // in its first character alone; right 1249 is the same for all.
        env.setPerm(3, mdlSystem::kHolderUser, 1073, QString::fromLatin1(c.right1073));
        env.setPerm(3, mdlSystem::kHolderUser, 1249, QStringLiteral("AAAAAAAAAA"));
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        auto d = open(nullptr);
        const int column = d->grdCols->colIndex(QString::fromLatin1(c.column));
        // Key and SQLFlag may be edited, ID and Name may not, and column 0 is refused for every
        // user.
        EXPECT_EQ(d->BeforeEdit(column), c.editable);
        EXPECT_FALSE(d->BeforeEdit(0));
        lw::ScriptedMsgBox msg;
        // Only the refused case shows a message, which is answered with OK; the accepted cases
        // must show none.
        if (!c.accepted)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->ValidateEdit(column), c.accepted);
        EXPECT_EQ(msg.count(), c.accepted ? 0 : 1);
        // Each case expects the change flag to be set after these calls, the refused edit
        // included.
        EXPECT_TRUE(d->IsChangeGrid);
    }
}

TEST_F(GridSetDialog, SaveRefusesClashingOrEmptyKeysAndWritesNothing)
{
    struct Case {
        const char *name;
        const char *key;
        const char16_t *message;
    } cases[] = {{"keys differing in case only", "code", u"编码【code】与【Code】重复"},
                 {"empty key", "", u"第 3 行的编码为空"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = open(nullptr);
        // A valid change to row 1 comes along, so the unchanged stored captions below show that
        // the refused save wrote nothing at all, not merely skipped the bad row.
        setCol(*d, 1, "Caption", QStringLiteral("新标题"));
        setCol(*d, 3, "Key", QString::fromLatin1(c.key));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->SaveSetting());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.calls().first().text.contains(QString::fromUtf16(c.message))) << msg.calls().first().text.toStdString();
        EXPECT_EQ(stored("Caption"), (QStringList{QStringLiteral("编号"), QStringLiteral("编码"), QStringLiteral("名称")}));
        // A refused save leaves ModalResult at 0, so the dialog stays open.
        EXPECT_EQ(d->ModalResult, 0);
    }
}

TEST_F(GridSetDialog, SaveWritesTypedTextAsValuesAndNamesMissingFields)
{
    auto d = open(nullptr);
    // The caption holds a quote and statement text and must come back exactly as typed, which
    // holds only if it reaches the database as a bound value.
    setCol(*d, 2, "Caption", QStringLiteral("O'Brien'); Drop Table GridDisp; --"));
    // A key missing from T_Test does not stop the save: it is named once in a warning, and its
    // record, the third stored row, gets DBNotExist 1.
    setCol(*d, 3, "Key", QStringLiteral("NoSuchField"));
    // Showing ID turns its stored IsHidden to False, so all three rows read False.
    setCol(*d, 1, "IsShow", QStringLiteral("True"));
    // Height 200 is stored as typed, but fixed rows 0 is stored as 1 and the field is reset to 1;
    // the caller still ends with a minimum row height of 300.
    d->txtRowHeigh->setText(QStringLiteral("200"));
    d->txtFixRows->setText(QStringLiteral("0"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    FlexGrid caller;
    // A second Init with a real caller gives ApplySetting a grid to apply to; the edits made after
    // LoadForm are still saved.
    d->Init(&caller, kGridSetType, 0, nullptr);
    ASSERT_TRUE(d->ApplySetting());
    // Apply ends with ModalResult 1, Cancel with 2, and a refused save leaves 0.
    EXPECT_EQ(d->ModalResult, 1);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.calls().first().text.startsWith(QStringLiteral("[NoSuchField]等字段")));
    EXPECT_EQ(stored("Caption").value(1), QStringLiteral("O'Brien'); Drop Table GridDisp; --"));
    EXPECT_EQ(stored("IsHidden"), (QStringList{QStringLiteral("False"), QStringLiteral("False"), QStringLiteral("False")}));
    EXPECT_EQ(stored("DBNotExist").value(2), QStringLiteral("1"));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select RowHeight || '/' || FixRows From GridList Where GridType=?"), {kGridSetType}),
              QStringList{QStringLiteral("200/1")});
    EXPECT_EQ(caller.rowHeightMin(), 300);
    EXPECT_EQ(d->txtFixRows->text(), QStringLiteral("1"));
}

TEST_F(GridSetDialog, AddedRowIsWrittenOnlyBySaveAndDroppedOnCancel)
{
    {
        auto d = open(nullptr);
        // The new row is inserted below the current row 1, so it becomes row 2 with an empty key.
        d->grdCols->setRow(1);
        d->AddGridDispRow();
        EXPECT_EQ(d->grdCols->rows(), 5);
        EXPECT_EQ(col(*d, 2, "Key"), QString());
        lw::ScriptedMsgBox msg;
        // Cancel closes with ModalResult 2, and the added row never reaches GridDisp, as the count
        // of three stored keys shows.
        d->RunCommand(QStringLiteral("Cancel"));
        EXPECT_EQ(d->ModalResult, 2);
    }
    EXPECT_EQ(stored("Key").size(), 3);

    auto d = open(nullptr);
    d->grdCols->setRow(1);
    d->AddGridDispRow();
    setCol(*d, 2, "Key", QStringLiteral("Memo"));
    lw::ScriptedMsgBox msg;
    // Each of the two saves warns once about Memo, so two OK answers are scripted.
    msg.answer(lw::vbOK).answer(lw::vbOK);   // Memo is no field of the record table: named by each save
    ASSERT_TRUE(d->SaveSetting());
    // Keys are stored in grid order: Memo takes the place after ID, and Code and Name move down.
    EXPECT_EQ(stored("Key"), (QStringList{QStringLiteral("ID"), QStringLiteral("Memo"), QStringLiteral("Code"),
                                          QStringLiteral("Name")}));
    // After the first save, the new row holds the ID of its record, and the second save uses it to
    // update that record instead of inserting another.
    EXPECT_GT(col(*d, 2, "ID").toInt(), 0);
    // A second save updates the same record instead of adding another.
    ASSERT_TRUE(d->SaveSetting());
    EXPECT_EQ(stored("Key").size(), 4);
}

TEST_F(GridSetDialog, DeleteRefusesWhenAnySelectedRowIsASystemColumn)
{
    auto d = open(nullptr);
    d->grdCols->setRow(3);
    d->grdCols->setIsSelected(3, true);
    // Every selected row is checked, not only the current row 3.
    d->grdCols->setIsSelected(2, true);   // Code: a system column, though not the current row
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // The deletion is refused with one message about system fields, and neither GridDisp nor the
    // grid loses a row.
    d->DeleteRows();
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.calls().first().text.contains(QStringLiteral("系统字段")));
    EXPECT_EQ(stored("Key").size(), 3);
    EXPECT_EQ(d->grdCols->rows(), 4);
}

TEST_F(GridSetDialog, DeleteRemovesConfirmedRowsAndRenumbers)
{
    // The layout is replaced for this test, since afterwards only ID and Code are stored: Memo
    // sits in row 2, between ID and Code.
    addLayout(kGridSetType, {QStringLiteral("ID|编号|600|1|1|0|"), QStringLiteral("Memo|备注|900|0|2|0|"),
                             QStringLiteral("Code|编码|900|0|3|0|")});
    auto d = open(nullptr);
    d->grdCols->setRow(2);
    d->grdCols->setIsSelected(2, true);
    lw::ScriptedMsgBox msg;
    // Answering Yes confirms the deletion.
    msg.answer(lw::vbYes);
    d->DeleteRows();
    EXPECT_EQ(stored("Key"), (QStringList{QStringLiteral("ID"), QStringLiteral("Code")}));
    // OrderNo is rewritten, so the remaining rows are numbered 1 and 2 without the gap left by row
    // 2.
    EXPECT_EQ(stored("OrderNo"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(d->grdCols->rows(), 3);
}

TEST_F(GridSetDialog, HidingRowsOfHiddenColumnsMarksEmptyCellsHidden)
{
    auto d = open(nullptr);
    // An empty IsShow cell on row 3 counts as hidden: that row is hidden too, and its cell is
    // rewritten to False.
    d->grdCols->setTextMatrix(3, d->grdCols->colIndex(u"IsShow"), QString());
    d->ShowHiddenRows(true);
    EXPECT_TRUE(d->grdCols->rowHidden(1));   // ID is stored hidden
    EXPECT_FALSE(d->grdCols->rowHidden(2));
    EXPECT_TRUE(d->grdCols->rowHidden(3));
    EXPECT_EQ(col(*d, 3, "IsShow"), QStringLiteral("False"));
    // Passing false shows every row again.
    d->ShowHiddenRows(false);
    EXPECT_FALSE(d->grdCols->rowHidden(1));
    EXPECT_FALSE(d->grdCols->rowHidden(3));
}

TEST_F(GridSetDialog, GridTypeWithoutLayoutOpensEmptyAndApplySetsTheCallersOptions)
{
    FlexGrid caller;
    // The caller has a single row, so applying two fixed rows has to grow it to two rows.
    caller.setRows(1);
    dlgGridSet d;
    // Grid type 0 has no layout: the chooser is enabled but empty, and grdCols holds only its
    // header row.
    d.Init(&caller, 0, 0, nullptr);
    d.LoadForm();
    EXPECT_TRUE(d.cmbGrid->isEnabled());
    EXPECT_EQ(d.cmbGrid->count(), 0);
    EXPECT_EQ(d.grdCols->rows(), 1);
    d.txtRowHeigh->setText(QStringLiteral("270"));
    d.txtFixRows->setText(QStringLiteral("2"));
    // Even with no layout, Apply sets the caller's row height, rows and fixed rows, and closes
    // with ModalResult 1.
    ASSERT_TRUE(d.ApplySetting());
    EXPECT_EQ(caller.rowHeightMin(), 270);
    EXPECT_EQ(caller.rows(), 2);
    EXPECT_EQ(caller.fixedRows(), 2);
    EXPECT_EQ(d.ModalResult, 1);
}

TEST_F(GridSetDialog, ApplyAfterTheCallerClosedSavesAndRefreshesTheCacheOnly)
{
    auto caller = std::make_unique<FlexGrid>();
    auto d = open(caller.get());
    setCol(*d, 3, "Caption", QStringLiteral("品名"));
    // The caller grid is destroyed before Apply, yet Apply must still save the caption and keep an
    // entry for this grid type in gGridDisps.
    caller.reset();
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(d->ApplySetting());
    EXPECT_EQ(stored("Caption").value(2), QStringLiteral("品名"));
    EXPECT_TRUE(mdlGridEx::gGridDisps.contains(kGridSetType));
}

TEST_F(GridSetDialog, RecordTableColumnsOnlyForPlainNamesOfExistingTables)
{
    auto d = open(nullptr);
    // JXC_Order is created if it is absent, so the bill-table case checks that an existing table
    // is refused, not a missing one.
    if (!gDbAdo->IsExistTable(QStringLiteral("JXC_Order"))) {
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table JXC_Order (ID int)")));
    }
    struct Case {
        const char *name;
        const char *field;
        const char *table;
        bool added;
    } cases[] = {
        {"plain name", "UserNote", "T_Test", true},
        {"statement in the name", "x int); Drop Table T_Test; --", "T_Test", false},
        {"quoted table", "Extra", "T_Test; Drop Table T_Test", false},
        {"missing table", "Extra", "T_Missing", false},
        {"bill table", "Extra", "JXC_Order", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QString::fromLatin1(c.field);
        const QString table = QString::fromLatin1(c.table);
        // RsFieldAdd returns false in every case, the one that adds the column included, so the
        // result is checked by looking at the table's fields instead.
        EXPECT_FALSE(d->RsFieldAdd(field, 200, table));
        // The condition 1=-1 returns no rows, only the field list, which is all HasField needs.
        const bool has = gDbAdo->OpenRsParams(QStringLiteral("Select * From T_Test Where 1=-1"), {})->HasField(field)
                      || (gDbAdo->IsExistTable(QStringLiteral("JXC_Order"))
                          && gDbAdo->OpenRsParams(QStringLiteral("Select * From JXC_Order Where 1=-1"), {})->HasField(field));
        EXPECT_EQ(has, c.added);
        // None of the statement-like names may drop T_Test.
        EXPECT_TRUE(gDbAdo->IsExistTable(QStringLiteral("T_Test")));
    }
    // RsFeildDelete also returns false, yet it removes the UserNote column that the plain-name
    // case added.
    EXPECT_FALSE(d->RsFeildDelete(QStringLiteral("UserNote"), QStringLiteral("T_Test")));
    EXPECT_FALSE(gDbAdo->OpenRsParams(QStringLiteral("Select * From T_Test Where 1=-1"), {})->HasField(QStringLiteral("UserNote")));
}

TEST_F(GridSetDialog, AFirstOpeningShowsEveryToolBarButton)
{
    // No placement stored yet: the size the form loads with is the one it keeps (and stores).
    // As the browsers open it: a tool window over the window of the grid it edits.
    QWidget owner;
    owner.resize(1000, 700);
    // The dialog is declared after owner, so its unique_ptr deletes it before owner is destroyed;
    // the caller is deleted along with owner.
    auto *caller = new FlexGrid(&owner);
    auto d = std::make_unique<dlgGridSet>(&owner);
    d->setWindowFlag(Qt::Tool);
    d->Init(caller, kGridSetType, 0, nullptr);
    d->LoadForm();
    const QList<QToolBar *> bars = d->findChildren<QToolBar *>();
    // The dialog holds exactly one tool bar.
    ASSERT_EQ(bars.size(), 1);
    // 确定, 应用 and 取消 come last on the bar: the whole bar fits, so none of them is pushed into the
    // bar's overflow menu, and the column list has room for several rows.
    EXPECT_GE(d->width(), bars.first()->sizeHint().width());
    EXPECT_GE(d->height(), 400);
    // A dialog never sized shrinks to its smallest layout when shown; this one keeps the size above.
    EXPECT_TRUE(d->testAttribute(Qt::WA_Resized));
}

} // namespace
