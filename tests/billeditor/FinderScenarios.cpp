/*
 * Runs scenarios of the bill finder window: listing stock bills in a date range with filters,
 * settling open amounts into receipt or payment bills, two connections settling the same bill, the
 * project-approval mode, the finders of the demo data, and the totals grid. Helpers write headers
 * straight into JXC_IOCK, find grid rows by bill code or caption, type settlement amounts through
 * the window, and open a finder with every command allowed and March 2026 as its range. Every
 * scenario scripts its message-box answers before the call that asks, then checks the stored rows
 * through env.rows, whose expected strings join the columns with '|'. The picker and registry
 * globals changed by a scenario are put back by guard objects when their scope ends.
 */
#include "FinderScenarios.h"

#include "BillEditorEnv.h"

#include "bills/BillStore.h"
#include "bills/finder/FinderQuery.h"
#include "bills/finder/RelOrderQuery.h"
#include "bills/finder/Settlement.h"
#include "bills/finder/dlgFindOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "fields/mdlControlPickers.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// A stock bill of `type` stored straight into the header table.
void fsBill(BillEditorEnv &env, int type, const QString &code, const QString &date, const QString &party, double total,
            double advance = 0, double settled = 0, double returned = 0, int flagE = 0)
{
    // NextId gives each inserted header a fresh id, so bills can be added in any order.
    const qint64 id = env.db()->NextId(QStringLiteral("JXC_IOCK"));
    // Only a type-41 bill stores the party as Customer; any other type stores it as Vender.
    // CustomerCode is "C-" plus the party either way, e.g. C-客户A, as the settlement rows expect.
    const bool sale = type == 41;
    // advance, settled and returned fill YUSFK, YSFMoney and YTMoney; the list's open amount comes
    // from them, e.g. 1000 - 100 - 300 - 50 = 550 for XS-1. A flagE of -1 makes the bill show only
    // under the voided filter.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Customer, Vender, CustomerCode, "
                                        "TotalPrice, YUSFK, YSFMoney, YTMoney, FlagE, CheckFlag, InDepartMent) "
                                        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '销售部')"),
                         {id, code, type, date, sale ? party : QString(), sale ? QString() : party,
                          QStringLiteral("C-") + party, total, advance, settled, returned, flagE}))
        << code.toStdString();
}

// Codes in grid order, from the first row after the fixed rows, so a comparison checks the sort
// order as well.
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
    // -1 when no row shows the code.
    return -1;
}

QString fsCell(dlgFindOrder &f, const QString &code, const char16_t *key)
{
    const int r = fsRow(f, code);
    const int c = f.grdPage()->colIndex(key);
    return r < 0 || c < 0 ? QStringLiteral("<none>") : f.grdPage()->textMatrix(r, c);
}

// The amount goes through EnterSettleAmount as if typed into the row's BCSFMoney cell; cancelled
// reports a refused entry. An ASSERT here returns from this helper only.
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
    // Init, then the message id, then LoadForm: the id picks the window's mode, e.g. 1404 opens it
    // titled 应收管理 and 0 opens the plain finder.
    f->Init(nullptr, type);
    f->SetMsgID(msgId);
    f->LoadForm();
    // The whole of March 2026; the filters below are set after LoadForm and turned off, with no
    // audit filter and no user.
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
    // The bills test the range and filters: XS-2 at 23:30 on the last day is inside, XS-3 on 1
    // April and XS-4 at 23:59:59 on 28 February are outside, XS'5 carries quotes, XS-6 is voided
    // and CG-1 is of another type.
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
    // Returns true when the list loaded; a refusal returns false, as with the reversed range
    // below.
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    // Both ends of the range belong to it, the voided bill and the other type do not.
    // Sorted by party code (the quote sorts first), then date.
    EXPECT_EQ(fsCodes(*f), (QStringList{"XS'5", "XS-1", "XS-2"}));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"WSFMoney"), QStringLiteral("550.00"));
    // XS-2 has 200 of its 200 settled, so 0.00 is open.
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
        // Every case sets all three filters, so nothing carries over from the case before it.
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
    // A start of 1 April lies after the end of 31 March.
    f->dtpStart()->setDate(QDate(2026, 4, 1));
    const QStringList before = fsCodes(*f);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f->LoadRsOrderToGrid());
    EXPECT_EQ(msg.last().text, QStringLiteral("起始日期不能晚于终止日期！"));
    EXPECT_EQ(fsCodes(*f), before);

    // The plain finder lists the chosen type and offers no settlement.
    auto plain = fsOpen(0, 31);
    // The type is chosen by the item data of the combo box, not by its position.
    plain->cmbType()->setCurrentIndex(plain->cmbType()->findData(31));
    ASSERT_TRUE(plain->LoadRsOrderToGrid());
    EXPECT_EQ(fsCodes(*plain), QStringList{QStringLiteral("CG-1")});
    // The plain finder hides the Build action that makes settlement bills.
    EXPECT_FALSE(plain->Action(QStringLiteral("Build"))->isVisible());
}

void scenarioSettlementBills(BillEditorEnv &env)
{
    // Open amounts: XS-1 550, XS-2 200, XS-3 300, and XS-4 nothing, because its total is 0.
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
    // One cent above XS-1's open 550 is refused and the entry cancelled.
    fsTypeAmount(*f, QStringLiteral("XS-1"), QStringLiteral("550.01"), &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(msg.last().text, QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"));
    msg.answer(lw::vbOK);
    // A bill with nothing open refuses any amount and its cell stays empty.
    fsTypeAmount(*f, QStringLiteral("XS-4"), QStringLiteral("5"), &cancelled);
    EXPECT_EQ(msg.last().text, QStringLiteral("无未收付款金额不能收付！"));
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-4"), u"BCSFMoney"), QString());
    // Setting the flag fills in the whole open amount; clearing it empties the cell.
    f->SetSettleFlag(fsRow(*f, QStringLiteral("XS-1")), true);
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"BCSFMoney"), QStringLiteral("550.00"));
    f->SetSettleFlag(fsRow(*f, QStringLiteral("XS-1")), false);
    EXPECT_EQ(fsCell(*f, QStringLiteral("XS-1"), u"BCSFMoney"), QString());

    // Nothing marked: the question is not asked, the reason is given.
    msg.answer(lw::vbOK);
    // With no amounts entered the build stops before asking for confirmation.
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
    // OK confirms the build and No declines to view the new bills; the boxes come in that order.
    msg.answer(lw::vbOK).answer(lw::vbNo);
    ASSERT_TRUE(f->ProcBuildOrder());
    // The confirmation names the sum of the amounts entered, 550 + 150 + 300 = 1000.00.
    EXPECT_EQ(msg.calls()[msg.count() - 2].text, QStringLiteral("本次收款额为:1000.00是否确认收款？"));
    EXPECT_EQ(msg.last().text, QStringLiteral("已经成功生成收款单，是否查看生成的收款单"));
    // One bill of type 81 per party: 客户A gets 550 + 150 = 700, 客户B gets 300; each names its first
    // bill in OldCode and in its remark, with cash as the account and tester as the maker.
    EXPECT_EQ(env.rows(QStringLiteral("Select Customer, CustomerCode, OrderType, TotalPrice, RealSFMoney, OldCode, Remark, InAccount, "
                                      "YSFMoney, BillMan From JXC_SFB Order By Code")),
              (QStringList{"客户A|C-客户A|81|700|700|XS-1|直接生成[XS-1]|现金|0|tester",
                           "客户B|C-客户B|81|300|300|XS-3|直接生成[XS-3]|现金|0|tester"}));
    // One detail row per settled bill, each with its own bill's date.
    EXPECT_EQ(env.rows(QStringLiteral("Select D.RelBillCode, D.RelBillDate, D.RelOrderType, D.RelTotalPrice, D.WSFMoney, D.BCSFMoney, "
                                      "H.Customer From JXC_SFDetail D, JXC_SFB H Where D.BillCode = H.Code Order By D.RelBillCode")),
              (QStringList{"XS-1|2026-03-02|41|1000|550|550|客户A", "XS-2|2026-03-05|41|200|200|150|客户A",
                           "XS-3|2026-03-07|41|300|300|300|客户B"}));
    // The headers' YSFMoney after the build; XS-4, never entered, stays 0.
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
    // From here on any detail row written for CG-1 fails, which makes 甲's bill fail partway
    // through.
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_SFDetail"), QStringLiteral("RelBillCode"), QStringLiteral("CG-1")));
    lw::ScriptedMsgBox msg;
    auto f = fsOpen(1405, 31);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("应付管理"));
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    // Flags every bill, so each takes its whole open amount.
    for (const char *code : {"CG-1", "CG-2", "CG-3"})
        f->SetSettleFlag(fsRow(*f, QString::fromLatin1(code)), true);
    // One OK for the confirmation and one for the failure report.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    // The list runs by party code: 乙 before 甲. The first bill is made, the second fails.
    EXPECT_TRUE(f->ProcBuildOrder());
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("生成付款单失败"))) << msg.last().text.toStdString();
    // The bill of 乙 stands; nothing of the failed bill of 甲 was written.
    EXPECT_EQ(env.rows(QStringLiteral("Select Vender, TotalPrice, OutAccount From JXC_SFB")), QStringList{QStringLiteral("供应商乙|500|现金")});
    EXPECT_EQ(env.rows(QStringLiteral("Select RelBillCode From JXC_SFDetail Order By RelBillCode")), (QStringList{"CG-2", "CG-3"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, YSFMoney From JXC_IOCK Order By Code")),
              (QStringList{"CG-1|0", "CG-2|200", "CG-3|300"}));
    // Removes the injected failure so later work on this environment writes normally.
    env.clearFailures();
}

void scenarioSettlementTwoUsers(BillEditorEnv &env)
{
    fsBill(env, 41, QStringLiteral("XS-1"), QStringLiteral("2026-03-02"), QStringLiteral("客户A"), 100);
    // Both workstations list the bill with 100 open and settle it in full.
    mdlBillFinder::SettleRow row;
    // The row as both workstations see it: 100 open and 100 to settle.
    row.party = QStringLiteral("客户A");
    row.code = QStringLiteral("XS-1");
    row.billDate = QStringLiteral("2026-03-02");
    row.totalPrice = 100;
    row.unpaid = 100;
    row.amount = 100;
    const QList<mdlBillFinder::SettleRow> rows{row};
    const auto groups = mdlBillFinder::GroupSettlements(rows);
    // The settle mode of command 1404, the receivables window opened elsewhere in this file.
    const auto mode = mdlBillFinder::SettleModeFor(1404);
    mdlBillFinder::SettleResult first;
    mdlJxc::BillError error;
    // The first workstation's build goes through on the main connection.
    ASSERT_TRUE(mdlBillFinder::BuildSettlements(mode, rows, groups, QStringLiteral("甲"), QDateTime::currentDateTime(), first, &error))
        << error.text.toStdString();
    auto second = env.openSecond();
    ASSERT_TRUE(second);
    mdlBillFinder::SettleResult late;
    {
        // Builds inside this scope run on the second connection, so they see what the first build
        // stored.
        mdlJxc::BillDbScope scope(*second);
        // The second build finds the open amount now 0.00, fails, and stores nothing, so there is
        // one settlement bill and YSFMoney is counted once.
        EXPECT_FALSE(mdlBillFinder::BuildSettlements(mode, rows, groups, QStringLiteral("乙"), QDateTime::currentDateTime(), late,
                                                     &error));
    }
    EXPECT_TRUE(error.text.contains(QStringLiteral("未收付金额已经变为0.00"))) << error.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = 'XS-1'")), QStringLiteral("100"));
}

namespace {

// -1 when no row shows the caption.
int paRow(dlgFindOrder &f, const QString &caption)
{
    lw::ui::FlexGrid &g = *f.grdPage();
    const int c = g.colIndex(u"OrderCaption");
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (g.textMatrix(r, c) == caption)
            return r;
    return -1;
}

// The contract picker as the user answers it: the chosen project comes back to the host.
struct PaProjectPick {
    explicit PaProjectPick(qint64 id) : saved(mdlControl::Pickers().contracts)
    {
        mdlControl::Pickers().contracts = [id](QWidget *host) {
            // The host handed to the picker is the finder window, which the cast takes to be an
            // IPickerHost.
            dynamic_cast<lwfields::IPickerHost *>(host)->SetControlText(QStringLiteral("P"), QStringLiteral("picked"),
                                                                        id);
            return true;
        };
    }
    ~PaProjectPick() { mdlControl::Pickers().contracts = saved; }
    std::function<bool(QWidget *)> saved;
};

} // namespace

void scenarioProjectApproval(BillEditorEnv &env)
{
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    // Both tables are emptied first, so only the templates and approval rows below exist.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From HT_AUTHTemp"), {}));
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From HT_Auth"), {}));
    const struct {
        int id;
        int type;
        const char *caption;
        int need;
    } temps[] = {{1, 4072, "分析报告", 1}, {2, 4073, "罐清洗", 1}, {3, 4074, "管线表", 1}, {4, 4078, "答疑清单", 0}};
    for (const auto &t : temps)
        ASSERT_TRUE(env.exec(
            QStringLiteral("Insert Into HT_AUTHTemp (ID, OrderType, OrderCaption, NeedAuth) Values (?, ?, ?, ?)"),
            {t.id, t.type, QString::fromUtf8(t.caption), t.need}));
    const struct {
        int id;
        const char *code;
        const char *name;
        const char *kind;
    } projects[] = {{11, "P-1", "输油管线", "管线"}, {12, "P-2", "厂房'改造", "土建"}};
    for (const auto &p : projects)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into HTB (ID, Code, Name, GCType) Values (?, ?, ?, ?)"),
                             {p.id, QString::fromUtf8(p.code), QString::fromUtf8(p.name), QString::fromUtf8(p.kind)}))
            << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(
        env.exec(QStringLiteral("Insert Into HT_FJ_ANLY (ID, ObjID, Code, Name) Values (1, 11, 'FX-1', '管线分析'), "
                                "(2, 12, 'FX-2', '厂房分析')"),
                 {}));
    // Project 11's document by its id, project 12's by its code only.
    ASSERT_TRUE(env.exec(
        QStringLiteral(
            "Insert Into HT_Auth (ID, OrderID, OrderType, OrderCaption, TableName, ObjID, HTCode) Values "
            "(1, 1, 4072, '分析报告', 'HT_FJ_ANLY', 11, 'P-1'), (2, 2, 4072, '分析报告', 'HT_FJ_ANLY', 0, 'P-2')"),
        {}));

    lw::ScriptedMsgBox msg;
    dlgFindOrder f;
    // InitAuth, then message id 1473 and LoadForm open the window in project mode.
    f.InitAuth();
    f.SetMsgID(1473);
    f.LoadForm();
    // The project frame in place of the query area and the tool bar; the list empty until a project is chosen.
    EXPECT_TRUE(f.findChild<QToolBar *>(QStringLiteral("tbrTop"))->isHidden());
    EXPECT_TRUE(f.findChild<QWidget *>(QStringLiteral("frameSql"))->isHidden());
    EXPECT_FALSE(f.findChild<QWidget *>(QStringLiteral("frameHT"))->isHidden());
    // No rows until a project is chosen, though the NeedAuth column is already there.
    EXPECT_EQ(f.grdPage()->rows(), f.grdPage()->fixedRows());
    EXPECT_GE(f.grdPage()->colIndex(u"NeedAuth"), 0);
    // Before a project is chosen nothing can be settled.
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("还未选择项目，请先选择项目！"));

    {
        // The scope restores the normal picker right after cmdSelHT_Click has used this one.
        PaProjectPick pick(11);
        f.cmdSelHT_Click();
    }
    EXPECT_EQ(f.ProjectID(), 11);
    // One row per template, the submitted document beside its kind.
    ASSERT_EQ(f.grdPage()->rows() - f.grdPage()->fixedRows(), 4);
    const int analysis = paRow(f, QStringLiteral("分析报告"));
    ASSERT_GE(analysis, 0);
    EXPECT_EQ(f.grdPage()->textMatrix(analysis, f.grdPage()->colIndex(u"OrderID")), QStringLiteral("1"));

    struct Refusal {
        const char *name;
        const char *caption;
        const char *opinion;
        const char *message;
    } refusals[] = {
        {"no submitted document", "罐清洗", "同意", "[罐清洗]还没有提交审核文档，不能审核！"},
        {"empty opinion", "分析报告", "", "请输入评审意见！"},
    };
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.name);
        msg.answer(lw::vbOK);
        EXPECT_FALSE(f.AuthRow(paRow(f, QString::fromUtf8(c.caption)), QString::fromUtf8(c.opinion)));
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
    }
    // Both refusals left every stored opinion empty.
    EXPECT_EQ(env.rows(QStringLiteral("Select ID, AuthResult From HT_Auth Order By ID")), (QStringList{"1|", "2|"}));

    // An opinion with a quote reaches both rows as typed.
    ASSERT_TRUE(f.AuthRow(analysis, QStringLiteral("同意'")));
    EXPECT_EQ(env.value(QStringLiteral("Select AuthResult From HT_FJ_ANLY Where ID=1")), QStringLiteral("同意'"));
    EXPECT_EQ(env.rows(QStringLiteral("Select AuthResult, AuthMan From HT_Auth Where ID=1")),
              QStringList{QStringLiteral("同意'|tester")});
    EXPECT_EQ(f.grdPage()->textMatrix(analysis, f.grdPage()->colIndex(u"AuthResult")), QStringLiteral("同意'"));
    // Only "同意" passes; a 管线 project needs no 罐清洗 but its 管线表.
    msg.answer(lw::vbOK);
    // An opinion of 同意' is not exactly 同意, so 分析报告 still counts as not approved.
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("[分析报告]还有未审核的项目，请先审核完毕再进行项目结算！"));
    ASSERT_TRUE(f.AuthRow(paRow(f, QStringLiteral("分析报告")), QStringLiteral("同意")));
    msg.answer(lw::vbOK);
    // With 分析报告 approved, a 管线 project still waits for its 管线表 while 罐清洗 is not asked for.
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("[管线表]还有未审核的项目，请先审核完毕再进行项目结算！"));

    // Project 12 (by its code): 管线表 is not needed, 罐清洗 is, unless the template says otherwise.
    ASSERT_TRUE(env.exec(QStringLiteral("Update HT_AUTHTemp Set NeedAuth=0 Where OrderType=4073"), {}));
    {
        PaProjectPick pick(12);
        f.cmdSelHT_Click();
    }
    ASSERT_EQ(f.ProjectID(), 12);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("[分析报告]还有未审核的项目，请先审核完毕再进行项目结算！"));
    // Another user approves meanwhile: the settlement reads the stored opinions, not the list.
    ASSERT_TRUE(env.exec(QStringLiteral("Update HT_Auth Set AuthResult='同意' Where ID=2"), {}));
    // Answering No settles nothing, so WGState stays empty for both projects.
    msg.answer(lw::vbNo);
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("是否要对项目【厂房'改造】进行项目结算,单击是将结算！"));
    EXPECT_EQ(env.rows(QStringLiteral("Select ID, WGState From HTB Where ID In (11, 12) Order By ID")),
              (QStringList{"11|", "12|"}));
    msg.answer(lw::vbYes);
    // Answering Yes marks project 12 完工 and leaves project 11 untouched.
    EXPECT_TRUE(f.cmdAudid_Click());
    EXPECT_EQ(env.rows(QStringLiteral("Select ID, WGState From HTB Where ID In (11, 12) Order By ID")),
              (QStringList{"11|", "12|完工"}));

    // A document deleted meanwhile: nothing is written, not even the approval row.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From HT_FJ_ANLY Where ID=2"), {}));
    msg.answer(lw::vbOK);
    // Fails because document 2 is gone, and approval row 2 keeps 同意.
    EXPECT_FALSE(f.AuthRow(paRow(f, QStringLiteral("分析报告")), QStringLiteral("不同意")));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("审核失败"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select AuthResult From HT_Auth Where ID=2")), QStringLiteral("同意"));

    // The project deleted by someone else before the settlement: nothing is settled, and the user is told.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From HTB Where ID=12"), {}));
    // Yes to the question, then OK to the report that the project no longer exists.
    msg.answer(lw::vbYes);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.cmdAudid_Click());
    EXPECT_EQ(msg.last().text, QStringLiteral("项目【厂房'改造】已不存在，没有结算！"));

    // Closing ends the mode; the next opening starts without a project.
    f.close();
    EXPECT_EQ(f.ProjectMode(), 0);
    f.InitAuth();
    EXPECT_EQ(f.ProjectID(), 0);
}

void scenarioDemoFindersListTheirTypes(BillEditorEnv &env)
{
    // Sorts the rows, so a comparison ignores the order of the list.
    const auto codes = [&env](const QString &sql, const QVariantList &params) {
        QStringList out = env.rows(sql, params);
        out.sort();
        return out;
    };
    struct Case {
        int command;
        int type;
        const char *caption;
    } cases[] = {{1606, 9, "采购申请单"}, {1607, 7, "物资需求单"}, {1608, 4, "采购计划"}};
    // The settings go to a file of this test, under the program's own key.
    QTemporaryDir regDir;
    ASSERT_TRUE(regDir.isValid());
    // Its destructor puts back the registry globals and clears the file path, and runs even when
    // an ASSERT leaves the scenario.
    struct Restore {
        int inIni = gRegInIni;
        QString setKey = gRegSetKey;
        ~Restore()
        {
            gRegInIni = inIni;
            gRegSetKey = setKey;
            lw::RegistryStore::setFilePath(QString());
        }
    } restore;
    // With gRegInIni 0 and the file path set, the settings go to registry.json in the temporary
    // directory.
    gRegInIni = 0;
    gRegSetKey = QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting");
    lw::RegistryStore::setFilePath(regDir.filePath(QStringLiteral("registry.json")));
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // As the command does: the finder opens on the type it remembers as the one listed.
        mdlReg::SetRegSetting(QStringLiteral("OrderListIndex"), QString::number(c.type));
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        auto f = std::make_unique<dlgFindOrder>();
        f->Init(nullptr, c.type);
        f->LoadForm();
        EXPECT_EQ(f->cmbType()->currentData().toInt(), c.type);
        EXPECT_EQ(f->cmbType()->currentText(), QString::fromUtf8(c.caption));
        // The demo's two months, audited or not.
        f->dtpStart()->setDate(QDate(2026, 4, 1));
        f->dtpEnd()->setDate(QDate(2026, 6, 30));
        f->chkShowWSF()->setChecked(false);
        f->chkShowDel()->setChecked(false);
        f->cmbAudit()->setCurrentIndex(0);
        f->cmbUserID()->setCurrentText(QString());
        ASSERT_TRUE(f->LoadRsOrderToGrid());
        QStringList listed = fsCodes(*f);
        listed.sort();
        const QStringList expected = codes(QStringLiteral("Select Code From JXC_Order Where OrderType=?"), {c.type});
        // Each type has at least two demo bills, and the list must match all of them.
        EXPECT_GE(expected.size(), 2);
        EXPECT_EQ(listed, expected);
        for (const QString &code : listed)
            EXPECT_EQ(fsCell(*f, code, u"OrderCaption"), QString::fromUtf8(c.caption)) << code.toStdString();
    }
    // No box appeared while any of the three finders loaded.
    EXPECT_TRUE(msg.calls().isEmpty());

    // A new purchase order referencing requests: the approved, audited ones, not the one still in approval.
    mdlRelOrder::ListInput in;
    in.orderType = 1;
    in.relOrderType = 9;
    in.auditedOnly = true;
    // The listing is built for a new type-1 bill taking type-9 bills, audited ones only.
    in.dbVer = 16;
    const mdlRelOrder::Listing l = mdlRelOrder::BuildList(in);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.listedType, 9);
    QStringList offered;
    for (const QString &row : env.rows(l.statement.sql, l.statement.params))
        offered << row.section(QLatin1Char('|'), 1, 1);  // ID, Code, ...
    offered.sort();
    // Approved means AuthStatus 办理审结 and CheckFlag above 0.
    const QStringList approved = codes(QStringLiteral("Select Code From JXC_Order Where OrderType=9 And AuthStatus=? And CheckFlag>0"),
                                       {QStringLiteral("办理审结")});
    EXPECT_FALSE(approved.isEmpty());
    EXPECT_EQ(offered, approved);
    // At least one type-9 bill still in approval exists, so the filter has something to exclude.
    EXPECT_FALSE(env.rows(QStringLiteral("Select Code From JXC_Order Where OrderType=9 And AuthStatus<>?"), {QStringLiteral("办理审结")})
                     .isEmpty());
    // Their lines come with their open quantities.
    for (const QString &code : offered) {
        // Each offered request must have lines in its line table.
        const mdlRelOrder::Bound lines = mdlRelOrder::LinesOf(l.lineTable, l.lineLayout, code);
        EXPECT_FALSE(env.rows(lines.sql, lines.params).isEmpty()) << code.toStdString();
    }
}

void scenarioSharedFinderTotalsFollowTheList(BillEditorEnv &env)
{
    lw::ScriptedMsgBox msg;
    // Collects the non-empty cells of the totals' first row as key=value; with no row it gives an
    // empty list.
    const auto sumCells = [](dlgFindOrder &f) {
        QStringList out;
        lw::ui::FlexGrid &sum = *f.grdSum();
        for (int c = sum.fixedCols(); c < sum.cols() && sum.rows() > 0; ++c)
            if (!sum.textMatrix(0, c).isEmpty())
                out << sum.colKey(c) + QLatin1Char('=') + sum.textMatrix(0, c);
        return out;
    };
    // A range from 2000 to 2030, so every stored bill of the type is listed.
    const auto listAll = [](dlgFindOrder &f) {
        f.dtpStart()->setDate(QDate(2000, 1, 1));
        f.dtpEnd()->setDate(QDate(2030, 12, 31));
        return f.LoadRsOrderToGrid();
    };
    // Sets the index and emits activated, as a choice by the user does; the ASSERT returns from
    // this lambda only.
    const auto choose = [](dlgFindOrder &f, int type) {
        const int at = f.cmbType()->findData(type);
        ASSERT_GE(at, 0) << type;
        f.cmbType()->setCurrentIndex(at);
        emit f.cmbType()->activated(at);
    };
    // One window serves every finder command, as the commands open it.
    auto f = fsOpen(1404, 41);
    struct Case {
        const char *name;
        std::function<void(dlgFindOrder &)> before;  // the list with its totals
        std::function<void(dlgFindOrder &)> after;   // what empties it
        const char *sumSql;
    } cases[] = {
        {"单据查询 opened after 应收款", [](dlgFindOrder &) {},
         [](dlgFindOrder &w) {
             w.close();
             w.Init(nullptr, 31);
             w.SetMsgID(0);
             w.LoadForm();
         },
         "Select Sum(TotalPrice) From JXC_IOCK Where OrderType=41"},
        {"another bill type chosen", [&choose](dlgFindOrder &w) { choose(w, 31); },
         [&choose](dlgFindOrder &w) { choose(w, 51); }, "Select Sum(TotalPrice) From JXC_IOCK Where OrderType=31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*f);
        ASSERT_TRUE(listAll(*f));
        ASSERT_GT(f->grdPage()->rows(), f->grdPage()->fixedRows());
        const int total = f->grdSum()->colIndex(u"TotalPrice");
        ASSERT_GE(total, 0);
        // The TotalPrice total matches the database sum for the type to within 0.005.
        EXPECT_NEAR(f->grdSum()->textMatrix(0, total).toDouble(), env.rows(QString::fromUtf8(c.sumSql)).value(0).toDouble(), 0.005);
        c.after(*f);
        // An empty list under no figures: the totals of the list before are gone.
        EXPECT_EQ(f->grdPage()->rows(), f->grdPage()->fixedRows());
        // No totals cell from the previous list survives when the list is emptied.
        EXPECT_EQ(sumCells(*f), QStringList()) << sumCells(*f).join(u' ').toStdString();
    }
    // None of the cases showed a box.
    EXPECT_TRUE(msg.calls().isEmpty());
}

} // namespace lwtest
