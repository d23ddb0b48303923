// The entry-panel builder: the layout formulas on numbers, and a panel built from definition rows in
// an account set (captions with required marks, caption lines, locked and masked fields, buttons,
// up-downs, the file field's view button, faulty rows skipped with a line in the error log).
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegPos.h"
#include "fields/ControlItems.h"
#include "fields/EntryPanelLayout.h"
#include "fields/mdlControlBuilders.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

// Builds a one-cell definition whose caption is its own code, so caption checks can compare
// against the code; rowCount and colCount default to a single cell.
EntryFieldDef entryDef(const char *code, int style, int row, int col, int rowCount = 1, int colCount = 1)
{
    EntryFieldDef f;
    f.code = QString::fromLatin1(code);
    f.title = f.code;
    f.style = style;
    f.row = row;
    f.col = col;
    f.rowCount = rowCount;
    f.colCount = colCount;
    return f;
}

// Returns the first planned control with this kind and code, or nullptr if none matches. In these
// tests kind -1 is a caption, 0 a text control, and the other numbers are the styled controls
// checked below.
const PlannedControl *planned(const EntryPanelPlan &plan, int kind, const char *code)
{
    for (const PlannedControl &p : plan.controls) {
        if (p.kind == kind && p.code == QLatin1String(code))
            return &p;
    }
    return nullptr;
}

TEST(EntryLayout, FieldLeftAndWidths)
{
    // The cases fit left = 120 + (fieldCol − 2) / 2 × pitch with pitch = lbl + col + space. The
    // control starts at left + lbl − space and is colCount × pitch − lbl wide. First case: pitch
    // 3100, so left 120, control at 120 + 1000 − 100 = 1020, width 3100 − 1000 = 2100. With
    // colCount 2 the width is 6200 − 1000 = 5200.
    struct Case {
        int lbl, col, space, fieldCol, colCount;
        int left, controlLeft, width;
    } cases[] = {
        {1000, 2000, 100, 2, 1, 120, 1020, 2100},
        {1000, 2000, 100, 4, 1, 3220, 4120, 2100},
        {1000, 2000, 100, 4, 2, 3220, 4120, 5200},
        {1000, 2000, 101, 3, 1, 1670, 2569, 2101}, // half a pitch of 3101: 1550.5 rounds to even
        {0, 0, 0, 6, 1, 120, 120, 0},              // empty layout columns: width 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fieldCol);
        // The third and fifth values, the row height of 300 and the row gap of 60, stay fixed
        // here; they play no part in the horizontal formulas.
        EntryLayoutSettings s{c.lbl, c.col, 300, c.space, 60};
        const EntryPanelPlan plan = PlanEntryPanel(s, {entryDef("f", 0, 1, c.fieldCol, 1, c.colCount)});
        const PlannedControl *caption = planned(plan, -1, "f");
        const PlannedControl *text = planned(plan, 0, "f");
        ASSERT_TRUE(caption && text);
        EXPECT_EQ(caption->left, c.left);
        // In every case the caption is as wide as the label column, whatever the field spans.
        EXPECT_EQ(caption->width, c.lbl);
        EXPECT_EQ(text->left, c.controlLeft);
        EXPECT_EQ(text->width, c.width);
    }
}

TEST(EntryLayout, RowsTopsAndRowCount)
{
    EntryLayoutSettings s{1000, 2000, 300, 100, 60};
    // b spans two rows and c shares row 2 with a span of one; each field's own rowCount gives its
    // height.
    const EntryPanelPlan plan = PlanEntryPanel(s, {entryDef("a", 0, 1, 2), entryDef("b", 0, 2, 2, 2),
                                                   entryDef("c", 0, 2, 4, 1), entryDef("d", 0, 3, 2)});
    EXPECT_EQ(plan.rowHeight, 300);
    EXPECT_EQ(plan.rows, 1 + 2 + 1); // the first field of each row counts
    // The first row starts 180 twips down. Row 2 then starts one row height plus the gap lower:
    // 180 + 300 + 60 = 540.
    EXPECT_EQ(planned(plan, 0, "a")->top, 180);
    EXPECT_EQ(planned(plan, -1, "a")->top, 230); // captions 50 twips lower
    EXPECT_EQ(planned(plan, 0, "b")->top, 180 + 300 + 60);
    // A two-row span is 2 × 300 = 600 high and is flagged isMul.
    EXPECT_EQ(planned(plan, 0, "b")->height, 600);
    EXPECT_EQ(planned(plan, 0, "b")->isMul, 1);
    // c takes the same top as b because they share a row, even though their heights differ.
    EXPECT_EQ(planned(plan, 0, "c")->top, 540);
    // Row 3 follows the height of the last field read on row 2.
    EXPECT_EQ(planned(plan, 0, "d")->top, 540 + 300 + 60);
}

TEST(EntryLayout, StylesButtonsAndSpecialCodes)
{
    EntryLayoutSettings s{1000, 2000, 300, 100, 60};
    std::vector<EntryFieldDef> defs = {entryDef("name", 0, 1, 2), entryDef("dept", 1, 1, 4), entryDef("buy", 2, 2, 2),
                                       entryDef("isused", 3, 2, 4), entryDef("", 8, 3, 2, 1, 2),
                                       entryDef("memo", 7, 4, 2), entryDef("photo", 5, 5, 2),
                                       entryDef("filepath", 0, 6, 2), entryDef("qty", 0, 7, 2),
                                       entryDef("PWD", 0, 8, 2), entryDef("password", 0, 8, 4)};
    // Flags are set by index into defs: 0 name, 1 dept, 2 buy, 3 isused, 4 the code-less style-8
    // row, 5 memo, 6 photo, 7 filepath, 8 qty, 9 PWD, 10 password.
    defs[0].notNull = 1;
    defs[1].isLocked = 1;
    defs[1].cmbStyle = 1;
    defs[2].dataFormat = 1;
    defs[2].isLocked = 1;
    defs[3].notNull = 1;
    defs[6].hasButton = 1;
    defs[7].hasButton = 1;
    defs[8].hasButton = 2;
    const EntryPanelPlan plan = PlanEntryPanel(s, defs);

    // A required field's caption gets a trailing star, and the text control carries notNull
    // itself.
    EXPECT_EQ(planned(plan, -1, "name")->caption, QStringLiteral("name*"));
    EXPECT_EQ(planned(plan, 0, "name")->notNull, 1);
    // The drop-down keeps both its locked flag and its cmbStyle; buy below has isLocked set as
    // well but comes out unlocked.
    EXPECT_TRUE(planned(plan, 1, "dept")->locked);
    EXPECT_EQ(planned(plan, 1, "dept")->cmbStyle, 1);
    EXPECT_EQ(planned(plan, 2, "buy")->dataType, 1);
    EXPECT_FALSE(planned(plan, 2, "buy")->locked); // a date field is never locked here
    EXPECT_EQ(planned(plan, -1, "isused"), nullptr); // a check box is its own caption
    EXPECT_EQ(planned(plan, 3, "isused")->caption, QStringLiteral("isused*"));
    // The style-8 row has no code. The plan gives its caption line the code looked up here.
    // Because it spans two columns, its width is 1000 + 2 × 3100 − 1000 = 6200.
    const PlannedControl *line = planned(plan, -1, "rem_ark32");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->captionLine);
    EXPECT_EQ(line->width, 1000 + 3100 * 2 - 1000);
    EXPECT_NE(planned(plan, 0, "memo"), nullptr); // rich text is built as text
    EXPECT_NE(planned(plan, -1, "photo"), nullptr);
    ASSERT_NE(planned(plan, 4, "photo"), nullptr);
    // filepath's browse button sits at the text control's right edge, 1020 + 2100 = 3120, and is
    // 350 wide. The view button follows at 3470 and is 700 wide.
    const PlannedControl *browse = planned(plan, 4, "filepath");
    const PlannedControl *view = planned(plan, 4, "filepathopen");
    ASSERT_TRUE(browse && view);
    EXPECT_EQ(browse->left, 1020 + 2100);
    EXPECT_EQ(browse->width, 350);
    EXPECT_EQ(view->left, browse->left + 350);
    EXPECT_EQ(view->width, 700);
    EXPECT_EQ(view->caption, QStringLiteral("查看"));
    // hasButton 2 yields an up-down (kind 6) in place of a button.
    EXPECT_NE(planned(plan, 6, "qty"), nullptr);
    EXPECT_EQ(planned(plan, 4, "qty"), nullptr);
    // A field coded PWD is masked but one coded password is not, so masking keys on that code and
    // not on the word.
    EXPECT_TRUE(planned(plan, 0, "PWD")->masked);
    EXPECT_FALSE(planned(plan, 0, "password")->masked);
}

// Each test gets a fresh account environment with a T_Def table whose columns are all TEXT, so the
// builder must read numbers from text. It also gets a form named frmCard for the panel to build
// on.
class EntryBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table T_Def (ID INTEGER PRIMARY KEY, lblWidth TEXT, ColWidth TEXT, RowHeight TEXT, "
            "SpaceColWidth TEXT, SpaceRowHeight TEXT, Code TEXT, Title TEXT, Style TEXT, [Row] TEXT, Col TEXT, "
            "RowCount TEXT, ColCount TEXT, HasButton TEXT, IsLocked TEXT, [NotNull] TEXT)")))
            << gDbAdo->GetLastError().toStdString();
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmCard"));
        panel.SetForm(form.get(), nullptr);
    }
    // Inserts one definition row with the layout settings fixed at 1000, 2000, 300, 100, 60 and a
    // column count of 1. The other values bind in order to the ? marks, following the table's
    // column order; the last three default to "0".
    void def(int id, const char *code, const char *title, const char *style, const char *row, const char *col,
             const char *rowCount, const char *hasButton = "0", const char *locked = "0", const char *notNull = "0")
    {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Def Values (?, '1000', '2000', '300', '100', '60', ?, ?, ?, "
                                            "?, ?, ?, '1', ?, ?, ?)"),
                             {id, QString::fromUtf8(code), QString::fromUtf8(title), QString::fromLatin1(style),
                              QString::fromLatin1(row), QString::fromLatin1(col), QString::fromLatin1(rowCount),
                              QString::fromLatin1(hasButton), QString::fromLatin1(locked),
                              QString::fromLatin1(notNull)}));
    }
    // Members are destroyed in reverse order, so the panel goes before the form it builds on, and
    // both go before the environment.
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(EntryBuilder, BuildsThePanelAndSkipsFaultyRows)
{
    // Rows: 1 is required, 2 is a locked drop-down with a button, 3 has an empty row count, 4
    // repeats the code AssetName, 5 is pwd, 6 is an up-down, and 7 has the unknown style "x".
    def(1, "AssetName", "资产名称", "0", "1", "2", "1", "0", "0", "1");
    def(2, "deptname", "部门", "1", "1", "4", "1", "1", "1");
    def(3, "broken", "坏行", "0", "2", "2", "");
    def(4, "AssetName", "重复", "0", "2", "4", "1");
    def(5, "pwd", "密码", "0", "3", "2", "1");
    def(6, "qty", "数量", "0", "3", "4", "1", "2");
    def(7, "odd", "怪行", "x", "4", "2", "1");
    auto rows = gDbAdo->OpenRs(QStringLiteral("Select * From T_Def Order By ID"));
    ASSERT_TRUE(rows);
    // With faulty rows present the builder reports false, yet it still reads the record set to its
    // end.
    EXPECT_FALSE(mdlControl::InitControls(&panel, rows.get(), QStringLiteral("记录类型 9")));
    EXPECT_TRUE(rows->IsEOF());

    // Looking up "assetname" finds the field coded AssetName. Its caption keeps the first row's
    // title and the required star, not the duplicate's title.
    ASSERT_NE(panel.GetItem(QStringLiteral("assetname")), nullptr);
    EXPECT_EQ(panel.GetItem(QStringLiteral("assetname"))->NotNull, 1);
    EXPECT_EQ(static_cast<QLabel *>(panel.GetLableItem(QStringLiteral("AssetName"))->mCtrl())->text(),
              QStringLiteral("资产名称*"));
    ControlItem *dept = panel.GetItem(QStringLiteral("deptname"));
    ASSERT_NE(dept, nullptr);
    EXPECT_TRUE(dept->editor()->locked());
    // The locked drop-down is expected without a window background.
    EXPECT_FALSE(HasWindowBackground(dept->mCtrl()));
    // The button of a hasButton field is found under cmd plus the code; an up-down is found under
    // upd plus the code.
    EXPECT_NE(panel.Item(QStringLiteral("cmddeptname")), nullptr);
    EXPECT_EQ(panel.GetItem(QStringLiteral("broken")), nullptr);
    EXPECT_EQ(panel.GetItem(QStringLiteral("odd")), nullptr);
    EXPECT_EQ(panel.GetItem(QStringLiteral("pwd"))->txtBox()->echoMode(), QLineEdit::Password);
    EXPECT_NE(panel.Item(QStringLiteral("updqty")), nullptr);
    // Fields after the faulty rows are still built.
    EXPECT_EQ(panel.GetItem(QStringLiteral("qty"))->mCtrl()->x(), mdlReg::TwipsToPixels(form.get(), 4120));
    EXPECT_EQ(panel.RowHeight, 300);
    const QStringList log = env.logLines();
    // Each of the three faulty rows (broken, the second AssetName and odd) logs a line naming the
    // screen title passed to InitControls, hence at least three lines carry it.
    EXPECT_TRUE(log.filter(QStringLiteral("broken")).size() >= 1);
    EXPECT_TRUE(log.filter(QStringLiteral("odd")).size() >= 1);
    EXPECT_TRUE(log.filter(QStringLiteral("记录类型 9")).size() >= 3);
}

TEST_F(EntryBuilder, EmptyDefinitionsBuildNothing)
{
    auto rows = gDbAdo->OpenRs(QStringLiteral("Select * From T_Def"));
    ASSERT_TRUE(rows);
    // An empty definition table builds no control and also makes InitControls report false.
    EXPECT_FALSE(mdlControl::InitControls(&panel, rows.get(), QStringLiteral("记录类型 9")));
    EXPECT_EQ(panel.Count(), 0);
}

} // namespace
