// The property-tab settings dialog driven through its members: the rows of one edition in their order,
// which cells may be edited, apply / ok / cancel with the owner's call-back, captions with quotes, empty
// and unreadable visibility cells, the moves writing OrderNo at once, a failed save that keeps everything,
// and the sort view's columns.
#include "../grid/GridEnv.h"

#include "fields/IPickerHost.h"
#include "fields/clsProp.h"
#include "fields/dialogs/dlgPropSet.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCheckBox>
#include <QWidget>

using namespace lwfields;

namespace {

// Owner given to the dialog; it counts InitTabPropEx calls, which the dialog makes after a
// successful save so the owner rebuilds its tabs. The other members do nothing.
class PropSetOwner : public QWidget, public IPickerHost {
public:
    void SetControlText(const QString &, const QString &, qint64) override {}
    int GetMsgID() const override { return 0; }
    // The count tells a saved apply or ok (one rebuild) from cancel or a failed save (none).
    void InitTabPropEx() override { ++rebuilt; }
    int rebuilt = 0;
};

// Built on the grid environment, whose cfgExec and cfgQuery reach the configuration database
// holding TabPropInfo.
class PropSetDialog : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        seedRows();
    }
    void seedRows()
    {
        // Emptying first lets seedRows run again between cases and undo what an earlier case
        // saved.
        ASSERT_TRUE(cfgExec(QStringLiteral("Delete From TabPropInfo")));
        const struct {
            int id, soft, order;
            const char *caption;
            int visible;
        } rows[] = {{11, 35, 2, "卡片", -1}, {12, 35, 1, "单据", 0}, {13, 35, 3, "附件", -1}, {21, 36, 1, "其他", -1}};
        for (const auto &r : rows) {
            ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into TabPropInfo (ID, SoftID, OrderNo, TabCaption, TabVisible) "
                                               "Values (?, ?, ?, ?, ?)"),
                                {r.id, r.soft, r.order, QString::fromUtf8(r.caption), r.visible}));
        }
    }
    // The list's column of a key.
    int col(const dlgPropSet &d, const char *key) const { return d.grdPage->colIndex(QString::fromLatin1(key)); }
    QStringList listed(const dlgPropSet &d)
    {
        QStringList out;
        // Walks the data rows only, starting below the fixed header rows, and joins each row's ID
        // and caption with a colon.
        for (int r = d.grdPage->fixedRows(); r < d.grdPage->rows(); ++r)
            out << d.grdPage->textMatrix(r, col(d, "ID")) + QLatin1Char(':') + d.grdPage->textMatrix(r, col(d, "TabCaption"));
        return out;
    }
    // Types a text into a cell as a user would (the edit rules and the change mark apply).
    bool edit(dlgPropSet &d, int r, const char *key, const QString &text)
    {
        lw::ui::FlexGrid *g = d.grdPage;
        g->setRow(r);
        g->setCol(col(d, key));
        // editCell is refused for cells the dialog locks; the isEditing check reports that as
        // false.
        g->editCell();
        if (!g->isEditing())
            return false;
        g->setEditText(text);
        g->setRow(r == g->fixedRows() ? r + 1 : g->fixedRows()); // leaving the cell commits the edit
        // True only when the editor has closed and the cell holds exactly the typed text.
        return !g->isEditing() && g->textMatrix(r, col(d, key)) == text;
    }
    // Reads one row back as caption|visible|order, the shape the cases compare against.
    QString stored(int id)
    {
        return cfgQuery(QStringLiteral("Select TabCaption || '|' || TabVisible || '|' || OrderNo From TabPropInfo Where ID=?"),
                        {id})
            .value(0);
    }
};

TEST_F(PropSetDialog, ListsTheRowsOfOneEditionInOrder)
{
    PropSetOwner owner;
    dlgPropSet d;
    // The second argument picks the grid layout and the third the SoftID; the rows come sorted by
    // OrderNo: 12 (1), 11 (2), 13 (3).
    d.Init(&owner, 112, 35);
    EXPECT_EQ(listed(d), (QStringList{"12:单据", "11:卡片", "13:附件"}));
    dlgPropSet other;
    other.Init(&owner, 112, 99);
    // An edition without rows leaves only the header rows.
    EXPECT_EQ(other.grdPage->rows(), other.grdPage->fixedRows());
}

TEST_F(PropSetDialog, OnlyCaptionAndVisibilityCanBeEdited)
{
    PropSetOwner owner;
    dlgPropSet d;
    d.Init(&owner, 112, 35);
    // Shown so the grid can open an editor.
    d.show();
    const int r = d.grdPage->fixedRows();
    const struct {
        const char *key;
        bool allowed;
    } cases[] = {{"ID", false}, {"OrderNo", false}, {"TabCaption", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        d.grdPage->setRow(r);
        d.grdPage->setCol(col(d, c.key));
        d.grdPage->editCell();
        EXPECT_EQ(d.grdPage->isEditing(), c.allowed);
        // Moving to another row closes any open editor.
        d.grdPage->setRow(r + 1);
        EXPECT_EQ(d.IsChangeGrid, c.allowed); // a refused edit is no change
    }
    EXPECT_TRUE(edit(d, r, "TabCaption", QStringLiteral("新单据")));
    EXPECT_TRUE(d.IsChangeGrid);
}

TEST_F(PropSetDialog, ApplyWritesEveryRowAndCallsTheOwner)
{
    // Every save writes the listed rows even when nothing was edited, and calls the owner once; an
    // empty visibility cell is saved as -1, "False" as 0 and "True" as -1; apostrophes are stored
    // as typed; only ok closes the dialog.
    const struct Case {
        const char *what;
        const char *caption; // typed into the first listed row (id 12); nullptr: no edit
        const char *visible; // written into that row's TabVisible cell; nullptr: left as loaded
        const char *button;
        const char *row12, *row11;
        bool closed;
    } cases[] = {
        {"nothing edited", nullptr, nullptr, "apply", "单据|0|1", "卡片|-1|2", false},
        {"renamed, ok", "出入库单", nullptr, "ok", "出入库单|0|1", "卡片|-1|2", true},
        {"apostrophe", "O'Neil's", nullptr, "apply", "O'Neil's|0|1", "卡片|-1|2", false},
        {"empty visibility is shown", "单据", "", "apply", "单据|-1|1", "卡片|-1|2", false},
        {"False hides", "单据", "False", "apply", "单据|0|1", "卡片|-1|2", false},
        {"True shows", "单据", "True", "apply", "单据|-1|1", "卡片|-1|2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the table, since the previous case saved its changes.
        seedRows();
        PropSetOwner owner;
        dlgPropSet d;
        d.Init(&owner, 112, 35);
        d.show();
        const int r = d.grdPage->fixedRows();
        if (c.caption) {
            ASSERT_TRUE(edit(d, r, "TabCaption", QString::fromUtf8(c.caption)));
        }
        if (c.visible)
            d.grdPage->setTextMatrix(r, col(d, "TabVisible"), QString::fromUtf8(c.visible));
        // Upper-cased to show the button key matches regardless of case; the move test uses lower
        // case.
        d.tbrTop_ButtonClick(QString::fromLatin1(c.button).toUpper());
        EXPECT_EQ(owner.rebuilt, 1);
        // Apply and ok both leave ModalResult at 1.
        EXPECT_EQ(d.ModalResult, 1);
        EXPECT_EQ(d.isHidden(), c.closed);
        EXPECT_EQ(stored(12), QString::fromUtf8(c.row12));
        EXPECT_EQ(stored(11), QString::fromUtf8(c.row11));
        // The other edition's row keeps its seeded values, OrderNo included.
        EXPECT_EQ(stored(21), QStringLiteral("其他|-1|1"));
    }
}

TEST_F(PropSetDialog, MovesWriteTheOrderAtOnceAndCancelKeepsThem)
{
    PropSetOwner owner;
    dlgPropSet d;
    d.Init(&owner, 112, 35);
    d.show();
    d.grdPage->setRow(d.grdPage->fixedRows()); // id 12, first
    // The move rewrites OrderNo in the table at once: row 11 becomes 1 and row 12 becomes 2.
    d.tbrTop_ButtonClick(QStringLiteral("down"));
    EXPECT_EQ(listed(d), (QStringList{"11:卡片", "12:单据", "13:附件"}));
    EXPECT_EQ(stored(11).section(QLatin1Char('|'), 2), QStringLiteral("1"));
    EXPECT_EQ(stored(12).section(QLatin1Char('|'), 2), QStringLiteral("2"));
    ASSERT_TRUE(edit(d, d.grdPage->fixedRows(), "TabCaption", QStringLiteral("改了")));
    // Cancel drops the caption edit but not the moves already written, sets ModalResult to 2 and
    // calls no rebuild.
    d.tbrTop_ButtonClick(QStringLiteral("cancel"));
    EXPECT_EQ(d.ModalResult, 2);
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(owner.rebuilt, 0);
    EXPECT_EQ(stored(11), QStringLiteral("卡片|-1|1"));
    EXPECT_EQ(stored(12), QStringLiteral("单据|0|2"));
}

TEST_F(PropSetDialog, AFailedSaveKeepsTheTableAndTheEdits)
{
    PropSetOwner owner;
    dlgPropSet d;
    d.Init(&owner, 112, 35);
    d.show();
    const int r = d.grdPage->fixedRows();
    ASSERT_TRUE(edit(d, r, "TabCaption", QStringLiteral("新名")));
    // The table went away under the open dialog (another program upgraded the file).
    ASSERT_TRUE(cfgExec(QStringLiteral("Alter Table TabPropInfo Rename To TabPropInfoGone")));
    lw::ScriptedMsgBox msg;
    // The failure is reported in exactly one message box, answered OK.
    msg.answer(lw::vbOK);
    d.tbrTop_ButtonClick(QStringLiteral("ok"));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("属性页设置保存失败")));
    // A failed ok keeps the dialog open with ModalResult 0 and no rebuild, and the typed caption
    // is still in the grid.
    EXPECT_FALSE(d.isHidden());
    EXPECT_EQ(d.ModalResult, 0);
    EXPECT_EQ(owner.rebuilt, 0);
    EXPECT_EQ(d.grdPage->textMatrix(r, col(d, "TabCaption")), QStringLiteral("新名"));
    // Renamed back before reading, so the stored values show that none of the edits reached the
    // table.
    ASSERT_TRUE(cfgExec(QStringLiteral("Alter Table TabPropInfoGone Rename To TabPropInfo")));
    EXPECT_EQ(stored(12), QStringLiteral("单据|0|1"));
    EXPECT_EQ(stored(11), QStringLiteral("卡片|-1|2"));
}

TEST_F(PropSetDialog, SortViewSwapsColumnsTheLayoutHolds)
{
    // A layout for grid 9112 holding ID, TabCaption, Width and SqlNo columns.
    addLayout(9112, {"ID|编号|600|-1|1|0|", "TabCaption|标题|2000|0|2|0|", "Width|宽度|800|0|3|0|",
                        "SqlNo|排序|800|-1|4|0|"});
    PropSetOwner owner;
    dlgPropSet d;
    d.Init(&owner, 9112, 35);
    const struct {
        bool ticked, widthHidden, sqlNoHidden;
    } cases[] = {{true, true, false}, {false, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticked);
        d.chkSqlNo->setChecked(c.ticked);
        // Ticking shows SqlNo and hides Width; unticking does the reverse.
        d.chkSqlNo_Click();
        EXPECT_EQ(d.grdPage->colHidden(col(d, "Width")), c.widthHidden);
        EXPECT_EQ(d.grdPage->colHidden(col(d, "SqlNo")), c.sqlNoHidden);
    }
}

TEST(PropDescriptor, KeyAndVisibilityText)
{
    // Key is TabIndex followed by "K", so a fresh object gives "0K". PropCellVisible hides only
    // for "False" and "0"; empty and unrecognised text count as visible.
    clsProp p;
    EXPECT_EQ(p.Key(), QStringLiteral("0K"));
    p.TabIndex = 3;
    EXPECT_EQ(p.Key(), QStringLiteral("3K"));
    const struct {
        const char *text;
        bool visible;
    } cases[] = {{"", true}, {"True", true}, {"-1", true}, {"1", true}, {"False", false}, {"0", false},
                 {"abc", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PropCellVisible(QString::fromUtf8(c.text)), c.visible);
    }
}

} // namespace
