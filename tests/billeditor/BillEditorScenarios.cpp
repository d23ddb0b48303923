/*
 * Exercises the bill editor end to end against a BillEditorEnv. Each scenario opens dlgOrder
 * windows, fills headers and lines through the helpers, saves through ProcSaveOrder with scripted
 * message-box answers, and then checks the stored rows with SQL through the environment. The
 * scenarios cover lines per bill type, rollback on a failing write, a lock held by a second
 * connection, duplicate bill numbers and batch codes, voiding, assembly, an approval flow, voucher
 * numbering, scanned-code import and per-type save steps. Several scenarios set process globals
 * that later ones see: gAllowZeroKC stays at 1, gMoneyLen is reset to 0, gCurUserName is left as
 * tester, and gDftPathLog and gAutoBuildLLD get their earlier values back.
 */
#include "BillEditorScenarios.h"

#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "core/mdlSettings.h"
#include "platform/ui/ShellOpen.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/mdlDocAuth.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

using Cells = QList<QPair<QString, QString>>;

// The name cell is derived from the code, so G1 gives 商品G1. Amount and price go in as text, and
// the editor computes the line sum from them.
Cells bedLine(const char *code, const char *amount, const char *price)
{
    return {{QStringLiteral("CLCode"), QString::fromLatin1(code)},
            {QStringLiteral("CLName"), QStringLiteral("商品") + QString::fromLatin1(code)},
            {QStringLiteral("Amount"), QString::fromLatin1(amount)},
            {QStringLiteral("Price"), QString::fromLatin1(price)}};
}

// Saves the editor's bill answering the success message; true when the save reported success.
bool bedSave(dlgOrder &d)
{
    // The scripted box answers OK to the save's message. Exactly one message is expected: an
    // information icon on success and an exclamation icon on failure.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const bool ok = d.ProcSaveOrder(false);
    EXPECT_EQ(msg.count(), 1);
    if (msg.count() == 1) {
        EXPECT_EQ(msg.last().icon, ok ? lw::vbInformation : lw::vbExclamation) << msg.last().text.toStdString();
    }
    return ok;
}

QString bedStock(BillEditorEnv &env, const char *warehouse, const char *code)
{
    // Stock is read straight from JXC_CKCJB by warehouse name and goods code and returned as text,
    // so callers compare strings such as -3.
    return env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = ? And CLCode = ?"),
                     {QString::fromUtf8(warehouse), QString::fromLatin1(code)});
}

} // namespace

void scenarioEditorLinesPerType(BillEditorEnv &env)
{
    // Each case is a bill type with the header fields it needs and the IOType|CKName pairs
    // expected for its stored lines.
    struct Case {
        int type;
        QList<QPair<const char *, const char *>> header;
        QStringList expectRows;  // IOType|CKName of the stored lines, in OrderNo order
    } cases[] = {
        {31, {{"Vender", "供应商甲"}, {"InCK", "主仓"}}, {"1|主仓", "1|主仓"}},
        {41, {{"Customer", "客户乙"}, {"OutCK", "主仓"}}, {"-1|主仓", "-1|主仓"}},
        {51, {{"OutCK", "主仓"}, {"InDepartMent", "车间"}}, {"-1|主仓", "-1|主仓"}},
        {55, {{"InCK", "分仓"}}, {"1|分仓", "1|分仓"}},
        {56, {{"InCK", "主仓"}}, {"1|主仓", "1|主仓"}},
        {57, {{"OutCK", "主仓"}, {"InCK", "分仓"}}, {"-1|主仓", "1|分仓", "-1|主仓", "1|分仓"}},
    };
    gAllowZeroKC = 1;  // the lines, not the stock, are the point here
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        for (const auto &h : c.header)
            ASSERT_TRUE(bedSetHeader(*d, QString::fromLatin1(h.first), QString::fromUtf8(h.second))) << h.first;
        bedAddLine(*d, bedLine("G1", "2", "10"));
        bedAddLine(*d, bedLine("G2", "3", "5"));
        EXPECT_EQ(bedCell(*d, 1, QStringLiteral("SumP")).toDouble(), 15.0);
        ASSERT_TRUE(bedSave(*d));
        const QString code = d->Order()->Code;
        EXPECT_GT(d->Order()->ID, 0);
        // TotalPrice is the sum of both lines: 2 × 10 + 3 × 5 = 35.
        EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, 35.0);
        // Rows are ordered by OrderNo, then IOType. For type 57 this lists -1 out of 主仓 before +1
        // into 分仓 for each goods, so that type stores two rows per line and four in all.
        EXPECT_EQ(env.rows(QStringLiteral("Select IOType, CKName From JXC_IOCKCJB Where BillCode = ? Order By OrderNo, IOType"), {code}),
                  c.expectRows);
        // Opened again, the bill shows its lines (a transfer each goods once) and total.
        auto again = env.open(c.type);
        ASSERT_TRUE(again);
        // The second window finds the bill just saved, as the code comparison shows. It shows two
        // lines even for type 57, whose store holds four rows.
        ASSERT_TRUE(again->FindOrder(3));
        EXPECT_EQ(again->Order()->Code, code);
        EXPECT_EQ(bedLineCount(*again), 2);
        EXPECT_EQ(bedCell(*again, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
        // The changed flag is cleared so the reopened window ends holding no unsaved edit.
        again->SetChanged(false);
    }
}

void scenarioEditorRollbackKeepsInput(BillEditorEnv &env)
{
    auto d = env.open(31);
    ASSERT_TRUE(d);
    bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    bedAddLine(*d, bedLine("G1", "2", "10"));
    // G-FAIL is not among the seeded goods. It only serves as the value on which failWhen makes
    // the line write fail.
    bedAddLine(*d, bedLine("G-FAIL", "1", "1"));
    // The failure is armed after the lines are typed and before the save, so it is the write of
    // this one line row that fails.
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("CLCode"), QStringLiteral("G-FAIL")));
    // The number is read from the code box, because the bill has not been stored yet.
    const QString code = d->txtCode()->text();
    EXPECT_FALSE(bedSave(*d));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("0"));
    // All three counts are 0, including the stock of G1 even though its line came before the
    // failing one, so the header, the lines and the stock are undone together.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode = 'G1'")), QStringLiteral("0"));
    // The window keeps the bill as typed: still new, same number, both lines.
    EXPECT_EQ(d->Order()->ID, 0);
    EXPECT_EQ(d->txtCode()->text(), code);
    EXPECT_EQ(bedLineCount(*d), 2);
    EXPECT_TRUE(d->IsChanged());
    // With the failure cleared, the same window saves, and both lines land under the number it
    // kept.
    env.clearFailures();
    EXPECT_TRUE(bedSave(*d));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("2"));
}

void scenarioEditorSaveMeetsAnotherUsersLock(BillEditorEnv &env)
{
    // The wait for a lock held elsewhere, short for the test (the connection opened again takes it).
    const std::shared_ptr<Quarrydb11> db = env.db();
    db->SetBusyTimeout(200);
    // When reopening fails, the assertion prints the engine's error text.
    ASSERT_TRUE(db->OpenDb()) << db->GetLastError().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    bedAddLine(*d, bedLine("G1", "2", "10"));
    ASSERT_TRUE(bedSave(*d));
    const QString code = d->Order()->Code;
    // A second line is added after the first save, so the next save has to rewrite the stored
    // bill's lines.
    bedAddLine(*d, bedLine("G2", "3", "1"));
    // Another workstation changes the same bill and has not committed yet.
    const std::shared_ptr<Quarrydb11> other = env.openSecond();
    ASSERT_TRUE(other && other->IsOpen());
    ASSERT_TRUE(other->BeginTrans());
    // The update changes nothing, but inside the open transaction it takes a write lock on the
    // bill's row, and the editor's save then meets that lock.
    ASSERT_TRUE(other->ExecParams(QStringLiteral("Update JXC_IOCK Set Code = Code Where Code = ?"), {code}))
        << other->GetLastError().toStdString();
    // The log length is noted so that only the lines written during this save are searched below.
    const int logBefore = int(env.logLines().size());
    QString told;
    bool saved = true;
    {
        // The message box lives in its own block, so its count and last text cover only this save.
        // The save may show more than one message, so only the last is kept.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        saved = d->ProcSaveOrder(false);
        ASSERT_GE(msg.count(), 1);
        told = msg.last().text;
    }
    // The other transaction is rolled back before the checks, so the later save no longer meets
    // the lock.
    other->RollbackTrans();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(told.contains(QStringLiteral("数据正被其他用户使用"))) << told.toStdString();
    // The user is told that the data is in use by another user. The text holds no run of four or
    // more Latin letters, so no engine error wording reaches the message.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("[A-Za-z]{4,}")).match(told).hasMatch()) << told.toStdString();
    // The engine's own wording appears only in the log: lock timeout on PostgreSQL, database is
    // locked on SQLite.
    const QString engineWords = env.engine() == BillEnv::Engine::Postgres ? QStringLiteral("lock timeout")
                                                                          : QStringLiteral("database is locked");
    const QStringList logged = env.logLines().mid(logBefore);
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(engineWords)) << logged.join(QLatin1Char('\n')).toStdString();
    // The refused save leaves the stored bill with its one line, while the window still holds
    // both.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("1"));
    EXPECT_EQ(bedLineCount(*d), 2);
    // Once the other user is done, the same window saves what it kept.
    lw::ScriptedMsgBox again;
    again.answer(lw::vbOK);
    EXPECT_TRUE(d->ProcSaveOrder(false)) << (again.count() ? again.last().text.toStdString() : std::string());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("2"));
}

void scenarioEditorLineAddedToTheNewestBill(BillEditorEnv &env)
{
    auto d = env.open(31);
    ASSERT_TRUE(d);
    bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    bedAddLine(*d, bedLine("G1", "2", "10"));
    ASSERT_TRUE(bedSave(*d));
    const QString code = d->Order()->Code;
    // The count of 0 asserts that no line row has a higher ID than this bill's last line, so the
    // line added next is added to the newest bill of the table.
    ASSERT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where ID > (Select Max(ID) From JXC_IOCKCJB "
                                       "Where BillCode = ?)"), {code}),
              QStringLiteral("0"));
    bedAddLine(*d, bedLine("G2", "3", "1"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(d->ProcSaveOrder(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
    // Group_Concat over a subquery ordered by OrderNo gives the codes in line order. G1,G2 shows
    // the added line was stored after the first one.
    EXPECT_EQ(env.value(QStringLiteral("Select Group_Concat(CLCode, ',') From (Select CLCode From JXC_IOCKCJB "
                                       "Where BillCode = ? Order By OrderNo)"), {code}),
              QStringLiteral("G1,G2"));
}

void scenarioEditorSameNumberTwice(BillEditorEnv &env)
{
    auto first = env.open(31);
    auto second = env.open(31);
    ASSERT_TRUE(first && second);
    // Both windows, opened before any save, are given the same next number.
    ASSERT_EQ(first->txtCode()->text(), second->txtCode()->text());
    for (dlgOrder *d : {first.get(), second.get()}) {
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    }
    bedAddLine(*first, bedLine("G1", "2", "10"));
    bedAddLine(*second, bedLine("G2", "7", "1"));
    ASSERT_TRUE(bedSave(*first));
    // The second save gets its own box so that its one message, which names the number actually
    // used, can be checked.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_TRUE(second->ProcSaveOrder(false));
    const QString a = first->Order()->Code;
    const QString b = second->Order()->Code;
    // The second bill is stored under a different code and ID, and each code holds only its own
    // window's line: G1|2 and G2|7.
    EXPECT_NE(a, b);
    EXPECT_NE(first->Order()->ID, second->Order()->ID);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(b)) << msg.last().text.toStdString();  // the user learns the number used
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From JXC_IOCKCJB Where BillCode = ?"), {a}),
              QStringList{QStringLiteral("G1|2")});
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From JXC_IOCKCJB Where BillCode = ?"), {b}),
              QStringList{QStringLiteral("G2|7")});
}

void scenarioEditorUniqueCodesAtSave(BillEditorEnv &env)
{
    auto first = env.open(31);
    auto second = env.open(31);
    ASSERT_TRUE(first && second);
    for (dlgOrder *d : {first.get(), second.get()}) {
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        // Each window gets G1 and G2 with an amount of 1 through InsertMtl rather than through
        // typed cells.
        for (const char *code : {"G1", "G2"}) {
            clsMtl m;
            m.Code = QString::fromLatin1(code);
            m.name = QStringLiteral("商品") + m.Code;
            m.SetAmount(1);
            ASSERT_TRUE(d->InsertMtl(m, true));
        }
        d->ExecuteLineCommand(15);
        // After line command 15, each window shows the batch codes 00000001 and 00000002. They are
        // the same in both windows because neither has saved yet.
        EXPECT_EQ(bedCell(*d, 0, QStringLiteral("PiHao")), QStringLiteral("00000001"));
        EXPECT_EQ(bedCell(*d, 1, QStringLiteral("PiHao")), QStringLiteral("00000002"));
    }
    // The second user types a code of their own over the second line's.
    lw::ui::FlexGrid &g = *second->grdPage();
    // This is the second data row of the second window, counted past the fixed rows.
    const int typed = g.fixedRows() + 1;
    // The code is set both in the line's clsMtl object and in the visible cell, so the data and
    // the grid both carry MINE.
    g.rowData(typed).object<clsMtl>()->PiHao = QStringLiteral("MINE");
    g.setTextMatrix(typed, g.colIndex(u"PiHao"), QStringLiteral("MINE"));

    ASSERT_TRUE(bedSave(*first));
    ASSERT_TRUE(bedSave(*second));
    const auto stored = [&env](const dlgOrder &d) {
        return env.rows(QStringLiteral("Select PiHao From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"),
                        {d.Order()->Code});
    };
    EXPECT_EQ(stored(*first), (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002")}));
    // The first window keeps 00000001 and 00000002. The second window's generated code meets a
    // stored one and is renumbered to 00000003 at save, while the typed MINE is kept as entered.
    EXPECT_EQ(stored(*second), (QStringList{QStringLiteral("00000003"), QStringLiteral("MINE")}));
    // The window shows the codes stored.
    EXPECT_EQ(bedCell(*second, 0, QStringLiteral("PiHao")), QStringLiteral("00000003"));
    // Saved again without the command, the codes stay.
    second->SetChanged(true);
    // The changed flag forces another save, and the codes already stored stay as they are.
    ASSERT_TRUE(bedSave(*second));
    EXPECT_EQ(stored(*second), (QStringList{QStringLiteral("00000003"), QStringLiteral("MINE")}));
}

void scenarioEditorVoidRestoresStock(BillEditorEnv &env)
{
    auto in = env.open(31);
    ASSERT_TRUE(in);
    bedSetHeader(*in, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*in, QStringLiteral("InCK"), QStringLiteral("主仓"));
    bedAddLine(*in, bedLine("G1", "10", "10"));
    ASSERT_TRUE(bedSave(*in));
    // The stock after the receipt of 10 is the value the void has to bring back.
    const QString before = bedStock(env, "主仓", "G1");
    auto out = env.open(41);
    ASSERT_TRUE(out);
    bedSetHeader(*out, QStringLiteral("Customer"), QStringLiteral("客户乙"));
    bedSetHeader(*out, QStringLiteral("OutCK"), QStringLiteral("主仓"));
    bedAddLine(*out, bedLine("G1", "4", "12"));
    ASSERT_TRUE(bedSave(*out));
    // The issue of 4 changes the stock of G1 in 主仓.
    EXPECT_NE(bedStock(env, "主仓", "G1"), before);
    {
        lw::ScriptedMsgBox msg;
        // The scripted box answers Yes to what the void asks.
        msg.answer(lw::vbYes);
        ASSERT_TRUE(out->ProcOrder(9, true));
    }
    // After the void, the stock is back to its value before the issue, the window shows 作废 and is
    // locked, and FlagE is -1 in the store.
    EXPECT_EQ(bedStock(env, "主仓", "G1"), before);
    EXPECT_EQ(out->FlagText(), QStringLiteral("作废"));
    EXPECT_TRUE(out->IsLocked());
    EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {out->Order()->Code}), QStringLiteral("-1"));
    // A voided bill is neither audited, executed, saved nor voided again, and stays void.
    struct Refusal {
        const char *what;
        std::function<bool()> run;
        const char *message;
    } refusals[] = {
        {"audit", [&] { return out->ProcAudit(); }, "单据已经作废，不能审核！"},
        {"execute", [&] { return out->ProcExecute(); }, "单据已经作废，不能执行！"},
        {"save", [&] { return out->ProcSaveOrder(false); }, "单据已经作废，不能修改!"},
        {"void", [&] { return out->ProcOrder(9, true); }, "单据已经作废！"},
    };
    // Each action must return false, show exactly its one message, and leave FlagE at -1 both in
    // the store and in memory.
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(r.run());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(r.message));
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {out->Order()->Code}), QStringLiteral("-1"));
        EXPECT_EQ(out->Order()->FlagE, -1);
    }
}

void scenarioEditorAssemblyHeaderItem(BillEditorEnv &env)
{
    // Stock may go below zero, which the assemble case needs, since G1 ends at -3.
    gAllowZeroKC = 1;
    // Assembling 1 G2 from 3 G1 puts G2 in (+1) and takes G1 out (-3). Taking apart reverses both
    // directions, so after both cases the stock of each goods is 0.
    const struct {
        const char *name;
        int zzcxType;  // 0 assemble, 1 take apart
        QStringList rows;  // IsZZCX|CLCode|IOType|CKName in OrderNo order
        const char *stockG2;
        const char *stockG1;
    } cases[] = {
        {"assemble", 0, {"1|G2|1|主仓", "0|G1|-1|主仓"}, "1", "-3"},
        {"take apart", 1, {"1|G2|-1|主仓", "0|G1|1|主仓"}, "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(58);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
        lwfields::ControlItem *kind = d->CtrlItems()->GetItem(QStringLiteral("ZZCXType"));
        ASSERT_TRUE(kind && kind->cmbBox());
        // The kind combo is filled with the two kinds when it has fewer than two entries, so that
        // indexes 0 and 1 both exist.
        if (kind->cmbBox()->count() < 2) {
            kind->cmbBox()->clear();
            kind->cmbBox()->addItems({QStringLiteral("组装"), QStringLiteral("拆卸")});
        }
        kind->cmbBox()->setCurrentIndex(c.zzcxType);
        // Without its item the bill is refused, and nothing is written.
        bedAddLine(*d, bedLine("G1", "3", "10"));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(d->ProcSaveOrder(false));
            EXPECT_EQ(msg.last().text, QStringLiteral("请输入组装商品的编号！"));
        }
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("CLCode"), QStringLiteral("G2")));
        // A header amount of 0 is refused next, naming the item G2. Neither refusal stores the
        // bill, as the ID check below shows.
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Amount"), QStringLiteral("0")));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(d->ProcSaveOrder(false));
            EXPECT_EQ(msg.last().text, QStringLiteral("组装商品[G2]数量为0,请输入数量！"));
        }
        EXPECT_EQ(d->Order()->ID, 0);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Amount"), QStringLiteral("1")));
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("Price"), QStringLiteral("30")));
        ASSERT_TRUE(bedSave(*d));
        const QString code = d->Order()->Code;
        // Ordering by IsZZCX Desc puts the header item's row, with IsZZCX 1, before the
        // component's row within the same OrderNo.
        EXPECT_EQ(env.rows(QStringLiteral("Select IsZZCX, CLCode, IOType, CKName From JXC_IOCKCJB Where BillCode = ? Order By OrderNo, IsZZCX Desc"), {code}),
                  c.rows);
        // Opened again: the item in the header, the components in the lines.
        auto again = env.open(58);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->FindOrder(3));
        EXPECT_EQ(again->Order()->Code, code);
        // Reopened, the header fields carry the item with amount 1 and price 30, and the grid
        // holds only the one component line.
        EXPECT_EQ(bedHeader(*again, QStringLiteral("CLCode")), QStringLiteral("G2"));
        EXPECT_EQ(bedHeader(*again, QStringLiteral("Amount")).toDouble(), 1.0);
        EXPECT_EQ(bedHeader(*again, QStringLiteral("Price")).toDouble(), 30.0);
        EXPECT_EQ(bedLineCount(*again), 1);
        EXPECT_EQ(bedCell(*again, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
        EXPECT_EQ(bedStock(env, "主仓", "G2"), QString::fromLatin1(c.stockG2));
        EXPECT_EQ(bedStock(env, "主仓", "G1"), QString::fromLatin1(c.stockG1));
        again->SetChanged(false);
    }
}

void scenarioEditorApprovalFlow(BillEditorEnv &env)
{
    // A flow of two steps for receipts: a named clerk, then the leaders of the maker's group.
    for (const auto &sql : {"Delete From Sys_Users Where Name In ('tester', '王经理', '李总')",
                            "Insert Into Sys_UGroup (ID, ParentID, Code, Name) Values (51, 0, '51', '采购部')",
                            "Insert Into Sys_Users (ID, Name, GroupID, AuthGrade) Values (901, 'tester', 51, 0)",
                            "Insert Into Sys_Users (ID, Name, GroupID, AuthGrade) Values (902, '王经理', 51, 1)",
                            "Insert Into Sys_Users (ID, Name, GroupID, AuthGrade) Values (903, '李总', 51, 2)",
                            "Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS) Values (7, '收货审批', 31, '[所有人]', 1)",
                            "Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 7, 1, '仓库复核', '张三,')",
                            "Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (2, 7, 2, '经理审批', "
                            "'[本级领导]')"}) {
        // The setup rows go in as plain SQL before any editor opens: users 901 to 903 in group 51,
        // flow 7 on bills of type 31, and its two steps. Users with these three names are deleted
        // first.
        env.exec(QString::fromUtf8(sql), {});
    }
    auto made = env.open(31);
    ASSERT_TRUE(made);
    {
        // Without a flow nothing is handed over.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // Flow id 0 on the unsaved bill counts as no flow chosen.
        EXPECT_FALSE(made->SaveAuthStep(0, QString()));
        EXPECT_EQ(msg.last().text, QStringLiteral("还未选定审核流程!"));
    }
    bedSetHeader(*made, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(*made, QStringLiteral("InCK"), QStringLiteral("主仓"));
    bedAddLine(*made, bedLine("G1", "2", "10"));
    ASSERT_TRUE(bedSave(*made));
    const QString code = made->Order()->Code;
    const int id = made->Order()->ID;
    // state joins the bill's approval columns from JXC_IOCK into one text, for example
    // 0|发起申请|等待办理|张三,|7|提交. history counts the bill's OA_AuthStep rows.
    const auto state = [&] {
        return env.rows(QStringLiteral("Select AuthStepNo, AuthStepName, AuthStatus, NextAuthMan, FlowID, AuthResult From JXC_IOCK "
                                       "Where ID = ?"),
                        {id})
            .join(QLatin1Char(';'));
    };
    const auto history = [&] {
        return env.value(QStringLiteral("Select Count(*) From OA_AuthStep Where ObjID = ? And DBID = 31"), {id});
    };
    // A second submission keeps one history row by replacing the undecided first one. The
    // manager's pass closes the flow with no next handler. The refusal afterwards hands the bill
    // back to its maker, tester, at step 0 with an empty step name.
    const struct {
        const char *name;
        int operType;  // 3 opened normally (submission), 5 opened for an approval step
        const char *decision;
        const char *state;
        const char *history;
        bool resubmittable;
    } steps[] = {
        {"submission", 3, "", "0|发起申请|等待办理|张三,|7|提交", "1", true},
        {"a second submission replaces the undecided one", 3, "", "0|发起申请|等待办理|张三,|7|提交", "1", true},
        {"the clerk passes step 1", 5, "通过", "1|仓库复核|等待办理|王经理,李总,|7|通过", "2", true},
        {"the manager passes the last step", 5, "通过", "2|经理审批|办理审结|,|7|通过", "3", false},
        {"refused after the last step (no step left to name)", 5, "未通过", "0||未提交/未通过|tester,|7|未通过", "4", true},
    };
    for (const auto &st : steps) {
        SCOPED_TRACE(st.name);
        // Each step opens a fresh editor on the stored bill by code, with the step's OperType, and
        // records flow 7 with the step's decision. mRet is expected to be 1 each time.
        auto bill = std::make_shared<clsOrder>();
        bill->Code = code;
        bill->SetOrderType(31);
        bill->OperType = st.operType;
        dlgOrder d;
        ASSERT_TRUE(d.Init(bill, 31, 1, 0, QString()));
        ASSERT_TRUE(d.LoadForm());
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d.SaveAuthStep(7, QString::fromUtf8(st.decision))) << msg.count();
        EXPECT_EQ(d.mRet, 1);
        EXPECT_EQ(state(), QString::fromUtf8(st.state));
        EXPECT_EQ(history(), QString::fromUtf8(st.history));
        EXPECT_EQ(mdlDoc::IsCanSubmitAuth(id, 31), st.resubmittable);
        // OA_FlowAuthList holds the same step number as the bill, which is taken as the first
        // field of the expected state.
        EXPECT_EQ(env.value(QStringLiteral("Select AuthStepNo From OA_FlowAuthList Where ObjID = ? And DBID = 31 And FlowID = 7"),
                            {id}),
                  QString::fromUtf8(st.state).section(QLatin1Char('|'), 0, 0));
    }
    // The latest history row's note is 不同意, while the decision passed was 未通过.
    EXPECT_EQ(env.value(QStringLiteral("Select AuthNote From OA_AuthStep Where ObjID = ? Order By ID Desc"), {id}),
              QStringLiteral("不同意"));
    // A single OA_FlowAuthList row serves all the steps.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From OA_FlowAuthList"), {}), QStringLiteral("1"));
    // A submission between the first and the last step is refused and writes nothing.
    env.exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (3, 7, 3, '总经理', '李总,')"), {});
    // With the third step added, two passes move the bill forward while a step is still left. An
    // empty decision at that point is a submission and gets NotNow.
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 7, 31, QStringLiteral("JXC_IOCK"), id, QStringLiteral("通过"),
                                      QString(), QString()),
              mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 7, 31, QStringLiteral("JXC_IOCK"), id, QStringLiteral("通过"),
                                      QString(), QString()),
              mdlDoc::AuthOutcome::Recorded);
    const QString before = history();
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 7, 31, QStringLiteral("JXC_IOCK"), id, QString(), QString(),
                                      QString()),
              mdlDoc::AuthOutcome::NotNow);
    EXPECT_EQ(history(), before);
    // Flow 0 gives NoFlow, and a table name carrying extra SQL text gives Failed.
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 0, 31, QStringLiteral("JXC_IOCK"), id, QString(), QString(),
                                      QString()),
              mdlDoc::AuthOutcome::NoFlow);
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 7, 31, QStringLiteral("JXC_IOCK; Drop"), id, QString(), QString(),
                                      QString()),
              mdlDoc::AuthOutcome::Failed);
    // A flow that cannot be read is no flow at its last step: the approval fails and the bill stays as it was.
    const QString stateBefore = state();
    const QString historyBefore = history();
    // Renaming the step table makes the flow unreadable. It is renamed back right after the call,
    // so the checks below and later scenarios see the table again.
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table OA_FlowStep Rename To OA_FlowStepAway"), {}));
    EXPECT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("收货"), 7, 31, QStringLiteral("JXC_IOCK"), id, QStringLiteral("通过"),
                                      QString(), QString()),
              mdlDoc::AuthOutcome::Failed);
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table OA_FlowStepAway Rename To OA_FlowStep"), {}));
    EXPECT_EQ(state(), stateBefore);
    EXPECT_EQ(history(), historyBefore);
    // The current user is left as tester once the scenario ends.
    gCurUserName = QStringLiteral("tester");
}

void scenarioEditorVoucherNumbers(BillEditorEnv &env)
{
    gMoneyLen = 2; // the account set's money decimals
    const auto entry = [](const char *memo, const char *debit, const char *credit) {
        return Cells{{QStringLiteral("CertMemo"), QString::fromUtf8(memo)}, {QStringLiteral("SubCode"), QStringLiteral("1001")},
                       {QStringLiteral("SubName"), QStringLiteral("库存现金")}, {QStringLiteral("DebitMoney"), QString::fromLatin1(debit)},
                       {QStringLiteral("CreditMoney"), QString::fromLatin1(credit)}};
    };
    // The unbalanced case credits 100.09 against a debit of 100.10, a cent short at two money
    // decimals, and is refused. The others number vouchers per month: 1 and 2 in May, then 1 again
    // in June.
    const struct {
        const char *name;
        const char *date;
        const char *debit2;  // the credit line's amount; the first line debits 100.10
        bool saved;
        const char *number;  // CertOrderNo of the saved voucher
    } cases[] = {
        {"unbalanced by a cent", "2026-05-03", "100.09", false, ""},
        {"first of May", "2026-05-03", "100.10", true, "1"},
        {"second of May", "2026-05-20", "100.10", true, "2"},
        {"first of June", "2026-06-01", "100.10", true, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(5101);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Type().PropType, mdlBillEditor::PropVoucher);
        // The date drives the voucher number, so it is set before the lines are added.
        d->dtpDate()->setDate(QDate::fromString(QString::fromLatin1(c.date), QStringLiteral("yyyy-MM-dd")));
        // Both entries post to account 1001, one on the debit side and one on the credit side;
        // only the memo and the money cells tell them apart.
        bedAddLine(*d, entry("借", "100.10", "0"));
        bedAddLine(*d, entry("贷", "0", c.debit2));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved) << msg.last().text.toStdString();
        const QString code = d->Order()->Code;
        if (!c.saved) {
            EXPECT_EQ(msg.last().text, QStringLiteral("借贷不平衡，请重新输入借方或者贷方金额！"));
            // On refusal CW_Cert stays empty. This case runs first, so no voucher exists yet.
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From CW_Cert"), {}), QStringLiteral("0"));
            continue;
        }
        EXPECT_EQ(env.value(QStringLiteral("Select CertOrderNo From CW_Cert Where Code = ?"), {code}), QString::fromLatin1(c.number));
        // TotalPrice is the debit total of 100.10.
        EXPECT_EQ(env.value(QStringLiteral("Select TotalPrice From CW_Cert Where Code = ?"), {code}).toDouble(), 100.10);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From CW_CertDetail Where BillCode = ?"), {code}), QStringLiteral("2"));
        // Reopened, the voucher shows its entries.
        auto again = env.open(5101);
        ASSERT_TRUE(again->FindOrder(3));
        EXPECT_EQ(bedLineCount(*again), 2);
    }
    // gMoneyLen is set to 0 here rather than to a saved earlier value.
    gMoneyLen = 0;
}

// The preview grid of a scanned-code import: one BarCode column, every row selected.
std::unique_ptr<lw::ui::FlexGrid> scenarioScanPreview(const QStringList &codes)
{
    // Column 0 is fixed and row 0 is the fixed header, so code i goes to row i+1, column 1. For
    // example, three codes give four rows.
    auto g = std::make_unique<lw::ui::FlexGrid>();
    g->setCols(2);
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

void scenarioScanImportIssue(BillEditorEnv &env)
{
    // Scan logs go to a temporary directory, and shell opening is replaced by a handler that
    // reports success.
    QTemporaryDir logs;
    const QString savedLog = gDftPathLog;
    gDftPathLog = logs.path();
    lw::setShellOpenHandler([](const QUrl &) { return true; });
    const QString in = QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, BarCode, Amount, IOType, Price, "
                                      "OriginPrice, CJPrice, Agio, EditFlag) Values (?, ?, 1, 'G2', '商品G2', ?, 1, ?, 30, 30, 30, 1, 0)");
    // SN-A and SN-B were received (IOType 1) on R1, and SN-B was then issued on S1, so only SN-A
    // is still in stock. SN-X was never booked.
    ASSERT_TRUE(env.exec(in, {601, QStringLiteral("R1"), QStringLiteral("SN-A"), 1}));
    ASSERT_TRUE(env.exec(in, {602, QStringLiteral("R1"), QStringLiteral("SN-B"), 1}));
    ASSERT_TRUE(env.exec(in, {603, QStringLiteral("S1"), QStringLiteral("SN-B"), -1}));  // already issued
    auto d = env.open(41);
    ASSERT_TRUE(d);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    d->txtPrice()->setText(QStringLiteral("35"));  // a typed price replaces the booked one
    // Of the three codes only SN-A gives a line, hence the result of 1. The other two are reported
    // in the scan log checked below.
    EXPECT_EQ(d->GridImpMtlByBarCode(scenarioScanPreview({QStringLiteral("SN-A"), QStringLiteral("SN-B"), QStringLiteral("SN-X")}).get()), 1);
    // The line's price is the typed 35, not the booked 30.
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Price")).toDouble(), 35);
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G2"));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("BarCode")), QStringLiteral("SN-A"));
    QFile log(d->LastScanLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("条码SN-B已经扫描出库或者还未扫描入库！")));
    EXPECT_TRUE(text.contains(QStringLiteral("条码SN-X还未入库，请先做入库操作，再出库!")));
    // Without a typed price a code's line is its first booked line (the lowest ID, whatever order the
    // table gives), with that line's unit, amount and prices.
    // The item's own details (texts, origin) travel with it out of stock.
    const QString in2 = QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Unit, BarCode, Amount, IOType, "
                                       "Price, OriginPrice, CJPrice, Agio, EditFlag, CusText1, ProductArea) Values (?, 'R2', 1, 'G2', "
                                       "'商品G2', ?, 'SN-C', ?, 1, ?, ?, ?, 1, 0, ?, ?)");
    // SN-C gets two receipt rows, inserted with the higher ID first. The line has to come from ID
    // 605: unit 个, amount 2, price 30.
    ASSERT_TRUE(env.exec(in2, {611, QStringLiteral("箱"), 1, 50, 50, 50, QStringLiteral("later"), QStringLiteral("later")}));
    ASSERT_TRUE(env.exec(in2, {605, QStringLiteral("个"), 2, 30, 30, 30, QStringLiteral("批注A"), QStringLiteral("苏州")}));
    // Clearing the price box lets the booked line's price apply.
    d->txtPrice()->clear();
    msg.answer(lw::vbOK);
    EXPECT_EQ(d->GridImpMtlByBarCode(scenarioScanPreview({QStringLiteral("SN-C")}).get()), 1);
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("BarCode")), QStringLiteral("SN-C"));
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Unit")), QStringLiteral("个"));
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Amount")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Price")).toDouble(), 30);
    {
        lw::ui::FlexGrid &g = *d->grdPage();
        // The second data row is the SN-C line. Its clsMtl object carries CusText1 and ProductArea
        // from row 605, not from row 611.
        const auto taken = g.rowData(g.fixedRows() + 1).object<clsMtl>();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->CusText1, QStringLiteral("批注A"));
        EXPECT_EQ(taken->ProductArea, QStringLiteral("苏州"));
    }
    // The shell handler and the log path are put back, and the window is marked unchanged.
    lw::setShellOpenHandler(nullptr);
    gDftPathLog = savedLog;
    d->SetChanged(false);
}

void scenarioEditorSaveStepsPerType(BillEditorEnv &env)
{
    gAllowZeroKC = 1;
    // A known sale price of 7 lets the stock-take show that an empty new price leaves the goods'
    // price alone.
    env.exec(QStringLiteral("Update Pub_CJB Set SalePrice = 7 Where Code In ('G1', 'G2')"));

    // The stock-take: every grid column stored, the bill's warehouse on each line, no stock moved; a new
    // price becomes the goods' sale price, an empty one leaves it.
    {
        auto d = env.open(54);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
        lw::ui::FlexGrid &g = *d->grdPage();
        // The bill's own layout has the column of the new price.
        const int priceNew = g.colIndex(u"PriceNew");
        ASSERT_GE(priceNew, 0);
        bedAddLine(*d, bedLine("G1", "4", "10"));
        bedAddLine(*d, bedLine("G2", "6", "5"));
        // The new price 12.5 is typed only on the first data row, G1. G2's cell stays empty and is
        // stored as 0.
        g.setTextMatrix(g.fixedRows(), priceNew, QStringLiteral("12.5"));
        ASSERT_TRUE(bedSave(*d));
        const QString code = d->Order()->Code;
        EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, CKName, IOType, PriceNew From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"), {code}),
                  (QStringList{QStringLiteral("G1|4|主仓|0|12.5"), QStringLiteral("G2|6|主仓|0|0")}));
        // The stock-take stores its lines with IOType 0, and JXC_CKCJB gets no rows for these
        // goods.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode In ('G1', 'G2')")), QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select SalePrice From Pub_CJB Where Code = 'G1'")), QStringLiteral("12.5"));
        EXPECT_EQ(env.value(QStringLiteral("Select SalePrice From Pub_CJB Where Code = 'G2'")), QStringLiteral("7"));
        // Saved again: one set of lines.
        bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("复盘"));
        // The second save rewrites the lines rather than adding to them, so there are still two
        // rows, not four.
        ASSERT_TRUE(bedSave(*d));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("2"));
        auto again = env.open(54);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->FindOrder(3));
        EXPECT_EQ(again->Order()->Code, code);
        EXPECT_EQ(bedLineCount(*again), 2);
        EXPECT_EQ(bedCell(*again, 1, QStringLiteral("Amount")).toDouble(), 6.0);
        EXPECT_EQ(bedCell(*again, 0, QStringLiteral("PriceNew")).toDouble(), 12.5);
        again->SetChanged(false);
        d->SetChanged(false);
    }
    // A line of another warehouse is refused and nothing is stored.
    {
        auto d = env.open(54);
        ASSERT_TRUE(d);
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓")));
        bedAddLine(*d, bedLine("G1", "4", "10"));
        const int ck = d->grdPage()->colIndex(QStringLiteral("CKName"));
        ASSERT_GE(ck, 0);
        // The first line's warehouse cell is changed to 分仓 after entry, so it differs from the
        // header's 主仓.
        d->grdPage()->setTextMatrix(d->grdPage()->fixedRows(), ck, QStringLiteral("分仓"));
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSaveOrder(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("第1行商品【G1】属于仓库【分仓】，不是本单的仓库【主仓】，无法保存！"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
        d->SetChanged(false);
    }
    // Type 7: distributed when every line names its distribution.
    {
        struct Case {
            const char *name;
            QStringList distribution;  // CusText5 per line ("" empty, "<null>" never set)
            const char *state;
        } cases[] = {
            {"all distributed", {QStringLiteral("一车间"), QStringLiteral("二车间")}, "已分"},
            {"one empty", {QStringLiteral("一车间"), QString()}, ""},
            {"one never set", {QStringLiteral("一车间"), QStringLiteral("<null>")}, ""},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto d = env.open(7);
            ASSERT_TRUE(d);
            bedSetHeader(*d, QStringLiteral("InDepartMent"), QStringLiteral("车间"));
            bedAddLine(*d, bedLine("G1", "1", "1"));
            bedAddLine(*d, bedLine("G2", "1", "1"));
            {
                lw::ScriptedMsgBox msg;
                msg.answer(lw::vbOK);
                ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
            }
            const QString code = d->Order()->Code;
            // Lines saved without a distribution leave the bill undistributed.
            EXPECT_EQ(env.value(QStringLiteral("Select DDState From JXC_Order Where Code = ?"), {code}), QString());
            // The distributions are written straight into the stored lines of JXC_OrderCJB by
            // OrderNo, starting at 1, with a real NULL for <null>.
            for (int i = 0; i < c.distribution.size(); ++i)
                env.exec(QStringLiteral("Update JXC_OrderCJB Set CusText5 = ? Where BillCode = ? And OrderNo = ?"),
                         {c.distribution[i] == QLatin1String("<null>") ? QVariant() : QVariant(c.distribution[i]), code, i + 1});
            // The save writes the lines again from the grid: the grid carries what was stored.
            const int col = d->grdPage()->colIndex(QStringLiteral("CusText5"));
            // When the grid has a CusText5 column, it gets the same values, with <null> shown as
            // empty.
            if (col >= 0)
                for (int i = 0; i < c.distribution.size(); ++i)
                    d->grdPage()->setTextMatrix(d->grdPage()->fixedRows() + i, col,
                                                c.distribution[i] == QLatin1String("<null>") ? QString() : c.distribution[i]);
            mdlJxc::BillError error;
            // UpdateDDState is called directly on the editor's order. Only the case where both
            // lines name a distribution sets DDState to 已分; an empty or null one leaves it empty.
            ASSERT_TRUE(mdlJxc::UpdateDDState(*d->Order(), &error)) << error.text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select DDState From JXC_Order Where Code = ?"), {code}), QString::fromUtf8(c.state));
            d->SetChanged(false);
        }
    }
    // Types 36 and 44 count as settled in full on every save.
    for (int type : {36, 44}) {
        SCOPED_TRACE(type);
        auto d = env.open(type);
        ASSERT_TRUE(d);
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        bedSetHeader(*d, QStringLiteral("OutCK"), QStringLiteral("主仓"));
        bedSetHeader(*d, QStringLiteral("InDepartMent"), QStringLiteral("车间"));
        bedAddLine(*d, bedLine("G1", "2", "10"));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
        }
        // YSFMoney equals the whole line amount, 2 × 10 = 20.
        EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = ?"), {d->Order()->Code}).toDouble(), 20.0);
        d->SetChanged(false);
    }
    // A receipt (or an overage bill) with a department makes its requisition once, in the save; without
    // one it makes none.
    {
        // gAutoBuildLLD is turned on for these cases and given its earlier value back after them.
        const int autoBuild = gAutoBuildLLD;
        gAutoBuildLLD = 1;
        struct Case {
            const char *name;
            int type;
            const char *department;
            const char *requisitions;  // after the first and the second save
        } cases[] = {{"receipt with department", 31, "车间", "1"},
                     {"receipt without department", 31, "", "0"},
                     {"overage with department", 53, "车间", "1"},
                     {"overage without department", 53, "", "0"}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto d = env.open(c.type);
            ASSERT_TRUE(d);
            if (c.type == 31)
                bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
            bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
            // The department is set on the order object directly, not through a header field.
            d->Order()->InDepartMent = QString::fromUtf8(c.department);
            bedAddLine(*d, bedLine("G1", "3", "10"));
            {
                lw::ScriptedMsgBox msg;
                msg.answer(lw::vbOK);
                ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
                // The success message mentions the generated requisition exactly when a department
                // was given.
                EXPECT_EQ(msg.last().text.contains(QStringLiteral("已自动生成领料单")), *c.department != 0);
            }
            const QString code = d->Order()->Code;
            // A requisition is a bill of type 51 whose OldCode is the saved bill's code. The
            // expected count is the same after both saves.
            const QString count = QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 51 And OldCode = ?");
            EXPECT_EQ(env.value(count, {code}), QString::fromLatin1(c.requisitions));
            // Saved again: the receipt its requisition refers to is no longer changed; nor is a second made.
            bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("再存"));
            {
                lw::ScriptedMsgBox msg;
                msg.answer(lw::vbOK);
                // With a department, the second save is refused, since the bill is now referred to
                // by its requisition. Without one, it saves again.
                EXPECT_EQ(d->ProcSaveOrder(false), *c.department == 0) << msg.last().text.toStdString();
            }
            EXPECT_EQ(env.value(count, {code}), QString::fromLatin1(c.requisitions));
            d->SetChanged(false);
        }
        gAutoBuildLLD = autoBuild;
    }
}

} // namespace lwtest
