/*
 * Drives the bill editor dialog the way a clerk would and checks what each save stores, using
 * table-driven cases. It sets header fields, types grid cells through the grid's own edit hooks,
 * and sends key events to the date picker. Every save runs under a scripted message box, and the
 * stored bill, movement and stock rows are then read back through the shared BillEditorEnv. Cases
 * inside one scenario run in table order against the same database, so later cases expect the
 * stock and costs that earlier saves left behind. Scenarios whose saves can be refused clear the
 * editor's changed flag after each case.
 */
#include "TradeDayScenarios.h"

#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

using Cells = QList<QPair<QString, QString>>;

// Builds the four cells of one grid line; the name is the fixed prefix plus the code, so
// tdLine("G1", "2", "12.5") gives CLCode G1, CLName 商品G1, Amount 2 and Price 12.5.
Cells tdLine(const char *code, const char *amount, const char *price)
{
    return {{QStringLiteral("CLCode"), QString::fromLatin1(code)},
            {QStringLiteral("CLName"), QStringLiteral("商品") + QString::fromLatin1(code)},
            {QStringLiteral("Amount"), QString::fromLatin1(amount)},
            {QStringLiteral("Price"), QString::fromLatin1(price)}};
}

// Saves the editor's bill answering its messages; true when the save reported success.
bool tdSave(dlgOrder &d)
{
    // The scripted box answers OK, so the save's prompts do not wait for a user.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const bool ok = d.ProcSaveOrder(false);
    // Every save is expected to show at least one message. The last message's icon must match the
    // outcome, information on success and exclamation on failure, and its text is printed when it
    // does not.
    EXPECT_GE(msg.count(), 1);
    if (msg.count() >= 1) {
        EXPECT_EQ(msg.last().icon, ok ? lw::vbInformation : lw::vbExclamation) << msg.last().text.toStdString();
    }
    return ok;
}

// A cell typed as the grid runs it: BeforeEdit, the text, ValidateEdit, the cell.
bool tdType(dlgOrder &d, int line, const QString &key, const QString &text)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int r = g.fixedRows() + line;
    const int c = g.colIndex(key);
    if (c < 0 || r >= g.rows())
        return false;
    bool cancel = false;
    // BeforeEdit may cancel the edit, just as the grid would refuse to open its editor, and then
    // nothing is typed.
    d.grdPage_BeforeEdit(r, c, &cancel);
    if (cancel)
        return false;
    // The current cell and edit text are set before ValidateEdit so the validation reads them as
    // it would from the grid.
    g.setRow(r);
    g.setCol(c);
    g.setEditText(text);
    d.grdPage_ValidateEdit(r, c, &cancel);
    if (cancel)
        return false;
    // The edit text reaches the cell only after validation passes; a refused text leaves the cell
    // as it was and the edit text still set, which scenarioTypedLineNumbers relies on.
    g.setTextMatrix(r, c, g.editText());
    return true;
}

// A header drop-down given an entry as the user picks it: the text, then the field's click.
bool tdChoose(dlgOrder &d, const QString &field, const QString &text)
{
    // A field the editor does not have, or a text the field will not take, returns false before
    // any click is sent.
    lwfields::ControlItem *c = d.CtrlItems() ? d.CtrlItems()->GetItem(field) : nullptr;
    if (!c || !c->SetText(text))
        return false;
    d.HeaderClick(c);
    return true;
}

// Reads the stock quantity of one goods in one warehouse, by warehouse name and goods code, as
// text.
QString tdStock(BillEditorEnv &env, const char *warehouse, const char *code)
{
    return env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = ? And CLCode = ?"),
                     {QString::fromUtf8(warehouse), QString::fromLatin1(code)});
}

// Book|counted|difference of a line as the grid shows them.
QString tdCount(dlgOrder &d, int line)
{
    const auto num = [&](const char *key) {
        return QString::number(bedCell(d, line, QString::fromLatin1(key)).toDouble());
    };
    return num("QMAmount") + QLatin1Char('|') + num("PDAmount") + QLatin1Char('|') + num("Amount");
}

// A receipt of `amount` of G1 into the warehouse at the price.
void tdReceive(BillEditorEnv &env, const char *warehouse, const char *amount, const char *price)
{
    // The ASSERTs end only this helper on failure, so callers follow it with their own check of
    // the stock.
    auto in = env.open(31);
    ASSERT_TRUE(in);
    bedSetHeader(*in, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*in, QStringLiteral("InCK"), QString::fromUtf8(warehouse));
    bedAddLine(*in, tdLine("G1", amount, price));
    ASSERT_TRUE(tdSave(*in));
}

} // namespace

// Type 56 bill: the goods code is typed on an empty line, then counted quantities and warehouse
// changes are stepped through. After each step the book, counted and difference columns are
// checked, and finally the saved difference and the resulting stock are checked.
void scenarioStockTakeTypedCode(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    // 主仓 starts with 2 of G1, so the count has a book quantity to compare against.
    tdReceive(env, "主仓", "2", "12.5");
    ASSERT_EQ(tdStock(env, "主仓", "G1"), QStringLiteral("2"));
    auto d = env.open(56);
    ASSERT_TRUE(d);
    ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
    lw::ui::FlexGrid &g = *d->grdPage();
    ASSERT_GE(g.colIndex(u"QMAmount"), 0);
    ASSERT_GE(g.colIndex(u"PDAmount"), 0);
    // An empty line has to exist first, because tdType refuses a line past the grid's last row.
    g.addItem(QString());
    ASSERT_TRUE(tdType(*d, 0, QStringLiteral("CLCode"), QStringLiteral("G1")));
    // Steps act on the same line one after another, so each expectation depends on the steps
    // before it. For example, after counting 5 against a book of 2 the difference is 3; switching
    // to 空仓 makes the book 0 and the difference 5.
    struct Step {
        const char *what;
        const char *warehouse;  // "" keeps the warehouse
        const char *counted;    // "" types nothing
        const char *shown;      // book|counted|difference
    } steps[] = {
        // The line's quantity is what was counted so far; the book stock is the warehouse's.
        {"the code typed", "", "", "2|1|-1"},
        {"counted 1", "", "1", "2|1|-1"},
        {"counted 5", "", "5", "2|5|3"},
        {"another warehouse without stock", "空仓", "", "0|5|5"},
        {"back to the counted warehouse", "主仓", "", "2|5|3"},
        {"counted 1 again", "", "1", "2|1|-1"},
    };
    // An empty string in a step is tested through its first character and skips that action.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (*s.warehouse) {
            ASSERT_TRUE(tdChoose(*d, QStringLiteral("InCK"), QString::fromUtf8(s.warehouse)));
        }
        if (*s.counted) {
            ASSERT_TRUE(tdType(*d, 0, QStringLiteral("PDAmount"), QString::fromLatin1(s.counted)));
        }
        EXPECT_EQ(tdCount(*d, 0), QString::fromLatin1(s.shown));
    }
    // Saved after the last step, where 1 was counted, so the stored line records a difference of
    // -1.
    ASSERT_TRUE(tdSave(*d));
    // Counted 1 of a book stock of 2: a loss of 1, and the stock is what was counted.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, PDAmount, Amount From JXC_IOCKCJB Where BillCode = ?"),
                       {d->Order()->Code}),
              QStringList{QStringLiteral("G1|1|-1")});
    EXPECT_EQ(tdStock(env, "主仓", "G1"), QStringLiteral("1"));
}

// Bills of several types are saved in table order against one G1 stock. After each save the
// scenario checks the stored movement rows and the cost that 主仓's stock row keeps.
void scenarioIssueCosts(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    // The catalogue knows no cost: the receipts alone value the stock.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set CostPrice = 0 Where Code = 'G1'")));
    struct Bill {
        const char *what;
        int type;
        const char *outCK;  // "" none
        const char *inCK;   // "" none
        const char *amount;
        const char *price;
        // A two-sided bill yields two stored rows, and the expected list gives them in the query's
        // order.
        QStringList lines;  // CKName|IOType|Amount|CostPrice of the stored lines, in their order
        const char *stockCost;  // the cost the stock row of 主仓 keeps afterwards
    } bills[] = {
        {"a receipt of 10 at 12.5", 31, "", "主仓", "10", "12.5", {"主仓|1|10|12.5"}, "12.5"},
        {"a sale of 6 goes at the stock's cost", 41, "主仓", "", "6", "20", {"主仓|-1|6|12.5"}, "12.5"},
        {"a transfer of 2: both sides at the issuing cost", 57, "主仓", "分仓", "2", "0",
         {"主仓|-1|2|12.5", "分仓|1|2|12.5"}, "12.5"},
        // 4 left at 12.5 and 4 more at 15: (4 x 12.5 + 4 x 15) / 8.
        {"a receipt of 4 at 15 moves the average", 31, "", "主仓", "4", "15", {"主仓|1|4|15"}, "13.75"},
        {"a sale after it goes at the new average", 41, "主仓", "", "1", "20", {"主仓|-1|1|13.75"}, "13.75"},
        // A customer's return comes back at the stock's cost, not at nothing nor at the sales price.
        {"a sales return of 1 comes back at the stock's cost", 42, "", "主仓", "1", "20", {"主仓|1|1|13.75"},
         "13.75"},
        // The branch received its 2 by the transfer at 12.5 and has had no receipt of its own.
        {"a sale from the branch goes at the cost the transfer brought", 41, "分仓", "", "1", "20", {"分仓|-1|1|12.5"},
         "13.75"},
    };
    // Each bill opens a fresh editor, but the stock and its cost carry over from the bills before
    // it.
    for (const Bill &b : bills) {
        SCOPED_TRACE(b.what);
        auto d = env.open(b.type);
        ASSERT_TRUE(d);
        // Partner fields are chosen by the bill's type number: 31 gets a vendor, and 41 or 42 a
        // customer. These results are not asserted, unlike the warehouses.
        if (b.type == 31)
            bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        if (b.type == 41 || b.type == 42)
            bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        if (*b.outCK) {
            ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("OutCK"), QString::fromUtf8(b.outCK)));
        }
        if (*b.inCK) {
            ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QString::fromUtf8(b.inCK)));
        }
        bedAddLine(*d, tdLine("G1", b.amount, b.price));
        ASSERT_TRUE(tdSave(*d));
        // Sorting by IOType and then ID puts an issuing row (-1) ahead of a receiving row (1),
        // which fixes the order of a transfer's two rows in the comparison.
        EXPECT_EQ(env.rows(QStringLiteral("Select CKName, IOType, Amount, CostPrice From JXC_IOCKCJB Where BillCode = ? "
                                          "Order By IOType, ID"),
                           {d->Order()->Code}),
                  b.lines);
        EXPECT_EQ(env.value(QStringLiteral("Select CostPrice From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"),
                            {QStringLiteral("主仓")}),
                  QString::fromLatin1(b.stockCost));
    }
}

// Each case opens a fresh type 31 bill, types the date text into the picker's typing box, and
// saves. It then checks the save's result, its first message and the day stored under the bill's
// code.
void scenarioTypedBillDate(BillEditorEnv &env)
{
    struct Case {
        const char *what;
        const char *typed;
        bool saved;
        const char *message;  // what the save says first
        const char *stored;   // the day stored ("" none)
    } cases[] = {
        {"a day typed", "2025-01-15", true, "", "2025-01-15"},
        {"a day typed with blanks", " 2025-02-03 ", true, "", "2025-02-03"},
        {"a month that does not exist", "2025-13-01", false,
         "日期“2025-13-01”不是有效的日期，请按“年-月-日”输入，例如 %1。单据没有保存。", ""},
        {"no date at all", "明天", false, "日期“明天”不是有效的日期，请按“年-月-日”输入，例如 %1。单据没有保存。", ""},
    };
    // Today's date is formatted once; refusal messages show it as their example, filled into %1.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        bedAddLine(*d, tdLine("G1", "1", "5"));
        lwfields::ControlItem *date = d->CtrlItems()->GetItem(QStringLiteral("BillDate"));
        ASSERT_TRUE(date && date->dtp());
        // Typed on the keyboard: the first key opens the typing box over the picker, which holds the rest.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(date->dtp(), &key);
        // The typing box is found as the picker's child whose object name is the picker's name
        // plus "_typed".
        auto *box = date->dtp()->findChild<QLineEdit *>(date->dtp()->objectName() + QStringLiteral("_typed"));
        ASSERT_TRUE(box);
        box->setText(QString::fromUtf8(c.typed));
        const QString code = d->Order()->Code;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // Only the first message is compared, because a refusal is expected to be the first thing
        // the save shows.
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        ASSERT_GE(msg.count(), 1);
        if (*c.message) {
            EXPECT_EQ(msg.calls().front().text, QString::fromUtf8(c.message).arg(today));
        } else {
            EXPECT_EQ(msg.calls().front().icon, lw::vbInformation) << msg.calls().front().text.toStdString();
        }
        QStringList stored = env.rows(QStringLiteral("Select BillDate From JXC_IOCK Where Code = ?"), {code});
        // Only the first ten characters are kept, so any time part stored with the day does not
        // enter the comparison.
        for (QString &day : stored)
            day = day.left(10);
        EXPECT_EQ(stored, *c.stored ? QStringList{QString::fromUtf8(c.stored)} : QStringList());
        // Cleared so that a refused, unsaved bill is not left marked as changed.
        d->SetChanged(false);
    }
}

// Bills dated outside the range from 1900-01-01 to one year after today are refused, with a
// message naming the range and the given day. A refused save stores no bill and leaves the stock
// unchanged. Dates in range are stored as given.
void scenarioBillDateBounds(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    tdReceive(env, "主仓", "2", "12.5");
    ASSERT_EQ(tdStock(env, "主仓", "G1"), QStringLiteral("2"));
    const QDate today = QDate::currentDate();
    const QString f = QStringLiteral("yyyy-MM-dd");
    // Builds the expected refusal text, whose upper bound is today plus one year. Only refused
    // cases use it, and all of them give an explicit day.
    const auto refusal = [&](const char *day) {
        return QStringLiteral(
                   "【日期】必须在 1900-01-01 到 %1 之间（至多为一年之后），“%2”不在此范围内，请修改后再保存！")
            .arg(today.addYears(1).toString(f), QString::fromLatin1(day));
    };
    struct Case {
        const char *what;
        int type;
        bool typed; // typed in the header's 日期 field, else set in the fixed date box
        const char *day; // "" : a year from today
        bool saved;
    } cases[] = {
        // What a scanner's digits make of the fixed box's year, month and day sections.
        {"a bar code scanned into the fixed box", 31, false, "6901-02-03", false},
        {"a receipt typed a century ahead", 31, true, "2100-01-01", false},
        {"a receipt before 1900", 31, true, "1899-12-31", false},
        {"a stock count a century ahead", 56, false, "2100-01-01", false},
        {"a receipt a year ahead", 31, false, "", true},
        {"a stock count dated today", 56, false, "today", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
        if (c.type == 31) {
            bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
            bedAddLine(*d, tdLine("G1", "1", "5"));
        } else {
            d->grdPage()->addItem(QString());
            ASSERT_TRUE(tdType(*d, 0, QStringLiteral("CLCode"), QStringLiteral("G1")));
            ASSERT_TRUE(tdType(*d, 0, QStringLiteral("PDAmount"), QStringLiteral("1")));
        }
        // Resolves the case's day: an empty string means one year from today, "today" means today,
        // and anything else is taken literally.
        const QString day = !*c.day                          ? today.addYears(1).toString(f)
            : QLatin1String(c.day) == QLatin1String("today") ? today.toString(f)
                                                             : QString::fromLatin1(c.day);
        lwfields::ControlItem *field = d->CtrlItems()->GetItem(QStringLiteral("BillDate"));
        // Typed cases go through the header field's typing box; the others set the date box
        // directly and are never typed.
        if (c.typed) {
            ASSERT_TRUE(field && field->dtp());
            QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QCoreApplication::sendEvent(field->dtp(), &key);
            auto *box = field->dtp()->findChild<QLineEdit *>(field->dtp()->objectName() + QStringLiteral("_typed"));
            ASSERT_TRUE(box);
            box->setText(day);
        } else {
            d->dtpDate()->setDate(QDate::fromString(day, f));
        }
        // Stock is read before the save so that a refused save can be shown to leave it untouched.
        const QString stock = tdStock(env, "主仓", "G1");
        const QString code = d->Order()->Code;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        ASSERT_GE(msg.count(), 1);
        if (c.saved) {
            EXPECT_EQ(msg.calls().front().icon, lw::vbInformation) << msg.calls().front().text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select BillDate From JXC_IOCK Where Code = ?"), {code}).left(10), day);
        } else {
            EXPECT_EQ(msg.calls().front().text, refusal(c.day));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}),
                      QStringLiteral("0"));
            // A refused save must not have moved the stock at all.
            EXPECT_EQ(tdStock(env, "主仓", "G1"), stock);
        }
        d->SetChanged(false);
    }
    // The count dated today counted 1 of the 3 in stock (2 and the receipt's 1).
    EXPECT_EQ(tdStock(env, "主仓", "G1"), QStringLiteral("1"));
}

// A date typed or scanned into the bill's fixed date box is read as a whole where it lands: a text that is no
// day a bill may carry is refused there, naming the box, and the box keeps its date.
void scenarioTypedBillDateBox(BillEditorEnv &env)
{
    // Every expected message and date is computed relative to the current date.
    const QDate today = QDate::currentDate();
    const QString f = QStringLiteral("yyyy-MM-dd");
    // The last day a bill may carry; dayAfter is the first day past it.
    const QString yearAhead = today.addYears(1).toString(f);
    const QString dayAfter = today.addYears(1).addDays(1).toString(f);
    const QString lastWeek = today.addDays(-7).toString(f);
    struct Case {
        QString what;
        QString typed;
        // An empty date marks a case expected to be refused, after which the box should still show
        // today.
        QString date; // the box's date afterwards; empty: refused, today's kept
    } cases[] = {
        {QStringLiteral("a scanned bar code"), QStringLiteral("6901020304"), QString()},
        {QStringLiteral("a day of last week"), lastWeek, lastWeek},
        {QStringLiteral("a year ahead"), yearAhead, yearAhead},
        {QStringLiteral("a day past a year ahead"), dayAfter, QString()},
        {QStringLiteral("a month 13"), QStringLiteral("2026-13-01"), QString()},
        {QStringLiteral("a year of 1899"), QStringLiteral("1899-12-31"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        auto d = env.open(31);
        ASSERT_TRUE(d);
        QDateEdit *box = d->dtpDate();
        ASSERT_EQ(box->date(), today);
        // The first key carries only the first character of the text, with no key code, and must
        // open the typing box with that character in it.
        QKeyEvent first(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.typed.left(1));
        QCoreApplication::sendEvent(box, &first);
        auto *typed = box->findChild<QLineEdit *>(box->objectName() + QStringLiteral("_typed"));
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->text(), c.typed.left(1));
        typed->setText(c.typed);
        lw::ScriptedMsgBox msg;
        // A reply is queued only when a refusal message is expected; accepted cases expect no
        // message at all.
        if (c.date.isEmpty())
            msg.answer(lw::vbOK);
        // Enter on the typing box commits the text, and the box is expected to hide whether the
        // text is accepted or not.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(typed, &enter);
        EXPECT_TRUE(typed->isHidden());
        if (c.date.isEmpty()) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(
                msg.calls().front().text,
                QStringLiteral(
                    "【日期】“%1”不是 1900-01-01 到 %2 之间的有效日期，请按“年-月-日”输入，例如 %3。该日期未改动。")
                    .arg(c.typed, yearAhead, today.toString(f)));
            EXPECT_EQ(box->date(), today);
        } else {
            EXPECT_EQ(msg.count(), 0);
            EXPECT_EQ(box->date(), QDate::fromString(c.date, f));
        }
        d->SetChanged(false);
    }

    // A scan left in the box when the bill is saved is refused at the save too, and nothing is stored.
    gAllowZeroKC = 1;
    // A new bill, where the typed scan is left in the box and no Enter is sent, so it is the save
    // that has to read and refuse it.
    auto d = env.open(31);
    ASSERT_TRUE(d);
    ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
    bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedAddLine(*d, tdLine("G1", "1", "5"));
    QKeyEvent six(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QCoreApplication::sendEvent(d->dtpDate(), &six);
    auto *typed = d->dtpDate()->findChild<QLineEdit *>(d->dtpDate()->objectName() + QStringLiteral("_typed"));
    ASSERT_TRUE(typed);
    typed->setText(QStringLiteral("6901020304"));
    const QString code = d->Order()->Code;
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcSaveOrder(false));
    ASSERT_GE(msg.count(), 1);
    // Only the start of the message is checked, naming the field and the scanned text.
    EXPECT_TRUE(msg.calls().front().text.startsWith(QStringLiteral("【日期】“6901020304”不是")))
        << msg.calls().front().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
    d->SetChanged(false);
}

// Number cells typed as full-width digits or with stray characters are checked on receipts and
// stock counts. Taken text is stored as plain digits; refused text brings a message naming the
// line, column and text, and is retyped before the save. Expected stocks run on from case to case:
// 2 plus 123 gives 125, each later receipt adds 1, and each count sets the stock to what was
// counted.
void scenarioTypedLineNumbers(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    tdReceive(env, "主仓", "2", "12.5");
    struct Case {
        const char *what;
        int type;
        const char *key;
        const char *typed;
        bool taken;
        const char *stock; // G1 in 主仓 after the save
    } cases[] = {
        {"full-width digits received", 31, "Amount", "１２３", true, "125"},
        {"a division received", 31, "Amount", "1/0", false, "126"},
        {"a price with a word", 31, "Price", "约5", false, "127"},
        {"full-width digits counted", 56, "PDAmount", "１２３", true, "123"},
        {"full-width digits with a letter counted", 56, "PDAmount", "１２３ｘ", false, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
        lw::ui::FlexGrid &g = *d->grdPage();
        // The code is typed on a fresh empty line so each case starts from the grid's own handling
        // of a typed code.
        g.addItem(QString());
        ASSERT_TRUE(tdType(*d, 0, QStringLiteral("CLCode"), QStringLiteral("G1")));
        if (c.type == 31) {
            bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
            ASSERT_TRUE(tdType(*d, 0, QStringLiteral("Price"), QStringLiteral("5")));
        } else {
            ASSERT_TRUE(tdType(*d, 0, QStringLiteral("PDAmount"), QStringLiteral("1")));
        }
        const QString key = QString::fromLatin1(c.key);
        // The cell's content before the typed text, which a refused text must leave unchanged.
        const QString before = bedCell(*d, 0, key);
        if (c.taken) {
            EXPECT_TRUE(tdType(*d, 0, key, QString::fromUtf8(c.typed)));
            EXPECT_EQ(bedCell(*d, 0, key), QStringLiteral("123"));
        } else {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(tdType(*d, 0, key, QString::fromUtf8(c.typed)));
            ASSERT_EQ(msg.count(), 1);
            // textMatrix works on absolute rows, so row 0 here is the header row, holding the
            // column caption the message names.
            const QString caption = g.textMatrix(0, g.colIndex(key)).trimmed();
            EXPECT_EQ(msg.last().text,
                      QStringLiteral("第1行的【%1】输入的“%2”不是数字，请重新输入！")
                          .arg(caption, QString::fromUtf8(c.typed)));
            EXPECT_EQ(bedCell(*d, 0, key), before);
            // The cell's editor stays open on the refused text; the clerk types the number over it.
            const QString again = before == QStringLiteral("5") ? QStringLiteral("5") : QStringLiteral("1");
            g.setEditText(again);
            ASSERT_TRUE(tdType(*d, 0, key, again));
        }
        // Refused cases are saved too, after the retype, so each case adds to the running stock.
        ASSERT_TRUE(tdSave(*d));
        EXPECT_EQ(tdStock(env, "主仓", "G1"), QString::fromLatin1(c.stock));
    }
}

void scenarioRequisitionDepartment(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    // The accepted department names are read from non-root groups in the table's order and joined
    // with 、, as the refusal message lists them.
    const QString entries = env.rows(QStringLiteral(
                                         "Select Name From Sys_UGroup Where ParentID <> 0 Order By ParentID, ID"))
                                .join(QStringLiteral("、"));
    ASSERT_FALSE(entries.isEmpty());
    ASSERT_FALSE(entries.contains(QStringLiteral("所有")));
    struct Case {
        const char *what;
        const char *department;
        bool saved;
    } cases[] = {
        {"a fragment typed", "技", false},
        {"the tree's root", "所有", false},
        {"a department of the list", "车间", true},
        {"a department of the list with blanks", " 车间 ", true},
    };
    // Keeps the code of the last bill saved, which the final part reopens.
    QString stored;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(51);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("OutCK"), QStringLiteral("主仓")));
        // The department text is set verbatim, blanks included; trimming is left to the save.
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InDepartMent"), QString::fromUtf8(c.department)));
        bedAddLine(*d, tdLine("G1", "1", "5"));
        const QString code = d->Order()->Code;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        ASSERT_GE(msg.count(), 1);
        if (c.saved) {
            EXPECT_EQ(msg.calls().front().icon, lw::vbInformation) << msg.calls().front().text.toStdString();
            // A name padded with blanks is stored trimmed.
            EXPECT_EQ(env.value(QStringLiteral("Select InDepartMent From JXC_IOCK Where Code = ?"), {code}),
                      QStringLiteral("车间"));
            stored = code;
        } else {
            const QString text = msg.calls().front().text;
            // The field caption between 【 and 】 is not compared; only the text around it is
            // checked.
            EXPECT_TRUE(text.startsWith(QStringLiteral("【")));
            EXPECT_TRUE(
                text.endsWith(QStringLiteral("】只能是列表中的一项（%1），“%2”不在列表中，请从列表中选择后再保存！")
                                  .arg(entries, QString::fromUtf8(c.department))))
                << text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}),
                      QStringLiteral("0"));
        }
        d->SetChanged(false);
    }
    // A bill stored with a department that is no longer in the list keeps it when it is saved again.
    ASSERT_FALSE(stored.isEmpty());
    // The department is changed in the database directly, so the bill now carries a name that is
    // not among the groups.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set InDepartMent = '老车间' Where Code = ?"), {stored}));
    auto d = env.open(51);
    ASSERT_TRUE(d);
    // FindOrder(3) is expected to land on the stored bill, as the next assertion checks.
    ASSERT_TRUE(d->FindOrder(3));
    ASSERT_EQ(d->Order()->Code, stored);
    ASSERT_EQ(bedHeader(*d, QStringLiteral("InDepartMent")), QStringLiteral("老车间"));
    ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("再次保存")));
    ASSERT_TRUE(tdSave(*d));
    EXPECT_EQ(env.value(QStringLiteral("Select InDepartMent From JXC_IOCK Where Code = ?"), {stored}),
              QStringLiteral("老车间"));
}

// Customers are inserted with a handler, with a handler of blanks only, or taken from the existing
// data without one. Each case opens a type 81 bill, whose handler starts as the current user, and
// then picks a customer by the list or by typing and pressing Enter. Only a real handler replaces
// the default, and the saved row keeps whichever handler was shown.
void scenarioReceiptHandler(BillEditorEnv &env)
{
    // The handler of C10 is two spaces, so a blank handler is tested separately from a missing
    // one.
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, BillMan) Values (901, 'C9', '客户丙', '业务员甲'), "
                       "(902, 'C10', '客户丁', '  ')")));
    struct Case {
        const char *what;
        const char *customer;
        bool byEnter; // typed and completed with Enter, else chosen in the drop-down
        const char *handler; // "" = the clerk's default stays
    } cases[] = {
        {"a customer without a handler, chosen in the list", "客户乙", false, ""},
        {"a customer without a handler, typed and completed with Enter", "客户乙", true, ""},
        {"a customer whose handler is blank", "客户丁", false, ""},
        {"a customer with a handler of his own", "客户丙", false, "业务员甲"},
        {"a customer with a handler of his own, by Enter", "客户丙", true, "业务员甲"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(81);
        ASSERT_TRUE(d);
        ASSERT_EQ(bedHeader(*d, QStringLiteral("EmpMan")), gCurUserName);
        const QString customer = QString::fromUtf8(c.customer);
        if (c.byEnter) {
            ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Customer"), customer));
            ASSERT_TRUE(d->HeaderEnter(QStringLiteral("Customer")));
        } else {
            ASSERT_TRUE(tdChoose(*d, QStringLiteral("Customer"), customer));
        }
        // An empty expected handler means the current user's name, the default asserted just
        // above.
        const QString handler = *c.handler ? QString::fromUtf8(c.handler) : gCurUserName;
        EXPECT_EQ(bedHeader(*d, QStringLiteral("EmpMan")), handler);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InAccount"), QStringLiteral("现金")));
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("RealSFMoney"), QStringLiteral("10")));
        ASSERT_TRUE(tdSave(*d));
        EXPECT_EQ(env.value(QStringLiteral("Select EmpMan From JXC_SFB Where Code = ? And Customer = ?"),
                            {d->Order()->Code, customer}),
                  handler);
    }
}

void scenarioBillWarehouseOfTheList(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    // The warehouse names a bill accepts, in OrderNo order and joined with 、 as the refusal
    // message lists them; the assertion pins the first two.
    const QString entries = env.rows(QStringLiteral("Select Name From JXC_CK Where ParentID <> 0 Order By OrderNo"))
                                .join(QStringLiteral("、"));
    ASSERT_TRUE(entries.startsWith(QStringLiteral("主仓库、配件仓库、"))) << entries.toStdString();
    struct Case {
        const char *what;
        int type;
        const char *partner; // the vendor or customer field the bill asks for, then its name
        const char *name;
        const char *field;
        const char *warehouse;
        bool saved;
    } cases[] = {
        {"a receipt into a typed name", 31, "Vender", "供应商甲", "InCK", "不存在", false},
        {"a receipt into the root of every warehouse", 31, "Vender", "供应商甲", "InCK", "所有", false},
        {"a receipt into a warehouse of the list", 31, "Vender", "供应商甲", "InCK", "主仓库", true},
        {"an issue out of a typed name", 41, "Customer", "客户乙", "OutCK", "不存在", false},
    };
    QString stored;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        // Each case sets its own partner field first, so only the warehouse can make the save
        // fail.
        ASSERT_TRUE(bedSetHeader(*d, QString::fromLatin1(c.partner), QString::fromUtf8(c.name)));
        ASSERT_TRUE(bedSetHeader(*d, QString::fromLatin1(c.field), QString::fromUtf8(c.warehouse)));
        bedAddLine(*d, tdLine("G1", "1", "5"));
        const QString code = d->Order()->Code;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        ASSERT_GE(msg.count(), 1);
        if (c.saved) {
            EXPECT_EQ(msg.calls().front().icon, lw::vbInformation) << msg.calls().front().text.toStdString();
            stored = code;
        } else {
            const QString text = msg.calls().front().text;
            EXPECT_TRUE(
                text.endsWith(QStringLiteral("】只能是列表中的一项（%1），“%2”不在列表中，请从列表中选择后再保存！")
                                  .arg(entries, QString::fromUtf8(c.warehouse))))
                << text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}),
                      QStringLiteral("0"));
        }
        d->SetChanged(false);
    }
    // Refused saves must not have created stock rows under the refused names.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName In ('不存在', '所有')")),
              QStringLiteral("0"));
    // A bill stored naming a warehouse that is in no list keeps it when it is saved again.
    ASSERT_FALSE(stored.isEmpty());
    // As with departments, the stored warehouse is renamed in the database, to a name that is not
    // in the warehouse list, before the bill is reopened and saved again.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set InCK = '旧仓' Where Code = ?"), {stored}));
    auto d = env.open(31);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->FindOrder(3));
    ASSERT_EQ(d->Order()->Code, stored);
    ASSERT_EQ(bedHeader(*d, QStringLiteral("InCK")), QStringLiteral("旧仓"));
    ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("再次保存")));
    ASSERT_TRUE(tdSave(*d));
    EXPECT_EQ(env.value(QStringLiteral("Select InCK From JXC_IOCK Where Code = ?"), {stored}), QStringLiteral("旧仓"));
}

} // namespace lwtest
