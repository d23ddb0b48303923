// Bills generated from bills (each kind, with a recording editor opener), the requisition of the
// goods-issue report, and the operation menu of the bill editor on a plain tool bar.
#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/BillTables.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOperMenu.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;
using mdlJxc::BillLine;

// One record per call that the bill editor opener receives: the bill's code and the opener's three
// arguments. Tests check which editor a build step would open, and how, without showing a window.
struct OpenedEditor {
    QString code;
    int initType = 0;
    int msgId = 0;
    bool modal = false;
};

// Each test starts from a fresh BillEnv. It holds order-list rows for types 1, 6, 31, 33, 41, 42
// and 51 (caption, code prefix, date pattern) and goods G1 and G2, and the editor opener is
// swapped for a recorder. TearDown clears the opener because the recorder captures this fixture,
// which is gone once the test ends.
class BuildBills : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An environment that failed to open stops the test here and prints its error, since every
        // step below needs the database.
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        const struct {
            int type;
            const char *caption, *pre;
        } rows[] = {{1, "采购订单", "CD"}, {6, "生产订单", "SC"}, {31, "采购收货单", "SH"}, {33, "采购退货单", "TH"},
                    {41, "销售出库单", "XS"}, {42, "销售退货单", "XT"}, {51, "领料出库单", "LL"}};
        for (const auto &r : rows)
            lwtest::addOrderListRow(r.type, QString::fromUtf8(r.caption), QString::fromLatin1(r.pre), QStringLiteral("yyyymmdd"));
        env.addGoods(QStringLiteral("G1"), 5);
        env.addGoods(QStringLiteral("G2"), 5);
        // The recorder only appends and never opens a window, so `opened` lists, in call order,
        // each bill the code under test asked to show.
        mdlJxc::SetBillEditorOpener([this](const std::shared_ptr<clsOrder> &bill, int initType, int msgId, bool modal) {
            opened.append({bill->Code, initType, msgId, modal});
        });
    }
    void TearDown() override { mdlJxc::SetBillEditorOpener({}); }
    // Saves a bill of the given type with the two lines from lines(), date 2024-05-05 and handler
    // 经手人, then returns the object. in and out are warehouse names, and deliveries pass inOut -1.
    // EXPECT is used rather than ASSERT because gtest's fatal assertions need a void function, so
    // a failed save is reported with its text and the test goes on.
    clsOrder stored(int type, const QString &code, const QString &in = QString(), const QString &out = QString(), int inOut = 1)
    {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = code;
        o.OrderCaption = QStringLiteral("源单");
        o.BillDate = QStringLiteral("2024-05-05");
        o.InCK = in;
        o.OutCK = out;
        o.InOutType = inOut;
        o.EmpMan = QStringLiteral("经手人");
        QList<BillLine> l = lines();
        mdlJxc::BillError e;
        EXPECT_TRUE(mdlJxc::SaveGoodsBill(o, l, true, &e)) << e.text.toStdString();
        return o;
    }
    // Two lines, G1 and G2, each 4 at price 6. Tests pass the same lines to generation, so a
    // generated bill takes the source's full quantities; this is why PO1 ends up executed
    // completely.
    static QList<BillLine> lines()
    {
        QList<BillLine> l;
        for (const char *g : {"G1", "G2"}) {
            BillLine b;
            b.Code = QString::fromLatin1(g);
            b.Amount = 4;
            b.Price = 6;
            l << b;
        }
        return l;
    }
    BillEnv env;
    QList<OpenedEditor> opened;
};

// For each pair of source and target type, the test checks the kind letter that RelOrderKind
// gives. It then checks the generated bill's stored header, the date in its code, its first line's
// links, and whether a message, an editor and a modal editor come with it. For example, the
// receipt from PO1 (kind B) has OldCode PO1 and InOutType 1, and its first line links back as
// PO1|1||1.
TEST_F(BuildBills, EachKindWithItsHeaderLinesLinksAndWindow)
{
    const clsOrder po = stored(1, QStringLiteral("PO1"));
    const clsOrder so = stored(2, QStringLiteral("SO1"));
    const clsOrder prod = stored(6, QStringLiteral("SC1"), QStringLiteral("车间仓"));
    const clsOrder rc = stored(31, QStringLiteral("RC1"), QStringLiteral("总仓"));
    const clsOrder xs = stored(41, QStringLiteral("XS1"), QString(), QStringLiteral("门店"), -1);
    struct Case {
        const clsOrder *source;
        int target;
        char kind;
        const char *header;  // OrderType|OrderCaption|OldCode|InCK|OutCK|InOutType|BillMan|EmpMan|Remark
        const char *lines;   // RelBillCode|RelOrderType|CKName|IOType of the first line
        bool message, editor, modal;
    } cases[] = {
        {&so, 6, 'A', "6|生产订单|SO1|||1|tester|tester|源单[SO1在2024-05-05]产生", "SO1|2||0", true, true, false},
        {&po, 31, 'B', "31|采购收货单|PO1|||1|tester|tester|源单[PO1在2024-05-05]产生", "PO1|1||1", true, true, false},
        {&rc, 33, 'C', "33|采购退货单|RC1||总仓|-1|tester|经手人|源单[2024-05-05]产生", "RC1|31|总仓|-1", false, true, false},
        {&xs, 42, 'C', "42|销售退货单|XS1|门店||1|tester|经手人|源单[2024-05-05]产生", "XS1|41|门店|1", false, true, false},
        {&rc, 51, 'D', "51|领料出库单|RC1||总仓|-1|tester|经手人|直拨领用单由采购入库单[RC1]产生", "RC1|31|总仓|-1", false, false, false},
        {&prod, 51, 'D', "51|领料出库单|SC1||车间仓|-1|tester|经手人|直拨领用单由采购入库单[SC1]产生", "SC1|6|车间仓|-1", true, true, true},
        {&prod, 1, 'E', "1|采购订单|SC1||车间仓|1|tester|tester|生产订单[SC1]采购订单", "SC1|0||0", true, true, true},
    };
    for (const Case &c : cases) {
        // Labels each failure with kind and target, e.g. "C 33", because several cases share a
        // kind.
        SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.target));
        EXPECT_EQ(mdlJxc::RelOrderKind(c.source->OrderType(), c.target), c.kind);
        mdlJxc::GeneratedBill g;
        mdlJxc::BillError e;
        // The source's auditor does not come along onto the new, unaudited bill.
        clsOrder source = *c.source;
        source.AuthMan = QStringLiteral("审核人");
        source.AuthDate = QStringLiteral("2024-05-06");
        // The generation date 2024-05-20 must show in the new code. The source's own date
        // 2024-05-05 is what appears in the Remark of kinds A to C.
        ASSERT_TRUE(mdlJxc::GenerateRelOrder(source, c.target, lines(), QStringLiteral("2024-05-20"), g, &e)) << e.text.toStdString();
        const QString table = mdlJxc::GetOrderTableName(g.bill->OrderType());
        // Coalesce turns NULL into '', so an auditor left NULL and one stored empty both compare
        // equal to the expected "0||".
        EXPECT_EQ(env.rows(QStringLiteral("Select CheckFlag, Coalesce(AuthMan, ''), Coalesce(AuthDate, '') From ") + table
                               + QStringLiteral(" Where Code = ?"),
                           {g.bill->Code}),
                  QStringList{QStringLiteral("0||")});
        EXPECT_EQ(env.rows(QStringLiteral("Select OrderType, OrderCaption, OldCode, InCK, OutCK, InOutType, BillMan, EmpMan, Remark From ")
                               + table + QStringLiteral(" Where Code = ?"),
                           {g.bill->Code}),
                  QStringList{QString::fromUtf8(c.header)});
        EXPECT_TRUE(g.bill->Code.contains(QStringLiteral("20240520"))) << g.bill->Code.toStdString();
        // Only the first line is compared. value(0) yields an empty string when no line was
        // stored, which fails the check rather than crashing.
        EXPECT_EQ(env.rows(QStringLiteral("Select RelBillCode, RelOrderType, CKName, IOType From ") + mdlJxc::GetOrderPropTableName(g.bill->OrderType())
                               + QStringLiteral(" Where BillCode = ? Order By OrderNo"),
                           {g.bill->Code}).value(0),
                  QString::fromUtf8(c.lines));
        EXPECT_EQ(!g.message.isEmpty(), c.message);
        EXPECT_EQ(g.openEditor, c.editor);
        EXPECT_EQ(g.modal, c.modal);
    }
    // The receipt made from the order executed it completely; the purchase order of kind E needs its date.
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = 'PO1'")), QStringLiteral("1"));
    // G1 and G2 give two lines naming SC1, and each must carry a need date.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderCJB Where RelBillCode = 'SC1' And XQDate Is Not Null")),
              QStringLiteral("2"));
    // Not a generated pair, and a fully referenced source: nothing is made.
    mdlJxc::GeneratedBill g;
    mdlJxc::BillError e;
    // Type 2 to 51 is not a generated pair, so this call fails. The later call fails because the
    // copy is marked fully referenced with FlagF 1, and only that refusal's text is checked.
    EXPECT_FALSE(mdlJxc::GenerateRelOrder(so, 51, lines(), QString(), g, &e));
    clsOrder done = rc;
    done.FlagF = 1;
    EXPECT_FALSE(mdlJxc::GenerateRelOrder(done, 51, lines(), QString(), g, &e));
    EXPECT_EQ(e.text, QStringLiteral("已经引用完毕，不能再生成领料出库单！"));
}

TEST_F(BuildBills, EarlierGeneratedBillsAreReplacedOnlyWhenAskedAndOnlyIfOpen)
{
    const clsOrder rc = stored(31, QStringLiteral("RC1"), QStringLiteral("总仓"));
    // Returns the new bill's code, or the refusal's text.
    auto generate = [&](bool answer, QStringList *asked, bool *made) {
        mdlJxc::GeneratedBill g;
        mdlJxc::BillError e;
        asked->clear();
        *made = mdlJxc::GenerateRelOrder(rc, 33, lines(), QStringLiteral("2024-05-20"), g, &e,
                                         [&](const QStringList &codes) { *asked = codes; return answer; });
        return *made ? g.bill->Code : e.text;
    };
    // returns lists RC1's returns by ID. stock reads the G1 quantity in 总仓, which a refused or
    // replacing generation must leave at its value after the first return.
    auto returns = [&] { return env.rows(QStringLiteral("Select Code From JXC_IOCK Where OldCode = 'RC1' Order By ID")); };
    auto stock = [&] { return env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = '总仓' And CLCode = 'G1'")); };
    QStringList asked;
    bool made = false;
    // No earlier return exists yet, so the first generation never consults the callback.
    const QString first = generate(true, &asked, &made);
    ASSERT_TRUE(made) << first.toStdString();
    EXPECT_TRUE(asked.isEmpty());
    const QString stockAfterFirst = stock();

    // asks means the callback is expected to be consulted, and makes means a new bill is expected.
    struct Case {
        const char *name;
        bool audited;   // the standing return is audited before the try
        bool answer;
        bool asks;
        bool makes;
    } cases[] = {
        // Kept at the question: a second full return would take the goods back twice.
        {"kept at the question", false, false, true, false},
        // An audited return is never replaced, and stands beside a new one.
        {"audited", true, true, false, false},
    };
    // Holds the one return that should exist after each step: first the initial return, then
    // whichever replaced it.
    QString standing = first;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.audited) {
            // The audit is set directly in the table, so only the flag decides whether replacing
            // is offered.
            ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set CheckFlag = 1 Where Code = ?"), {standing}));
        }
        const QString got = generate(c.answer, &asked, &made);
        EXPECT_EQ(made, c.makes) << got.toStdString();
        EXPECT_EQ(!asked.isEmpty(), c.asks);
        // Both cases end in refusal, so got is the refusal text, and it must name the standing
        // return.
        EXPECT_TRUE(got.contains(standing)) << got.toStdString();  // the refusal names the return that stands
        EXPECT_EQ(returns(), QStringList{standing});
        EXPECT_EQ(stock(), stockAfterFirst);
        if (!c.audited) {
            // Replaced when asked: one return again, its lines in place of the old ones.
            const QString replaced = generate(true, &asked, &made);
            ASSERT_TRUE(made) << replaced.toStdString();
            EXPECT_EQ(asked, QStringList{standing});
            EXPECT_EQ(returns(), QStringList{replaced});
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where RelBillCode = 'RC1'")), QStringLiteral("2"));
            EXPECT_EQ(stock(), stockAfterFirst);
            standing = replaced;
        }
    }
}

// ScriptedMsgBox is scoped around each build, so its OK answers only that build's message box. The
// first build opens one non-modal editor for type 31 on a stored bill. The refused build shows its
// message, and opened stays at one entry.
TEST_F(BuildBills, TheWindowStepShowsTheMessageThenOpensTheEditor)
{
    const clsOrder po = stored(1, QStringLiteral("PO1"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        mdlJxc::BuildRelOrder(po, 31, lines(), QStringLiteral("2024-05-20"));
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].initType, 31);
    EXPECT_FALSE(opened[0].modal);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {opened[0].code}), QStringLiteral("1"));
    // A failure is shown and no editor opens.
    clsOrder done = stored(31, QStringLiteral("RC9"), QStringLiteral("总仓"));
    done.FlagF = 1;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        mdlJxc::BuildRelOrder(done, 51, lines(), QString());
    }
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(BuildBills, RequisitionOfTheGoodsIssueReport)
{
    // Column 0 has no key and row 0 is the header. Data sit in rows 1 and 2, in the columns keyed
    // CLCode, CLName, SumAmount and AvgPrice.
    lw::ui::FlexGrid g;
    g.setCols(5);
    const char *keys[] = {"", "CLCode", "CLName", "SumAmount", "AvgPrice"};
    for (int c = 0; c < 5; ++c)
        g.setColKey(c, QString::fromLatin1(keys[c]));
    g.setRows(3);
    const char *cells[][4] = {{"G1", "甲", "3", "5.5"}, {"G2", "乙", "x", "1"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            g.setTextMatrix(r + 1, c + 1, QString::fromUtf8(cells[r][c]));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);  // the bad cell is reported
        // Row 2's SumAmount "x" is not a number, so the build reports it and makes no requisition.
        mdlJxc::BuildLYCKOrder(g);
    }
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 51")), QStringLiteral("0"));
    EXPECT_TRUE(opened.isEmpty());
    // Row 2, column 3 is SumAmount. With 2 there the bill is made: G1 3 at 5.5 and G2 2 at 1, both
    // issued (IOType -1), and the opener gets 2451 as both initType and msgId.
    g.setTextMatrix(2, 3, QStringLiteral("2"));
    mdlJxc::BuildLYCKOrder(g);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].initType, 2451);
    EXPECT_EQ(opened[0].msgId, 2451);
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, CostPrice, IOType From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"),
                       {opened[0].code}),
              (QStringList{QStringLiteral("G1|3|5.5|-1"), QStringLiteral("G2|2|1|-1")}));
    EXPECT_EQ(env.value(QStringLiteral("Select Remark From JXC_IOCK Where Code = ?"), {opened[0].code}), QStringLiteral("由货品领用产生"));
}

// Lists the items of the menu on the bar's "Oper" action by object name, marking disabled ones
// "(off)". An Oper action with no menu contributes nothing.
QStringList operItems(QToolBar &bar)
{
    QStringList out;
    for (QAction *a : bar.actions())
        if (a->objectName() == QLatin1String("Oper") && a->menu())
            for (QAction *i : a->menu()->actions())
                out << i->objectName() + (i->isEnabled() ? QString() : QStringLiteral("(off)"));
    return out;
}

// Each case uses a fresh bar with a single Oper action, which is initialised and then updated for
// the type and finish flag. For 4702, flagFinish 1 disables the three build items and FinishWork
// and enables UnFinishWork, while 0 does the reverse. Types 1 and 6 get items but stay hidden, and
// 99 gets none.
TEST(OperationMenu, ItemsByTypeAndTheirStates)
{
    struct Case {
        int type;
        int flagFinish;
        bool visible;
        QStringList items;
    } cases[] = {
        {1, 0, false, {"buildcgrkd"}},
        {6, 0, false, {"buildcklld", "buildscddtocgdd"}},
        {99, 0, false, {}},
        {4701, 0, true, {"FinishWork", "UnFinishWork"}},
        {4702, 0, true, {"SelJHD", "BuildLLD", "BuildTLD", "BuildYSD", "FinishWork", "UnFinishWork(off)", "CheckBom"}},
        {4702, 1, true, {"SelJHD", "BuildLLD(off)", "BuildTLD(off)", "BuildYSD(off)", "FinishWork(off)", "UnFinishWork", "CheckBom"}},
        {4704, 0, true, {"SelJGD", "CheckBom"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        QToolBar bar;
        bar.addAction(QStringLiteral("操作"))->setObjectName(QStringLiteral("Oper"));
        ASSERT_TRUE(mdlJxc::InitOperMenu(&bar, c.type));
        clsOrder o;
        o.SetOrderType(c.type);
        ASSERT_TRUE(mdlJxc::UpdateOperMenu(&bar, c.type, o, c.flagFinish));
        EXPECT_EQ(operItems(bar), c.items);
        EXPECT_EQ(bar.actions().first()->isVisible(), c.visible);
    }
    // The plan's menu never doubles; other menus add to what is there.
    QToolBar bar;
    bar.addAction(QStringLiteral("操作"))->setObjectName(QStringLiteral("Oper"));
    mdlJxc::InitOperMenu(&bar, 4701);
    mdlJxc::InitOperMenu(&bar, 4701);
    EXPECT_EQ(operItems(bar).size(), 2);
    mdlJxc::InitOperMenu(&bar, 31);
    EXPECT_EQ(operItems(bar).size(), 3);
    QToolBar none;
    EXPECT_FALSE(mdlJxc::InitOperMenu(&none, 1));
}

} // namespace
