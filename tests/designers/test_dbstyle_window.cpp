// The screen designer on a copy of the configuration database: its multi-statement writes (deriving and
// deleting entry-screen types, the automatic layout, inserting and deleting layout rows), and the window:
// the type list with the current type, the design grid, type and field property edits stored with bound
// values (a refused value and another user's change put the cell back), content and title cells, the
// placement check on OK, and the default templates.
#include "../grid/GridEnv.h"

#include "designers/dlgDBStyle.h"
#include "designers/dlgDBStyleStore.h"
#include "core/mdlSettings.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <iterator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>

namespace dbstyle_window_test {

using lw::ui::FlexCellProp;
using lw::ui::FlexGrid;

// Runs the screen designer against the database that the GridEnv base prepares. Each test starts
// logged in as Admin and with one entry-screen type, 9101, which has six layout columns and two
// placed fields. Store tests call the dlgDBStyleStore write functions directly and read the tables
// back with cfgQuery or cfgValue. Window tests build a dlgDBStyle through open(), drive its grids
// with type() so that the grid's own edit events run, and queue answers to message boxes and file
// dialogs in advance through ScriptedMsgBox. Checks then compare what a grid shows with what was
// stored.
class DBStyle : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        // The fixture stops the test if the login or any seed insert fails, and prints the
        // database's last error for the insert.
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        // Type 9101 is its own grid type, stores its rows in EquipMent and has ParentPath ZC. The
        // template test expects ZC as the type's report folder. With 3 rows and 4 columns, the
        // design grid opens at 4 by 5.
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID, Name, Caption, GridType, tblName, "
                                           "ParentPath, Rows, Cols, AutoCode) Values (9101, 0, 35, '测试卡片', '测试卡片', "
                                           "9101, 'EquipMent', 'ZC', 3, 4, 0)")))
            << gDbSys->GetLastError().toStdString();
        // The six layout columns of the type. Their keys and captions feed the content list, the
        // automatic layout and the title lookup.
        addLayout(9101, {QStringLiteral("ID|编号|600|0|1|1|"), QStringLiteral("Name|名称|1200|0|2|2|"),
                         QStringLiteral("Code|资产编号|1200|0|3|3|"), QStringLiteral("BuyDate|购置日期|1200|0|4|4|"),
                         QStringLiteral("Remark|备注|1200|-1|5|5|"), QStringLiteral("GroupID|分组|800|-1|6|6|")});
        // Two fields are placed on different rows: 91001 at row 1, column 2, and 91002 at row 2,
        // column 4.
        field(91001, 1, 2, QStringLiteral("名称"), QStringLiteral("@名称"), QStringLiteral("Name"));
        field(91002, 2, 4, QStringLiteral("资产编号"), QStringLiteral("@资产编号"), QStringLiteral("Code"));
    }
    void field(int id, int row, int col, const QString &title, const QString &text, const QString &code)
    {
        // Values are bound in the order ID, Row, Col, Title, Field, Code. ObjID and GridType are
        // fixed at 9101.
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, [Row], Col, Title, Field, Code) "
                                           "Values (?, 9101, 9101, ?, ?, ?, ?, ?)"),
                            {id, row, col, title, text, code}))
            << gDbSys->GetLastError().toStdString();
    }
    QString cfgValue(const QString &sql, const QVariantList &params = {})
    {
        const QStringList rows = cfgQuery(sql, params);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
    }
    // Opens a fresh dialog on type 9101 and soft id 35, with DBTblDftRpt as the template table. In
    // group mode, SetGroupType is called before Form_Load.
    std::unique_ptr<dlgDBStyle> open(bool group = false)
    {
        auto d = std::make_unique<dlgDBStyle>();
        d->InitEx(9101, 35, QStringLiteral("DBTblDftRpt"));
        if (group)
            d->SetGroupType(9101, 0, QStringLiteral("办公设备"));
        // A failed load is recorded, but the dialog is still returned so the test reports its own
        // failures.
        EXPECT_TRUE(d->Form_Load());
        return d;
    }
    // Types `text` into cell (row, col) and leaves the cell, as a user does: the grid's before-edit,
    // validate and after-edit events run.
    static void type(FlexGrid *g, int row, int col, const QString &text)
    {
        g->setRow(row);
        g->setCol(col);
        g->setEditText(text);
        g->setCol(col); // leaving the editor commits it
    }
    // Finds the type list row whose row data equals the id, searching only below the fixed rows.
    // Returns -1 when there is none.
    static int typeRow(const FlexGrid *g, qint64 id)
    {
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (qint64(g->rowData(r).number()) == id)
                return r;
        return -1;
    }
};

// ---- the store -----------------------------------------------------------------------------------------------

TEST_F(DBStyle, DeriveCopiesTheTypeAndItsLayoutUnderNewIds)
{
    QString why;
    struct Step {
        const char *name;
        const char *before; // a statement run first ("" none)
        qint64 id;
    };
    // Each step derives once more from 9101. After 910101 is deleted, one child remains, so the
    // search starts at 910102, which is taken, and returns 910103. The last step starts at 910104,
    // which is taken through a GridList row alone, and returns 910105.
    const Step steps[] = {
        {"first", "", 910101},
        {"second", "", 910102},
        {"the first deleted: the count lands on a taken id", "Delete From DBTblList Where ID=910101", 910103},
        {"an id taken as a grid type only", "Insert Into GridList (GridType, TblName) Values (910104, 'X')", 910105},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (*s.before) {
            ASSERT_TRUE(cfgExec(QString::fromLatin1(s.before)));
        }
        EXPECT_EQ(lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9101, &why), s.id)
            << why.toStdString();
        // The copy keeps the parent's caption, rows and columns, gets ParentID 9101 and is its own
        // grid type.
        EXPECT_EQ(cfgValue(QStringLiteral("Select ParentID || '/' || GridType || '/' || Caption || '/' || Rows || '/' || Cols "
                                          "From DBTblList Where ID=?"),
                           {s.id}),
                  QStringLiteral("9101/%1/测试卡片/3/4").arg(s.id));
        // One GridList row and the parent's GridDisp keys are copied in the same order. No
        // DBTblField rows are copied, so a derived type starts with an empty design.
        EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From GridList Where GridType=?"), {s.id}), QStringLiteral("1"));
        EXPECT_EQ(cfgQuery(QStringLiteral("Select Key From GridDisp Where GridType=? Order By OrderNo"), {s.id}),
                  cfgQuery(QStringLiteral("Select Key From GridDisp Where GridType=9101 Order By OrderNo")));
        EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ObjID=?"), {s.id}), QStringLiteral("0"));
    }
    // A parent id of five characters makes no id and writes nothing.
    const QString before = cfgValue(QStringLiteral("Select Count(*) From DBTblList"));
    // Deriving from 910102 returns 0 with a reason and leaves the table's row count unchanged.
    EXPECT_EQ(lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 910102, &why), 0);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblList")), before);
    // A parent without a layout row: nothing is written either.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID) Values (9102, 0, 35)")));
    // 9102 has only a bare DBTblList row. Deriving from it returns 0 and leaves no child row under
    // 9102.
    EXPECT_EQ(lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9102, &why), 0);
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblList Where ParentID=9102")), QStringLiteral("0"));
}

TEST_F(DBStyle, DeleteTakesDerivedTypesWithTheirRowsAndRefusesBaseTypes)
{
    QString why;
    const qint64 child = lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9101, &why);
    ASSERT_EQ(child, 910101) << why.toStdString();
    // The derived type gets one field row and one template row, so the delete can be seen removing
    // the first and keeping the second.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, [Row], Col) Values (91100, 910101, 1, 2)")));
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblDftRpt (ID, ObjID, FileName, OrderNo) Values (91100, 910101, 'T', 1)")));
    // Counts the type row, field rows, GridDisp rows, GridList rows and template rows of 910101,
    // joined by slashes.
    const auto remaining = [this] {
        return cfgValue(QStringLiteral("Select (Select Count(*) From DBTblList Where ID=910101) || '/' || "
                                       "(Select Count(*) From DBTblField Where ObjID=910101) || '/' || "
                                       "(Select Count(*) From GridDisp Where GridType=910101) || '/' || "
                                       "(Select Count(*) From GridList Where GridType=910101) || '/' || "
                                       "(Select Count(*) From DBTblDftRpt Where ObjID=910101)"));
    };
    // A base type among the chosen ones: nothing at all is deleted.
    EXPECT_FALSE(lwdesigners::dbstyle::DeleteTypes(*gDbSys, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                   {910101, 9101}, &why));
    // The refused call leaves all five counts as they were, including the six copied GridDisp
    // keys.
    EXPECT_EQ(remaining(), QStringLiteral("1/1/6/1/1"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ObjID=9101")), QStringLiteral("2"));
    // With only the derived type chosen, the type, its fields, GridDisp and GridList rows go, and
    // its template rows stay.
    EXPECT_TRUE(lwdesigners::dbstyle::DeleteTypes(*gDbSys, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                  {910101}, &why))
        << why.toStdString();
    EXPECT_EQ(remaining(), QStringLiteral("0/0/0/0/1")); // the templates stay
}

TEST_F(DBStyle, AutomaticLayoutReplacesTheFields)
{
    QString why;
    // The predicate matches the lower-case key "code", so Code is placed as a list column with
    // style 1 and a button.
    ASSERT_TRUE(lwdesigners::dbstyle::WriteAutoLayout(*gDbSys, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                      9101, 9101, [](const QString &k) { return k == QLatin1String("code"); },
                                                      &why))
        << why.toStdString();
    // With Cols 4 there are two fields per row. Each is written with grid type 9101 and its layout
    // caption as title. ID and Remark get no place.
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Code || '@' || [Row] || ',' || Col || ' ' || Coalesce(Style, 0) || '/' || "
                                      "Coalesce(HasButton, 0) || ' ' || Title || ' ' || GridType From DBTblField "
                                      "Where ObjID=9101 Order By [Row], Col")),
              (QStringList{"Name@1,2 0/0 名称 9101", "Code@1,4 1/1 资产编号 9101", "BuyDate@2,2 2/0 购置日期 9101",
                           "GroupID@2,4 1/0 分组 9101"}));
    // Every new field spans one row and one column.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Min(RowCount) || '/' || Max(ColCount) From DBTblField Where ObjID=9101")),
              QStringLiteral("1/1"));
    // The old fields are gone, the new ids unique over the table.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ID In (91001, 91002)")), QStringLiteral("0"));
    // A type that does not exist: refused, nothing deleted.
    EXPECT_FALSE(lwdesigners::dbstyle::WriteAutoLayout(*gDbSys, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                       9999, 9101, {}, &why));
}

TEST_F(DBStyle, LayoutRowsInsertedAndDeletedInAnySelectionOrder)
{
    // Seven one-field rows are titled by their starting row, so each title shows where that row
    // came from.
    ASSERT_TRUE(cfgExec(QStringLiteral("Delete From DBTblField Where ObjID=9101")));
    for (int r = 1; r <= 7; ++r)
        field(91010 + r, r, 2, QStringLiteral("行%1").arg(r), QStringLiteral("@行%1").arg(r), QStringLiteral("C%1").arg(r));
    QString why;
    // The store receives 5, then 3. The rows below each deleted row move up, so rows 4, 6 and 7
    // end on 3, 4 and 5.
    ASSERT_TRUE(lwdesigners::dbstyle::DeleteLayoutRows(*gDbSys, QStringLiteral("DBTblField"), 9101,
                                                       dlgDBStyleRules::RowDeleteOrder({3, 5}, 1), &why));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Title || '=' || [Row] From DBTblField Where ObjID=9101 Order By [Row]")),
              (QStringList{"行1=1", "行2=2", "行4=3", "行6=4", "行7=5"}));
    // Inserting at row 2 moves every field at row 2 or below down by one and leaves row 2 empty.
    ASSERT_TRUE(lwdesigners::dbstyle::InsertLayoutRow(*gDbSys, QStringLiteral("DBTblField"), 9101, 2, &why));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Title || '=' || [Row] From DBTblField Where ObjID=9101 Order By [Row]")),
              (QStringList{"行1=1", "行2=3", "行4=4", "行6=5", "行7=6"}));
}

// ---- the window ------------------------------------------------------------------------------------------------

TEST_F(DBStyle, OpensOnTheCurrentTypeWithItsDesign)
{
    // Soft id 35 picks the type combo entry. The type list opens on 9101's row with its table and
    // grid type.
    auto d = open();
    EXPECT_EQ(d->cmbType->currentData().toInt(), 35);
    const int r = typeRow(d->grdPage, 9101);
    ASSERT_GE(r, d->grdPage->fixedRows());
    EXPECT_EQ(d->grdPage->row(), r);
    EXPECT_EQ(d->tblName(), QStringLiteral("EquipMent"));
    EXPECT_EQ(d->gridType(), 9101);
    FlexGrid *g = d->grdField;
    // The grid has Rows 3 plus a header line, and Cols 4 plus one leading column, as PlaceFields
    // gives.
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->cols(), 5);
    EXPECT_EQ(g->colKey(2), QStringLiteral("Field1"));
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("标题2"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("名称"));
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("@名称"));
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("@资产编号"));
    // The content cell's data holds the field row id as text.
    EXPECT_EQ(g->cell(FlexCellProp::Data, 2, 4).toString(), QStringLiteral("91002"));
    // The content list offers every column and the caption line.
    EXPECT_TRUE(d->fieldCombo().endsWith(QStringLiteral("|#-1;@备注说明行")));
    // Each layout column appears as an "id;@caption" entry, and the caption line comes last under
    // id -1.
    EXPECT_TRUE(d->fieldCombo().contains(QStringLiteral(";@备注|")));
    // The property grid follows the cursor onto a field.
    g->setRow(2);
    // Moving onto a content cell fills the property grid: fifteen property rows under a header.
    // Each row shows its caption in column 1 and keeps its key as row data, so row 8 shows 样式 and
    // holds Style.
    g->setCol(4);
    ASSERT_EQ(d->grdPropEx->rows(), 16);
    EXPECT_EQ(d->grdPropEx->textMatrix(1, 2), QStringLiteral("91002"));
    EXPECT_EQ(d->grdPropEx->textMatrix(8, 1), QStringLiteral("样式"));
    EXPECT_EQ(d->grdPropEx->cell(FlexCellProp::Data, 8, 1).toString(), QStringLiteral("Style"));
    EXPECT_EQ(d->grdPropEx->textMatrix(8, 2), QStringLiteral("文本型"));
}

TEST_F(DBStyle, GroupModeListsTheGroupsTypesAsAnOutline)
{
    QString why;
    // The derived type is moved to soft id 99. Group mode filters by grid type and parent id
    // rather than soft id, so it is still listed.
    ASSERT_EQ(lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9101, &why), 910101);
    ASSERT_TRUE(cfgExec(QStringLiteral("Update DBTblList Set SoftID=99 Where ID=910101")));
    auto d = open(true);
    EXPECT_TRUE(d->cmbType->isHidden());
    FlexGrid *g = d->grdPage;
    // There are two rows: the base type at outline level 0 and the derived type at level 1.
    ASSERT_EQ(g->rows() - g->fixedRows(), 2);
    EXPECT_EQ(g->rowOutlineLevel(g->fixedRows()), 0);
    EXPECT_EQ(g->rowOutlineLevel(g->fixedRows() + 1), 1);
    // The menu offers the derived type's delete on the derived row only.
    const auto entries = [&] {
        QStringList out;
        QMenu *m = d->BuildPopupMenu(0);
        for (QAction *a : m->actions())
            out << a->text();
        delete m;
        return out;
    };
    g->setRow(g->fixedRows());
    EXPECT_EQ(entries(), (QStringList{"显示隐藏列", "增加录入界面样式"}));
    g->setRow(g->fixedRows() + 1);
    EXPECT_EQ(entries(), (QStringList{"显示隐藏列", "增加录入界面样式", "删除界面录入样式"}));
    EXPECT_EQ(d->GetSelObj(), 910101);
    // Deriving from the window adds the new type under the first row and makes it current.
    d->ProcAddDelGridType(0);
    // The new id is 910102, the next free child id of 9101.
    EXPECT_EQ(d->GetSelObj(), 910102);
    EXPECT_EQ(g->rows() - g->fixedRows(), 3);
    // For a look by eye on a virtual screen: LW_SHOT_DIR=<folder> keeps a picture of the window.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        d->show();
        QApplication::processEvents();
        QDir().mkpath(dir);
        d->grab().save(dir + QStringLiteral("/designer-group-mode.png"));
    }
}

TEST_F(DBStyle, TypePropertyEditsAreStoredOrPutBack)
{
    auto d = open();
    FlexGrid *g = d->grdPage;
    const int r = typeRow(g, 9101);
    struct Case {
        const char *name;
        const char *key;
        const char *typed;
        const char *other; // another user's change first ("" none)
        const char *shown;
        const char *stored;
        int messages;
    };
    // The cases run in order on one dialog. "bad number" and "empty number" expect the 5 stored by
    // "rows", with one message each. "another user changed it" writes XX first, so the update
    // matches nothing, one message appears and the cell goes back to its empty old text while XX
    // stays stored. AutoCode 1 shows True and stores -1.
    const Case cases[] = {
        {"caption with a quote", "Caption", "O'Neil 卡片", "", "O'Neil 卡片", "O'Neil 卡片", 0},
        {"rows", "Rows", "5", "", "5", "5", 0},
        {"bad number", "Rows", "3.5abc", "", "5", "5", 1},
        {"empty number", "Rows", "", "", "5", "5", 1},
        {"another user changed it", "PreCode", "ZC", "Update DBTblList Set PreCode='XX' Where ID=9101", "", "XX", 1},
        {"AutoCode 1", "AutoCode", "1", "", "True", "-1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.other) {
            ASSERT_TRUE(cfgExec(QString::fromLatin1(c.other)));
        }
        // Columns are found by key, so column order does not matter.
        const int col = g->colIndex(QString::fromLatin1(c.key));
        ASSERT_GE(col, 0);
        // One OK answer is queued per expected message. The count check afterwards catches both
        // extra and missing boxes.
        lw::ScriptedMsgBox msg;
        for (int i = 0; i < c.messages; ++i)
            msg.answer(lw::vbOK);
        type(g, r, col, QString::fromUtf8(c.typed));
        EXPECT_EQ(g->textMatrix(r, col), QString::fromUtf8(c.shown));
        // Coalesce turns a stored Null into an empty text before comparing.
        const QString stored = cfgValue(QStringLiteral("Select Coalesce(%1, '') From DBTblList Where ID=9101").arg(c.key));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(msg.count(), c.messages);
    }
}

TEST_F(DBStyle, ContentAndTitleCells)
{
    auto d = open();
    FlexGrid *g = d->grdField;
    const auto choose = [&](int row, int col, const QString &text) { type(g, row, col, text); };
    // A column chosen in an empty cell: a new row with the next id of the whole table.
    const QString next = cfgValue(QStringLiteral("Select Max(ID) + 1 From DBTblField"));
    choose(3, 2, QStringLiteral("@购置日期"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select ID || '/' || [Row] || ',' || Col || '/' || Title || '/' || Code || '/' || GridType "
                                      "From DBTblField Where ObjID=9101 And Code='BuyDate'")),
              next + QStringLiteral("/3,2/购置日期/BuyDate/9101"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select RowCount || '/' || ColCount From DBTblField Where ObjID=9101 And Code='BuyDate'")),
              QStringLiteral("1/1")); // a new field spans one cell
    EXPECT_EQ(g->textMatrix(3, 1), QStringLiteral("购置日期"));
    EXPECT_EQ(g->textMatrix(3, 2), QStringLiteral("@购置日期"));
    // Chosen again in the same cell: the same row, the title reset to the caption.
    choose(3, 2, QStringLiteral("@备注"));
    // Choosing again updates the row in place: there is still one row at row 3, now with code
    // Remark.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) || '/' || Min(Code) From DBTblField Where ObjID=9101 And [Row]=3")),
              QStringLiteral("1/Remark"));
    // A title with a quote.
    choose(3, 1, QStringLiteral("O'Neil 备注"));
    // The title cell is column 1 of the pair. Its quote is stored through a bound value.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Title From DBTblField Where ObjID=9101 And [Row]=3")), QStringLiteral("O'Neil 备注"));
    // The caption line replaces the field of that cell with a new row.
    choose(3, 2, QStringLiteral("@备注说明行"));
    // The caption line's row has style 8, and its code ends in its row and column, 3 and 2.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) || '/' || Min(Code) || '/' || Min(Style) From DBTblField "
                                      "Where ObjID=9101 And [Row]=3")),
              QStringLiteral("1/rem_ark32/8"));
    // A text that is no column: nothing written, the cell back as it was.
    {
        // A content text that names no column raises one message and writes nothing.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        choose(1, 4, QStringLiteral("@没有"));
        EXPECT_EQ(msg.count(), 1);
    }
    // The cell returns to the empty text it showed before.
    EXPECT_EQ(g->textMatrix(1, 4), QString());
    // Cleared: the field row goes and the cell stays empty.
    choose(1, 2, QString());
    // Clearing a content cell deletes field row 91001.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ID=91001")), QStringLiteral("0"));
    EXPECT_EQ(g->textMatrix(1, 2), QString());
}

TEST_F(DBStyle, FieldPropertyEdits)
{
    auto d = open();
    // Putting the cursor on row 1, column 2 loads field 91001 into the property grid.
    d->grdField->setRow(1);
    d->grdField->setCol(2);
    FlexGrid *p = d->grdPropEx;
    ASSERT_EQ(p->textMatrix(1, 2), QStringLiteral("91001"));
    // Finds the property row by the key in its row data, types into column 2 and returns what that
    // cell shows after the edit.
    const auto edit = [&](const char *name, const QString &text) {
        int row = -1;
        for (int r = p->fixedRows(); r < p->rows(); ++r)
            if (p->cell(FlexCellProp::Data, r, 1).toString() == QLatin1String(name))
                row = r;
        type(p, row, 2, text);
        return p->textMatrix(row, 2);
    };
    // Chosen by caption: 富文本 stores Style 7, and UpDown按钮 stores HasButton 2.
    EXPECT_EQ(edit("Style", QStringLiteral("富文本")), QStringLiteral("富文本"));
    EXPECT_EQ(edit("HasButton", QStringLiteral("UpDown按钮")), QStringLiteral("UpDown按钮"));
    EXPECT_EQ(edit("RowCount", QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(edit("Title", QStringLiteral("资产's 名称")), QStringLiteral("资产's 名称"));
    // A title edited in the property grid also updates the title cell of the design grid.
    EXPECT_EQ(d->grdField->textMatrix(1, 1), QStringLiteral("资产's 名称"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The refused number answers one message, and the cell then shows 0, the value read back
        // below.
        EXPECT_EQ(edit("ColCount", QStringLiteral("3.5abc")), QStringLiteral("0"));
    }
    EXPECT_EQ(edit("Code", QStringLiteral("Other")), QStringLiteral("Name")); // shown, not stored
    // All edits are read back from the row: Style 7, HasButton 2, RowCount 2, the Code unchanged
    // and the title with its quote.
    EXPECT_EQ(cfgValue(QStringLiteral("Select Style || '/' || HasButton || '/' || RowCount || '/' || Coalesce(ColCount, '') "
                                      "|| '/' || Code || '/' || Title From DBTblField Where ID=91001")),
              QStringLiteral("7/2/2/0/Name/资产's 名称"));
}

TEST_F(DBStyle, FieldPropertiesShowChineseCaptions)
{
    auto d = open();
    d->grdField->setRow(1);
    d->grdField->setCol(2);
    FlexGrid *p = d->grdPropEx;
    const struct {
        const char *name, *caption;
    } cases[] = {{"ID", "字段编号"},  {"Title", "标题"},        {"Code", "数据列"},       {"Row", "行"},
                 {"Col", "列"},       {"RowCount", "占行数"},   {"ColCount", "占列数"},   {"Style", "样式"},
                 {"HasButton", "按钮"}, {"IsMultiLine", "多行"}, {"CmbStyle", "下拉方式"}, {"IsLocked", "锁定"},
                 {"NotNull", "必填"}, {"DataFormat", "日期格式"}, {"DataType", "数据类型"}};
    // The property grid holds exactly these fifteen rows in this order, with captions in column 1
    // and keys as row data.
    ASSERT_EQ(p->rows() - p->fixedRows(), int(std::size(cases)));
    int r = p->fixedRows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p->textMatrix(r, 1), QString::fromUtf8(c.caption));
        EXPECT_EQ(p->cell(FlexCellProp::Data, r, 1).toString(), QLatin1String(c.name));
        ++r;
    }
    // An edit under a caption still reaches its column: 占行数 stores RowCount.
    int rowCount = -1;
    // Finds the row by its caption and types there. The stored RowCount shows the edit reached the
    // key held in the row data.
    for (int i = p->fixedRows(); i < p->rows(); ++i)
        if (p->textMatrix(i, 1) == QStringLiteral("占行数"))
            rowCount = i;
    ASSERT_GT(rowCount, 0);
    type(p, rowCount, 2, QStringLiteral("2"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select RowCount From DBTblField Where ID=91001")), QStringLiteral("2"));
}

TEST_F(DBStyle, ATitleChosenBesideAnEmptyCellPlacesItsField)
{
    auto d = open();
    FlexGrid *g = d->grdField;
    // Title1 is the first title column, and its content column is the next one.
    const int titleCol = g->colIndex(u"Title1");
    ASSERT_GT(titleCol, 0);
    const struct {
        const char *what;
        int row, col;
        const char *title;
        const char *content; // the content cell afterwards
        const char *stored;  // the field row stored in that place, "<none>" for none
    } cases[] = {
        {"a column's caption", 3, 1, "购置日期", "@购置日期", "购置日期/@购置日期/BuyDate"},
        {"the caption line", 2, 1, "备注说明行", "@备注说明行", "备注说明行/@备注说明行/rem_ark22"},
        {"a text that names no column stays a label", 1, 3, "随便写", "", "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(g, c.row, c.col, QString::fromUtf8(c.title));
        EXPECT_EQ(g->textMatrix(c.row, c.col + 1), QString::fromUtf8(c.content));
        EXPECT_EQ(cfgValue(QStringLiteral("Select Title || '/' || Field || '/' || Code From DBTblField "
                                          "Where ObjID=9101 And [Row]=? And Col=?"),
                           {c.row, c.col + 1}),
                  QString::fromUtf8(c.stored));
    }
    // A title beside a placed field only renames it.
    type(g, 1, titleCol, QStringLiteral("资产名称"));
    // Beside a placed field, a title edit changes only Title. The content cell and Code stay as
    // they were.
    EXPECT_EQ(g->textMatrix(1, titleCol + 1), QStringLiteral("@名称"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select Title || '/' || Code From DBTblField Where ID=91001")), QStringLiteral("资产名称/Name"));
}

TEST_F(DBStyle, ATextLongerThanItsColumnIsRefusedNamingTheLimit)
{
    // DBTblField.Title holds 50 characters, DBTblList.Caption 100: a server set refuses more, so the designer does.
    const QString title50 = QString(50, QChar(0x6807));
    const QString title51 = QString(51, QChar(0x6807));
    const QString caption101 = QString(101, QLatin1Char('c'));
    const struct {
        const char *what;
        int grid;  // 0 the design grid's title cell, 1 the field property 标题, 2 the type property Caption
        QString typed;
        const char *message; // "" none
        QString stored;
    } cases[] = {
        {"design grid: one too many", 0, title51, "【标题】最多 50 个字符，输入了 51 个，请缩短后再保存！", QStringLiteral("名称")},
        {"design grid: exactly the limit", 0, title50, "", title50},
        {"property grid: one too many", 1, title51, "【标题】最多 50 个字符，输入了 51 个，请缩短后再保存！", QStringLiteral("名称")},
        {"type caption: one too many", 2, caption101, "【%1】最多 100 个字符，输入了 101 个，请缩短后再保存！",
         QStringLiteral("测试卡片")},
    };
    // The stored title and caption are reset and a new dialog is opened for each case, so no case
    // sees another's edits.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cfgExec(QStringLiteral("Update DBTblField Set Title='名称' Where ID=91001")));
        ASSERT_TRUE(cfgExec(QStringLiteral("Update DBTblList Set Caption='测试卡片' Where ID=9101")));
        auto d = open();
        FlexGrid *g = nullptr;
        int row = -1;
        int col = -1;
        QString storedSql = QStringLiteral("Select Title From DBTblField Where ID=91001");
        // grid 0 types into the title cell of row 1, grid 1 into the Title property of field
        // 91001, and grid 2 into the Caption column of 9101's type row.
        if (c.grid == 0) {
            g = d->grdField;
            row = 1;
            col = 1;
        } else if (c.grid == 1) {
            d->grdField->setRow(1);
            d->grdField->setCol(2);
            g = d->grdPropEx;
            for (int r = g->fixedRows(); r < g->rows(); ++r)
                if (g->cell(FlexCellProp::Data, r, 1).toString() == QLatin1String("Title"))
                    row = r;
            col = 2;
        } else {
            g = d->grdPage;
            row = typeRow(g, 9101);
            col = g->colIndex(u"Caption");
            storedSql = QStringLiteral("Select Caption From DBTblList Where ID=9101");
        }
        ASSERT_GE(row, 0);
        ASSERT_GE(col, 0);
        const QString before = g->textMatrix(row, col);
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        type(g, row, col, c.typed);
        EXPECT_EQ(cfgValue(storedSql), c.stored);
        if (*c.message) {
            ASSERT_EQ(msg.count(), 1);
            // The type grid names the column by its header.
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message).replace(QStringLiteral("%1"), g->textMatrix(0, col).trimmed()));
            EXPECT_EQ(g->textMatrix(row, col), before); // the cell shows what is stored
        } else {
            EXPECT_EQ(msg.count(), 0);
            EXPECT_EQ(g->textMatrix(row, col), c.typed);
        }
    }
}

TEST_F(DBStyle, OkReportsAFieldPlacedTwiceAndDeletesOnlyWhenAsked)
{
    // A third field repeats @名称 at row 3, column 2, so the placement check finds it against row 1,
    // column 2.
    field(91003, 3, 2, QStringLiteral("名称"), QStringLiteral("@名称"), QStringLiteral("Name"));
    auto d = open();
    {
        lw::ScriptedMsgBox msg;
        // Answering No keeps the duplicate row, and the dialog stays open with mRet still 0.
        msg.answer(lw::vbNo);
        d->tbrToolBar_ButtonClick(QStringLiteral("OK"));
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("@名称 在第[1行，第2列]和第[3行，第2列]")));
    }
    EXPECT_EQ(d->mRet, 0);
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ID=91003")), QStringLiteral("1"));
    {
        lw::ScriptedMsgBox msg;
        // Answering Yes deletes only the later duplicate, 91003, and empties its cell, but OK
        // still does not close. The next OK finds no fault and sets mRet to 1.
        msg.answer(lw::vbYes);
        d->tbrToolBar_ButtonClick(QStringLiteral("OK"));
    }
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ID=91003")), QStringLiteral("0"));
    EXPECT_EQ(d->grdField->textMatrix(3, 2), QString());
    EXPECT_EQ(d->mRet, 0);
    d->tbrToolBar_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(d->mRet, 1);
}

TEST_F(DBStyle, LayoutRowCommandsFromTheGrid)
{
    auto d = open();
    FlexGrid *g = d->grdField;
    g->setRow(1);
    g->setCol(1);
    d->ProcDel(3); // on the label: the pair is cleared without a question
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblField Where ID=91001")), QStringLiteral("0"));
    EXPECT_EQ(g->textMatrix(1, 1), QString());
    g->setRow(1);
    // ProcAdd inserts a layout row at the cursor row 1, so 91002 moves from row 2 to row 3 in both
    // the table and the grid.
    d->ProcAdd();
    EXPECT_EQ(cfgValue(QStringLiteral("Select [Row] From DBTblField Where ID=91002")), QStringLiteral("3"));
    EXPECT_EQ(g->textMatrix(3, 4), QStringLiteral("@资产编号"));
    // With row 1 selected and Yes answered, ProcDel(4) deletes that layout row, and 91002 moves
    // back up to row 2.
    g->setRow(1);
    g->setRowSel(1);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes);
    d->ProcDel(4);
    EXPECT_EQ(cfgValue(QStringLiteral("Select [Row] From DBTblField Where ID=91002")), QStringLiteral("2"));
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("@资产编号"));
}

TEST_F(DBStyle, DefaultTemplatesOfTheType)
{
    auto d = open();
    // Each Add writes one template row for the type and shows it in grdProp.
    d->tbrTop_ButtonClick(QStringLiteral("Add"));
    d->tbrTop_ButtonClick(QStringLiteral("Add"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select Count(*) From DBTblDftRpt Where ObjID=9101")), QStringLiteral("2"));
    EXPECT_EQ(d->grdProp->rows() - d->grdProp->fixedRows(), 2);
    // Reloading 9101 shows the same two rows, and a type with no templates shows only the fixed
    // rows.
    d->LoadDftRptGrid(9101);
    EXPECT_EQ(d->grdProp->rows() - d->grdProp->fixedRows(), 2);
    d->LoadDftRptGrid(424242);
    EXPECT_EQ(d->grdProp->rows(), d->grdProp->fixedRows());
}

TEST_F(DBStyle, TemplateFilesAreCheckedAndCopiedIntoTheTypesFolder)
{
    QTemporaryDir files;
    QTemporaryDir reports;
    ASSERT_TRUE(files.isValid() && reports.isValid());
    // The report folder global is pointed at a temporary folder and restored at the end.
    const QString savedRpt = gDftPathRpt;
    gDftPathRpt = reports.path();
    const QString good = files.filePath(QStringLiteral("Sales.tab"));
    // A file saved by ReportSheet counts as a template, while the other file holds plain bytes.
    ASSERT_TRUE(lwprint::ReportSheet().saveTemplateFile(good));
    const QString bad = files.filePath(QStringLiteral("Other.tab"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a template of ours");
    }
    auto d = open();
    d->tbrTop_ButtonClick(QStringLiteral("Add"));
    FlexGrid *g = d->grdProp;
    const int row = g->fixedRows();
    const int col = g->colIndex(u"FileName");
    const qint64 id = qint64(g->textMatrix(row, g->colIndex(u"ID")).toLongLong());
    ASSERT_GT(id, 0);
    const QString target = QDir(reports.path()).filePath(QStringLiteral("ZC/Sales.tab"));
    const auto stored = [&] { return cfgValue(QStringLiteral("Select Coalesce(FileName, '') From DBTblDftRpt Where ID=?"), {id}); };
    struct Case {
        const char *name;
        QString chosen;
        int messages;   // messages answered
        const char *stored;
    };
    // The cases run in order on one template row. A cancel writes nothing. A file that is not a
    // template answers one message and writes nothing. A good file is copied into ZC under the
    // report folder and its base name is stored. Choosing it again answers one notice before
    // replacing the copy. Choosing the copy already in ZC needs no message.
    const Case cases[] = {
        {"cancelled", QString(), 0, ""},
        {"not a template", bad, 1, ""},
        {"copied into the type's folder", good, 0, "Sales"},
        {"replacing a file of that name, after the notice", good, 1, "Sales"},
        {"the file already at the target", target, 0, "Sales"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        // answerFile gives the path the file dialog returns, and an empty path acts as a cancel.
        msg.answerFile(c.chosen);
        for (int i = 0; i < c.messages; ++i)
            msg.answer(lw::vbOK);
        d->grdProp_CellButtonClick(row, col);
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
        // Every queued answer must have been used.
        EXPECT_EQ(msg.pending(), 0);
    }
    EXPECT_TRUE(QFile::exists(target));
    // The rejected file was never copied into the type's folder.
    EXPECT_FALSE(QFile::exists(QDir(reports.path()).filePath(QStringLiteral("ZC/Other.tab"))));

    // The type's own template: its base name stored on the type's row, the file left where it is.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID, OrderType) Values (9103, 0, 35, 9101)")));
    // Type 9103 refers to 9101 through OrderType. It is checked below to stay unwritten.
    const int typeRowNo = typeRow(d->grdPage, 9101);
    const int rptCol = d->grdPage->colIndex(u"RptFileName");
    ASSERT_GE(rptCol, 0);
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(files.filePath(QStringLiteral("Other.tab")));
        // The type's own template stores only the base name, Other, on 9101's row and in its cell,
        // and needs no message. 9103 stays empty.
        d->grdPage_CellButtonClick(typeRowNo, rptCol);
    }
    EXPECT_EQ(cfgValue(QStringLiteral("Select RptFileName From DBTblList Where ID=9101")), QStringLiteral("Other"));
    EXPECT_EQ(cfgValue(QStringLiteral("Select Coalesce(RptFileName, '') From DBTblList Where ID=9103")), QString());
    EXPECT_EQ(d->grdPage->textMatrix(typeRowNo, rptCol), QStringLiteral("Other"));
    // Restores the report folder so later tests see the original path.
    gDftPathRpt = savedRpt;
}

} // namespace dbstyle_window_test
