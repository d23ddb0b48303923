// The bill editor window on SQLite: opening, header checks, saving, the bill commands, audit, moving
// between bills, command states and the openers of the running program.
#include "BillEditorEnv.h"
#include "AmountCheckScenarios.h"
#include "NumberCheckScenarios.h"
#include "BillEditorScenarios.h"
#include "EditorStoreScenarios.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/editor/BillType.h"
#include "bills/editor/RegisterBillEditor.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSettings.h"
#include "core/mdlSession.h"
#include "core/mdlReg.h"
#include "platform/os/RegistryStore.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridPopup.h"
#include "grid/popBillCode.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/mdlNavDispatch.h"
#include "shell/Subsystems.h"
#include "core/Registry.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"
#include "workflow/mdlDocAuth.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;
using EdCells = QList<QPair<QString, QString>>;

// Builds the cells of one goods line as bedAddLine takes them: the code, a name made of a fixed
// prefix and that code, the quantity and the price. For example, edLine("G1", "2", "10") gives
// CLCode G1, CLName 商品G1, Amount 2 and Price 10.
EdCells edLine(const QString &code, const QString &amount, const QString &price)
{
    return {{QStringLiteral("CLCode"), code}, {QStringLiteral("CLName"), QStringLiteral("商品") + code},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("Price"), price}};
}

// A saved receipt of `amount` G1 into the main warehouse; its code.
QString edSavedReceipt(BillEditorEnv &env, dlgOrder &d, const QString &amount = QStringLiteral("2"))
{
    // The environment is not read here; the supplier, the warehouse and the line all go in through
    // the open window d.
    Q_UNUSED(env)
    lwtest::bedSetHeader(d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    // One line of goods G1 at price 10. Every test that checks stock by G1 in the main warehouse
    // depends on this code and on the InCK set above.
    lwtest::bedAddLine(d, edLine(QStringLiteral("G1"), amount, QStringLiteral("10")));
    // The save shows one message when it succeeds, and this scripted box answers it with OK so the
    // test never waits on a dialog.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // This is EXPECT and not ASSERT, so a failed save still returns whatever code the window
    // holds, and the caller's own checks on that code then fail.
    EXPECT_TRUE(d.ProcSaveOrder(false));
    // The code is read after the save, so it is the number the stored bill carries.
    return d.Order()->Code;
}

// For a look by eye on a virtual screen: LW_SHOT_DIR=<folder> keeps a picture of the window.
void edShot(dlgOrder &d, const char *name)
{
    // With LW_SHOT_DIR unset or empty nothing is shown or written, so plain runs never put the
    // window on screen.
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    // The window is shown and pending events are run before the grab, so the picture has the
    // laid-out widgets and not an unpainted frame.
    d.show();
    QApplication::processEvents();
    // mkpath creates the folder together with any missing parents, and does nothing when the
    // folder is already there.
    QDir().mkpath(dir);
    d.grab().save(dir + QStringLiteral("/billeditor-%1.png").arg(QLatin1String(name)));
}

// Finds a visible bill editor among the top-level windows. The openers under test create their own
// window, so this is the only way the test can reach it. When none is visible it returns null, and
// when several are visible it returns whichever one the list gives first.
dlgOrder *edOpenEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<dlgOrder *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Lets the test's windows go (they delete themselves on close).
void edCloseEditors()
{
    // Every top-level bill editor is closed, hidden ones included, not only the one edOpenEditor
    // would find.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<dlgOrder *>(w)) {
            // The changed flag is cleared first, so the close does not stop on unsaved input.
            d->SetChanged(false);
            d->close();
        }
    // The deferred deletes posted by the closes are run now, so the windows are gone before the
    // next step and edOpenEditor cannot find a stale one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test builds its own environment. If the environment could not be set up, the assert stops
// the test and prints the environment's reason.
TEST(BillEditor, LinesPerBillType)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorLinesPerType(env);
}

TEST(BillEditor, FailedLineSaveKeepsNothingAndTheInput)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorRollbackKeepsInput(env);
}

TEST(BillEditor, ASaveMeetingAnotherUsersLockIsToldInChinese)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSaveMeetsAnotherUsersLock(env);
}

TEST(BillEditor, ALineAddedToTheNewestBillIsSaved)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorLineAddedToTheNewestBill(env);
}

TEST(BillEditor, SaveStepsPerBillType)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSaveStepsPerType(env);
}

TEST(BillEditor, TwoEditorsWithTheSameNumber)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSameNumberTwice(env);
}

TEST(BillEditor, UniqueCodesFinalInTheSave)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorUniqueCodesAtSave(env);
}

TEST(BillEditor, VoidRestoresStockAndRefusesStateChanges)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoidRestoresStock(env);
}

TEST(BillEditor, AssemblyBillStoresItsHeaderItem)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorAssemblyHeaderItem(env);
}

TEST(BillEditor, DetailKindByOrderType)
{
    // Pairs of order type and the detail kind GetPropType must give. The types sit on both sides
    // of each boundary: 59 gives 1, 60 gives 0 and 61 gives 2; 4699 gives 2, 4700 gives 0 and 4701
    // gives 1; 5099 gives 1, 5100 gives 0 and 5101 gives 4.
    const struct {
        int type, kind;
    } cases[] = {{1, 1},    {59, 1},    {60, 0},    {61, 2},    {71, 2},    {4699, 2},
                 {4700, 0}, {4701, 1},  {5099, 1},  {5100, 0},  {5101, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(mdlBillEditor::GetPropType(c.type), c.kind);
    }
    // SameMoney compares at the given number of decimals. The double 0.1 + 0.2 is not exactly 0.3,
    // yet it counts as the same at 2 places, while 10.004 and 10.006, only 0.002 apart, do not.
    EXPECT_TRUE(mdlBillEditor::SameMoney(0.1 + 0.2, 0.3, 2));
    EXPECT_FALSE(mdlBillEditor::SameMoney(10.004, 10.006, 2));
}

TEST(BillEditor, TypeWithoutDefinitionIsRefused)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Exactly one answer is scripted, because Init shows exactly one message for the undefined
    // type.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    dlgOrder d;
    // Type 9999 has no definition, so Init refuses and its message names the type. After that
    // LoadForm also fails and the window holds no order.
    EXPECT_FALSE(d.Init(nullptr, 9999, 0, 0, QString()));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("单据类型【9999】没有定义，无法打开单据！"));
    EXPECT_FALSE(d.LoadForm());
    EXPECT_FALSE(d.Order());
}

TEST(BillEditor, NewReceiptHasNumberDateAndTypeFields)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Type 31 opens as a new purchase receipt. Its number starts with CG, its date is today and
    // its flag reads unaudited. The header fields Vender, InCK and Remark exist, ID 0 marks a bill
    // not yet stored, and a freshly opened window counts as unchanged.
    auto d = env.open(31);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("采购收货单"));
    EXPECT_TRUE(d->txtCode()->text().startsWith(QStringLiteral("CG"))) << d->txtCode()->text().toStdString();
    EXPECT_EQ(d->dtpDate()->date(), QDate::currentDate());
    EXPECT_EQ(d->FlagText(), QStringLiteral("未审核"));
    ASSERT_TRUE(d->CtrlItems());
    for (const char *field : {"Vender", "InCK", "Remark"})
        EXPECT_TRUE(d->CtrlItems()->GetItem(QString::fromLatin1(field))) << field;
    EXPECT_EQ(d->Order()->ID, 0);
    EXPECT_FALSE(d->IsChanged());
    edShot(*d, "new-receipt");
}

TEST(BillEditor, HeaderAndLineChecksRefuseAndKeepTheInput)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // One refused save per case. emptyCode clears the bill number, an empty line adds no line, and
    // icon holds the icon the message must carry. The empty-number message is shown with icon 0,
    // every other refusal with the exclamation icon.
    struct Case {
        const char *name;
        int type;
        bool emptyCode;
        EdCells line;  // empty: no line
        const char *message;
        int icon;
    } cases[] = {
        {"empty number", 31, true, edLine("G1", "1", "1"), "单据号为空无法保存，可能是因为网络不畅通导致！", 0},
        {"empty bill", 31, false, {}, "单据没有数据，将无法保存！", lw::vbExclamation},
        {"zero payment", 71, false, {}, "付款金额不能为零！", lw::vbExclamation},
        {"zero receipt", 81, false, {}, "收款金额不能为零！", lw::vbExclamation},
        {"no quantity", 31, false, edLine("G1", "0", "5"), "商品[G1]数量为0,请输入数量或者删除！", lw::vbExclamation},
        {"letters as payment", 71, false, {{QStringLiteral("BCSFMoney"), QStringLiteral("5")}}, "【付款金额】必须输入数字！", lw::vbExclamation},
        {"line without code", 31, false, {{QStringLiteral("CLName"), QStringLiteral("无编码")}, {QStringLiteral("Amount"), QStringLiteral("1")}},
         "第1行商品编号为空，无法保存！", lw::vbExclamation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        // Every header field any of the types 31, 71 or 81 needs is filled, so each case is
        // refused only for the one thing it varies.
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        lwtest::bedSetHeader(*d, QStringLiteral("OutAccount"), QStringLiteral("现金"));
        lwtest::bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        lwtest::bedSetHeader(*d, QStringLiteral("InAccount"), QStringLiteral("现金"));
        if (c.emptyCode)
            d->txtCode()->clear();
        // Only the letters-as-payment case gets "12元x" as its real payment amount, since it is the
        // only type 71 case that has a line. Every other case clears the field.
        lwtest::bedSetHeader(*d, QStringLiteral("RealSFMoney"), c.type == 71 && !c.line.isEmpty() ? QStringLiteral("12元x") : QString());
        if (!c.line.isEmpty())
            lwtest::bedAddLine(*d, c.line);
        // The line count is taken before the save so the refusal can be shown to keep every typed
        // line.
        const int lines = lwtest::bedLineCount(*d);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSaveOrder(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(msg.last().icon, c.icon);
        // Neither the goods-bill header table nor the money-bill table may hold a row after any
        // refusal.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB")), QStringLiteral("0"));
        EXPECT_EQ(d->Order()->ID, 0);
        EXPECT_EQ(lwtest::bedLineCount(*d), lines);
        // The refused input is still marked as changed. It is cleared by hand so the next case's
        // window does not meet it.
        EXPECT_TRUE(d->IsChanged());
        d->SetChanged(false);
    }
}

TEST(BillEditor, StockCheckAddsTheLinesOfOneGoods)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Setting gAllowZeroKC to 0 turns on the stock check. Five of G1 are received first, so 5 is
    // the limit every case below is judged against.
    gAllowZeroKC = 0;
    auto in = env.open(31);
    ASSERT_TRUE(in);
    edSavedReceipt(env, *in, QStringLiteral("5"));
    struct Case {
        const char *name;
        QStringList amounts;
        bool saved;
    } cases[] = {{"two lines over the stock", {"3", "3"}, false}, {"one line over the stock", {"6"}, false}, {"within the stock", {"3", "2"}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = env.open(41);
        ASSERT_TRUE(out);
        lwtest::bedSetHeader(*out, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        lwtest::bedSetHeader(*out, QStringLiteral("OutCK"), QStringLiteral("主仓"));
        for (const QString &a : c.amounts)
            lwtest::bedAddLine(*out, edLine(QStringLiteral("G1"), a, QStringLiteral("12")));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(out->ProcSaveOrder(false), c.saved);
        ASSERT_EQ(msg.count(), 1);
        // The single message is the success note (information icon) when the bill saves and the
        // refusal (exclamation icon) when it does not.
        EXPECT_EQ(msg.last().icon, c.saved ? lw::vbInformation : lw::vbExclamation);
        if (!c.saved) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("G1")) || msg.last().text.contains(QStringLiteral("库存")))
                << msg.last().text.toStdString();
            EXPECT_EQ(lwtest::bedLineCount(*out), int(c.amounts.size()));
            out->SetChanged(false);
        }
        // The saved case comes last, so the count of sales bills is 0 after each refusal and 1
        // only after it.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 41")), c.saved ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST(BillEditor, EnterInThePartnerFieldFillsThePartner)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.addPartner(true, QStringLiteral("V2"), QStringLiteral("O'Hara供应"));
    const auto saved = mdlGridEx::PopBillCodeShow();
    int listsShown = 0;
    mdlGridEx::PopBillCodeShow() = [&](mdlGridEx::popBillCode &dlg) {
        ++listsShown;
        lw::ui::FlexGrid *g = dlg.grdPage;
        if (g->rows() > g->fixedRows()) {
            g->setRow(g->fixedRows());
            dlg.grdPage_DblClick();
        }
    };
    // The cases cover an exact name, an exact name with an apostrophe, a fragment that brings up
    // the list once and takes its first row V1, and an unknown name, which fills nothing and keeps
    // the typed text with an empty partner code.
    struct Case {
        const char *typed;
        bool filled;
        const char *vender, *code;
        int lists;
    } cases[] = {
        {"供应商甲", true, "供应商甲", "V1", 0},
        {"O'Hara供应", true, "O'Hara供应", "V2", 0},
        {"商甲", true, "供应商甲", "V1", 1},
        {"无此供应商", false, "无此供应商", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto d = env.open(31);
        ASSERT_TRUE(d);
        // The counter is reset for each case, so lists shown while opening the window are not
        // counted against it.
        listsShown = 0;
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QString::fromUtf8(c.typed));
        EXPECT_EQ(d->HeaderEnter(QStringLiteral("Vender")), c.filled);
        EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("Vender")), QString::fromUtf8(c.vender));
        EXPECT_EQ(d->Order()->CustomerCode, QString::fromLatin1(c.code));
        EXPECT_EQ(listsShown, c.lists);
        d->SetChanged(false);
    }
    mdlGridEx::PopBillCodeShow() = saved;
}

TEST(BillEditor, TypedPartnerNamesAreStoredWithoutBlanks)
{
    // The name ties the bill to its orders, payments and the partner's totals by equal text.
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        int type;
        const char *field, *warehouseField, *typed, *name, *code;
    } cases[] = {
        {31, "Vender", "InCK", "  供应商甲 ", "供应商甲", "V1"},
        {31, "Vender", "InCK", "供应商甲\u3000", "供应商甲", "V1"},  // the blank of a Chinese input method
        {42, "Customer", "InCK", " 客户乙\t", "客户乙", "C1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        lwtest::bedSetHeader(*d, QString::fromLatin1(c.field), QString::fromUtf8(c.typed));
        lwtest::bedSetHeader(*d, QString::fromLatin1(c.warehouseField), QStringLiteral("主仓"));
        lwtest::bedAddLine(*d, edLine(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("10")));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcSaveOrder(false)) << (msg.calls().isEmpty() ? std::string() : msg.last().text.toStdString());
        // The field name goes into the query text and the bill code is bound. env.rows joins each
        // row's columns with '|', so one row is expected, for example 供应商甲|V1.
        EXPECT_EQ(env.rows(QStringLiteral("Select %1, CustomerCode From JXC_IOCK Where Code=?").arg(QLatin1String(c.field)),
                           {d->Order()->Code}),
                  QStringList{QString::fromUtf8(c.name) + QLatin1Char('|') + QLatin1String(c.code)});
        d->SetChanged(false);
    }
}

TEST(BillEditor, ChosenCustomerFillsTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        const char *name;
        QVariant yhAgio;
        double agio;
    } cases[] = {{"客户丙", QVariant(), 1}, {"客户丁", 0.0, 1}, {"客户戊", 0.9, 0.9}};
    // The inserted customers get ids and codes from 50 upward (K50, K51, K52), one per case, so
    // each case finds its own row.
    int id = 50;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, BillMan, HomeAddress, YHAgio) Values (?, ?, ?, ?, ?, ?)"),
                             {id, QStringLiteral("K%1").arg(id), QString::fromUtf8(c.name), QStringLiteral("业务员甲"),
                              QStringLiteral("东街1号"), c.yhAgio}));
        auto d = env.open(41);
        ASSERT_TRUE(d);
        lwtest::bedSetHeader(*d, QStringLiteral("Customer"), QString::fromUtf8(c.name));
        ASSERT_TRUE(d->HeaderEnter(QStringLiteral("Customer")));
        EXPECT_EQ(d->Order()->Customer, QString::fromUtf8(c.name));
        EXPECT_EQ(d->Order()->CustomerCode, QStringLiteral("K%1").arg(id));
        EXPECT_EQ(d->Order()->JHAddress, QStringLiteral("东街1号"));
        EXPECT_DOUBLE_EQ(d->Order()->Agio, c.agio);
        // Choosing the customer also shows that customer's handler in the EmpMan header field.
        EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("EmpMan")), QStringLiteral("业务员甲"));
        d->SetChanged(false);
        ++id;
    }
}

TEST(BillEditor, DiscountWithoutValueCountsAsOne)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    const struct {
        double agio, expect;
    } cases[] = {{0, 1}, {-2, 1}, {0.9, 0.9}, {1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.agio);
        // A fresh order goes through SaveUIToOrder for each case. A discount of 0 or below comes
        // out as 1, and 0.9 or 1 stays as it is. The type and the in/out direction come from the
        // window, which has type 31 and direction 1.
        clsOrder o;
        o.Agio = c.agio;
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        ASSERT_TRUE(d->SaveUIToOrder(o));
        EXPECT_DOUBLE_EQ(o.Agio, c.expect);
        EXPECT_EQ(o.OrderType(), 31);
        EXPECT_EQ(o.InOutType, 1);
    }
    d->SetChanged(false);
}

TEST(BillEditor, ChangedRemarkIsSavedAndKept)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    const QString code = edSavedReceipt(env, *d);
    auto again = env.open(31);
    // FindOrder(3) moves to the last stored bill, here the only one, so it must be the receipt
    // just saved.
    ASSERT_TRUE(again->FindOrder(3));
    ASSERT_EQ(again->Order()->Code, code);
    lwtest::bedSetHeader(*again, QStringLiteral("Remark"), QStringLiteral("改过的备注 it's"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(again->ProcSaveOrder(false));
        EXPECT_EQ(msg.last().text, QStringLiteral("保存或修改单据成功！"));
    }
    // After the second save there is still one header row and one line row, so saving a stored
    // bill rewrites its rows and adds none.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("1"));
    auto third = env.open(31);
    ASSERT_TRUE(third->FindOrder(3));
    // A third window reads the remark back from the store, apostrophe included.
    EXPECT_EQ(lwtest::bedHeader(*third, QStringLiteral("Remark")), QStringLiteral("改过的备注 it's"));
    EXPECT_EQ(lwtest::bedLineCount(*third), 1);
    edShot(*third, "stored-receipt");
}

TEST(BillEditor, DeleteRefusesInOrderThenDeletes)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // ProcOrder(4, true) is the delete. A bill that was never stored is refused before any
        // question is asked.
        EXPECT_FALSE(d->ProcOrder(4, true));
        EXPECT_EQ(msg.last().text, QStringLiteral("单据还未增加到数据库，无法删除！"));
    }
    const QString code = edSavedReceipt(env, *d);
    struct Case {
        int checkFlag, flagE;
        const char *message;
    } cases[] = {{1, 0, "该单据已被审核，无法修改或删除，请先反审！"}, {0, 1, "该单据已经执行，无法修改或删除，请先反执行！"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The flags are set only on the window's order. The refusal is decided on them while the
        // stored row stays unaudited, as the count below shows.
        d->Order()->CheckFlag = c.checkFlag;
        d->Order()->FlagE = c.flagE;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcOrder(4, true));
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("1"));
    }
    // Both flags are cleared so the questions below reach the delete itself.
    d->Order()->CheckFlag = 0;
    d->Order()->FlagE = 0;
    {
        lw::ScriptedMsgBox msg;
        // Answering No to the question refuses the delete and leaves the bill stored.
        msg.answer(lw::vbNo);
        EXPECT_FALSE(d->ProcOrder(4, true));
        EXPECT_EQ(msg.last().text, QStringLiteral("确实要删除单据【编号=") + code + QStringLiteral("】的单据吗？"));
    }
    {
        lw::ScriptedMsgBox msg;
        // Yes deletes. The window then tries to move on, finds no bill left and shows the
        // end-of-list message, which the OK answers.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(d->ProcOrder(4, true));
        EXPECT_EQ(msg.last().text, QStringLiteral("已经是最后项了"));
    }
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("0"));
    // Deleting the receipt takes its 2 of G1 back out of the stock row, leaving 0.
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode = 'G1'")).toDouble(), 0.0);
    EXPECT_FALSE(d->Order());
}

TEST(BillEditor, AuditFollowsTheSamePersonRuleAndKeepsStateOnFailure)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The captions are set so the Audit button's text can be compared after each state change.
    gAuditCaption = QStringLiteral("审核");
    gUnAuditCaption = QStringLiteral("反审");
    auto d = env.open(31);
    ASSERT_TRUE(d);
    const QString code = edSavedReceipt(env, *d);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcAudit());
        EXPECT_EQ(msg.last().text, QStringLiteral("单据审核成功！"));
    }
    EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("1"));
    // The audit stores the current user as AuthMan. That name is what the same-person rule below
    // checks against.
    EXPECT_EQ(env.value(QStringLiteral("Select AuthMan From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("tester"));
    EXPECT_EQ(d->FlagText(), QStringLiteral("已审核"));
    // An audited bill locks the window, and the save just below is refused with the audited
    // message.
    EXPECT_TRUE(d->IsLocked());
    EXPECT_EQ(d->Action(QStringLiteral("Audit"))->text(), QStringLiteral("反审"));
    edShot(*d, "audited-receipt");
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSaveOrder(false));
        EXPECT_EQ(msg.last().text, QStringLiteral("单据已经审核过，不能修改!"));
    }
    const struct {
        int auditSame;
        const char *user;
        bool done;
        const char *message;
    } cases[] = {
        {1, "other", false, "系统设置了单据审核和反审核必须是同一个人！该单据被[tester]审核，请联系[tester反审]"},
        {0, "other", true, "单据反审核成功！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        gAuditSame = c.auditSame;
        gCurUserName = QString::fromLatin1(c.user);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcAudit(), c.done);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = ?"), {code}), c.done ? QStringLiteral("0") : QStringLiteral("1"));
    }
    EXPECT_EQ(d->FlagText(), QStringLiteral("未审核"));
    EXPECT_FALSE(d->IsLocked());
    // A header write that fails leaves the bill and the window as they were.
    gCurUserName = QStringLiteral("tester");
    // From here on, an update that writes tester into AuthMan of JXC_IOCK fails, so the next
    // audit's header write fails inside the store.
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_IOCK"), QStringLiteral("AuthMan"), QStringLiteral("tester"), true));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcAudit());
        EXPECT_EQ(msg.last().text, QStringLiteral("无法完成此操作"));
    }
    // After the failed write the window's order, its flag text and the stored CheckFlag all still
    // read unaudited.
    EXPECT_EQ(d->Order()->CheckFlag, 0);
    EXPECT_EQ(d->FlagText(), QStringLiteral("未审核"));
    EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
}

TEST(BillEditor, ReviewOpinionsAreAddedAndRewrittenByTheirWriter)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    gCurUserName = QStringLiteral("tester");
    auto d = env.open(31);
    ASSERT_TRUE(d);
    {
        // A bill never saved: the refusal and nothing else (no input box).
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // ProcAuth(2) adds an opinion. On a bill never saved it is refused with a single message,
        // and no input box is scripted or shown.
        EXPECT_FALSE(d->ProcAuth(2));
        EXPECT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("还未选择单据，不能评审！"));
    }
    const QString code = edSavedReceipt(env, *d);
    // An opinion of another bill with the next free id: a rewrite must never reach it.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan, AuthCont) Values (7, 'X-1', 'tester', '别的单据')")));

    const struct {
        const char *name;
        const char *user;
        int mode;
        int row;
        const char *input;  // null: cancelled
        bool done;
        const char *message;  // null: no message box
        int opinions;
    } cases[] = {
        {"cancelled add", "tester", 2, -1, nullptr, false, nullptr, 0},
        {"empty add", "tester", 2, -1, "  ", false, "评审意见不能为空！", 0},
        {"first add", "tester", 2, -1, "同意 it's ok", true, nullptr, 1},
        {"second add, other user", "other", 2, -1, "再看看", true, nullptr, 2},
        {"rewrite someone else's", "tester", 3, 1, nullptr, false, "系统评审只能修改自己的评审意见，不能修改其他人评审意见！", 2},
        {"rewrite own", "tester", 3, 0, "改为同意", true, nullptr, 2},
        {"rewrite with no row", "tester", 3, -1, nullptr, false, nullptr, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gCurUserName = QString::fromLatin1(c.user);
        lw::ScriptedMsgBox msg;
        // An input box is scripted when one is expected: every add asks for text, while a rewrite
        // asks only when a row is chosen and no refusal comes first. So "rewrite someone else's"
        // (row 1, with a message) and "rewrite with no row" (row -1) script no input.
        const bool asks = c.mode == 2 || (c.row >= 0 && !c.message);
        if (asks) {
            if (c.input)
                msg.answerInput(QString::fromUtf8(c.input));
            else
                msg.cancelInput();
        }
        if (c.message)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcAuth(c.mode, c.row), c.done);
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(d->AuthOpinions().size(), c.opinions);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderAuth Where BillCode = ?"), {code}),
                  QString::number(c.opinions));
    }
    // Consecutive ids after the other bill's opinion; the rewrite changed text only for its own row.
    ASSERT_EQ(d->AuthOpinions().size(), 2);
    // The two opinions took ids 8 and 9 after the other bill's 7. The rewrite changed only id 8,
    // and the other bill's row kept its text.
    EXPECT_EQ(d->AuthOpinions().at(0).ID, 8);
    EXPECT_EQ(d->AuthOpinions().at(1).ID, 9);
    EXPECT_EQ(env.value(QStringLiteral("Select AuthCont From JXC_OrderAuth Where ID = 8")), QStringLiteral("改为同意"));
    EXPECT_EQ(env.value(QStringLiteral("Select AuthCont From JXC_OrderAuth Where ID = 9")), QStringLiteral("再看看"));
    EXPECT_EQ(env.value(QStringLiteral("Select AuthCont From JXC_OrderAuth Where ID = 7")), QStringLiteral("别的单据"));

    // A write that fails keeps the list and the stored row as they were.
    for (const bool onUpdate : {false, true})
        ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_OrderAuth"), QStringLiteral("AuthCont"), QStringLiteral("坏"), onUpdate));
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        lw::ScriptedMsgBox msg;
        // The input gives the text that fails, and the OK answers the save-failed message.
        msg.answerInput(QStringLiteral("坏")).answer(lw::vbOK);
        EXPECT_FALSE(d->ProcAuth(mode, 0));
        EXPECT_EQ(msg.last().text, QStringLiteral("保存评审意见失败！"));
        ASSERT_EQ(d->AuthOpinions().size(), 2);
        EXPECT_EQ(d->AuthOpinions().at(0).AuthCont, QStringLiteral("改为同意"));
    }
    env.clearFailures();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderAuth Where BillCode = ?"), {code}), QStringLiteral("2"));

    // A row deleted behind the window's back: refused, and the list read again.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_OrderAuth Where ID = 8")));
    {
        lw::ScriptedMsgBox msg;
        msg.answerInput(QStringLiteral("迟到的修改")).answer(lw::vbOK);
        EXPECT_FALSE(d->ProcAuth(3, 0));
        EXPECT_EQ(msg.last().text, QStringLiteral("该评审意见已不存在，可能已被删除！"));
    }
    // After the refusal the list is read again, and only id 9, written by "other", remains.
    ASSERT_EQ(d->AuthOpinions().size(), 1);
    EXPECT_EQ(d->AuthOpinions().at(0).ID, 9);

    // Opening the bill again shows the stored opinions.
    auto again = env.open(31);
    ASSERT_TRUE(again->FindOrder(3));
    ASSERT_EQ(again->AuthOpinions().size(), 1);
    EXPECT_EQ(again->AuthOpinions().at(0).AuthMan, QStringLiteral("other"));
}

TEST(BillEditor, OptionsAreKeptPerBillTypeAndReadBackAtOpening)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings go to a file of this test, under the program's own key.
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
    gRegInIni = 0;
    gRegSetKey = QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting");
    // The options are written to a file in this test's temporary folder, which is deleted with dir
    // at the end.
    lw::RegistryStore::setFilePath(dir.filePath(QStringLiteral("registry.json")));

    const struct {
        const char *box;
        int dlgOrder::EditorOptions::*member;
        // Each entry pairs a check box with the option field it drives, through a pointer to
        // member, and gives the default. ShowCode starts at 1, and every other box starts at 0.
        int defaultValue;
    } boxes[] = {
        {"chkPrintDirect", &dlgOrder::EditorOptions::PrintDirect, 0},
        {"chkPrintGroup", &dlgOrder::EditorOptions::PrintGroup, 0},
        {"chkMergeCode", &dlgOrder::EditorOptions::MergeCode, 0},
        {"chkPrintOrder", &dlgOrder::EditorOptions::PrintOrder, 0},
        {"chkBarCodeMode", &dlgOrder::EditorOptions::BarCodeMode, 0},
        {"chkShowFZInPut", &dlgOrder::EditorOptions::ShowTMInput, 0},
        {"chkShowCode", &dlgOrder::EditorOptions::ShowCode, 1},
    };
    {
        auto d = env.open(31);
        ASSERT_TRUE(d);
        for (const auto &b : boxes) {
            SCOPED_TRACE(b.box);
            QCheckBox *box = d->OptionBox(QString::fromLatin1(b.box));
            ASSERT_TRUE(box);
            EXPECT_EQ(box->isChecked(), b.defaultValue == 1);
            EXPECT_EQ(d->Options().*b.member, b.defaultValue);
            // Clicking the box flips the option value at once, with no save, so a default of 0
            // becomes 1 and ShowCode's 1 becomes 0.
            box->click();  // the user's change reaches the value at once
            EXPECT_EQ(d->Options().*b.member, 1 - b.defaultValue);
        }
        EXPECT_EQ(d->Options().BarCodeSep, QStringLiteral("Tab键"));
        d->cmbSep()->setCurrentText(QStringLiteral("逗号"));
        EXPECT_EQ(d->Options().BarCodeSep, QStringLiteral("逗号"));
        // Closing through the window's own command stores the choices, keyed by bill type, for the
        // openings below.
        d->RunCommand(QStringLiteral("Close"));
    }
    const struct {
        const char *name;
        int typeId;
        bool changed;
    } openings[] = {
        {"same bill type: the stored choices", 31, true},
        {"another bill type: its own defaults", 41, false},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.name);
        auto d = env.open(o.typeId);
        ASSERT_TRUE(d);
        for (const auto &b : boxes) {
            SCOPED_TRACE(b.box);
            // The receipt type reopens with every flipped value, while the sales type 41 still
            // shows its defaults.
            const int expected = o.changed ? 1 - b.defaultValue : b.defaultValue;
            EXPECT_EQ(d->Options().*b.member, expected);
            EXPECT_EQ(d->OptionBox(QString::fromLatin1(b.box))->isChecked(), expected == 1);
        }
        // The separator is one setting for every bill type.
        EXPECT_EQ(d->Options().BarCodeSep, QStringLiteral("逗号"));
        EXPECT_EQ(d->cmbSep()->currentText(), QStringLiteral("逗号"));
    }
    // A hand-edited value that is no number, or an unknown separator, gives the default.
    mdlReg::SetRegSetting(QStringLiteral("dlgOrderShowCode31"), QStringLiteral("x"));
    mdlReg::SetRegSetting(QStringLiteral("BarCodeSep"), QStringLiteral("分号"));
    auto d = env.open(31);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Options().ShowCode, 1);
    EXPECT_EQ(d->Options().BarCodeSep, QStringLiteral("Tab键"));
    // PrintDirect was not touched by the bad values, so it still holds the 1 stored by the first
    // window.
    EXPECT_EQ(d->Options().PrintDirect, 1);
}

TEST(BillEditor, NavigationStatementsAndMoves)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    QStringList codes;
    // Three receipts by tester. Before the second and the third, ProcOrder(2, true) starts a new
    // bill so each save stores a fresh receipt.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            d->ProcOrder(2, true);
        codes << edSavedReceipt(env, *d);
    }
    // Another user's bill, seen only without the own-bills rule.
    gCurUserName = QStringLiteral("other");
    // The fourth receipt is saved under the user "other" and is the newest bill, so it is the last
    // bill only when the own-bills rule is off.
    d->ProcOrder(2, true);
    const QString others = edSavedReceipt(env, *d);
    gCurUserName = QStringLiteral("tester");

    struct Move {
        int direction;
        int onlySeeMe;
        const char *from;  // "" none, "new", else index into codes / "others"
        // The direction is 0 for first, 1 for previous, 2 for next and 3 for last. For example,
        // {3, 0, "0", "others"} goes from the first receipt to the last bill, which is the other
        // user's, while with the rule on, {3, 1, "0", "2"} stops at tester's third receipt.
        const char *expect;  // code index, "others", or the message
    } moves[] = {
        {0, 0, "2", "0"},
        {3, 0, "0", "others"},
        {3, 1, "0", "2"},
        {1, 0, "0", "已经是最前项了"},
        {2, 0, "others", "已经是最后项了"},
        {2, 1, "2", "已经是最后项了"},
        {1, 0, "2", "1"},
        {2, 0, "0", "1"},
        {1, 0, "new", "others"},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(QStringLiteral("%1 %2 from %3").arg(m.direction).arg(m.onlySeeMe).arg(QLatin1String(m.from)).toStdString());
        gOnlySeeMe = m.onlySeeMe;
        const QString from = QLatin1String(m.from);
        if (from == QLatin1String("new")) {
            d->ProcOrder(2, true);
        } else {
            // The filter is turned off while walking to the start bill, going from the first bill
            // with next until the code matches. Only then is the case's rule set for the move
            // under test.
            gOnlySeeMe = 0;
            d->FindOrder(0);
            const QString want = from == QLatin1String("others") ? others : codes.at(from.toInt());
            while (d->Order()->Code != want && d->FindOrder(2)) {
            }
            ASSERT_EQ(d->Order()->Code, want);
            gOnlySeeMe = m.onlySeeMe;
        }
        const QString expect = QString::fromUtf8(m.expect);
        bool isIndex = false;
        const int index = expect.toInt(&isIndex);
        lw::ScriptedMsgBox msg;
        // A message is scripted only when the move must be refused. A move that succeeds must show
        // no box.
        if (!isIndex && expect != QLatin1String("others"))
            msg.answer(lw::vbOK);
        const QString before = d->Order()->Code;
        const bool moved = d->FindOrder(m.direction);
        if (isIndex || expect == QLatin1String("others")) {
            EXPECT_TRUE(moved);
            EXPECT_EQ(d->Order()->Code, isIndex ? codes.at(index) : others);
            EXPECT_EQ(lwtest::bedLineCount(*d), 1);
        } else {
            EXPECT_FALSE(moved);
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, expect);
            // A refused move keeps the window on the bill it started from.
            EXPECT_EQ(d->Order()->Code, before);
        }
    }
    gOnlySeeMe = 0;
    // Next on a new bill asks nothing and moves nowhere.
    d->ProcOrder(2, true);
    EXPECT_FALSE(d->FindOrder(2));
}

TEST(BillEditor, AFailedSaveBeforeMovingKeepsTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    edSavedReceipt(env, *d);
    // A new bill gets a number and a supplier and a warehouse but no line, so it is changed and
    // yet cannot be saved.
    d->ProcOrder(2, true);
    const QString typed = d->txtCode()->text();
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));  // changed, but no line: cannot be saved
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    struct Case {
        const char *name;
        std::function<bool()> run;
    } cases[] = {{"previous", [&] { return d->FindOrder(1); }}, {"new bill", [&] { return d->ProcOrder(2, true); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        // Yes accepts saving the changes before moving. The save is then refused for the empty
        // bill, and the OK answers that refusal, so there are two messages.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_FALSE(c.run());
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.last().text, QStringLiteral("单据没有数据，将无法保存！"));
        // After the failed save the window neither moves nor starts a new bill: the typed number,
        // the header and the changed flag all stay.
        EXPECT_EQ(d->txtCode()->text(), typed);
        EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("Vender")), QStringLiteral("供应商甲"));
        EXPECT_TRUE(d->IsChanged());
    }
    d->SetChanged(false);
}

TEST(BillEditor, NavigationFilterValuesAreBound)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The user's warehouse list as the rights write it (quoted names joined by commas): each name is one
    // bound value, whatever it holds.
    const struct {
        const char *what;
        const char *list;
        // Each list is given as the rights store it. The expected names are what each quoted item
        // reads as after the doubled quote is undone. For example, "'主仓','O''Brien仓'" gives 主仓 and
        // O'Brien仓.
        QStringList names; // empty: no warehouse filter
    } lists[] = {
        {"two names, one with a quote", "'主仓','O''Brien仓'", {QStringLiteral("主仓"), QStringLiteral("O'Brien仓")}},
        {"a comma inside a name", "'北京,朝阳仓','主仓'", {QStringLiteral("北京,朝阳仓"), QStringLiteral("主仓")}},
        {"a name of a comma and a quote, a name with spaces", "',''',' 空 格 '", {QStringLiteral(",'"), QStringLiteral(" 空 格 ")}},
        {"spaces around the quotes", " '甲' , '乙' ", {QStringLiteral("甲"), QStringLiteral("乙")}},
        {"unreadable rights: one empty name, so no bill", "''", {QString()}},
        {"no list: every warehouse", "", {}},
    };
    for (const auto &c : lists) {
        SCOPED_TRACE(c.what);
        gUserCKList = QString::fromUtf8(c.list);
        const auto q = d->FindOrderQuery(0);
        // The parameters begin with the bill type twice and then list the warehouse names twice,
        // once for InCK and once for OutCK. With two names that makes six values.
        QVariantList expected{31, 31};
        for (int twice = 0; twice < 2; ++twice)
            for (const QString &n : c.names)
                expected << n;
        EXPECT_EQ(q.params, expected);
        // One ? per name in each In list, so the filter's shape depends only on how many names
        // there are.
        const QStringList marks(c.names.size(), QStringLiteral("?"));
        const QString filter = QStringLiteral("InCK In (%1) Or OutCK In (%1)").arg(marks.join(QLatin1Char(',')));
        EXPECT_EQ(q.sql.contains(filter), !c.names.isEmpty()) << q.sql.toStdString();
        // No warehouse name appears in the SQL text. The names reach the query only as bound
        // values.
        EXPECT_FALSE(q.sql.contains(QStringLiteral("仓")));
    }
    gUserCKList.clear();
    gOnlySeeMe = 1;
    gCurUserName = QStringLiteral("O'Neil");
    const auto own = d->FindOrderQuery(3);
    // With the own-bills rule the user name is bound as the last parameter, apostrophe and all.
    EXPECT_TRUE(own.sql.contains(QStringLiteral("BillMan = ?")));
    EXPECT_EQ(own.params.last().toString(), QStringLiteral("O'Neil"));
    gOnlySeeMe = 0;
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // No bill has been stored in this test, so moving to the first bill is refused with the
    // no-records message.
    EXPECT_FALSE(d->FindOrder(0));
    EXPECT_EQ(msg.last().text, QStringLiteral("数据库中不存在记录！"));
}

TEST(BillEditor, CommandStatesFollowTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    struct State {
        const char *name;
        std::function<void()> make;
        // The states build on each other in this order: the audited state sets CheckFlag on the
        // stored bill, and executed clears it and sets FlagE.
        const char *enabled;  // keys enabled among Save Delete Void Audit Exec
    } states[] = {
        {"new", [] {}, "Save"},
        {"stored", [&] { edSavedReceipt(env, *d); }, "Save Delete Audit Exec"},
        {"audited", [&] { d->Order()->CheckFlag = 1; }, "Audit Exec"},
        {"executed", [&] { d->Order()->CheckFlag = 0; d->Order()->FlagE = 1; }, "Save Audit Exec"},
        {"void", [&] { d->Order()->FlagE = -1; }, ""},
    };
    for (const State &s : states) {
        SCOPED_TRACE(s.name);
        s.make();
        // The states are changed on the order directly, so the buttons are recomputed by hand
        // before they are checked.
        d->UpdateCommandStates();
        const QStringList on = QString::fromLatin1(s.enabled).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Void is not among the keys checked here. Its button must stay hidden in every state, as
        // checked below.
        for (const char *key : {"Save", "Delete", "Audit", "Exec"})
            EXPECT_EQ(d->Action(QString::fromLatin1(key))->isEnabled(), on.contains(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(d->Action(QStringLiteral("Add"))->isEnabled());
        // Voiding is the delete button's under the void-only setting: no button of its own.
        EXPECT_FALSE(d->Action(QStringLiteral("Void"))->isVisible());
    }
}

TEST(BillEditor, ToolBarFollowsTheWayTheWindowWasOpened)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QString stored;
    {
        auto first = env.open(31);
        ASSERT_TRUE(first);
        stored = edSavedReceipt(env, *first);
    }
    // gDelState is saved here and put back at the end, since each case sets it.
    const int delState = gDelState;
    struct Case {
        const char *name;
        int modal, see;
        bool bill;
        int delState;
        const char *visible;  // among Save Add SaveAdd Delete Void First Pre Next Last OK Audit Oper
        const char *enabled;  // among Delete Oper Edit Excel PrintPreview
        // visible lists the buttons shown among the twelve checked, enabled lists the enabled ones
        // among the five checked, and deleteCaption is the delete button's text, which reads 作废
        // when delState is 1.
        const char *deleteCaption;
    } cases[] = {
        {"plain new bill", 0, 0, false, 0, "Save Add SaveAdd Delete First Pre Next Last Audit Oper", "Edit Excel PrintPreview", "删除"},
        {"plain stored bill", 0, 0, true, 0, "Save Add SaveAdd Delete First Pre Next Last Audit Oper", "Delete Oper Edit Excel PrintPreview", "删除"},
        {"void-only setting", 0, 0, true, 1, "Save Add SaveAdd Delete First Pre Next Last Audit Oper", "Delete Oper Edit Excel PrintPreview", "作废"},
        {"modal", 1, 0, true, 0, "OK Audit Oper", "Oper Edit Excel PrintPreview", "删除"},
        {"see mode", 0, 1, true, 0, "SaveAdd Audit Oper", "Oper Edit Excel PrintPreview", "删除"},
        {"modal and see mode", 1, 1, true, 1, "Audit Oper", "Oper Edit Excel PrintPreview", "作废"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gDelState = c.delState;
        std::shared_ptr<clsOrder> bill;
        if (c.bill) {
            // A stored bill is passed as an order holding only its code, type 31 and OperType 3. A
            // null pointer opens a new bill instead.
            bill = std::make_shared<clsOrder>();
            bill->Code = stored;
            bill->SetOrderType(31);
            bill->OperType = 3;
        }
        dlgOrder d;
        ASSERT_TRUE(d.Init(bill, 31, c.modal, 0, QString()));
        // See mode is set after Init and before LoadForm, the order in which the command states
        // are settled.
        d.SetSeeMode(c.see);
        d.LoadForm();
        const QStringList visible = QString::fromLatin1(c.visible).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const char *key : {"Save", "Add", "SaveAdd", "Delete", "Void", "First", "Pre", "Next", "Last", "OK", "Audit", "Oper"})
            EXPECT_EQ(d.Action(QString::fromLatin1(key))->isVisible(), visible.contains(QString::fromLatin1(key))) << key;
        const QStringList enabled = QString::fromLatin1(c.enabled).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const char *key : {"Delete", "Oper", "Edit", "Excel", "PrintPreview"})
            EXPECT_EQ(d.Action(QString::fromLatin1(key))->isEnabled(), enabled.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(d.Action(QStringLiteral("Delete"))->text(), QString::fromUtf8(c.deleteCaption));
        // The delete button voids exactly when the delete setting is 1.
        EXPECT_EQ(d.DeleteVoids(), c.delState == 1);
        d.SetChanged(false);
    }
    gDelState = delState;
}

TEST(BillEditor, EveryToolBarButtonFitsTheWindow)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The window opens 980 pixels wide: no command may be left to the bar's overflow arrow, whatever the type shows.
    for (int type : {31, 41, 71}) {
        SCOPED_TRACE(type);
        auto d = env.open(type);
        ASSERT_TRUE(d);
        d->resize(980, 640);
        d->show();
        QApplication::processEvents();
        QToolBar *bar = d->tbrTop();
        ASSERT_EQ(bar->width() <= 980, true);
        QStringList hidden;
        for (QAction *a : bar->actions()) {
            if (!a->isVisible())
                continue;
            QWidget *button = bar->widgetForAction(a);
            // A visible action counts as hidden when it has no button, when its button is not
            // shown, or when its button reaches the bar's right edge or beyond.
            if (!button || !button->isVisible() || button->geometry().right() >= bar->width())
                hidden << a->text();
        }
        EXPECT_EQ(hidden, QStringList()) << hidden.join(u' ').toStdString();
        for (const char *key : {"PrintPreview", "Set", "Design", "Close"})
            EXPECT_TRUE(d->Action(QString::fromLatin1(key))->isVisible()) << key;
        // The extension button the toolbar shows when buttons overflow is found by its object
        // name. It must be absent or hidden.
        const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible());
        d->SetChanged(false);
        // Each window is closed before the next type, so only one is laid out at a time.
        d->close();
    }
}

TEST(BillEditor, TheDeleteButtonVoidsUnderTheVoidOnlySetting)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const int delState = gDelState;
    struct Case {
        const char *name;
        int delState;
        bool audited;
        const char *question;  // the question the button asks
        const char *flagE;     // the stored state after Yes ("<gone>": deleted)
        // savedLater, when set, is the delete setting stored while the second window is already
        // open. In "void saved while the window is open" the window opens under 0, the setting
        // becomes 1, and the delete button then voids.
        const char *savedLater = nullptr;  // the setting saved while the window is open ("1" void, "0" delete)
    } cases[] = {
        {"delete", 0, false, "确实要删除单据", "<gone>"},
        {"void", 1, false, "单据作废后将无法恢复", "-1"},
        {"void of an audited bill", 1, true, "单据作废后将无法恢复", "-1"},
        {"void saved while the window is open", 0, false, "单据作废后将无法恢复", "-1", "1"},
        {"delete saved while the window is open", 1, false, "确实要删除单据", "<gone>", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gDelState = c.delState;
        // The setting is both stored in the account's parameters and set in the global, so a later
        // reread starts from the same value.
        ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("DelState"), QString::number(c.delState)));
        auto d = env.open(31);
        ASSERT_TRUE(d);
        const QString code = edSavedReceipt(env, *d);
        if (c.audited) {
            // This box is built with a handler that ignores the text. The audit's messages are not
            // checked here.
            lw::ScriptedMsgBox msg([](const QString &) {});
            ASSERT_TRUE(d->ProcAudit());
        }
        // The window's command states are decided at opening: a second window shows the stored bill.
        auto bill = std::make_shared<clsOrder>();
        bill->Code = code;
        bill->SetOrderType(31);
        bill->OperType = 3;
        dlgOrder again;
        ASSERT_TRUE(again.Init(bill, 31, 0, 0, QString()));
        again.LoadForm();
        // The stored bill must be deletable in this window, or the Delete command below would do
        // nothing.
        ASSERT_TRUE(again.Action(QStringLiteral("Delete"))->isEnabled());
        if (c.savedLater) {
            // As the settings window saves it: stored, then the account's settings read again.
            ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("DelState"), QString::fromLatin1(c.savedLater)));
            mdlSystem::LoadPubParmSet();
            // The settings are read again and the window is sent an activation change. The caption
            // is checked only if the window really is active, which an offscreen run need not make
            // it.
            QEvent activated(QEvent::ActivationChange);
            QApplication::sendEvent(&again, &activated);
            if (again.isActiveWindow()) {
                EXPECT_EQ(again.Action(QStringLiteral("Delete"))->text(),
                          QString::fromUtf8(*c.savedLater == '1' ? "作废" : "删除"));
            }
        }
        // After a delete the window moves on to another bill or says that none is left.
        lw::ScriptedMsgBox msg([](const QString &) {});
        msg.answer(lw::vbYes);
        again.RunCommand(QStringLiteral("Delete"));
        ASSERT_GE(msg.count(), 1);
        EXPECT_TRUE(msg.calls().at(0).text.startsWith(QString::fromUtf8(c.question))) << msg.calls().at(0).text.toStdString();
        const QString flag = env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {code});
        // env.value gives "<no row>" when the bill is gone, and that is mapped to "<gone>" so
        // deletes and voids compare in one column. For a void the stored FlagE is -1.
        EXPECT_EQ(flag == QLatin1String("<no row>") ? QStringLiteral("<gone>") : flag, QString::fromUtf8(c.flagE));
        // This runs only when no receipt is left, as after the first case's delete. The voided
        // receipts of later cases stay stored, so they never run it.
        if (env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 31")) == QLatin1String("0")) {
            // The only bill of the type is gone: the empty window has nothing to change, export or print.
            EXPECT_FALSE(again.Order());
            for (const char *key : {"Delete", "Oper", "Edit", "Excel", "PrintPreview"})
                EXPECT_FALSE(again.Action(QString::fromLatin1(key))->isEnabled()) << key;
        }
        again.SetChanged(false);
        // Both windows are cleared so the next case opens without asking about this one.
        d->SetChanged(false);
    }
    gDelState = delState;
}

TEST(BillEditor, PaymentSavesItsSettlementLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(71);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(*d, QStringLiteral("OutAccount"), QStringLiteral("现金"));
    // Two settlement lines against CG-1 for 100.5 and CG-2 for 20, so the stored total must be
    // 120.5.
    lwtest::bedAddLine(*d, {{QStringLiteral("RelBillCode"), QStringLiteral("CG-1")}, {QStringLiteral("BCSFMoney"), QStringLiteral("100.5")}});
    lwtest::bedAddLine(*d, {{QStringLiteral("RelBillCode"), QStringLiteral("CG-2")}, {QStringLiteral("BCSFMoney"), QStringLiteral("20")}});
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
    const QString code = d->Order()->Code;
    EXPECT_EQ(env.value(QStringLiteral("Select TotalPrice From JXC_SFB Where Code = ?"), {code}).toDouble(), 120.5);
    // The detail rows come back in line order, with each settled bill's code and amount joined by
    // '|'.
    EXPECT_EQ(env.rows(QStringLiteral("Select RelBillCode, BCSFMoney From JXC_SFDetail Where BillCode = ? Order By OrderNo"), {code}),
              (QStringList{QStringLiteral("CG-1|100.5"), QStringLiteral("CG-2|20")}));
    auto again = env.open(71);
    ASSERT_TRUE(again->FindOrder(3));
    EXPECT_EQ(lwtest::bedLineCount(*again), 2);
    // Reopened from the store, the second row (index 1) is the CG-2 line.
    EXPECT_EQ(lwtest::bedCell(*again, 1, QStringLiteral("RelBillCode")), QStringLiteral("CG-2"));
}

TEST(BillEditor, PrintNamesAMissingTemplate)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // With the report folder cleared, the template path comes from the bill's caption:
    // Report/采购收货单/采购收货单.tab.
    gDftPathRpt.clear();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->TemplatePath().endsWith(QStringLiteral("/Report/采购收货单/采购收货单.tab"))) << d->TemplatePath().toStdString();
    edSavedReceipt(env, *d);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    d->RunCommand(QStringLiteral("Print"));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("报表文件[") + d->TemplatePath() + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    // A print refused for a missing template leaves the stored FlagE at 0.
    EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {d->Order()->Code}), QStringLiteral("0"));
}

TEST(BillEditor, AReferencedBillIsNeitherChangedDeletedNorVoided)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The permissions are marked as loaded before the purchase order is used.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    auto po = env.open(1);
    ASSERT_TRUE(po);
    lwtest::bedSetHeader(*po, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedAddLine(*po, edLine(QStringLiteral("G1"), QStringLiteral("5"), QStringLiteral("10")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(po->ProcSaveOrder(false));
    }
    // Only when pictures are wanted are the order window and its Oper menu captured. The menu is
    // polished and sized first so the grab has its real size.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        edShot(*po, "purchase-order");
        QMenu *menu = po->Action(QStringLiteral("Oper"))->menu();
        menu->ensurePolished();
        menu->adjustSize();
        menu->grab().save(dir + QStringLiteral("/billeditor-oper-menu.png"));
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // This command generates a purchase receipt from the order. That receipt refers to the
        // order, which is what the cases below rely on.
        po->RunCommand(QStringLiteral("buildcgrkd"));
    }
    // Every editor window is closed before the checks, including the receipt window the command
    // opened.
    edCloseEditors();
    const QString code = po->Order()->Code;
    struct Case {
        const char *name;
        std::function<bool()> run;
        const char *prefix;
    } cases[] = {
        {"modify", [&] { lwtest::bedSetHeader(*po, QStringLiteral("Remark"), QStringLiteral("改")); return po->ProcSaveOrder(false); },
         "该单据已被引用，无法修改或删除！"},
        {"delete", [&] { return po->ProcOrder(4, true); }, "该单据已被引用，无法修改或删除！"},
        {"void", [&] { return po->ProcOrder(9, true); }, "该单据已被引用，无法作废！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(c.run());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.prefix))) << msg.last().text.toStdString();
        // After each refusal the order is still not voided (FlagE 0) and its single line is still
        // stored.
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_Order Where Code = ?"), {code}), QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderCJB Where BillCode = ?"), {code}), QStringLiteral("1"));
    }
    po->SetChanged(false);
}

TEST(BillEditor, OpenersOfTheRunningProgram)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    // The command panel's new purchase receipt.
    mdlNav::ShowNewOrder(31, 1381);
    dlgOrder *d = edOpenEditor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->objectName(), QStringLiteral("dlgOrder"));
    EXPECT_EQ(d->Type().OrderType, 31);
    EXPECT_EQ(d->GetMsgID(), 1381);
    EXPECT_TRUE(d->Order()->Code.startsWith(QStringLiteral("CG")));
    edCloseEditors();

    // A stored bill named by its number opens to be looked at (the report window's double click).
    auto made = env.open(31);
    const QString stored = edSavedReceipt(env, *made);
    lwcore::WindowRequest see;
    see.target = QStringLiteral("dlgOrder");
    see.shared = false;
    see.stopOnFailure = true;
    // The setup calls run in this order: Init with the stored bill's code, then message id 0, then
    // see mode 1. stopOnFailure stops at the first call that fails.
    see.calls << lwcore::SetupCall{QStringLiteral("Init"), {stored, 31, 0, 0, QString()}}
              << lwcore::SetupCall{QStringLiteral("SetMsgID"), {0}} << lwcore::SetupCall{QStringLiteral("SetSeeMode"), {1}};
    // The opener returns an empty string when every setup call succeeded.
    EXPECT_EQ(lwcore::Registry::instance().windowOpener(QStringLiteral("dlgOrder"))(see), QString());
    dlgOrder *viewed = edOpenEditor();
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->Order()->Code, stored);
    EXPECT_EQ(lwtest::bedLineCount(*viewed), 1);
    // See mode locks the window and adds the see-mode mark to its title.
    EXPECT_TRUE(viewed->IsLocked());
    EXPECT_EQ(viewed->windowTitle(), QStringLiteral("采购收货单[查看模式]"));
    edCloseEditors();

    // A purchase order generates its receipt, which opens in the editor after the message.
    auto po = env.open(1);
    ASSERT_TRUE(po);
    lwtest::bedSetHeader(*po, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedAddLine(*po, edLine(QStringLiteral("G1"), QStringLiteral("5"), QStringLiteral("10")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(po->ProcSaveOrder(false));
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        po->RunCommand(QStringLiteral("buildcgrkd"));
        // Generating the receipt shows one message naming the receipt type. The receipt window
        // then opens after it.
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("采购收货单"))) << msg.last().text.toStdString();
    }
    dlgOrder *receipt = edOpenEditor();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->Type().OrderType, 31);
    // The receipt is already stored (ID above 0) with the order's one G1 line.
    EXPECT_GT(receipt->Order()->ID, 0);
    EXPECT_EQ(lwtest::bedLineCount(*receipt), 1);
    EXPECT_EQ(lwtest::bedCell(*receipt, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
    // The receipt's line keeps the order's price chain, so reopened it is not priced at 0.
    EXPECT_EQ(env.rows(QStringLiteral("Select Price, CJPrice, OriginPrice, Agio From JXC_IOCKCJB Where BillCode = ?"),
                       {receipt->Order()->Code}),
              env.rows(QStringLiteral("Select Price, CJPrice, OriginPrice, Agio From JXC_OrderCJB Where BillCode = ?"),
                       {po->Order()->Code}));
    EXPECT_EQ(lwtest::bedCell(*receipt, 0, QStringLiteral("Price")).toDouble(), 10);
    edCloseEditors();
}

TEST(BillEditor, BillsOfARecordsBillTab)
{
    // The bill a tab's add or edit opens: the record as partner, the type by the tab and its row.
    const struct {
        const char *name;
        int operation, tabType;
        const char *billCode;
        int rowType;
        bool opens;
        int type;
        // operation 2 makes a new bill and 3 edits the tab row's bill. When editing, the row's
        // type wins: a type 44 row on tab 48 opens a 44. A new bill on tab 48 is a 41. Tab 3651
        // gives a requisition, type 51, with the record's code as OldCode.
        const char *vender, *customer, *oldCode;
    } cases[] = {
        {"a new receipt of a supplier", 2, 31, "", 0, true, 31, "供应商甲", "", ""},
        {"the receipt of the tab row", 3, 31, "CG-1", 31, true, 31, "供应商甲", "", ""},
        {"edit without a tab row", 3, 31, "", 0, false, 0, "", "", ""},
        {"a sales tab row of another sales type", 3, 48, "XS-1", 44, true, 44, "", "供应商甲", ""},
        {"a new bill on the sales tab", 2, 48, "", 0, true, 41, "", "供应商甲", ""},
        {"a requisition by the record's code", 2, 3651, "", 0, true, 51, "", "", "V1"},
        {"a tab without a bill type", 2, 0, "", 0, false, 0, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mdlBillEditor::TabBillArgs a;
        a.operation = c.operation;
        a.tabOrderType = c.tabType;
        // The same record is used for every case: id 7, code V1 and name 供应商甲. Each bill that
        // opens carries the id and the code, and carries the name as Vender, as Customer or as
        // neither, by type.
        a.recordId = 7;
        a.recordCode = QStringLiteral("V1");
        a.recordName = QStringLiteral("供应商甲");
        a.billCode = QString::fromUtf8(c.billCode);
        a.rowOrderType = c.rowType;
        const auto bill = mdlBillEditor::TabBill(a);
        ASSERT_EQ(bool(bill), c.opens);
        // Editing with no row code, and a tab with no bill type, give no bill at all.
        if (!bill)
            continue;
        EXPECT_EQ(bill->OrderType(), c.type);
        EXPECT_EQ(bill->Code, QString::fromUtf8(c.billCode));
        EXPECT_EQ(bill->OperType, c.operation);
        EXPECT_EQ(bill->ObjID, 7);
        EXPECT_EQ(bill->CustomerCode, QStringLiteral("V1"));
        EXPECT_EQ(bill->Vender, QString::fromUtf8(c.vender));
        EXPECT_EQ(bill->Customer, QString::fromUtf8(c.customer));
        EXPECT_EQ(bill->OldCode, QString::fromUtf8(c.oldCode));
    }
}



TEST(BillEditor, ApprovalHandOverMovesTheBillAlongItsFlow)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorApprovalFlow(env);
}

TEST(BillEditor, VouchersBalanceAndTakeTheNextNumberOfTheirMonth)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoucherNumbers(env);
}

} // namespace

TEST(BillEditor, LaterStockBillsKeepTheLinesOfAWeightedAverageBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorWeightedAverageGuard(env);
}

TEST(BillEditor, MemberCardAndGroupDiscountByEnter)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorMemberCardAndGroupDiscount(env);
}

// The header pane's height and the code grid's height come back as the user left them, per bill type; a
// hidden code grid stores nothing over the height it reopens with.
TEST(BillEditor, PaneSizesArePerBillTypeAndComeBack)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Every stored pane row of this window is removed first, so the rows read below can only come
    // from this test.
    gDbSys->ExecSql(QStringLiteral("Delete From RegPostion Where Name Like 'dlgOrder%'"));
    const auto paneRow = [](const QString &name) {
        auto rs = gDbSys->OpenRsParams(QStringLiteral("Select State, Height From RegPostion Where Name = ?"), {name});
        // paneRow gives the stored State and Height joined by '|', or an empty text when there is
        // no row.
        return rs && !rs->IsEOF() ? rs->Text(QStringLiteral("State")) + QLatin1Char('|') + rs->Text(QStringLiteral("Height"))
                                  : QString();
    };
    const auto shown = [](dlgOrder &d) {
        d.resize(1000, 700);
        d.show();
        QApplication::processEvents();
        // The sizes are restored only after the window is shown and laid out at 1000 by 700.
        d.RestorePaneSizes();
    };
    int header = 0, codes = 0;
    {
        auto d = env.open(31);
        ASSERT_TRUE(d);
        shown(*d);
        // Bar-code mode and the shown detail grid give the code grid a height of its own to set
        // and store.
        d->OptionBox(QStringLiteral("chkBarCodeMode"))->setChecked(true);
        d->grdDetail()->show();
        QApplication::processEvents();
        const int total = d->elcMain()->sizes().value(0) + d->elcMain()->sizes().value(1);
        ASSERT_GT(total, 300);
        // The header pane is set to 150 pixels and the code grid to 90, each from its splitter's
        // total. The values the splitters really take are then read back as the expected ones.
        d->elcMain()->setSizes({150, total - 150});
        const int gridTotal = d->elcGrid()->sizes().value(0) + d->elcGrid()->sizes().value(1);
        d->elcGrid()->setSizes({gridTotal - 90, 90});
        header = d->elcMain()->sizes().value(0);
        codes = d->elcGrid()->sizes().value(1);
        ASSERT_GT(codes, 20);
        d->RunCommand(QStringLiteral("Close"));
    }
    // Closing stores one row per pane for type 31, with state 1 and the height left.
    EXPECT_EQ(paneRow(QStringLiteral("dlgOrderelcRight31")), QStringLiteral("1|%1").arg(header));
    EXPECT_EQ(paneRow(QStringLiteral("dlgOrderelcGrid31")), QStringLiteral("1|%1").arg(codes));
    const struct {
        const char *name;
        int typeId;
        bool stored;
    } openings[] = {{"the same bill type: as left", 31, true}, {"another bill type: its own layout", 41, false}};
    for (const auto &o : openings) {
        SCOPED_TRACE(o.name);
        auto d = env.open(o.typeId);
        ASSERT_TRUE(d);
        shown(*d);
        d->grdDetail()->show();
        QApplication::processEvents();
        if (o.stored) {
            EXPECT_EQ(d->elcMain()->sizes().value(0), header);
            EXPECT_EQ(d->elcGrid()->sizes().value(1), codes);
        } else {
            // Type 41 has no stored row, so its header pane opens at its own layout and not at the
            // 150 left for type 31.
            EXPECT_NE(d->elcMain()->sizes().value(0), header);
        }
        // The code grid is hidden before closing, and the stored height must stay the one it
        // reopens with.
        d->grdDetail()->hide();
        d->RunCommand(QStringLiteral("Close"));
    }
    // Closed with the code grid hidden: the height it reopens with is kept.
    EXPECT_EQ(paneRow(QStringLiteral("dlgOrderelcGrid31")), QStringLiteral("1|%1").arg(codes));
}

TEST(BillEditor, TypedAmountOfPaymentsAndReceipts)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorTypedAmountOfPaymentsAndReceipts(env);
}

TEST(BillEditor, NumbersOutOfRangeAreRefusedByName)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorNumbersOutOfRange(env);
}

TEST(BillEditor, AStockCountNamesTheCountedQuantityAsTyped)
{
    BillEditorEnv env(BillEditorEnv::Engine::Sqlite, BillEditorEnv::Source::Demo);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockCountNamesTheCountedQuantity(env);
}

TEST(BillEditor, MoneyAccountsComeFromTheList)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorAccountsComeFromTheList(env);
}

// A return typed in its window against a delivery's line: over what the delivery has left it is refused
// with the figures and nothing is stored; within it, it is saved; a stored return its delivery no longer
// covers is not audited, and the window says why.
TEST(BillEditor, AReturnOverItsDeliveryIsRefusedWithItsFigures)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const QString main = QStringLiteral("主仓");
    auto line = [](double amount) {
        mdlJxc::BillLine l;
        l.Code = QStringLiteral("G1");
        l.Name = QStringLiteral("商品G1");
        l.Amount = amount;
        l.Price = 30;
        // The line total is kept as price times quantity: for example, a quantity of 4 gives 120.
        l.SumP = 30 * amount;
        return l;
    };
    clsOrder receipt;
    receipt.SetOrderType(31);
    receipt.Code = QStringLiteral("SH-1");
    receipt.InCK = main;
    receipt.InOutType = 1;
    receipt.BillDate = QStringLiteral("2024-06-01");
    QList<mdlJxc::BillLine> in{line(10)};
    mdlJxc::BillError e;
    // The receipt of 10 and the delivery of 4 are stored directly through SaveGoodsBill, not
    // through a window, leaving 6 of G1 in the main warehouse.
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(receipt, in, true, &e)) << e.text.toStdString();
    clsOrder delivery;
    delivery.SetOrderType(41);
    delivery.Code = QStringLiteral("XS-1");
    delivery.OrderCaption = QStringLiteral("销售出库单");
    delivery.OutCK = main;
    delivery.InOutType = -1;
    delivery.BillDate = QStringLiteral("2024-06-02");
    QList<mdlJxc::BillLine> out{line(4)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(delivery, out, true, &e)) << e.text.toStdString();
    const auto stock = [&] {
        return env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"), {main});
    };

    auto d = env.open(42);
    ASSERT_TRUE(d);
    ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙")));
    ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("InCK"), main));
    lwtest::bedAddLine(*d,
                       {{QStringLiteral("CLCode"), QStringLiteral("G1")},
                        {QStringLiteral("CLName"), QStringLiteral("商品G1")},
                        {QStringLiteral("Amount"), QStringLiteral("10")},
                        {QStringLiteral("Price"), QStringLiteral("30")},
                        {QStringLiteral("RelBillCode"), QStringLiteral("XS-1")},
                        {QStringLiteral("RelOrderType"), QStringLiteral("41")}});
    // The line names the delivery as 引用销售出库单 leaves it: on the row's goods line and in its cells.
    lw::ui::FlexGrid &g = *d->grdPage();
    // The goods line kept on the row's data is given the delivery reference too, so the row names
    // it both in its cells and on the goods object.
    const auto taken = g.rowData(g.fixedRows()).object<clsMtl>();
    ASSERT_TRUE(taken);
    taken->RelBillCode = QStringLiteral("XS-1");
    taken->RelOrderType = 41;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSaveOrder(false));
        ASSERT_GE(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("保存失败：销售退货单【")))
            << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("销售出库单【XS-1】"))) << msg.last().text.toStdString();
        // The refusal gives the figures: the delivery had 4, 0 were returned before, this bill
        // returns 10, and at most 4 may still be returned.
        EXPECT_TRUE(msg.last().text.contains(
            QStringLiteral("商品【G1 商品G1】原单数量 4，以前已退 0，本单退 10，最多还可以退 4")))
            << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 42")), QStringLiteral("0"));
    // Nothing was stored, so the stock is still the 10 received less the 4 delivered.
    EXPECT_EQ(stock(), QStringLiteral("6"));
    // Within what is left it is saved, and the goods come back.
    g.setTextMatrix(g.fixedRows(), g.colIndex(u"Amount"), QStringLiteral("3"));
    // The cell is written straight into the grid, so UpdateAllMtl carries the new quantity into
    // the row's goods line before the save.
    d->UpdateAllMtl(g.fixedRows(), QStringLiteral("Amount"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcSaveOrder(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
    }
    // The return of 3 is saved and brings the stock from 6 to 9.
    EXPECT_EQ(stock(), QStringLiteral("9"));
    // Stored over the delivery behind the store's back (a set written before the rule): not audited.
    const QString code = d->Order()->Code;
    // The stored line is set to 5 directly in the store, over the 4 the delivery allows. The audit
    // then checks the stored quantity and refuses it.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCKCJB Set Amount = 5 Where BillCode = ?"), {code}));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcAudit());
        ASSERT_GE(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("单据不能审核："))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("本单退 5，最多还可以退 4")))
            << msg.last().text.toStdString();
    }
    // The refused audit leaves the return stored as unaudited.
    EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
}
