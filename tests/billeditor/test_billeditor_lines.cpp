// The bill editor's lines: goods handed over by pickers, adding and deleting lines, the cell rules behind
// the grid's edit events, the bar-code box, the pop-up menu and the finder and its settlement bills.
#include "BillEditorEnv.h"
#include "FinderScenarios.h"

#include "MessageGuard.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/mdlJxcFZDic.h"
#include "core/mdlSettings.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Builds a goods object with four different prices (cost 10, sale 15, Price1 14, Price2 13) so a
// test can tell from the origin price alone which price a bill chose.
clsMtl blGoods(const QString &code)
{
    clsMtl m;
    m.Code = code;
    m.name = QStringLiteral("商品") + code;
    m.Unit = QStringLiteral("个");
    m.CostPrice = 10;
    m.SalePrice = 15;
    m.Price1 = 14;
    m.Price2 = 13;
    // One unit makes a line's total equal its chosen price, e.g. 10 for a cost-priced line.
    m.SetAmount(1);
    return m;
}

// An edit of a cell as the grid runs it: BeforeEdit, the typed text, ValidateEdit, the cell.
bool blEdit(dlgOrder &d, int line, const QString &key, const QString &text)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int r = g.fixedRows() + line;
    const int c = g.colIndex(key);
    // An unknown column key or a line past the grid counts as a refused edit rather than touching
    // the grid.
    if (c < 0 || r >= g.rows())
        return false;
    bool cancel = false;
    // BeforeEdit may cancel, as it does for a read-only column such as CLName; the edit text is
    // then never set.
    d.grdPage_BeforeEdit(r, c, &cancel);
    if (cancel)
        return false;
    g.setRow(r);
    g.setCol(c);
    g.setEditText(text);
    // ValidateEdit judges the text just typed; if it cancels, the cell keeps its old text because
    // the write below is skipped.
    d.grdPage_ValidateEdit(r, c, &cancel);
    if (cancel)
        return false;
    // The edit text is read again after ValidateEdit, so any rewrite the rule made to it is what
    // lands in the cell.
    g.setTextMatrix(r, c, g.editText());
    return true;
}

void blShot(QWidget &w, const char *name)
{
    // Screenshots are taken only when LW_SHOT_DIR is set; otherwise the helper does nothing and no
    // window is shown.
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // The widget is shown and pending events processed so grab() captures a painted window.
    w.show();
    QApplication::processEvents();
    QDir().mkpath(dir);
    w.grab().save(dir + QStringLiteral("/billlines-%1.png").arg(QLatin1String(name)));
}

TEST(BillLines, InsertMtlStartsThePriceAndSkipsDuplicates)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        int type;
        int dftPriceType;
        double origin;
    } cases[] = {{31, 0, 10}, {31, 1, 10}, {41, 0, 15}, {41, 1, 14}, {41, 2, 13}, {41, 3, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.dftPriceType));
        // gDftPriceType is global and read when the line is made; it is reset to 0 after the loop
        // so later tests see the default.
        gDftPriceType = c.dftPriceType;
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        clsMtl goods = blGoods(QStringLiteral("G1"));
        EXPECT_TRUE(d->InsertMtl(goods));
        EXPECT_EQ(lwtest::bedLineCount(*d), 1);
        EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("OriginPrice")).toDouble(), c.origin);
        // The picker's object is copied, never kept.
        auto line = d->grdPage()->rowData(d->grdPage()->fixedRows()).object<clsMtl>();
        ASSERT_TRUE(line);
        // A line not yet stored carries a negative ID.
        EXPECT_LT(line->ID, 0);
        EXPECT_NE(line.get(), &goods);
        // Without the second argument, the same goods a second time is refused and the line count
        // stays 1.
        EXPECT_FALSE(d->InsertMtl(goods));
        EXPECT_EQ(lwtest::bedLineCount(*d), 1);
        // Passing true lets the same goods make a second line.
        EXPECT_TRUE(d->InsertMtl(goods, true));
        EXPECT_EQ(lwtest::bedLineCount(*d), 2);
        // Two new lines never share an id.
        auto second = d->grdPage()->rowData(d->grdPage()->fixedRows() + 1).object<clsMtl>();
        EXPECT_NE(second->ID, line->ID);
        // Clears the changed flag the inserts set, so each dialog is dropped unchanged.
        d->SetChanged(false);
    }
    gDftPriceType = 0;
}

TEST(BillLines, AddingAndDeletingAreRefusedOnAuditedBills)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        const char *name;
        int checkFlag, flagE;
        bool refused;
    } cases[] = {{"new bill", 0, 0, false}, {"audited", 1, 0, true}, {"executed", 0, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        d->Order()->CheckFlag = c.checkFlag;
        d->Order()->FlagE = c.flagE;
        lw::ScriptedMsgBox msg;
        if (c.refused)
            msg.answer(lw::vbOK).answer(lw::vbOK);
        // ProcAddDelMtl(2) adds one line on an open bill; the result is false exactly when the
        // flags refuse it.
        EXPECT_EQ(d->ProcAddDelMtl(2), !c.refused);
        EXPECT_EQ(lwtest::bedLineCount(*d), c.refused ? 0 : 1);
        if (c.refused) {
            EXPECT_EQ(msg.last().text, QStringLiteral("已经审核或者执行的单据,不能再做增加删除操作!"));
            EXPECT_FALSE(d->ProcAddDelFee(2));
        }
        d->SetChanged(false);
    }
    // Nothing to delete: nothing is asked.
    auto d = env.open(31);
    lw::ScriptedMsgBox msg;
    EXPECT_FALSE(d->ProcAddDelMtl(4));
    EXPECT_EQ(msg.count(), 0);
}

TEST(BillLines, DeletingAStoredLineWaitsForTheSave)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // Vendor and warehouse are filled in before the save below.
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    d->InsertMtl(blGoods(QStringLiteral("G2")), true);
    lw::ScriptedMsgBox msg;
    // One OK answer is queued for the message the save shows.
    msg.answer(lw::vbOK);
    ASSERT_TRUE(d->ProcSaveOrder(false));
    const QString code = d->Order()->Code;
    // LoadProp reloads the stored bill, so the two lines counted next are the stored ones.
    d->LoadProp();
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);
    // A stored bill shows the sums of its lines.
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("SumP")).toDouble(), 10);
    const QString lines = QStringLiteral("Select CLCode From JXC_IOCKCJB Where BillCode = ? Order By CLCode");
    lw::ui::FlexGrid &g = *d->grdPage();
    // The second line is made both current and selected before the delete.
    g.setRow(g.fixedRows() + 1);
    g.setIsSelected(g.fixedRows() + 1, true);
    // Yes answers the delete question.
    msg.answer(lw::vbYes);
    ASSERT_TRUE(d->ProcAddDelMtl(4));
    EXPECT_EQ(lwtest::bedLineCount(*d), 1);
    // Still stored until the bill is saved: closing without saving keeps the bill whole.
    EXPECT_EQ(env.rows(lines, {code}), (QStringList{"G1", "G2"}));
    EXPECT_EQ(env.value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("20"));
    EXPECT_EQ(d->Order()->TotalPrice, 10);
    msg.answer(lw::vbOK);
    // Only this save writes the delete: one stored line left and the stored total 10.
    ASSERT_TRUE(d->ProcSaveOrder(false));
    EXPECT_EQ(env.rows(lines, {code}), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(env.value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("10"));
}

TEST(BillLines, CellEditsThroughTheGridFollowTheRules)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    {
        // A quantity with a word is no number as typed: the cell refuses it and the line keeps its quantity.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(blEdit(*d, 0, QStringLiteral("Amount"), QStringLiteral("3件")));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("第1行的【数量】输入的“3件”不是数字，请重新输入！"));
        EXPECT_EQ(d->Order()->TotalPrice, 10);
    }
    d->grdPage()->setEditText(QStringLiteral("3"));
    // Quantity 3 at price 10 makes the total 30.
    ASSERT_TRUE(blEdit(*d, 0, QStringLiteral("Amount"), QStringLiteral("3")));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Amount")), QStringLiteral("3"));
    EXPECT_EQ(d->Order()->TotalPrice, 30);
    // Price 12 at quantity 3 makes the total 36.
    ASSERT_TRUE(blEdit(*d, 0, QStringLiteral("OriginPrice"), QStringLiteral("12")));
    EXPECT_EQ(d->Order()->TotalPrice, 36);
    EXPECT_TRUE(d->IsChanged());
    // A read-only column never opens.
    EXPECT_FALSE(blEdit(*d, 0, QStringLiteral("CLName"), QStringLiteral("x")));
    // A code that exists replaces the whole line with one of the new goods.
    ASSERT_TRUE(blEdit(*d, 0, QStringLiteral("CLCode"), QStringLiteral("G2")));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G2"));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Amount")).toDouble(), 1);
    EXPECT_EQ(d->Order()->TotalPrice, 20);
    d->SetChanged(false);
}

TEST(BillLines, BarCodeBoxMakesAndAddsToLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The catalogue goods G1 and G2 get barcodes so the box can find them.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6901' Where Code = 'G1'")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6902' Where Code = 'G2'")));
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // With the comma separator, "6901,3" reads as barcode 6901 with quantity 3; a line with no
    // comma takes quantity 1.
    d->cmbSep()->setCurrentText(QStringLiteral("逗号"));
    // Lines are split on CRLF and the trailing line break makes no extra line.
    ASSERT_TRUE(d->InsertMtlByCode(QStringLiteral("6901,3\r\n6902\r\n")));
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Amount")).toDouble(), 3);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Amount")).toDouble(), 1);
    // A second scan adds to the line; an unknown code makes nothing.
    ASSERT_TRUE(d->InsertMtlByCode(QStringLiteral("6901\r\nNOSUCH")));
    EXPECT_EQ(lwtest::bedLineCount(*d), 2);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Amount")).toDouble(), 4);
    EXPECT_EQ(d->Order()->TotalPrice, 60);
    // A pasted amount that is no number: said, and nothing of the list is made.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->InsertMtlByCode(QStringLiteral("6902,2\r\n6901,x")));
    EXPECT_EQ(msg.last().text, QStringLiteral("第2行的数量不是数字，没有增加任何商品！"));
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Amount")).toDouble(), 1);
    d->SetChanged(false);
}

TEST(BillLines, PopupCommandsOnTheLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    QList<int> ids;
    for (const auto &item : d->LinePopupItems())
        ids << item.id;
    // The line menu offers at least the commands 1060, 1062, 38 and 15.
    EXPECT_TRUE(ids.contains(1060) && ids.contains(1062) && ids.contains(38) && ids.contains(15));
    d->InsertMtl(blGoods(QStringLiteral("G2")), true);
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    // Command 1060 adds a line, making three with the two inserted goods.
    d->ExecuteLineCommand(1060);
    EXPECT_EQ(lwtest::bedLineCount(*d), 3);
    // Sorting by code keeps the unsaved lines.
    d->ExecuteLineCommand(38);
    EXPECT_EQ(lwtest::bedLineCount(*d), 3);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("CLCode")), QStringLiteral("G1"));
    EXPECT_EQ(lwtest::bedCell(*d, 2, QStringLiteral("CLCode")), QStringLiteral("G2"));
    blShot(*d, "receipt-lines");
    d->SetChanged(false);
}

TEST(BillLines, CurrentStockOfAStockTake)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Book stock of G1 in 主仓: 10 in, 3 out.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, CheckFlag) Values (901, 'SK1', 31, 0, 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, CheckFlag) Values (902, 'SK2', 41, 0, 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, Amount, IOType) "
                                        "Values (901, 'SK1', '主仓', 'G1', 10, 1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, Amount, IOType) "
                                        "Values (902, 'SK2', '主仓', 'G1', 3, -1)")));
    // Type 56 is opened as the stock-take bill.
    auto d = env.open(56);
    ASSERT_TRUE(d);
    // The test is skipped when the InCK header can neither be read nor set.
    if (lwtest::bedHeader(*d, QStringLiteral("InCK")).isNull() && !lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QString()))
        GTEST_SKIP() << "the stock-take layout has no warehouse field";
    QList<int> ids;
    for (const auto &item : d->LinePopupItems())
        ids << item.id;
    // Command 34 is the one this test runs to fetch the stock.
    ASSERT_TRUE(ids.contains(34));
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    // The QMAmount column may be missing from the layout; then only the line object's figure is
    // checked.
    const int qm = d->grdPage()->colIndex(u"QMAmount");
    struct Case {
        const char *name;
        const char *warehouse;
        const char *message; // "" when none
        // -1 means no figure is checked, used for the case that only shows the message.
        double book;
    } cases[] = {
        {"no warehouse chosen", "", "请选择要盘点的仓库！", -1},
        {"the warehouse's book stock", "主仓", "", 7},
        {"a warehouse without movements", "空仓", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The warehouse header is set anew for each case on the same single line.
        ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QString::fromUtf8(c.warehouse)));
        lw::ScriptedMsgBox msg;
        if (*c.message) {
            msg.answer(lw::vbOK);
        }
        d->ExecuteLineCommand(34);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        // A warehouse with no movements gives 0, and 主仓 gives 10 - 3 = 7.
        if (c.book >= 0 && qm >= 0) {
            EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("QMAmount")).toDouble(), c.book);
        }
        if (c.book >= 0) {
            EXPECT_DOUBLE_EQ(d->grdPage()->rowData(d->grdPage()->fixedRows()).object<clsMtl>()->QMAmount, c.book);
        }
    }
    d->SetChanged(false);
}

TEST(BillLines, LowerGridMenuAndWidths)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    QList<int> ids;
    for (const auto &item : d->DetailPopupItems())
        ids << item.id;
    // The lower grid's menu has exactly two commands, 1126 and 1127, in that order.
    EXPECT_EQ(ids, (QList<int>{1126, 1127}));
    // "删除" removes the selected code rows and renumbers the rest.
    lw::ui::FlexGrid &dg = *d->grdDetail();
    // Three code rows C0, C1 and C2 are written into the AntiCode column.
    dg.setRows(dg.fixedRows() + 3);
    const int code = dg.colIndex(u"AntiCode");
    for (int i = 0; i < 3; ++i)
        dg.setTextMatrix(dg.fixedRows() + i, code, QStringLiteral("C%1").arg(i));
    // The middle row is made current and selected, then the delete question is answered Yes.
    dg.setRow(dg.fixedRows() + 1);
    dg.setIsSelected(dg.fixedRows() + 1, true);
    {
        lw::ScriptedMsgBox ask;
        ask.answer(lw::vbYes);
        d->ExecuteLineCommand(1126);
    }
    // Two rows remain, C2 has moved up into the second row, and column 0 numbers it 2.
    ASSERT_EQ(dg.rows(), dg.fixedRows() + 2);
    EXPECT_EQ(dg.textMatrix(dg.fixedRows() + 1, code), QStringLiteral("C2"));
    EXPECT_EQ(dg.textMatrix(dg.fixedRows() + 1, 0), QStringLiteral("2"));
    // A resized line column takes the total row with it; the row-number column does not.
    lw::ui::FlexGrid &g = *d->grdPage();
    const int c = g.colIndex(u"CLCode");
    // Column 0 is the row-number column, checked on its own below, so the goods-code column must
    // come after it.
    ASSERT_GT(c, 0);
    const int sumBefore0 = d->grdSum()->colWidth(0);
    // A width set on a goods column is copied to the same column of the total grid.
    g.setColWidth(c, 2345);
    d->grdPage_AfterUserResize(-1, c);
    EXPECT_EQ(d->grdSum()->colWidth(c), 2345);
    // Widening column 0 by 300 leaves the total grid's column 0 at its old width.
    g.setColWidth(0, sumBefore0 + 300);
    d->grdPage_AfterUserResize(-1, 0);
    EXPECT_EQ(d->grdSum()->colWidth(0), sumBefore0);
    d->SetChanged(false);
}

TEST(BillLines, EnterWalksTheGoodsLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // gKeyEnter is global; its value is kept here and put back after the loop.
    const int keep = gKeyEnter;
    struct Case {
        const char *name;
        int mode;
        const char *from;
        const char *to; // the column key after Enter
        int lines;      // lines afterwards
        int row;        // data row afterwards
    } cases[] = {
        {"code to quantity", 0, "CLCode", "Amount", 1, 0},
        {"quantity of the last line: a new line", 0, "Amount", "CLCode", 2, 1},
        {"mode 1: quantity to price", 1, "Amount", "CJPrice", 1, 0},
        {"mode 1: price of the last line: a new line", 1, "CJPrice", "CLCode", 2, 1},
        {"mode 3: nothing moves", 3, "Amount", "Amount", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        // The mode is set before the first line is inserted, and each case opens a fresh bill.
        gKeyEnter = c.mode;
        d->InsertMtl(blGoods(QStringLiteral("G1")), true);
        lw::ui::FlexGrid &g = *d->grdPage();
        const int from = g.colIndex(QString::fromLatin1(c.from));
        // A case whose starting column is missing from the layout is skipped.
        if (from < 0)
            continue;
        g.setRow(g.fixedRows());
        g.setCol(from);
        // From the last line's quantity (mode 0) or price (mode 1), Enter adds a line and moves to
        // its code; mode 3 leaves the cursor where it was.
        d->grdPage_KeyEnter();
        EXPECT_EQ(g.colKey(g.col()), QString::fromLatin1(c.to));
        EXPECT_EQ(lwtest::bedLineCount(*d), c.lines);
        EXPECT_EQ(g.row() - g.fixedRows(), c.row);
        // The new line is a line of the bill: its own new id.
        if (c.lines == 2) {
            const auto line = g.rowData(g.rows() - 1).object<clsMtl>();
            ASSERT_TRUE(line);
            // The line added by Enter gets a negative ID, like any line not yet stored.
            EXPECT_LT(line->ID, 0);
        }
        d->SetChanged(false);
    }
    gKeyEnter = keep;
}

TEST(BillLines, StockTipBesideTheGoodsName)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    lw::ui::FlexGrid &g = *d->grdPage();
    // The dialog must be shown, since a Qt widget reports isVisible() only when its window is
    // shown.
    d->show();
    const int r = g.fixedRows();
    struct Case {
        const char *key;
        bool shown;
    } cases[] = {{"CLName", true}, {"Amount", false}, {"CLName", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const int col = g.colIndex(QString::fromLatin1(c.key));
        if (col < 0)
            continue;
        d->grdPage_AfterSelChange(r, col);
        EXPECT_EQ(d->lblTip()->isVisible(), c.shown);
        if (c.shown) {
            // The tip's text names the goods code of the line.
            EXPECT_TRUE(d->lblTip()->text().contains(QStringLiteral("G1"))) << d->lblTip()->text().toStdString();
        }
    }
    d->SetChanged(false);
}

TEST(BillFinder, ListsTheRange)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Each finder test opens its own environment and runs a scenario from FinderScenarios against
    // it.
    lwtest::scenarioFinderListsTheRange(env);
}

TEST(BillFinder, SettlementBills)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSettlementBills(env);
}

TEST(BillFinder, SettlementRollsBackOneBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSettlementRollsBackOneBill(env);
}

} // namespace


namespace {

// The colour list of a goods line: the line's group offered in its order with the line's own colour
// preselected; the choice (or Cancel, or a line without colours) decides what the line keeps.
TEST(BillLines, ColourOfALine)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Group 7 gets three colours; group 8 has none.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_ColorGroup (ID, Name, OrderNo) Values (7, '基本色', 1), (8, '空组', 2)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_Color (ID, Code, Name, OrderNo) Values (71, 'R', '红', 1), (72, 'B', '蓝', 2), (73, 'W', '白', 3)")));
    // The link rows put R, B and W into group 7 in their OrderNo order, which is the order the
    // list offers.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_ColorRel (ObjID, ID) Values (7, 71), (7, 72), (7, 73)")));
    QString list;
    // Fills the global colour dictionary that ProcSelColor reads; it is cleared after the cases.
    mdlJxc::InitFZGroupDic(QStringLiteral("Color"), gDicColor, list);
    auto d = env.open(31);
    ASSERT_TRUE(d);
    struct Case {
        const char *name;
        int group, colorId;
        int choose;            // index the user picks, -1 Cancel; -2: the list must not open
        int preselect;         // index offered first
        const char *message;   // "" none
        bool result;
        const char *color;
        int colorIdAfter;
    } cases[] = {
        {"own colour preselected, another chosen", 7, 72, 2, 1, "", true, "白", 73},
        {"colour not in the group: the first offered", 7, 99, 0, 0, "", true, "红", 71},
        {"Cancel keeps the colour", 7, 72, -1, 1, "", false, "蓝", 72},
        {"a group without colours", 8, 0, -2, 0, "商品[G1 商品G1]没有设置颜色组，不能选择颜色！", false, "", 0},
        {"no group", 0, 0, -2, 0, "商品[G1 商品G1]没有设置颜色组，不能选择颜色！", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl line = blGoods(QStringLiteral("G1"));
        line.ColorGroupID = c.group;
        line.ColorID = c.colorId;
        // The line's colour name is 蓝 only when its ColorID is 72, matching the catalogue.
        line.Color = c.colorId == 72 ? QStringLiteral("蓝") : QString();
        bool opened = false;
        QStringList offered;
        int offeredFirst = -1;
        // The runner replaces the colour list: it records what is offered and which index comes
        // first, then returns the case's choice.
        dlgOrder::SetColorRunnerForTests([&](const QList<QPair<QString, int>> &choices, int pre) {
            opened = true;
            for (const auto &ch : choices)
                offered << ch.first;
            offeredFirst = pre;
            // Returning -1 acts as Cancel; for own colour 72 the preselected index is 1, and
            // choosing 2 yields 白 with ID 73.
            return c.choose;
        });
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSelColor(line), c.result);
        // The empty runner puts back the normal list for later calls.
        dlgOrder::SetColorRunnerForTests({});
        EXPECT_EQ(opened, c.choose != -2);
        if (opened) {
            EXPECT_EQ(offered, (QStringList{QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("白")}));
            EXPECT_EQ(offeredFirst, c.preselect);
        }
        // A message appears exactly once, and only when the line's group has no colours or it has
        // no group.
        EXPECT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message && msg.count() > 0) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        if (c.choose != -2) {
            EXPECT_EQ(line.Color, QString::fromUtf8(c.color));
            EXPECT_EQ(line.ColorID, c.colorIdAfter);
        }
    }
    gDicColor.Clear();
    d->SetChanged(false);
}

// The goods IDs of the current line or of every line (codes the catalogue does not know are left out).
TEST(BillLines, GoodsIdsForThePictures)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The catalogue IDs of G1 and G2 are read so the expected ID lists can be built.
    const QString g1 = env.value(QStringLiteral("Select ID From Pub_CJB Where Code = 'G1'"));
    const QString g2 = env.value(QStringLiteral("Select ID From Pub_CJB Where Code = 'G2'"));
    ASSERT_FALSE(g1.isEmpty());
    ASSERT_FALSE(g2.isEmpty());
    lw::ui::FlexGrid &g = *d->grdPage();
    struct Case {
        const char *name;
        int kind;
        int row;  // data row made current (-1: the fixed row)
        QString ids;
    } empty[] = {{"no lines: nothing", 1, -1, QString()}};
    for (const Case &c : empty) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d->ProcSeeImg(c.kind), c.ids);
    }
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    // GX is unknown to the catalogue, so it never contributes an ID.
    d->InsertMtl(blGoods(QStringLiteral("GX")), true);  // not in the catalogue
    d->InsertMtl(blGoods(QStringLiteral("G2")), true);
    const Case cases[] = {
        {"the current line", 0, 2, g2},
        {"a current line unknown to the catalogue", 0, 1, QString()},
        {"every line, in line order", 1, 0, g1 + QLatin1Char(',') + g2},
        {"the fixed row is no line", 0, -1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row of -1 selects grid row 0 instead of a data line.
        g.setRow(c.row < 0 ? 0 : g.fixedRows() + c.row);
        EXPECT_EQ(d->ProcSeeImg(c.kind), c.ids);
    }
    // The commands that reach it.
    g.setRow(g.fixedRows());
    // Commands 36 and 37 run with the first line current; the test only requires that they
    // complete.
    d->ExecuteLineCommand(36);
    d->ExecuteLineCommand(37);
    d->SetChanged(false);
}

// Choosing an entry of a cell's list ends the edit at once: the cell takes it through the cell rules.
TEST(BillLines, AListChoiceEndsTheEdit)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    lw::ui::FlexGrid &g = *d->grdPage();
    const int remark = g.colIndex(u"Remark");
    ASSERT_GE(remark, 0);
    // The first entry carries leading spaces, so the cell shows 加急 only after the cell rule trims
    // it.
    g.setColComboList(remark, QStringLiteral("|  加急|常规"));
    // The dialog is sized and shown so the grid can open its combo editor and popup.
    d->resize(900, 600);
    d->show();
    QApplication::processEvents();
    struct Case {
        const char *name;
        int entry;
        const char *cell;  // the rules trim the remark
    } cases[] = {{"the first entry, trimmed by the rule", 0, "加急"}, {"another entry", 1, "常规"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The changed flag is cleared before each case, so IsChanged() below proves this choice
        // set it.
        d->SetChanged(false);
        g.select(g.fixedRows(), remark);
        g.editCell();
        // The cell's editor must be a QComboBox for the list to be chosen from.
        auto *combo = qobject_cast<QComboBox *>(g.editor());
        ASSERT_NE(combo, nullptr);
        {
            lwtest::AllowQtWarnings offscreenPopup;  // the offscreen platform cannot raise or grab
            combo->showPopup();
            QApplication::processEvents();
            combo->setCurrentIndex(c.entry);
            combo->hidePopup();
            QApplication::processEvents();
        }
        // Hiding the popup after a choice ends the edit; the chosen text reaches both the cell and
        // the line's Remark.
        EXPECT_FALSE(g.isEditing());
        EXPECT_EQ(g.textMatrix(g.fixedRows(), remark), QString::fromUtf8(c.cell));
        EXPECT_EQ(g.rowData(g.fixedRows()).object<clsMtl>()->Remark, QString::fromUtf8(c.cell));
        EXPECT_TRUE(d->IsChanged());
    }
    d->SetChanged(false);
}

// Saving with F9 or the tool bar leaves the cell being typed in open: what was typed there is the line's and
// is stored; a value the cell's checks refuse stops the save, nothing written, the cell still open.
TEST(BillLines, AValueStillBeingTypedInALineIsSavedWithTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        const char *name;
        const char *key;
        const char *typed;
        bool saved;
        double amount;  // stored quantity of the line
        double total;   // stored total of the bill
    } cases[] = {
        {"a quantity typed, the cell not left", "Amount", "3", true, 3, 30},
        {"a price typed, the cell not left", "OriginPrice", "12", true, 2, 24},
        // a unit without a conversion rule, its question answered 否
        {"a value the cell's checks refuse", "Unit", "箱", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        // The line starts at quantity 2 and price 10, a total of 20.
        lwtest::bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")},
                                {QStringLiteral("Amount"), QStringLiteral("2")},
                                {QStringLiteral("OriginPrice"), QStringLiteral("10")}});
        d->resize(900, 600);
        d->show();
        QApplication::processEvents();
        lw::ui::FlexGrid &g = *d->grdPage();
        // The cell is opened and typed into but never left, so only the save can take the typed
        // text.
        g.select(g.fixedRows(), g.colIndex(QString::fromLatin1(c.key)));
        g.editCell();
        ASSERT_TRUE(g.isEditing());
        g.setEditText(QString::fromUtf8(c.typed));
        // The bill code is read before saving so the stored rows can be looked up by it.
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        // One answer is queued: OK for the save's message, or No for the question about a unit
        // without a conversion.
        msg.answer(c.saved ? lw::vbOK : lw::vbNo);
        // The last message shown is printed when the result is unexpected.
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
        if (c.saved) {
            EXPECT_FALSE(g.isEditing());
            // Quantity 3 at 10 is stored as 30; price 12 at quantity 2 is stored as 24.
            EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode = ?"), {code}).toDouble(), c.amount);
            EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code = ?"), {code}).toDouble(), c.total);
        } else {
            // A refused value leaves the cell open and no bill row written under the code.
            EXPECT_TRUE(g.isEditing());
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
        }
        d->SetChanged(false);
    }
}

// The list-editor entry at the end of a cell's list opens the column's code list as a picker: its chosen
// entry goes into the cell; a cancel leaves an empty edit, which the column's rule then refuses or takes.
TEST(BillLines, TheListEditorEntryPicksFromTheColumnsCodeList)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->InsertMtl(blGoods(QStringLiteral("G1")), true);
    mdlControl::PickerOpeners &pickers = mdlControl::Pickers();
    // The global type-set picker is swapped for one that records the requested key; the original
    // is put back after the cases.
    const auto saved = pickers.typeSet;
    QStringList asked;
    mdlControl::TypeSetChoice answer;
    pickers.typeSet = [&](const mdlControl::TypeSetRequest &r) {
        asked << r.key;
        return answer;
    };
    // The key expected is the ID of Unit in Pub_TypeList followed by K.
    const QString unitList = QString::number(mdlSystem::GetIDByCode(QStringLiteral("Unit"), QStringLiteral("Pub_TypeList"))) + u'K';
    const struct {
        const char *name;
        bool accepted;
        int unitAnswer; // the answer to the question of a unit without a conversion
        const char *cell;
    } cases[] = {
        {"an entry chosen", true, lw::vbYes, "台"},
        {"the picker cancelled, the empty unit refused", false, lw::vbNo, "台"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // The answer is reset per case, then marked accepted or not and given the name 台.
        answer = {};
        answer.accepted = c.accepted;
        answer.name = QStringLiteral("台");
        lw::ScriptedMsgBox msg;
        msg.answer(c.unitAnswer);
        // The text typed is the list-editor entry at the end of the unit list, which opens the
        // picker.
        blEdit(*d, 0, QStringLiteral("Unit"), QStringLiteral("      编辑..."));
        EXPECT_EQ(asked, QStringList{unitList});
        // The cancelled case still shows 台 because the first case stored it and the empty unit is
        // refused.
        EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Unit")), QString::fromUtf8(c.cell));
    }
    pickers.typeSet = saved;
    d->SetChanged(false);
}

} // namespace

TEST(BillLines, TheDeleteQuestionNamesTheLinesGoods)
{
    // The question names what the clerk sees on the line, never the line's internal id.
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const struct {
        const char *name;
        int answer;
        int linesLeft;
    } cases[] = {{"answered no", lw::vbNo, 1}, {"answered yes", lw::vbYes, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        clsMtl goods = blGoods(QStringLiteral("G1"));
        ASSERT_TRUE(d->InsertMtl(goods));
        // The line's ID is read only to print it if the question's text does not match.
        const QString id = lwtest::bedCell(*d, 0, QStringLiteral("ID"));
        const QString name = lwtest::bedCell(*d, 0, QStringLiteral("CLName"));
        ASSERT_FALSE(name.isEmpty());
        // The only line is made current, so the delete acts on it.
        d->grdPage()->setRow(d->grdPage()->fixedRows());
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        // The delete returns true only when the question is answered Yes.
        EXPECT_EQ(d->ProcAddDelMtl(4), c.linesLeft == 0);
        ASSERT_EQ(msg.count(), 1);
        // The part of the question after the "\r\r" separator, trimmed, must be exactly the goods
        // name shown on the line.
        const QString listed = msg.last().text.section(QStringLiteral("\r\r"), 1).trimmed();
        EXPECT_EQ(listed, name) << "id " << id.toStdString();
        EXPECT_EQ(lwtest::bedLineCount(*d), c.linesLeft);
        d->SetChanged(false);
    }
}

// A line's number that reaches the line when the edit lands without the cell check having read it (the grid's
// after-edit alone) is read as the cell check reads it: a text that is no number as typed is refused naming
// the line, the column and the text, the line keeps its figure and the cell shows it again; full-width digits
// are digits.
TEST(BillLines, ANumberLandingWithoutTheCellCheckIsReadAsTyped)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The cases share this line in order: quantity 2 and price 10 hold until the full-width case
    // sets the quantity to 12.
    lwtest::bedAddLine(*d,
                       {{QStringLiteral("CLCode"), QStringLiteral("G1")},
                        {QStringLiteral("Amount"), QStringLiteral("2")},
                        {QStringLiteral("OriginPrice"), QStringLiteral("10")}});
    lw::ui::FlexGrid &g = *d->grdPage();
    const int r = g.fixedRows();
    const struct {
        const char *name;
        const char *key;
        const char *typed;
        const char *refusal; // empty: taken
        const char *cell; // the cell afterwards
        double amount, price;
    } cases[] = {
        {"a unit after the quantity", "Amount", "3kg", "第1行的【数量】输入的“3kg”不是数字", "2", 2, 10},
        {"a fraction", "Amount", "1/0", "第1行的【数量】输入的“1/0”不是数字", "2", 2, 10},
        {"letters for a price", "OriginPrice", "abc", "“abc”不是数字", "10", 2, 10},
        {"full-width digits", "Amount", "１２", "", "12", 12, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int col = g.colIndex(QString::fromLatin1(c.key));
        ASSERT_GE(col, 0);
        lw::ScriptedMsgBox msg;
        if (*c.refusal)
            msg.answer(lw::vbOK);
        // The text is written straight into the cell and afterEdit emitted directly, so
        // ValidateEdit never sees it.
        g.setTextMatrix(r, col, QString::fromUtf8(c.typed));
        emit g.afterEdit(r, col);
        if (*c.refusal) {
            ASSERT_EQ(msg.count(), 1);
            // A refusal shows exactly one message naming the line, the column and the text as
            // typed.
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.refusal))) << msg.last().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        }
        // After a refusal the cell shows the line's figure again, e.g. 2 for the quantity;
        // full-width １２ is read as 12.
        EXPECT_EQ(g.textMatrix(r, col), QString::fromUtf8(c.cell));
        const auto line = g.rowData(r).object<clsMtl>();
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->Amount(), c.amount);
        EXPECT_DOUBLE_EQ(line->OriginPrice(), c.price);
    }
    d->SetChanged(false);
}
