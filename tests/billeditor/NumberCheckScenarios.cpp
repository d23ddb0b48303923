/*
 * Drives bill editors through a save with numbers beyond what a column holds, and with ordinary
 * numbers, on whatever engine the given environment wraps. Each case opens a fresh editor, sets
 * the header and one line, scripts a single OK answer and calls the save. A refused case checks
 * the message text, and some cases also check its icon. It then checks that the bill left no row
 * behind and stays marked changed. A saved case reads the stored line back and compares its
 * numbers. typeCell replays the grid's own edit sequence, so a cell gets the same rules as when a
 * user types it.
 */
#include "NumberCheckScenarios.h"

#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <utility>

namespace lwtest {

namespace {

// An edit of a cell as the grid runs it: BeforeEdit, the typed text, ValidateEdit (the line's rules), the cell.
bool typeCell(dlgOrder &d, int line, const QString &key, const QString &text)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int r = g.fixedRows() + line;
    const int c = g.colIndex(key);
    // An unknown column key or a line past the grid's end edits nothing and reports failure.
    if (c < 0 || r >= g.rows())
        return false;
    bool cancel = false;
    // A cancel from BeforeEdit stops the edit before any text reaches the editor.
    d.grdPage_BeforeEdit(r, c, &cancel);
    if (cancel)
        return false;
    g.setRow(r);
    g.setCol(c);
    g.setEditText(text);
    d.grdPage_ValidateEdit(r, c, &cancel);
    if (cancel)
        return false;
    // The cell receives the typed text only after ValidateEdit has let it pass, which is the order
    // in which the grid commits an edit.
    g.setTextMatrix(r, c, g.editText());
    return true;
}

} // namespace

void scenarioStockCountNamesTheCountedQuantity(BillEditorEnv &env)
{
    // The stock count: the user types the counted quantity, and the quantity (the difference to the book
    // stock) is made from it. A count no column holds is named under 盘点数量, as the cell shows it.
    struct Case {
        const char *name;
        const char *counted;
        const char *message; // nullptr: saved
    } cases[] = {
        {"a count of 1e308", "1e308", "第1行的【盘点数量】1e+308 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"a negative count of 1e20", "-1e20", "第1行的【盘点数量】-1e+20 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(54);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓库")));
        // The shipped count shows the counted quantity beside the quantity; the test set's lines lack it.
        lw::ui::FlexGrid &g = *d->grdPage();
        // The column is added only when it is missing, and its caption goes in row 0, the header
        // row. That caption, 盘点数量, is the name the expected message uses.
        if (g.colIndex(u"PDAmount") < 0) {
            g.setCols(g.cols() + 1);
            g.setColKey(g.cols() - 1, QStringLiteral("PDAmount"));
            g.setTextMatrix(0, g.cols() - 1, QStringLiteral("盘点数量"));
        }
        g.addItem(QString());
        ASSERT_TRUE(typeCell(*d, 0, QStringLiteral("CLCode"), QStringLiteral("0101")));
        ASSERT_TRUE(typeCell(*d, 0, QStringLiteral("PDAmount"), QString::fromLatin1(c.counted)));
        // The code is read before the save, because the refused save is checked by finding no
        // JXC_IOCK row under it.
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The single scripted OK answers the range message; the save must report failure.
        EXPECT_FALSE(d->ProcSaveOrder(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text.toStdString(), std::string(c.message));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
        d->SetChanged(false);
    }
}

void scenarioEditorNumbersOutOfRange(BillEditorEnv &env)
{
    // The numbers, not the stock, are the point here.
    const int allowZero = std::exchange(gAllowZeroKC, 1);
    // stored holds the saved line's Amount, Price and SumP joined by '|', for example "3|2|6" for
    // 3 at 2.
    struct Case {
        const char *name;
        int type;
        const char *amount;
        const char *price;
        const char *headerField;  // nullptr: none typed
        const char *headerText;
        const char *message;      // nullptr: saved
        const char *stored;       // Amount|Price|SumP of the saved line
    } cases[] = {
        {"a stock count of 1e308", 54, "1e308", "2", nullptr, nullptr,
         "第1行的【数量】1e308 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！", nullptr},
        {"a receipt of a negative 1e308", 31, "-1e308", "2", nullptr, nullptr,
         "第1行的【数量】-1e308 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！", nullptr},
        {"a price of 1e20", 31, "1", "1e20", nullptr, nullptr,
         "第1行的【单价】1e20 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！", nullptr},
        // Each within the bound, their product is not: the sum is named as the line shows it.
        {"a sum beyond the bound", 31, "1e8", "1e8", nullptr, nullptr,
         "第1行的【金额】1E+16 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！", nullptr},
        {"a receipt of 1e308 in its header", 81, nullptr, nullptr, "RealSFMoney", "1e308",
         "【收款金额】1e308 超出了能保存的范围（绝对值小于 1000000000000000），请重新输入！", nullptr},
        {"ordinary numbers", 54, "3", "2", nullptr, nullptr, nullptr, "3|2|6"},
        {"just below the bound", 31, "1", "999999999999", nullptr, nullptr, nullptr, "1|999999999999|999999999999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        // These four header results are not checked, while the case's own header field further
        // down is asserted.
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        bedSetHeader(*d, QStringLiteral("InAccount"), QStringLiteral("现金"));
        if (c.amount)
            bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")},
                            {QStringLiteral("CLName"), QStringLiteral("商品G1")},
                            {QStringLiteral("Amount"), QString::fromLatin1(c.amount)},
                            {QStringLiteral("Price"), QString::fromLatin1(c.price)}});
        if (c.headerField) {
            ASSERT_TRUE(bedSetHeader(*d, QString::fromLatin1(c.headerField), QString::fromLatin1(c.headerText)));
        }
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // A refused save and a successful save each show exactly one message, and the scripted OK
        // answers it.
        const bool saved = d->ProcSaveOrder(false);
        ASSERT_EQ(msg.count(), 1);
        if (c.message) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(msg.last().text.toStdString(), std::string(c.message));
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
            // Neither the bill, its lines nor the JXC_SFB table may hold a row under the code
            // after a refused save.
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("0"));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB Where Code = ?"), {code}), QStringLiteral("0"));
            // A refused save leaves the bill marked changed; the flag is cleared here by hand
            // before the next case.
            EXPECT_TRUE(d->IsChanged());
            d->SetChanged(false);
            continue;
        }
        EXPECT_TRUE(saved) << msg.last().text.toStdString();
        const QStringList rows = env.rows(QStringLiteral("Select Amount, Price, SumP From JXC_IOCKCJB Where BillCode = ?"), {code});
        ASSERT_EQ(rows.size(), 1);
        const QStringList got = rows.first().split(QLatin1Char('|'));
        const QStringList want = QString::fromLatin1(c.stored).split(QLatin1Char('|'));
        ASSERT_EQ(got.size(), 3);
        // The values are compared as doubles, so the stored text form does not matter. For "just
        // below the bound", 1 × 999999999999 gives 999999999999, under the 1000000000000000 bound.
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(got.at(i).toDouble(), want.at(i).toDouble()) << i;
        d->SetChanged(false);
    }
    // Restores the zero-stock setting that was switched on at the start.
    gAllowZeroKC = allowZero;
}

} // namespace lwtest
