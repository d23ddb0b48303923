// Lines taken over from referenced bills: open goods quantities, settlement lines with their unpaid
// amounts, the refusals of repeated references, the picker's listings and its hand-back, and the source
// order's executed quantity after the receipt is saved.
#include "BillEditorEnv.h"
#include "BillEditorScenarios.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/lines/dlgImpBarCode.h"
#include "bills/finder/dlgFindOrder.h"
#include "bills/finder/dlgRelOrder.h"
#include "bills/lines/ScanImport.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "records/PickTargets.h"
#include "platform/ui/ShellOpen.h"
#include "users/mdlSystemPerm.h"
#include "goods/clsMtl.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// A purchase order CD1 of 供应商甲: G1 10 of which 7.5 received, G2 5 all received, G1 again 4 none received
// (a second line of the same goods); CD2 of another vendor.
void relOrders(BillEditorEnv &env)
{
    // Only G3 is added here; the order lines below also name G1 and G2, which the tests use
    // without adding them.
    env.addGoods(QStringLiteral("G3"), 10);
    // Both orders are stored as type 1 with every flag at 0. Their TotalPrice is passed in: 190
    // for CD1 is the sum of its line SumP values, 100 + 50 + 40, and CD2 gets 10.
    const QString head = QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, OrderCaption, BillDate, Vender, FlagF, FlagE, "
                                        "CheckFlag, TotalPrice) Values (?, ?, 1, '采购订单', ?, ?, 0, 0, 0, ?)");
    // The bill dates are set relative to today (CD1 two days back, CD2 one day back) so that the
    // picker tests, which also set their date boxes by offsets from today, still find them.
    ASSERT_TRUE(env.exec(head, {1, QStringLiteral("CD1"), QDate::currentDate().addDays(-2), QStringLiteral("供应商甲"), 190}));
    ASSERT_TRUE(env.exec(head, {2, QStringLiteral("CD2"), QDate::currentDate().addDays(-1), QStringLiteral("供应商丙"), 10}));
    // Every line has Price, OriginPrice and CJPrice fixed at 10 and Agio at 1. Each call supplies
    // only the ID, bill, line number, goods, Amount, AmountExec and SumP.
    const QString line = QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, AmountExec, Price, "
                                        "SumP, OriginPrice, CJPrice, Agio, EditFlag) Values (?, ?, ?, ?, ?, ?, ?, 10, ?, 10, 10, 1, 0)");
    // G1 still has 10 - 7.5 = 2.5 open, and that is the quantity a takeover brings.
    ASSERT_TRUE(env.exec(line, {11, QStringLiteral("CD1"), 1, QStringLiteral("G1"), QStringLiteral("商品G1"), 10, 7.5, 100}));
    // G2 is fully executed (5 of 5), so a whole-order takeover leaves this line out.
    ASSERT_TRUE(env.exec(line, {12, QStringLiteral("CD1"), 2, QStringLiteral("G2"), QStringLiteral("商品G2"), 5, 5, 50}));
    // The second line of the order has nothing executed, so all 4 are open.
    ASSERT_TRUE(env.exec(line, {13, QStringLiteral("CD1"), 3, QStringLiteral("G3"), QStringLiteral("商品G3"), 4, 0, 40}));
    // CD2 belongs to another vendor, so a listing filtered on 供应商甲 shows only CD1.
    ASSERT_TRUE(env.exec(line, {21, QStringLiteral("CD2"), 1, QStringLiteral("G1"), QStringLiteral("商品G1"), 1, 0, 10}));
    // The earlier receipts behind the executed quantities.
    const QString receipt = QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Amount, IOType, RelBillCode, "
                                           "RelOrderType, EditFlag) Values (?, 'CG0', ?, ?, ?, 1, 'CD1', 1, 0)");
    // Receipt lines of bill CG0 point back at CD1 with RelBillCode and RelOrderType 1. Their
    // amounts equal the AmountExec stored on the order lines, so receipts and executed quantities
    // agree before any test saves.
    ASSERT_TRUE(env.exec(receipt, {901, 1, QStringLiteral("G1"), 7.5}));
    ASSERT_TRUE(env.exec(receipt, {902, 2, QStringLiteral("G2"), 5}));
}

// A hand-entered goods item: cost price 10, amount 1, and no reference to any order.
clsMtl relGoods(const QString &code)
{
    clsMtl m;
    m.Code = code;
    m.name = QStringLiteral("商品") + code;
    m.CostPrice = 10;
    m.SetAmount(1);
    return m;
}

// Data row i is counted from the first row after the fixed header rows. The result is empty when
// that row carries no clsMtl object.
std::shared_ptr<clsMtl> relLine(dlgOrder &d, int i)
{
    return d.grdPage()->rowData(d.grdPage()->fixedRows() + i).object<clsMtl>();
}

// Writes a screenshot only when LW_SHOT_DIR is set; otherwise it does nothing and the widget is
// never shown. mkpath creates the folder if it is missing.
void relShot(QWidget &w, const char *name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    w.show();
    QApplication::processEvents();
    QDir().mkpath(dir);
    w.grab().save(dir + QStringLiteral("/related-%1.png").arg(QLatin1String(name)));
}

// Expected total: 2.5 × 10 + 4 × 10 = 65 at the order price of 10.
TEST(RelatedBills, AWholeOrderBringsItsOpenQuantitiesOnce)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lw::ScriptedMsgBox msg;
    // With no goods code or line ID, the whole of CD1 is taken over as type 1.
    ASSERT_TRUE(d->InsertMtlByRelOrder(QStringLiteral("CD1"), 1));
    // The fully received G2 line brings nothing, so 3 order lines become 2 bill lines.
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);  // the received line stays behind
    struct Case {
        int line;
        const char *code;
        double amount;
    } cases[] = {{0, "G1", 2.5}, {1, "G3", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto l = relLine(*d, c.line);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Code, QString::fromLatin1(c.code));
        EXPECT_DOUBLE_EQ(l->Amount(), c.amount);
        // The unexecuted quantity carried on each line equals the amount it brought, which ties
        // the line back to the open quantity on the order.
        EXPECT_DOUBLE_EQ(l->UnAmountExec, c.amount);
        EXPECT_EQ(l->RelBillCode, QStringLiteral("CD1"));
        EXPECT_EQ(l->RelOrderType, 1);
        // The new line's ID is negative and differs from the stored order line IDs 11 and 13.
        EXPECT_LT(l->ID, 0);  // a new line of this bill, never the order's stored line
        EXPECT_EQ(lwtest::bedCell(*d, c.line, QStringLiteral("RelBillCode")), QStringLiteral("CD1"));
    }
    EXPECT_NE(relLine(*d, 0)->ID, relLine(*d, 1)->ID);
    // The header records that the bill now references an order.
    EXPECT_TRUE(d->Order()->HasRelOrder);
    EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, 65);
    EXPECT_EQ(msg.count(), 0);
    // The same order again: refused, the lines as they were.
    msg.answer(lw::vbOK);
    // The order is already on the bill, so the call returns false, shows one message and leaves
    // the line count at 2.
    EXPECT_FALSE(d->InsertMtlByRelOrder(QStringLiteral("CD1"), 1));
    EXPECT_EQ(msg.last().text, QStringLiteral("不能重复引用单据！"));
    EXPECT_EQ(lwtest::bedLineCount(*d), 2);
    // The changed flag is cleared before the editor goes out of scope at the end of the test.
    d->SetChanged(false);
}

// Traced below: G1 typed by hand does not block G1 from CD1. Once a CD1 line of G1 is on the bill,
// a second G1 from CD1 is refused. G3 is taken. G2, with nothing open, returns true but adds no
// line.
TEST(RelatedBills, SingleLinesAreRefusedOnlyWhenBillAndGoodsAreBothThere)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // A goods of the order already on the bill, entered by hand: no line names the order, so it is taken.
    d->InsertMtl(relGoods(QStringLiteral("G1")), true);
    lw::ScriptedMsgBox msg;
    struct Case {
        const char *what;
        const char *code;
        qint64 id;
        bool taken;
        int lines;
    } cases[] = {
        {"goods on the bill, order not yet", "G1", 11, true, 2},
        {"same goods again from the same order", "G1", 11, false, 2},
        {"another goods of the order", "G3", 13, true, 3},
        {"a line with nothing open", "G2", 12, true, 3},
    };
    // Each case runs on the bill as the cases before it left it, so the expected line counts
    // accumulate.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A scripted OK is queued only for the refused case, because only that case shows a
        // message.
        if (!c.taken)
            msg.answer(lw::vbOK);
        // Passing the goods code and the order line ID asks for that single line of CD1.
        EXPECT_EQ(d->InsertMtlByRelOrder(QStringLiteral("CD1"), 1, QString::fromLatin1(c.code), c.id), c.taken);
        EXPECT_EQ(lwtest::bedLineCount(*d), c.lines);
        if (!c.taken) {
            EXPECT_EQ(msg.last().text, QStringLiteral("不能重复引用商品资料！"));
        }
    }
    // A whole order is refused once one of its lines is on the bill.
    msg.answer(lw::vbOK);
    // After single lines have come in from CD1, the whole-order form is refused with the
    // bill-level message rather than the goods-level one.
    EXPECT_FALSE(d->InsertMtlByRelOrder(QStringLiteral("CD1"), 1));
    EXPECT_EQ(msg.last().text, QStringLiteral("不能重复引用单据！"));
    d->SetChanged(false);
}

// Every line gets AmountExec = Amount + 1, so nothing is open (the open quantity is even
// negative). The call still succeeds, adds no line, shows no message and sets HasRelOrder.
TEST(RelatedBills, AnOrderWithNothingOpenAddsNothingQuietly)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    // The update covers all three CD1 lines, G2 included.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_OrderCJB Set AmountExec = Amount + 1 Where BillCode = 'CD1'")));
    // Here the opened editor is used without the null check the other tests make.
    auto d = env.open(31);
    lw::ScriptedMsgBox msg;
    EXPECT_TRUE(d->InsertMtlByRelOrder(QStringLiteral("CD1"), 1));
    EXPECT_EQ(lwtest::bedLineCount(*d), 0);
    EXPECT_EQ(msg.count(), 0);
    EXPECT_TRUE(d->Order()->HasRelOrder);
}

// The unpaid amount is TotalPrice less the advance, the paid amount and the returned amount: 1000
// - 100 - 300 - 50 = 550. The paid column shows advance plus paid, 100 + 300 = 400.
TEST(RelatedBills, ASettlementLineCarriesTheUnpaidAmount)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Stock bill CG9 has type 31 and vendor 供应商甲, and both flags are 0.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, YUSFK, YSFMoney, "
                                        "YTMoney, FlagF, FlagE) Values (5, 'CG9', 31, '2024-05-10', '供应商甲', 1000, 100, 300, 50, 0, 0)")));
    // Type 71 is the settlement (payment) bill, whose lines are clsFee objects rather than clsMtl.
    auto d = env.open(71);
    ASSERT_TRUE(d);
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(d->InsertFeeByRelOrder(QStringLiteral("CG9"), 31));
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("RelBillCode")), QStringLiteral("CG9"));
    // Grid cells hold formatted numbers, so the thousands separators are stripped before
    // conversion.
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("YSFMoney")).remove(QLatin1Char(',')).toDouble(), 400);
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("WSFMoney")).remove(QLatin1Char(',')).toDouble(), 550);
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("RelTotalPrice")).remove(QLatin1Char(',')).toDouble(), 1000);
    // The amount settled this time stays blank; only the reference amounts are filled in.
    EXPECT_TRUE(lwtest::bedCell(*d, 0, QStringLiteral("BCSFMoney")).isEmpty());
    // The first data row's object is a fee line that keeps the source type 31 and the unpaid 550.
    auto fee = d->grdPage()->rowData(d->grdPage()->fixedRows()).object<clsFee>();
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->RelOrderType, 31);
    EXPECT_DOUBLE_EQ(fee->WSFMoney, 550);
    msg.answer(lw::vbOK);
    // A second reference to CG9 is refused with the bill-level message, and the line count stays
    // 1.
    EXPECT_FALSE(d->InsertFeeByRelOrder(QStringLiteral("CG9"), 31));
    EXPECT_EQ(msg.last().text, QStringLiteral("不能重复引用单据！"));
    EXPECT_EQ(lwtest::bedLineCount(*d), 1);
    // A goods take-over on a settlement bill changes nothing.
    EXPECT_FALSE(d->InsertMtlByRelOrder(QStringLiteral("CG9"), 31));
    d->SetChanged(false);
}

// The picker's shower is replaced by a counter, so "opened" means the counter went up and no
// window is shown.
TEST(RelatedBills, ThePickerOpensOnlyWhereItCanListSomething)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    int shown = 0;
    dlgRelOrder::SetShowerForTests([&shown](dlgRelOrder &) { ++shown; });
    struct Case {
        const char *what;
        int type;
        const char *vender;
        int relType;
        const char *message;
    } cases[] = {
        {"a type without related bills", 35, "", 0, "该类型单据无相关单据信息"},
        {"a receipt without a vendor", 31, "", 0, "请选择供应商！"},
        {"a receipt of a vendor", 31, "供应商甲", 0, nullptr},
        {"the purchase plan item needs no vendor", 31, "", 4, nullptr},
        {"a payment without a vendor", 71, "", 0, nullptr},
    };
    // A new editor is opened per case with the given type and vendor, so the cases do not share
    // state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QString::fromUtf8(c.vender));
        lw::ScriptedMsgBox msg;
        // An OK is queued only where a refusal message is expected.
        if (c.message)
            msg.answer(lw::vbOK);
        // The counter is reset so each case counts only its own opening.
        shown = 0;
        // relType 0 asks for the default related bills of the type; 4 asks for the purchase-plan
        // item, which needs no vendor.
        d->ProcRelOrder(c.relType);
        EXPECT_EQ(shown, c.message ? 0 : 1);
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        d->SetChanged(false);
    }
    // The test shower is removed so later tests show the real window.
    dlgRelOrder::SetShowerForTests(nullptr);
}

// In one picker session, the first hand-back of CD1 brings its 2 open lines and the second
// hand-back is refused. The save then adds the taken quantities to CD1's executed amounts.
TEST(RelatedBills, ThePickerListsTheVendorsOpenOrdersAndHandsThemBack)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lw::ScriptedMsgBox msg;
    QStringList listed;
    int lineRows = 0;
    // The shower runs synchronously inside ProcRelOrder, so everything it records is in place when
    // ProcRelOrder returns.
    dlgRelOrder::SetShowerForTests([&](dlgRelOrder &p) {
        lw::ui::FlexGrid &g = *p.grdPage();
        // The Code column is looked up by key rather than by a fixed index.
        const int code = g.colIndex(u"Code");
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            listed << g.textMatrix(r, code);
        // grdProp holds the lines of the current bill in the list.
        lineRows = p.grdProp()->rows() - p.grdProp()->fixedRows();
        relShot(p, "picker");
        // A double click hands the selected bills back; the picker stays and can hand back more.
        g.setRow(g.fixedRows());
        g.setIsSelected(g.fixedRows(), true);
        p.ProcInsert();
        // The second ProcInsert with the same selection hits the duplicate refusal, so its OK is
        // queued here.
        msg.answer(lw::vbOK);
        p.ProcInsert();
    });
    d->ProcRelOrder(0);
    dlgRelOrder::SetShowerForTests(nullptr);
    // CD2 is another vendor's order, so CD1 is the only one listed.
    EXPECT_EQ(listed, QStringList{QStringLiteral("CD1")});
    // All three CD1 lines are listed, including the fully received G2, though only 2 are brought
    // into the bill.
    EXPECT_EQ(lineRows, 3);  // every line of the order, open or not
    EXPECT_EQ(lwtest::bedLineCount(*d), 2);
    EXPECT_EQ(msg.last().text, QStringLiteral("不能重复引用单据！"));
    relShot(*d, "editor");

    // Saved, the receipt executes the order's open quantities.
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    // An OK is queued for a message the save may show.
    msg.answer(lw::vbOK);
    ASSERT_TRUE(d->ProcSaveOrder(false));
    // Rows are joined with '|' per column. The receipt stores the two taken lines with their open
    // quantities 2.5 and 4.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, RelBillCode, Amount From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"),
                       {d->Order()->Code}),
              (QStringList{QStringLiteral("G1|CD1|2.5"), QStringLiteral("G3|CD1|4")}));
    // After the save: G1 is 7.5 + 2.5 = 10, G3 is 0 + 4 = 4, and G2 stays at 5 because no line of
    // it was taken.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, AmountExec From JXC_OrderCJB Where BillCode = 'CD1' Order By OrderNo")),
              (QStringList{QStringLiteral("G1|10"), QStringLiteral("G2|5"), QStringLiteral("G3|4")}));
}

// An earlier stock bill CG-8 of the same type 31 has lines G1 (3 at 12) and G2 (1 at 14). The
// finder, opened for the editor, inserts them into it.
TEST(RelatedBills, TheFinderPicksEarlierStockLinesForTheEditor)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, FlagE, CheckFlag, BillMan) "
                                        "Values (8, 'CG-8', 31, ?, '供应商甲', 50, 0, 0, '管理员')"),
                         {QDate::currentDate()}));
    const QString line = QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, Price, SumP, IOType, EditFlag) "
                                        "Values (?, 'CG-8', ?, ?, ?, ?, ?, ?, 1, 0)");
    ASSERT_TRUE(env.exec(line, {81, 1, QStringLiteral("G1"), QStringLiteral("商品G1"), 3, 12, 36}));
    ASSERT_TRUE(env.exec(line, {82, 2, QStringLiteral("G2"), QStringLiteral("商品G2"), 1, 14, 14}));
    // Permissions count as loaded with an empty table, so no stored right is in play.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    auto f = std::make_unique<dlgFindOrder>();
    // InitEx ties the finder to the editor and type 31, which switches it into picking mode 1.
    f->InitEx(d.get(), 31);
    f->LoadForm();
    EXPECT_EQ(f->FindMode(), 1);
    // In picking mode the Build action is not shown together with the finder.
    EXPECT_FALSE(f->Action(QStringLiteral("Build"))->isVisible() && f->isVisible());
    f->cmbUserID()->setCurrentText(QStringLiteral("别人"));  // the line view has no bill maker: no condition
    // Two line rows are listed, one for each CG-8 line.
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    lw::ui::FlexGrid &g = *f->grdPage();
    ASSERT_EQ(g.rows() - g.fixedRows(), 2);
    // A double click takes the current line with its price; the selected lines come with their amounts.
    g.setRow(g.fixedRows());
    // Without the selection flag only the current row is inserted, and the count of lines inserted
    // is returned.
    EXPECT_EQ(f->InsertSelMtl(false), 1);
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
    g.setIsSelected(g.fixedRows(), true);
    g.setIsSelected(g.fixedRows() + 1, true);
    // Both rows are selected, but G1 is already on the bill, so only G2 is added and the call
    // returns 1.
    EXPECT_EQ(f->InsertSelMtl(true), 1);  // G1 is on the bill already
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("CLCode")), QStringLiteral("G2"));
    // A selected line comes with its stored amount, 1.
    EXPECT_DOUBLE_EQ(relLine(*d, 1)->Amount(), 1);
    // Closing ends the picking mode.
    f->close();
    EXPECT_EQ(f->FindMode(), 0);
    EXPECT_EQ(f->InsertSelMtl(true), 0);
    d->SetChanged(false);
}

// ---- scanned code lists

TEST(ScanImport, CodeChecksByDirection)
{
    using mdlBillLines::ScanRefusal;
    // Every code gets a booked line with Code G1 except NEVER, whose line keeps a default Code.
    // That is how "never booked in" is modelled for issues.
    const auto bookedLine = [](const QString &code) {
        auto m = std::make_shared<clsMtl>();
        if (code != QLatin1String("NEVER"))
            m->Code = QStringLiteral("G1");
        return m;
    };
    mdlBillLines::ScanLookups look;
    // bookedIn counts earlier receipts of a code: 1 for IN, 0 for the rest.
    look.bookedIn = [](const QString &code) { return code == QLatin1String("IN") ? 1.0 : 0.0; };
    look.firstLine = bookedLine;
    // netBooked is the count still in stock: 0 for OUTAGAIN (already issued), 2 for TWICE, 1 for
    // every other code.
    look.netBooked = [](const QString &code) { return code == QLatin1String("OUTAGAIN") ? 0.0 : code == QLatin1String("TWICE") ? 2.0 : 1.0; };
    // ONBILL stands for a code already scanned onto the current bill.
    const QSet<QString> onBill{QStringLiteral("ONBILL")};
    struct Case {
        const char *code;
        int inOut;
        ScanRefusal expect;
    } cases[] = {
        {"", 1, ScanRefusal::Empty},          {"ONBILL", 0, ScanRefusal::AlreadyScanned}, {"IN", 1, ScanRefusal::AlreadyScanned},
        {"IN", 0, ScanRefusal::None},         {"NEW", 1, ScanRefusal::None},              {"NEVER", -1, ScanRefusal::NotBookedIn},
        {"OUTAGAIN", -1, ScanRefusal::AlreadyOut}, {"TWICE", -1, ScanRefusal::None},       {"ONBILL", -1, ScanRefusal::AlreadyScanned},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Only an accepted issue hands back the booked line; every other outcome leaves the
        // pointer null.
        std::shared_ptr<clsMtl> booked;
        EXPECT_EQ(mdlBillLines::CheckScannedCode(QString::fromLatin1(c.code), c.inOut, onBill, look, &booked), c.expect);
        EXPECT_EQ(booked != nullptr, c.inOut == -1 && c.expect == ScanRefusal::None);
    }
    // The refusal texts put in the row number or the code as given.
    EXPECT_EQ(mdlBillLines::ScanRefusalText(ScanRefusal::Empty, 3, QString()), QStringLiteral("行号[3]条码为空！"));
    EXPECT_EQ(mdlBillLines::ScanRefusalText(ScanRefusal::NotBookedIn, 1, QStringLiteral("X")),
              QStringLiteral("条码X还未入库，请先做入库操作，再出库!"));
    // The log name is the two-digit year, month and day, then hours, minutes and seconds:
    // 2026-03-05 07:08:09 gives 26-03-05_070809.txt.
    EXPECT_EQ(mdlBillLines::ScanLogName(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))), QStringLiteral("26-03-05_070809.txt"));
}

// The preview grid of an import: one BarCode column, every row selected.
std::unique_ptr<lw::ui::FlexGrid> scanPreview(const QStringList &codes)
{
    // Row 0 and column 0 are fixed. Column 0 is where the import numbers the rows it takes, and
    // column 1 carries the BarCode key the import reads.
    auto g = std::make_unique<lw::ui::FlexGrid>();
    g->setCols(2);
    // One header row plus one row per code; an empty code still gets its own row.
    g->setRows(1 + int(codes.size()));
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setColKey(1, QStringLiteral("BarCode"));
    for (int i = 0; i < codes.size(); ++i) {
        g->setTextMatrix(i + 1, 1, codes.at(i));
        g->setIsSelected(i + 1, true);
    }
    return g;
}

// The scan log folder is a temporary one, and the shell-open handler records paths instead of
// launching a program.
TEST(ScanImport, AReceiptTakesNewCodesAndLogsTheRest)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir logs;
    const QString savedLog = gDftPathLog;
    gDftPathLog = logs.path();
    QStringList opened;
    lw::setShellOpenHandler([&opened](const QUrl &u) {
        opened << u.toLocalFile();
        return true;
    });
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lw::ScriptedMsgBox msg;
    // No goods chosen yet: nothing is made and no log written.
    msg.answer(lw::vbOK);
    // No goods is known yet, so the call returns 0 with a message, and no log file is written.
    EXPECT_EQ(d->GridImpMtlByBarCode(scanPreview({QStringLiteral("SN1")}).get()), 0);
    EXPECT_EQ(msg.last().text, QStringLiteral("请先选择商品，再扫描条码！"));
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    // The goods in the manual frame's code box is the goods of the scanned items.
    clsMtl goods = relGoods(QStringLiteral("G1"));
    // A hand-entered G1 line is not enough: the goods comes from the manual frame's code box, and
    // NOSUCH is refused like no goods.
    ASSERT_TRUE(d->InsertMtl(goods, true));
    d->txtCLCode()->setText(QStringLiteral("NOSUCH"));
    msg.answer(lw::vbOK);
    EXPECT_EQ(d->GridImpMtlByBarCode(scanPreview({QStringLiteral("SN1")}).get()), 0);
    EXPECT_EQ(msg.last().text, QStringLiteral("请先选择商品，再扫描条码！"));
    d->txtCLCode()->setText(QStringLiteral("G1"));
    // SN-BOOKED is already on a stored receipt line (IOType 1), so a receipt refuses it.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, BarCode, Amount, IOType, EditFlag) "
                                        "Values (500, 'OLD', 1, 'G1', 'SN-BOOKED', 1, 1, 0)")));
    // Six rows: SN1 new, empty, SN-BOOKED booked, SN2 new, SN1 repeated within the list, SN3 new.
    // That gives 3 taken and 3 logged.
    auto preview = scanPreview({QStringLiteral("SN1"), QString(), QStringLiteral("SN-BOOKED"), QStringLiteral("SN2"), QStringLiteral("SN1"),
                                QStringLiteral("SN3")});
    msg.answer(lw::vbOK);
    EXPECT_EQ(d->GridImpMtlByBarCode(preview.get()), 3);
    EXPECT_EQ(msg.last().text, QStringLiteral("成功导入3条记录!"));
    // 4 lines: the hand-entered G1 followed by SN1, SN2 and SN3, all of goods G1.
    ASSERT_EQ(lwtest::bedLineCount(*d), 4);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("BarCode")), QStringLiteral("SN1"));
    EXPECT_EQ(lwtest::bedCell(*d, 3, QStringLiteral("CLCode")), QStringLiteral("G1"));
    // The first preview row was taken, so its fixed column now holds its number.
    EXPECT_EQ(preview->textMatrix(1, 0), QStringLiteral("1"));  // the rows taken are numbered
    QFile log(d->LastScanLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The refusals are logged in preview order, each line ending in CRLF, and the log ends with an
    // extra empty line. A log that holds refusals is passed to the shell once.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("行号[2]条码为空！\r\n已经扫描过该条码[SN-BOOKED]，请勿重复扫描！\r\n"
                                                            "已经扫描过该条码[SN1]，请勿重复扫描！\r\n\r\n"));
    EXPECT_EQ(opened, QStringList{d->LastScanLog()});

    // Every code new: the log holds a line break and is not opened; no selection: nothing at all.
    opened.clear();
    msg.answer(lw::vbOK);
    // With no refusal the log holds only the closing line break and is not passed to the shell.
    EXPECT_EQ(d->GridImpMtlByBarCode(scanPreview({QStringLiteral("SN9")}).get()), 1);
    QFile empty(d->LastScanLog());
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), QByteArray("\r\n"));
    EXPECT_TRUE(opened.isEmpty());
    auto none = scanPreview({QStringLiteral("SN10")});
    none->setIsSelected(1, false);
    // A preview with nothing selected returns 0 and shows no message at all.
    const int before = msg.count();
    EXPECT_EQ(d->GridImpMtlByBarCode(none.get()), 0);
    EXPECT_EQ(msg.count(), before);
    // The globals changed above are restored for later tests.
    lw::setShellOpenHandler(nullptr);
    gDftPathLog = savedLog;
    d->SetChanged(false);
}

TEST(ScanImport, AnIssueTakesTheBookedLineOfEachCode)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioScanImportIssue(env);
}

// When the booked codes cannot be read nothing can be checked: a receipt would take in codes booked
// already, an issue would refuse every code as never booked. The import stops before making a line, says
// why, and leaves an error-log line instead of a scan log.
TEST(ScanImport, ALineTableThatCannotBeReadStopsTheImportWithItsCause)
{
    // Two cases: the receipt needs goods G1 in the code box, and the issue runs with the box
    // empty.
    const struct {
        const char *name;
        int type;
        const char *goods; // the manual frame's goods box
    } cases[] = {{"receipt", 31, "G1"}, {"issue", 41, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorEnv env;
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        QTemporaryDir logs;
        const QString savedLog = gDftPathLog;
        gDftPathLog = logs.path();
        QTemporaryDir program;
        // The error log is written under the temporary program folder; its Log subfolder is
        // created here so the write can succeed.
        mdlFile::SetErrorLogProgramFolder(program.path());
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Log")));
        QStringList opened;
        lw::setShellOpenHandler([&opened](const QUrl &u) {
            opened << u.toLocalFile();
            return true;
        });
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        d->txtCLCode()->setText(QString::fromLatin1(c.goods));
        // Dropping the line table makes the read of booked codes fail before any code is checked.
        ASSERT_TRUE(env.exec(QStringLiteral("Drop Table JXC_IOCKCJB")));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        auto preview = scanPreview({QStringLiteral("SN1"), QStringLiteral("SN2")});
        // No line is made, and the message starts with the fixed explanation and names the table
        // that could not be read.
        EXPECT_EQ(d->GridImpMtlByBarCode(preview.get()), 0);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("无法读取已入库的条码，没有导入任何记录。")))
            << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("JXC_IOCKCJB"))) << msg.last().text.toStdString();
        EXPECT_EQ(lwtest::bedLineCount(*d), 0);
        // No preview row gets a number, because nothing was taken.
        EXPECT_TRUE(preview->textMatrix(1, 0).isEmpty()); // no row marked as taken
        EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(opened.isEmpty());
        QFile errors(mdlFile::ErrorLogPath());
        ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
        // The error log names the import method, and no scan log is written or opened.
        EXPECT_TRUE(QString::fromUtf8(errors.readAll()).contains(QStringLiteral("GridImpMtlByBarCode")));
        // The error-log folder, the shell handler and the log path are reset so the next case
        // starts clean.
        mdlFile::SetErrorLogProgramFolder(QString());
        lw::setShellOpenHandler(nullptr);
        gDftPathLog = savedLog;
        d->SetChanged(false);
    }
}

// The refused codes never vanish without a word: a log folder that cannot be written, or a log that no
// program opens, is named in the message beside the count of lines made.
TEST(ScanImport, RefusedCodesThatCannotBeShownAreNamedInTheMessage)
{
    const struct {
        const char *name;
        bool folderIsAFile;
        bool openerWorks;
        const char *tail; // what follows "成功导入1条记录!"
        bool logWritten;
    } cases[] = {
        {"log folder unwritable", true, true, "\n被拒绝的条码无法写入扫描日志", false},
        {"no program opens the log", false, false, "\n被拒绝的条码见扫描日志：", true},
        {"log opened", false, true, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorEnv env;
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        QTemporaryDir logs;
        QString folder = logs.path();
        if (c.folderIsAFile) {
            // A plain file takes the place of the log folder, so the scan log cannot be created
            // beneath it.
            folder = logs.filePath(QStringLiteral("plain-file"));
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const QString savedLog = gDftPathLog;
        gDftPathLog = folder;
        QStringList opened;
        // The handler reports success or failure as the case sets, so a failing opener can be
        // simulated.
        lw::setShellOpenHandler([&opened, &c](const QUrl &u) {
            opened << u.toLocalFile();
            return c.openerWorks;
        });
        auto d = env.open(31);
        ASSERT_TRUE(d);
        d->txtCLCode()->setText(QStringLiteral("G1"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // SN1 is taken and the empty code is refused, so every case has one line made and one
        // refusal to report.
        EXPECT_EQ(d->GridImpMtlByBarCode(scanPreview({QStringLiteral("SN1"), QString()}).get()), 1);
        EXPECT_EQ(lwtest::bedLineCount(*d), 1);
        const QString expected = QStringLiteral("成功导入1条记录!") + QString::fromUtf8(c.tail);
        EXPECT_TRUE(msg.last().text.startsWith(expected)) << msg.last().text.toStdString();
        // An empty tail means the log was opened, and then the message is exactly the count text.
        if (*c.tail == 0) {
            EXPECT_EQ(msg.last().text, expected);
        }
        // LastScanLog is empty only when the log could not be written.
        EXPECT_EQ(!d->LastScanLog().isEmpty(), c.logWritten);
        if (!c.openerWorks) {
            // When no program opens the log, the message ends with the log's path.
            EXPECT_TRUE(msg.last().text.endsWith(d->LastScanLog()));
        }
        // The shell is asked to open the log only when it was written, whether or not the opener
        // works.
        EXPECT_EQ(opened.size(), c.logWritten ? 1 : 0);
        lw::setShellOpenHandler(nullptr);
        gDftPathLog = savedLog;
        d->SetChanged(false);
    }
}

TEST(ScanImport, TheImportWindowReadsAFileAndHandsItsRowsToTheEditor)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir logs;
    const QString savedLog = gDftPathLog;
    gDftPathLog = logs.path();
    lw::setShellOpenHandler([](const QUrl &) { return true; });
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The import window is shown window-modal over the editor.
    d->ProcImpBarCodeList();
    dlgImpBarCode *w = d->ImpBarCodeWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    QFile file(logs.filePath(QStringLiteral("codes.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // After the header line come SN-1 with a note, a blank line, a row with an empty code, and
    // SN-2 without a note column. The header and the blank line give no preview row.
    file.write("\xEF\xBB\xBF条码,备注\r\nSN-1,x\r\n\r\n,empty\r\nSN-2\r\n");
    file.close();
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(w->LoadFile(file.fileName()));
    lw::ui::FlexGrid *g = w->grdPreview();
    // Three preview rows (SN-1, the empty code, SN-2), all selected after loading.
    ASSERT_EQ(g->rows() - g->fixedRows(), 3);
    EXPECT_EQ(g->selectedRows(), 3);
    d->txtCLCode()->setText(QStringLiteral("G1"));
    msg.answer(lw::vbOK);
    // Two lines are made and row 2, the empty code, goes to the log.
    EXPECT_EQ(w->ImportSelected(), 2);
    EXPECT_EQ(msg.last().text, QStringLiteral("成功导入2条记录!"));
    EXPECT_EQ(lwtest::bedLineCount(*d), 2);
    QFile log(d->LastScanLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("行号[2]条码为空！\r\n\r\n"));
    // A second ProcImpBarCodeList shows the same window; a file that is not there is said.
    d->ProcImpBarCodeList();
    // A second call shows the same window rather than a new one.
    EXPECT_EQ(d->ImpBarCodeWindow(), w);
    msg.answer(lw::vbOK);
    // A missing file returns false with a message and keeps the rows already loaded.
    EXPECT_FALSE(w->LoadFile(logs.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(g->rows() - g->fixedRows(), 3);
    w->close();
    lw::setShellOpenHandler(nullptr);
    gDftPathLog = savedLog;
    d->SetChanged(false);
}

// A record editor as the picker sees it: it takes the picker's list back.
class RelRecordHost : public QWidget, public lwrecords::IRelOrderTarget {
public:
    // Collects the Code cell of every selected row, in selection order, and reports success.
    bool InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc) override
    {
        // The Code column is found by key, so the collected list does not depend on column order.
        const int c = grdSrc->colIndex(u"Code");
        for (int i = 0; i < grdSrc->selectedRows(); ++i)
            taken << grdSrc->textMatrix(grdSrc->selectedRow(i), c);
        return true;
    }
    QStringList taken;
};

// Record mode lists any table by a date field. The search treats the end date as the whole day and
// keeps a quote inside the search text.
TEST(RelatedBills, RecordModeListsTheRelatedTableByDateAndHandsRowsBack)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const QString head = QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, FlagE, CheckFlag) "
                                        "Values (?, ?, 31, ?, ?, 1, 0, 0)");
    // R-IN is at the last second of 31 March and R-OUT at the first second of 1 April, to test the
    // edge of the date range.
    ASSERT_TRUE(env.exec(head, {1, QStringLiteral("R-IN"), QStringLiteral("2026-03-31 23:59:59"), QStringLiteral("甲'乙")}));
    ASSERT_TRUE(env.exec(head, {2, QStringLiteral("R-OUT"), QStringLiteral("2026-04-01 00:00:00"), QStringLiteral("甲'乙")}));
    ASSERT_TRUE(env.exec(head, {3, QStringLiteral("R-OTHER"), QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("丙")}));
    // With audited-only switched on, the unaudited rows (CheckFlag 0) must still be listed in
    // record mode.
    gYYCheck = 1;  // audited-only applies to bill tables, never to a record editor's table
    RelRecordHost host;
    dlgRelOrder p;
    // InitRel passes the table, its date field, 121 and the host that receives the list.
    p.InitRel(QStringLiteral("JXC_IOCK"), QStringLiteral("BillDate"), 121, &host);
    p.LoadForm();
    lw::ui::FlexGrid &g = *p.grdPage();
    // All 3 rows are listed before any condition is applied.
    EXPECT_EQ(g.rows() - g.fixedRows(), 3);  // the first listing has no condition
    // Record mode has no line grid, so grdProp stays hidden.
    EXPECT_TRUE(p.grdProp()->isHidden());
    p.dtpStart()->setDate(QDate(2026, 3, 1));
    p.dtpEnd()->setDate(QDate(2026, 3, 31));
    // The vendor row of the search bar, fuzzy, with the quote of the name.
    for (int i = 0; i < 6; ++i)
        if (p.cmbField(i)->property("Key").toString() == QLatin1String("Vender"))
            p.cmbField(i)->setCurrentText(QStringLiteral("'乙"));
    p.chkSqlLike()->setChecked(true);
    p.RunCommand(QStringLiteral("Find"));
    // R-IN matches: its date is inside 1–31 March and its vendor contains '乙. R-OUT is outside the
    // range, and R-OTHER is in range but has vendor 丙.
    ASSERT_EQ(g.rows() - g.fixedRows(), 1);
    EXPECT_EQ(g.textMatrix(g.fixedRows(), g.colIndex(u"Code")), QStringLiteral("R-IN"));
    g.setIsSelected(g.fixedRows(), true);
    // Menu item 1 passes the grid to the host, which collects R-IN.
    p.ExecuteMenu(1);  // "插入订单" in record mode hands the list back whole
    EXPECT_EQ(host.taken, QStringList{QStringLiteral("R-IN")});
    // The first popup label depends on the flag passed to PopupItems.
    EXPECT_EQ(dlgRelOrder::PopupItems(false).first().second, QStringLiteral("插入订单"));
    EXPECT_EQ(dlgRelOrder::PopupItems(true).first().second, QStringLiteral("插入引用"));
    // The global is reset so later tests run without audited-only.
    gYYCheck = 0;
}

// Records the lines handed back one by one: bill code and the type they are handed with.
class RelLineHost : public QWidget, public lwrecords::IRelOrderTarget {
public:
    // The whole-list hand-back is accepted without being recorded.
    bool InsertRelOrderInfo(lw::ui::FlexGrid *) override { return true; }
    // Records each handed line as "bill code/type" so the type it is handed with can be checked.
    bool InsertMtlByRelOrder(const QString &billCode, int orderType, const QString &, qint64) override
    {
        taken << QStringLiteral("%1/%2").arg(billCode).arg(orderType);
        return true;
    }
    QStringList taken;
};

// Lists the Code cell of every data row of the picker's bill grid, top to bottom.
QStringList relListed(dlgRelOrder &p)
{
    lw::ui::FlexGrid &g = *p.grdPage();
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, g.colIndex(u"Code"));
    return out;
}

TEST(RelatedBills, ASecondSearchListsTheSameSourceTypeAsTheFirst)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);  // the purchase orders CD1 (供应商甲) and CD2
    // A purchase plan of any vendor, and a type-7 bill, each with one line.
    const QString head = QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, OrderCaption, BillDate, Vender, FlagF, FlagE, "
                                        "CheckFlag, TotalPrice) Values (?, ?, ?, '', ?, '供应商丙', 0, 0, 0, 10)");
    // JH1 is a type-4 purchase plan and SC1 a type-7 bill, both of vendor 供应商丙.
    ASSERT_TRUE(env.exec(head, {3, QStringLiteral("JH1"), 4, QDate::currentDate().addDays(-3)}));
    ASSERT_TRUE(env.exec(head, {4, QStringLiteral("SC1"), 7, QDate::currentDate().addDays(-3)}));
    const QString line = QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, AmountExec, Price, SumP, "
                                        "OriginPrice, CJPrice, Agio, EditFlag) Values (?, ?, 1, 'G1', '商品G1', 1, 0, 10, 10, 10, 10, 1, 0)");
    ASSERT_TRUE(env.exec(line, {31, QStringLiteral("JH1")}));
    ASSERT_TRUE(env.exec(line, {41, QStringLiteral("SC1")}));
    // Traced: a receipt (31) asking for 4 lists JH1 and hands its line as type 1. A receipt asking
    // for 0 lists only the vendor's type-1 order CD1. Type 5 asking for 0 lists SC1 and hands it
    // as type 7.
    struct Case {
        const char *what;
        int callingType, asked;
        QStringList listed;
        const char *handed;  // a line of the first listed bill, handed back with the type listed
    } cases[] = {
        {"a receipt from a purchase plan", 31, 4, {"JH1"}, "JH1/1"},
        {"a receipt from the vendor's orders", 31, 0, {"CD1"}, "CD1/1"},
        {"type 5 from type-7 bills", 5, 0, {"SC1"}, "SC1/7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RelLineHost host;
        dlgRelOrder p;
        // Init passes the vendor, a second empty text, the calling bill type, 121 and the host.
        p.Init(QStringLiteral("供应商甲"), QString(), c.callingType, 121, &host);
        p.SetRelOrderType(c.asked);
        p.LoadForm();
        EXPECT_EQ(relListed(p), c.listed);
        // Two more Find runs must keep the same source type and the same listing as the first
        // load.
        p.RunCommand(QStringLiteral("Find"));
        EXPECT_EQ(relListed(p), c.listed);
        p.RunCommand(QStringLiteral("Find"));
        EXPECT_EQ(relListed(p), c.listed);
        // The type asked for is unchanged after the searches.
        EXPECT_EQ(p.RelOrderType(), c.asked);
        ASSERT_GT(p.grdPage()->rows(), p.grdPage()->fixedRows());
        p.grdPage()->setRow(p.grdPage()->fixedRows());
        // LoadProp fills the line grid from the current bill row, and the first line is then
        // selected and handed back.
        p.LoadProp();
        lw::ui::FlexGrid &lines = *p.grdProp();
        ASSERT_GT(lines.rows(), lines.fixedRows());
        lines.setRow(lines.fixedRows());
        lines.setIsSelected(lines.fixedRows(), true);
        p.ProcInsertMtl();
        ASSERT_FALSE(host.taken.isEmpty());
        EXPECT_EQ(host.taken.first(), QString::fromLatin1(c.handed));
    }
}

// A reversed date range is refused with a message and the list stays as it was. A range of a
// single day is accepted.
TEST(RelatedBills, AReversedDateRangeIsRefusedAndTheListStays)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    relOrders(env);
    RelLineHost host;
    dlgRelOrder p;
    p.Init(QStringLiteral("供应商甲"), QString(), 31, 121, &host);
    p.SetRelOrderType(0);
    p.LoadForm();
    ASSERT_EQ(relListed(p), QStringList{QStringLiteral("CD1")});
    // The start date tomorrow lies after the end date.
    p.dtpStart()->setDate(QDate::currentDate().addDays(1));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // Find refuses the range, shows one message and leaves the CD1 listing in place.
    p.RunCommand(QStringLiteral("Find"));
    EXPECT_EQ(msg.last().text, QStringLiteral("起始日期不能晚于终止日期！"));
    EXPECT_EQ(relListed(p), QStringList{QStringLiteral("CD1")});
    // One day is a range of its own.
    p.dtpStart()->setDate(QDate::currentDate().addDays(-2));
    p.dtpEnd()->setDate(QDate::currentDate().addDays(-2));
    p.RunCommand(QStringLiteral("Find"));
    // The message count stays at 1, so the single-day range was accepted without a message.
    EXPECT_EQ(msg.count(), 1);
    EXPECT_EQ(relListed(p), QStringList{QStringLiteral("CD1")});
}

// Traced: a receipt (31) shows preorder and relcgjh; a type-1 bill shows relcgjh, relcgsq and
// relxsdd; a payment (71) shows the button with no visible items; type 35 hides the button.
TEST(RelatedBills, TheToolBarOffersWhatTheBillTypeReferences)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        int type;
        bool relorder;
        QStringList items;  // the visible entries of its menu
    } cases[] = {
        {31, true, {"preorder", "relcgjh"}},
        {1, true, {"relcgjh", "relcgsq", "relxsdd"}},
        {71, true, {}},
        {35, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        QAction *rel = nullptr;
        // The related-bills button is found by its object name among the tool bar's actions.
        for (QAction *a : d->tbrRelOper()->actions())
            if (a->objectName() == QLatin1String("relorder"))
                rel = a;
        // The button always has a menu, even when it is hidden or its visible list is empty.
        ASSERT_TRUE(rel && rel->menu());
        EXPECT_EQ(rel->isVisible(), c.relorder);
        QStringList shown;
        // Only visible items are counted, in menu order.
        for (QAction *a : rel->menu()->actions())
            if (a->isVisible())
                shown << a->objectName();
        EXPECT_EQ(shown, c.items);
    }
}

} // namespace
