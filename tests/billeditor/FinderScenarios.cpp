#include "FinderScenarios.h"

#include "BillEditorEnv.h"

#include "bills/BillStore.h"
#include "bills/finder/FinderQuery.h"
#include "bills/finder/Settlement.h"
#include "bills/finder/dlgFindOrder.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// A stock bill of `type` stored straight into the header table.
void fsBill(BillEditorEnv &env, int type, const QString &code, const QString &date, const QString &party, double total,
            double advance = 0, double settled = 0, double returned = 0, int flagE = 0)
{
    const qint64 id = env.db()->NextId(QStringLiteral("JXC_IOCK"));
    const bool sale = type == 41;
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Customer, Vender, CustomerCode, "
                                        "TotalPrice, YUSFK, YSFMoney, YTMoney, FlagE, CheckFlag, InDepartMent) "
                                        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '销售部')"),
                         {id, code, type, date, sale ? party : QString(), sale ? QString() : party,
                          QStringLiteral("C-") + party, total, advance, settled, returned, flagE}))
        << code.toStdString();
}

QStringList fsCodes(dlgFindOrder &f)
{
    lw::ui::FlexGrid &g = *f.grdPage();
    QStringList out;
    const int c = g.colIndex(u"Code");
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, c);
    return out;
}

int fsRow(dlgFindOrder &f, const QString &code)
{
    lw::ui::FlexGrid &g = *f.grdPage();
    const int c = g.colIndex(u"Code");
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (g.textMatrix(r, c) == code)
            return r;
    return -1;
}

QString fsCell(dlgFindOrder &f, const QString &code, const char16_t *key)
{
    const int r = fsRow(f, code);
    const int c = f.grdPage()->colIndex(key);
    return r < 0 || c < 0 ? QStringLiteral("<none>") : f.grdPage()->textMatrix(r, c);
}

void fsTypeAmount(dlgFindOrder &f, const QString &code, const QString &amount, bool *cancelled = nullptr)
{
    lw::ui::FlexGrid &g = *f.grdPage();
    const int r = fsRow(f, code);
    const int c = g.colIndex(u"BCSFMoney");
    ASSERT_GE(r, 0);
    ASSERT_GE(c, 0);
    const bool accepted = f.EnterSettleAmount(r, amount);
    if (cancelled)
        *cancelled = !accepted;
}

std::unique_ptr<dlgFindOrder> fsOpen(int msgId, int type)
{
    // The user may use every command.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    auto f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, type);
    f->SetMsgID(msgId);
    f->LoadForm();
    f->dtpStart()->setDate(QDate(2026, 3, 1));
    f->dtpEnd()->setDate(QDate(2026, 3, 31));
    f->chkShowWSF()->setChecked(false);
    f->chkShowDel()->setChecked(false);
    f->cmbAudit()->setCurrentIndex(0);
    f->cmbUserID()->setCurrentText(QString());
    return f;
}

} // namespace

void scenarioFinderListsTheRange(BillEditorEnv &env)
{
    fsBill(env, 41, QStringLiteral("XS-1"), QStringLiteral("2026-03-01"), QStringLiteral("客户乙"), 1000, 100, 300, 50);
    fsBill(env, 41, QStringLiteral("XS-2"), QStringLiteral("2026-03-31 23:30:00"), QStringLiteral("客户乙"), 200, 0, 200);
    fsBill(env, 41, QStringLiteral("XS-3"), QStringLiteral("2026-04-01"), QStringLiteral("客户乙"), 300);
    fsBill(env, 41, QStringLiteral("XS-4"), QStringLiteral("2026-02-28 23:59:59"), QStringLiteral("客户乙"), 300);
    fsBill(env, 41, QStringLiteral("XS'5"), QStringLiteral("2026-03-15"), QStringLiteral("客户'丙"), 80);
    fsBill(env, 41, QStringLiteral("XS-6"), QStringLiteral("2026-03-16"), QStringLiteral("客户乙"), 90, 0, 0, 0, -1);
    fsBill(env, 31, QStringLiteral("CG-1"), QStringLiteral("2026-03-10"), QStringLiteral("供应商甲"), 500);

    lw::ScriptedMsgBox msg;
    auto f = fsOpen(1404, 41);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("应收管理"));
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    // Both ends of the range belong to it, the voided bill and the other type do not.
    // Sorted by party code (the quote sorts first), then date.
    EXPECT_EQ(fsCodes(*f), (QStringList{"XS'5", "XS-1", "XS-2"}));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"WSFMoney"), QStringLiteral("550.00"));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-2"), u"WSFMoney"), QStringLiteral("0.00"));

    struct Case {
        const char *name;
        const char *code;
        bool unpaid;
        bool voided;
        QStringList expected;
    } cases[] = {{"a code with a quote", "XS'5", false, false, {"XS'5"}},
                 {"unpaid only", "", true, false, {"XS'5", "XS-1"}},
                 {"voided only", "", false, true, {"XS-6"}},
                 {"quotes that try to end the text", "' Or ''='", false, false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f->txtCode()->setText(QString::fromUtf8(c.code));
        f->chkShowWSF()->setChecked(c.unpaid);
        f->chkShowDel()->setChecked(c.voided);
        ASSERT_TRUE(f->LoadRsOrderToGrid());
        EXPECT_EQ(fsCodes(*f), c.expected);
    }
    // A reversed range is refused and the list stays.
    f->txtCode()->clear();
    f->chkShowWSF()->setChecked(false);
    f->chkShowDel()->setChecked(false);
    f->dtpStart()->setDate(QDate(2026, 4, 1));
    const QStringList before = fsCodes(*f);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f->LoadRsOrderToGrid());
    EXPECT_EQ(msg.last().text, QStringLiteral("起始日期不能晚于终止日期！"));
    EXPECT_EQ(fsCodes(*f), before);

    // The plain finder lists the chosen type and offers no settlement.
    auto plain = fsOpen(0, 31);
    plain->cmbType()->setCurrentIndex(plain->cmbType()->findData(31));
    ASSERT_TRUE(plain->LoadRsOrderToGrid());
    EXPECT_EQ(fsCodes(*plain), QStringList{QStringLiteral("CG-1")});
    EXPECT_FALSE(plain->Action(QStringLiteral("Build"))->isVisible());
}

void scenarioSettlementBills(BillEditorEnv &env)
{
    fsBill(env, 41, QStringLiteral("XS-1"), QStringLiteral("2026-03-02"), QStringLiteral("客户A"), 1000, 100, 300, 50);
    fsBill(env, 41, QStringLiteral("XS-2"), QStringLiteral("2026-03-05"), QStringLiteral("客户A"), 200);
    fsBill(env, 41, QStringLiteral("XS-3"), QStringLiteral("2026-03-07"), QStringLiteral("客户B"), 300);
    fsBill(env, 41, QStringLiteral("XS-4"), QStringLiteral("2026-03-08"), QStringLiteral("客户B"), 0);
    lw::ScriptedMsgBox msg;
    auto f = fsOpen(1404, 41);
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    ASSERT_EQ(fsCodes(*f).size(), 4);

    // The edit rules of the settlement columns.
    bool cancelled = false;
    msg.answer(lw::vbOK);
    fsTypeAmount(*f, QStringLiteral("XS-1"), QStringLiteral("550.01"), &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(msg.last().text, QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"));
    msg.answer(lw::vbOK);
    fsTypeAmount(*f, QStringLiteral("XS-4"), QStringLiteral("5"), &cancelled);
    EXPECT_EQ(msg.last().text, QStringLiteral("无未收付款金额不能收付！"));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-4"), u"BCSFMoney"), QString());
    f->SetSettleFlag(fsRow(*f, QStringLiteral("XS-1")), true);
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"BCSFMoney"), QStringLiteral("550.00"));
    f->SetSettleFlag(fsRow(*f, QStringLiteral("XS-1")), false);
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"BCSFMoney"), QString());

    // Nothing marked: the question is not asked, the reason is given.
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f->ProcBuildOrder());
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("请设置需要收款的内容")));
    // Cancelling the confirmation writes nothing.
    fsTypeAmount(*f, QStringLiteral("XS-1"), QStringLiteral("550"));
    msg.answer(lw::vbCancel);
    EXPECT_FALSE(f->ProcBuildOrder());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB")), QStringLiteral("0"));

    fsTypeAmount(*f, QStringLiteral("XS-1"), QStringLiteral("550"));
    fsTypeAmount(*f, QStringLiteral("XS-2"), QStringLiteral("150"));
    fsTypeAmount(*f, QStringLiteral("XS-3"), QStringLiteral("300"));
    msg.answer(lw::vbOK).answer(lw::vbNo);
    ASSERT_TRUE(f->ProcBuildOrder());
    EXPECT_EQ(msg.calls()[msg.count() - 2].text, QStringLiteral("本次收款额为:1000.00是否确认收款？"));
    EXPECT_EQ(msg.last().text, QStringLiteral("已经成功生成收款单，是否查看生成的收款单"));
    EXPECT_EQ(env.rows(QStringLiteral("Select Customer, CustomerCode, OrderType, TotalPrice, RealSFMoney, OldCode, Remark, InAccount, "
                                      "YSFMoney, BillMan From JXC_SFB Order By Code")),
              (QStringList{"客户A|C-客户A|81|700|700|XS-1|直接生成[XS-1]|现金|0|tester",
                           "客户B|C-客户B|81|300|300|XS-3|直接生成[XS-3]|现金|0|tester"}));
    // One detail row per settled bill, each with its own bill's date.
    EXPECT_EQ(env.rows(QStringLiteral("Select D.RelBillCode, D.RelBillDate, D.RelOrderType, D.RelTotalPrice, D.WSFMoney, D.BCSFMoney, "
                                      "H.Customer From JXC_SFDetail D, JXC_SFB H Where D.BillCode = H.Code Order By D.RelBillCode")),
              (QStringList{"XS-1|2026-03-02|41|1000|550|550|客户A", "XS-2|2026-03-05|41|200|200|150|客户A",
                           "XS-3|2026-03-07|41|300|300|300|客户B"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, YSFMoney From JXC_IOCK Order By Code")),
              (QStringList{"XS-1|550", "XS-2|150", "XS-3|300", "XS-4|0"}));
    // The list shows what is still open.
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-2"), u"WSFMoney"), QStringLiteral("50.00"));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"BCSFMoney"), QString());
}

void scenarioSettlementRollsBackOneBill(BillEditorEnv &env)
{
    fsBill(env, 31, QStringLiteral("CG-1"), QStringLiteral("2026-03-02"), QStringLiteral("供应商甲"), 100);
    fsBill(env, 31, QStringLiteral("CG-2"), QStringLiteral("2026-03-03"), QStringLiteral("供应商乙"), 200);
    fsBill(env, 31, QStringLiteral("CG-3"), QStringLiteral("2026-03-04"), QStringLiteral("供应商乙"), 300);
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_SFDetail"), QStringLiteral("RelBillCode"), QStringLiteral("CG-1")));
    lw::ScriptedMsgBox msg;
    auto f = fsOpen(1405, 31);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("应付管理"));
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    for (const char *code : {"CG-1", "CG-2", "CG-3"})
        f->SetSettleFlag(fsRow(*f, QString::fromLatin1(code)), true);
    msg.answer(lw::vbOK).answer(lw::vbOK);
    // The list runs by party code: 乙 before 甲. The first bill is made, the second fails.
    EXPECT_TRUE(f->ProcBuildOrder());
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("生成付款单失败"))) << msg.last().text.toStdString();
    // The bill of 乙 stands; nothing of the failed bill of 甲 was written.
    EXPECT_EQ(env.rows(QStringLiteral("Select Vender, TotalPrice, OutAccount From JXC_SFB")), QStringList{QStringLiteral("供应商乙|500|现金")});
    EXPECT_EQ(env.rows(QStringLiteral("Select RelBillCode From JXC_SFDetail Order By RelBillCode")), (QStringList{"CG-2", "CG-3"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, YSFMoney From JXC_IOCK Order By Code")),
              (QStringList{"CG-1|0", "CG-2|200", "CG-3|300"}));
    env.clearFailures();
}

void scenarioSettlementTwoUsers(BillEditorEnv &env)
{
    fsBill(env, 41, QStringLiteral("XS-1"), QStringLiteral("2026-03-02"), QStringLiteral("客户A"), 100);
    // Both workstations list the bill with 100 open and settle it in full.
    mdlBillFinder::SettleRow row;
    row.party = QStringLiteral("客户A");
    row.code = QStringLiteral("XS-1");
    row.billDate = QStringLiteral("2026-03-02");
    row.totalPrice = 100;
    row.unpaid = 100;
    row.amount = 100;
    const QList<mdlBillFinder::SettleRow> rows{row};
    const auto groups = mdlBillFinder::GroupSettlements(rows);
    const auto mode = mdlBillFinder::SettleModeFor(1404);
    mdlBillFinder::SettleResult first;
    mdlJxc::BillError error;
    ASSERT_TRUE(mdlBillFinder::BuildSettlements(mode, rows, groups, QStringLiteral("甲"), QDateTime::currentDateTime(), first, &error))
        << error.text.toStdString();
    auto second = env.openSecond();
    ASSERT_TRUE(second);
    mdlBillFinder::SettleResult late;
    {
        mdlJxc::BillDbScope scope(*second);
        EXPECT_FALSE(mdlBillFinder::BuildSettlements(mode, rows, groups, QStringLiteral("乙"), QDateTime::currentDateTime(), late,
                                                     &error));
    }
    EXPECT_TRUE(error.text.contains(QStringLiteral("未收付金额已经变为0.00"))) << error.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = 'XS-1'")), QStringLiteral("100"));
}

} // namespace lwtest
