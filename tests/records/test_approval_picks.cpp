// The approval check columns of a batch approval list, the member card password rule, and the rows a
// picker hands to its calling window.
#include "RecordsEnv.h"

#include "fields/IPickerHost.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/PickTargets.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "records/mdlDocApproval.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using lw::ui::FlexGrid;

// Rows "pass|nopass|lock", one per data row.
void approvalGrid(FlexGrid &g, const QStringList &rows)
{
    // Builds five keyed columns under one fixed header row. Each "pass|nopass|lock" entry fills
    // columns 1 to 3 of its data row, while Code and @AuthNote stay blank. A trailing "|" gives an
    // empty lock cell, as the third row of the editable cases uses.
    g.setCols(5);
    g.setFixedRows(1);
    // One header row plus one per entry, so entry r lands on grid row r + 1 and the row numbers in
    // the cases start at 1.
    g.setRows(1 + int(rows.size()));
    const char *keys[] = {"Code", "@AuthPass", "@AuthNoPass", "@IsLock", "@AuthNote"};
    for (int c = 0; c < 5; ++c)
        g.setColKey(c, QString::fromLatin1(keys[c]));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList p = rows[r].split(QLatin1Char('|'));
        g.setTextMatrix(r + 1, 1, p[0]);
        g.setTextMatrix(r + 1, 2, p[1]);
        g.setTextMatrix(r + 1, 3, p[2]);
    }
}

// Reads back only the pass and no-pass cells of each data row, as "pass|nopass", so the expected
// lists leave the lock column out.
QStringList approvalState(const FlexGrid &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.textMatrix(r, 1) + QLatin1Char('|') + g.textMatrix(r, 2);
    return out;
}

// Each case starts from a fresh copy of `start`. It writes the new tick into its cell first, as
// the user's click would, and only then lets GridAuthSel react to it.
TEST(ApprovalColumns, TickLogic)
{
    // Row 1 is unlocked with no-pass ticked, row 2 is the same but locked, and row 3 has pass
    // ticked. In the third case only row 3 changes, from True|False to False|True, while rows 1
    // and 2 keep their start.
    const QStringList start = {QStringLiteral("False|True|False"), QStringLiteral("False|True|True"),
                               QStringLiteral("True|False|False")};
    const struct Case {
        const char *name;
        int row;
        const char *key;
        const char *newValue;
        QStringList expected;
    } cases[] = {
        {"pass in the first row ticks every row, locked too, and clears no-pass", 1, "@AuthPass", "True",
         {"True|False", "True|False", "True|False"}},
        {"clearing it there clears pass everywhere, no-pass stays", 1, "@AuthPass", "False",
         {"False|True", "False|True", "False|False"}},
        {"no-pass in another row clears that row's pass only", 3, "@AuthNoPass", "True",
         {"False|True", "False|True", "False|True"}},
        {"a cleared tick in another row changes nothing else", 2, "@AuthNoPass", "False",
         {"False|True", "False|False", "True|False"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        approvalGrid(g, start);
        g.setTextMatrix(c.row, g.colIndex(QString::fromLatin1(c.key)), QString::fromLatin1(c.newValue));
        mdlDoc::GridAuthSel(&g, QString::fromLatin1(c.key), 2, c.row);
        EXPECT_EQ(approvalState(g), c.expected);
    }
}

// Only an unlocked data row's approval cells are editable. Code never is, nor is the header row 0,
// nor a key in other letter case ("@authpass"). An empty lock cell (row 3) counts as unlocked.
TEST(ApprovalColumns, OnlyUnlockedApprovalCellsAreEdited)
{
    FlexGrid g;
    approvalGrid(g, {QStringLiteral("False|False|False"), QStringLiteral("False|False|True"),
                     QStringLiteral("False|False|")});
    const struct Case {
        int row;
        const char *key;
        bool editable;
    } cases[] = {{1, "@AuthPass", true},  {1, "@AuthNote", true},  {1, "Code", false}, {1, "@authpass", false},
                 {2, "@AuthPass", false}, {2, "@AuthNote", false}, {3, "@AuthNoPass", true}, {0, "@AuthPass", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + c.key);
        EXPECT_EQ(mdlDoc::AuthCellEditable(&g, c.row, QString::fromLatin1(c.key)), c.editable);
    }
}

// Each case gives the entry, the card password and the operator password. A full match is accepted
// and a prefix is not. An empty entry passes only when the card holds the operator's password,
// which includes all three empty.
TEST(MemberCard, PasswordRule)
{
    const struct Case {
        const char *entry, *card, *op;
        bool ok;
    } cases[] = {{"123", "123", "x", true}, {"12", "123", "x", false},
                 // An empty entry stands for the operator's password: accepted only when the card has it.
                 {"", "op", "op", true}, {"", "123", "op", false}, {"", "", "", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "/" + c.card);
        EXPECT_EQ(mdlDoc::MemberCardPwdAccepted(QString::fromLatin1(c.entry), QString::fromLatin1(c.card),
                                                QString::fromLatin1(c.op)),
                  c.ok);
    }
}

// A calling window that records what pickers hand it.
class PickCaller : public QWidget, public lwfields::IPickerHost, public lwrecords::IInsertMtl {
public:
    // Records each control pick as "code|text|id".
    void SetControlText(const QString &code, const QString &text, qint64 id) override
    {
        picks << code + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(id);
    }
    int GetMsgID() const override { return 0; }
    // Refuses goods picks without recording them, so only the other two calls can add to `picks`.
    bool InsertMtl(lwfields::PickedGoods &) override { return false; }
    // Records each material pick as "code|name|orderNo" and accepts it.
    bool InsertMtlEx(const QString &code, const QString &name, const QString &orderNo) override
    {
        picks << code + QLatin1Char('|') + name + QLatin1Char('|') + orderNo;
        return true;
    }
    QStringList picks;
};

class BrowserPicker : public lwtest::RecordsEnv {};

// The caller's object name becomes the browser's parent form. Picking ZC002 from the root's three
// rows records one entry and takes the row off the list, leaving two.
TEST_F(BrowserPicker, PickedRowsGoToTheCallerAndLeaveTheList)
{
    PickCaller caller;
    caller.setObjectName(QStringLiteral("frmCaller"));
    frmDocument w;
    w.SetSoftID(35);
    w.Init(35, &caller);
    w.SetMulInsert(1);
    w.Form_Load();
    EXPECT_EQ(w.state().mfrmParent, QStringLiteral("frmCaller"));
    w.treeGroup_NodeClick(w.treeGroup->node(QStringLiteral("1K")));
    ASSERT_EQ(w.grdPage->rows() - w.grdPage->fixedRows(), 3);
    const int codeCol = w.grdPage->colIndex(u"Code");
    const int row = w.grdPage->findRow(QStringLiteral("ZC002"), w.grdPage->fixedRows(), codeCol);
    w.grdPage->setRow(row);
    w.grdPage->select(row, 1);
    w.ProcSelObj(0);
    EXPECT_EQ(caller.picks, QStringList{QStringLiteral("ZC002|车床|2")});
    EXPECT_EQ(w.grdPage->rows() - w.grdPage->fixedRows(), 2);
    // The header row hands nothing over.
    w.grdPage->setRow(0);
    // With the header row current, nothing more is recorded.
    w.ProcSelObj(0);
    EXPECT_EQ(caller.picks.size(), 1);
    // A double-click in a picker picks.
    w.grdPage->setRow(w.grdPage->fixedRows());
    w.grdPage->select(w.grdPage->fixedRows(), 1);
    // The double-click on the first data row adds the second recorded pick.
    w.grdPage_DblClick();
    EXPECT_EQ(caller.picks.size(), 2);
}

TEST_F(BrowserPicker, ADoubleClickOutsideAPickerOpensTheRecordInsteadOfPicking)
{
    int operType = 0;
    // The editor runner set here only records the operation type it was asked for and returns 0.
    mdlRpt::SetEditorRunnerForTests([&operType](mdlRpt::EditorOpening &o) {
        operType = o.operType;
        return 0;
    });
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->grdPage->setRow(w->grdPage->fixedRows());
    w->grdPage_DblClick();
    // The runner is put back before the check, so the recording one does not outlive this case.
    mdlRpt::SetEditorRunnerForTests({});
    EXPECT_EQ(operType, 3);
}

} // namespace
