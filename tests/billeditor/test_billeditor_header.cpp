// The bill editor's header events and state switches on SQLite: drop-down choices acting on the bill and
// its lines, picker returns, header values applied to every line, fee totals by the changed field, and
// the execute and reference switches of the operation menu.
#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "exchange/mdlIO.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QMenu>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Builds one line as field/value pairs for lwtest::bedAddLine: the goods code, a name made of a
// fixed prefix followed by the code, and the amount and price as text. For example, hdLine("G1",
// "2", "10") gives a line of 2 at 10.
QList<QPair<QString, QString>> hdLine(const QString &code, const QString &amount, const QString &price)
{
    return {{QStringLiteral("CLCode"), code}, {QStringLiteral("CLName"), QStringLiteral("商品") + code},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("Price"), price}};
}

// Chooses `text` (with its list's item data) in the header drop-down `field`, as a user picks an entry.
void hdChoose(dlgOrder &d, const QString &field, const QString &text, qint64 data)
{
    // An ASSERT inside a void helper returns only from the helper. The failure is still recorded,
    // but the calling test goes on with its next step.
    lwfields::ControlItem *c = d.CtrlItems()->GetItem(field);
    ASSERT_TRUE(c && c->cmbBox()) << field.toStdString();
    QComboBox *combo = c->cmbBox();
    c->IsLoadList = true;  // the list of the test stands for the loaded one
    // Signals stay blocked while the list is rebuilt and entry 0 is selected, so the placeholder
    // entry raises no event. Only the later switch to entry 1, with signals on again, reaches the
    // editor. The placeholder's data, -99, differs from any case's data, so the index really
    // changes.
    combo->blockSignals(true);
    combo->clear();
    combo->addItem(QStringLiteral("(其他)"), -99);
    combo->addItem(text, data);
    combo->setCurrentIndex(0);
    combo->blockSignals(false);
    // The choice itself raises the field's click.
    combo->setCurrentIndex(1);
}

// Fills the vendor, the inbound warehouse and one line (G1, 2 at 10), then saves with OK scripted
// for any message box. It returns the code the save leaves on the order. The tests that need a
// stored bill rely on this helper.
QString hdSavedReceipt(dlgOrder &d)
{
    lwtest::bedSetHeader(d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    lwtest::bedAddLine(d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(d.ProcSaveOrder(false)) << msg.last().text.toStdString();
    return d.Order()->Code;
}

// Scans every control item and returns the first one whose ControlType is 4 and whose field name
// matches regardless of letter case. It returns nullptr when there is none. The caller's assertion
// message treats that item as the field's picker button.
lwfields::ControlItem *hdButton(dlgOrder &d, const QString &field)
{
    for (const auto &item : d.CtrlItems()->items())
        if (item->ControlType == 4 && item->FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

} // namespace

// Chosen data 2 gives a rate of 17 and every other value gives 0. The last case returns to 2,
// which shows the rate is set again after it was cleared. The changed mark is reset before each
// choice, so IsChanged proves the choice itself marked the bill.
TEST(BillEditorHeader, InvoiceTypeSetsTheTaxRateOfBillAndLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
    const struct {
        qint64 data;
        double cess;
    } cases[] = {{2, 17}, {1, 0}, {0, 0}, {3, 0}, {2, 17}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        d->SetChanged(false);
        hdChoose(*d, QStringLiteral("InvoiceType"), QStringLiteral("发票"), c.data);
        EXPECT_EQ(d->Order()->Cess, c.cess);
        // The line check runs only when the line grid of this bill type has a Cess column.
        if (d->grdPage()->colIndex(u"Cess") >= 0) {
            EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Cess")).toDouble(), c.cess);
        }
        EXPECT_TRUE(d->IsChanged());
    }
}

TEST(BillEditorHeader, PartnerChoicesFillTheBillAndEmptyLinesOfRelatedBills)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Adds customer C2 and gives it a contact and a phone. The result of the update is not
    // asserted.
    env.addPartner(false, QStringLiteral("C2"), QStringLiteral("客户丙"));
    env.exec(QStringLiteral("Update Pub_Customer Set LinkMan = ?, Phone = ? Where Code = ?"),
             {QStringLiteral("王五"), QStringLiteral("010-1"), QStringLiteral("C2")});
    const struct {
        const char *name;
        bool related;
        const char *customer;
        const char *code;
        int linesLeft;
    } cases[] = {
        {"another customer, no related bills", false, "客户丙", "C2", 1},
        {"another customer on a bill with related bills", true, "客户丙", "C2", 0},
        {"the same customer again", true, "客户乙", "C1", 1},
        {"a name without a row", false, "无此客户", "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(41);
        ASSERT_TRUE(d);
        // The customer is set on the order directly, not through the box. This is the value the
        // "same customer again" case is compared against.
        d->Order()->Customer = QStringLiteral("客户乙");
        // Each case sets whether the bill has related bills. The expected line counts show the
        // single line is removed only when that flag is set and a different customer is chosen.
        d->Order()->HasRelOrder = c.related;
        lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("10")));
        hdChoose(*d, QStringLiteral("Customer"), QString::fromUtf8(c.customer), 0);
        EXPECT_EQ(d->Order()->Customer, QString::fromUtf8(c.customer));
        EXPECT_EQ(d->Order()->CustomerCode, QString::fromUtf8(c.code));
        EXPECT_EQ(lwtest::bedLineCount(*d), c.linesLeft);
    }
    // A vendor with an apostrophe in its name is a value like any other.
    env.addPartner(true, QStringLiteral("V9"), QStringLiteral("O'Neil 五金"));
    // A purchase bill of type 31. The vendor's code is expected in CustomerCode, the same field
    // that holds a customer's code on type 41.
    auto d = env.open(31);
    ASSERT_TRUE(d);
    hdChoose(*d, QStringLiteral("Vender"), QStringLiteral("O'Neil 五金"), 0);
    EXPECT_EQ(d->Order()->Vender, QStringLiteral("O'Neil 五金"));
    EXPECT_EQ(d->Order()->CustomerCode, QStringLiteral("V9"));
}

TEST(BillEditorHeader, WarehouseChoiceMarksAStoredBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    hdChoose(*d, QStringLiteral("InCK"), QStringLiteral("主仓"), 0);
    EXPECT_FALSE(d->IsCKChanged());
    // The helper sets the warehouse to the main one and stores the bill, so the next choice
    // differs from the stored value. Before the save, the same kind of choice left IsCKChanged
    // false.
    hdSavedReceipt(*d);
    hdChoose(*d, QStringLiteral("InCK"), QStringLiteral("配件仓"), 0);
    EXPECT_TRUE(d->IsCKChanged());
}

TEST(BillEditorHeader, EmptyingEntryAndChoicesWhileLoadingChangeNothing)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->SetChanged(false);
    // Choosing the emptying entry is expected to leave the field blank and to mark the bill
    // changed, even though the field was already empty.
    hdChoose(*d, QStringLiteral("EmpMan"), QStringLiteral("...置空"), 0);
    EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("EmpMan")), QString());
    EXPECT_TRUE(d->IsChanged());

    // Before the window has loaded, a choice is the loader's, not the user's.
    auto fresh = std::make_unique<dlgOrder>();
    // The editor is only initialised and given its dynamic controls. The form is never loaded, so
    // the header click below arrives as it would during loading.
    ASSERT_TRUE(fresh->Init(nullptr, 31, 0, 0, QString()));
    fresh->InitDynamicControl();
    ASSERT_TRUE(fresh->CtrlItems());
    fresh->HeaderClick(fresh->CtrlItems()->GetItem(QStringLiteral("Vender")));
    EXPECT_FALSE(fresh->IsChanged());
}

TEST(BillEditorHeader, PickerReturnsGoToTheFieldWhoseButtonWasPressed)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.exec(QStringLiteral("Update Pub_Vender Set LinkMan = ? Where Code = ?"), {QStringLiteral("李四"), QStringLiteral("V1")});
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The button item must be found before the picker is replaced, because HeaderClick is raised
    // on that item.
    lwfields::ControlItem *button = hdButton(*d, QStringLiteral("Vender"));
    ASSERT_TRUE(button) << "the vendor field offers its picker button";
    // The vendor picker is the shared one; here it only tells which window asked for it.
    auto &openers = mdlControl::Pickers();
    const auto saved = openers.vender;
    QWidget *askedBy = nullptr;
    openers.vender = [&askedBy](QWidget *host, int, const QString &) {
        askedBy = host;
        return true;
    };
    d->HeaderClick(button);
    openers.vender = saved;
    EXPECT_EQ(askedBy, d.get());
    // SelCtrlKey records which field asked for the picker, and SetControlText below writes the
    // returned values to that field.
    EXPECT_EQ(d->SelCtrlKey(), QStringLiteral("Vender"));
    EXPECT_TRUE(d->IsChanged());
    const struct {
        const char *name;
        const char *code;
        const char *expectedCode;
    } cases[] = {
        {"供应商甲", "ignored", "V1"},  // the code is looked up by the name
        {"无此供应商", "X", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The code passed in does not decide the stored code. "ignored" still yields V1, found by
        // the name, and "X" with an unknown name yields an empty code.
        d->SetControlText(QString::fromLatin1(c.code), QString::fromUtf8(c.name), 1);
        EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("Vender")), QString::fromUtf8(c.name));
        EXPECT_EQ(d->Order()->Vender, QString::fromUtf8(c.name));
        EXPECT_EQ(d->Order()->CustomerCode, QString::fromLatin1(c.expectedCode));
    }
}

TEST(BillEditorHeader, HeaderValuesOnEveryLine)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // G1 may be discounted (AgioFlag 1) and G2 may not (AgioFlag 0). The updates' results are not
    // asserted.
    env.exec(QStringLiteral("Update Pub_CJB Set AgioFlag = 1 Where Code = ?"), {QStringLiteral("G1")});
    env.exec(QStringLiteral("Update Pub_CJB Set AgioFlag = 0 Where Code = ?"), {QStringLiteral("G2")});
    auto d = env.open(41);
    ASSERT_TRUE(d);
    lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
    lwtest::bedAddLine(*d, hdLine(QStringLiteral("G2"), QStringLiteral("3"), QStringLiteral("10")));
    // Reads the clsMtl object held in a row's data. The row index is offset by the grid's fixed
    // rows, because bedAddLine lines count from 0.
    auto line = [&](int row) { return d->grdPage()->rowData(d->grdPage()->fixedRows() + row).object<clsMtl>(); };
    ASSERT_TRUE(line(0) && line(1));
    // Only discountable goods take the bill's discount.
    d->UpdateGridByKey(QStringLiteral("Agio"), 0.5);
    EXPECT_DOUBLE_EQ(line(0)->Agio(), 0.5);
    EXPECT_DOUBLE_EQ(line(1)->Agio(), 1);
    // After a header value is applied, the line is no longer marked as saved.
    EXPECT_FALSE(line(0)->IsSaved);
    // A factor on every quantity.
    d->UpdateGridByKey(QStringLiteral("Amount"), 2);
    EXPECT_DOUBLE_EQ(line(0)->Amount(), 4);
    EXPECT_DOUBLE_EQ(line(1)->Amount(), 6);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("Amount")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, 4 * 10 * 0.5 + 6 * 10);
    // A key the line grid lacks changes nothing.
    const double before = d->Order()->TotalPrice;
    d->UpdateGridByKey(QStringLiteral("NoSuchColumn"), 9);
    EXPECT_DOUBLE_EQ(line(0)->Amount(), 4);
    EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, before);
}

TEST(BillEditorHeader, FeeTotalsFollowTheChangedHeaderField)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(71);
    ASSERT_TRUE(d);
    // Fee bill of type 71 with two lines whose BCSFMoney values are 100 and 20, so TotalSumHK is
    // 120 in every case.
    lwtest::bedAddLine(*d, {{QStringLiteral("RelBillCode"), QStringLiteral("CG-1")}, {QStringLiteral("BCSFMoney"), QStringLiteral("100")}});
    lwtest::bedAddLine(*d, {{QStringLiteral("RelBillCode"), QStringLiteral("CG-2")}, {QStringLiteral("BCSFMoney"), QStringLiteral("20")}});
    clsOrder &o = *d->Order();
    const struct {
        const char *key;
        double agio;
        double totalPrice;
    } cases[] = {
        {"", 1, 120},
        {"agio", 0.5, 60},
        {"AGIO", 0.9, 108},
    };
    // TotalPrice is 120 × Agio: 120 at 1, 60 at 0.5 and 108 at 0.9. The key matches in either
    // letter case. Because the empty-key case uses an agio of 1, it cannot show whether the
    // discount is applied without a key. RealSFMoney is expected to follow TotalPrice.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        o.Agio = c.agio;
        d->CalcOrderFeePrice(QString::fromLatin1(c.key));
        EXPECT_DOUBLE_EQ(o.TotalSumHK, 120);
        EXPECT_DOUBLE_EQ(o.TotalPrice, c.totalPrice);
        EXPECT_DOUBLE_EQ(o.RealSFMoney, c.totalPrice);
    }
}

TEST(BillEditorHeader, ExecuteAndReferenceSwitches)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The operation menu offers the four switches by key.
    QMenu *menu = d->Action(QStringLiteral("Oper"))->menu();
    ASSERT_TRUE(menu);
    QStringList keys;
    for (QAction *a : menu->actions())
        keys << a->objectName();
    for (const char *key : {"Exec", "UnExec", "ExecF", "UnExecF", "buildcgthd"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // A bill that has not been saved yet is refused with a message, before any flag can be
        // written.
        EXPECT_FALSE(d->ProcExecF(1));
        EXPECT_EQ(msg.last().text, QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"));
    }
    const QString code = hdSavedReceipt(*d);
    auto flags = [&] {
        // SQLite's || joins the two flags as text. For example, FlagE 0 and FlagF 1 read as "0/1".
        return env.value(QStringLiteral("Select FlagE || '/' || FlagF From JXC_IOCK Where Code = ?"), {code});
    };
    const struct {
        const char *menuKey;
        const char *message;
        const char *flags;
        const char *labelF;
        bool locked;
    } cases[] = {
        {"execf", "单据引用成功！", "0/1", "已被引用", true},
        {"ExecF", "已经引用不能再引用！", "0/1", "已被引用", true},
        {"UnExecF", "单据反引用成功！", "0/0", "未引用", true},  // unreferencing keeps the lock
        {"Exec", "单据执行成功！", "1/0", "未引用", true},
        {"exec", "已经执行不能再执行！", "1/0", "未引用", true},
        {"UnExec", "单据反执行成功！", "0/0", "未引用", true},
    };
    // The cases run in order on one stored bill, and each starts from the flags the previous case
    // left. A repeated reference or execute is refused and leaves the flags as they were. Keys
    // such as "execf" and "exec" show that menu keys match in any letter case. The lock stays set
    // through every step.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menuKey);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->RunMenuCommand(QString::fromLatin1(c.menuKey));
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(flags(), QString::fromLatin1(c.flags));
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblFlagF"))->text(), QString::fromUtf8(c.labelF));
        EXPECT_EQ(d->IsLocked(), c.locked);
    }
    // A voided bill takes no switch.
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        // Yes is scripted for the question this call raises. The checks below expect FlagE to read
        // -1 afterwards.
        ASSERT_TRUE(d->ProcOrder(9, true)) << msg.last().text.toStdString();
    }
    // Each switch on the voided bill must show a message about the void and leave FlagE at -1.
    for (const char *key : {"execf", "exec", "unexec"}) {
        SCOPED_TRACE(key);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->RunMenuCommand(QString::fromLatin1(key));
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("作废"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("-1"));
    }
}

TEST(BillEditorHeader, EnterTypedInThePartnerDropDownCompletesIt)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lwfields::ControlItem *vendor = d->CtrlItems()->GetItem(QStringLiteral("Vender"));
    ASSERT_TRUE(vendor && vendor->cmbBox());
    // Only the text is set; completing the name to a code waits for the Return key sent next.
    vendor->SetText(QStringLiteral("供应商甲"));
    // The key as the window receives it from the keyboard.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(vendor->cmbBox(), &enter);
    // The typed name is expected to be completed to the vendor's code V1 and to mark the bill
    // changed.
    EXPECT_EQ(d->Order()->Vender, QStringLiteral("供应商甲"));
    EXPECT_EQ(d->Order()->CustomerCode, QStringLiteral("V1"));
    EXPECT_TRUE(d->IsChanged());
}

TEST(BillEditorHeader, StoredInvoiceKindShowsByNameAndSavesAsItsNumber)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    const QString code = hdSavedReceipt(*d);
    ASSERT_FALSE(code.isEmpty());
    const struct {
        const char *stored;  // the number column as another program or an older save left it
        const char *shown;
        const char *chosen;  // then chosen in the box and saved
        const char *saved;
    } cases[] = {
        {"0", "收据", "普通发票", "1"},
        {"2", "增值税发票", "收据", "0"},
        {"1", "普通发票", "增值税发票", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The number is written with toInt, so the column holds an integer as a number column
        // would, not text.
        env.exec(QStringLiteral("Update JXC_IOCK Set InvoiceType = ? Where Code = ?"), {QString::fromUtf8(c.stored).toInt(), code});
        auto again = env.open(31);
        // The test relies on FindOrder(3) on a fresh editor bringing back the saved bill, which
        // the following assertion on the code confirms.
        ASSERT_TRUE(again->FindOrder(3));
        ASSERT_EQ(again->Order()->Code, code);
        // The mapping the cases expect is 0 for 收据, 1 for 普通发票 and 2 for 增值税发票, both when shown
        // and when saved.
        EXPECT_EQ(lwtest::bedHeader(*again, QStringLiteral("InvoiceType")), QString::fromUtf8(c.shown));
        QComboBox *box = again->CtrlItems()->GetItem(QStringLiteral("InvoiceType"))->cmbBox();
        ASSERT_TRUE(box);
        const int i = box->findText(QString::fromUtf8(c.chosen));
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        // The changed mark is forced, so the save does not depend on whether setting the box's
        // index marks the bill itself.
        again->SetChanged(true);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(again->ProcSaveOrder(false)) << msg.last().text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select InvoiceType From JXC_IOCK Where Code = ?"), {code}),
                  QString::fromUtf8(c.saved));
    }
}

TEST(BillEditorHeader, LinesShowTheWarehouseTheyArePostedTo)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The CKName column must exist on type 31, because every check below reads it.
    ASSERT_GE(d->grdPage()->colIndex(u"CKName"), 0);
    // A new line shows the header's warehouse, and follows a change of it.
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CKName")), QStringLiteral("主仓"));
    // Choosing another warehouse in the header is expected to rewrite the existing line's CKName
    // as well, not only new lines.
    hdChoose(*d, QStringLiteral("InCK"), QStringLiteral("配件仓"), 0);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CKName")), QStringLiteral("配件仓"));
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
    }
    const QString code = d->Order()->Code;
    // The save stores the line's warehouse in JXC_IOCKCJB.CKName, and reopening reads it back.
    EXPECT_EQ(env.value(QStringLiteral("Select CKName From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("配件仓"));
    // Reopened, the stored line shows where it was posted.
    auto again = env.open(31);
    ASSERT_TRUE(again->FindOrder(3));
    ASSERT_EQ(again->Order()->Code, code);
    EXPECT_EQ(lwtest::bedCell(*again, 0, QStringLiteral("CKName")), QStringLiteral("配件仓"));
    // A transfer lists its lines out of the issuing warehouse.
    auto transfer = env.open(57);
    ASSERT_TRUE(transfer);
    lwtest::bedSetHeader(*transfer, QStringLiteral("OutCK"), QStringLiteral("主仓"));
    lwtest::bedSetHeader(*transfer, QStringLiteral("InCK"), QStringLiteral("配件仓"));
    lwtest::bedAddLine(*transfer, hdLine(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("10")));
    // For the transfer the check runs only when its grid has the column. The line is expected to
    // show the issuing warehouse, not the receiving one.
    if (transfer->grdPage()->colIndex(u"CKName") >= 0) {
        EXPECT_EQ(lwtest::bedCell(*transfer, 0, QStringLiteral("CKName")), QStringLiteral("主仓"));
    }
}

TEST(BillEditorHeader, AnAttachmentListThatCannotBeReadIsNotShownHalf)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Log")));
    // The error log is redirected into a temporary program folder with a Log subfolder, so
    // ErrorLogPath points at a file the test can read.
    mdlFile::SetErrorLogProgramFolder(program.path());
    auto d = env.open(31);
    ASSERT_TRUE(d);
    hdSavedReceipt(*d);
    const int id = d->Order()->ID;
    // Three attachment rows with IDs and OrderNo 1 to 3 and ObjID set to the saved bill's ID.
    // Their paths do not exist, so no real icon can be read.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, OrderNo, FileName, FilePath) Values (?, ?, ?, ?, ?)"),
                             {i, id, i, QStringLiteral("f%1").arg(i), QStringLiteral("/nowhere/f%1.png").arg(i)}));
    struct Case {
        const char *what;
        std::function<void()> breakIt;
        const char *cause;  // in the message and the log; empty: the list loads
    } cases[] = {
        {"the list reads whole", [] {}, ""},
        {"the second file's icon fails",
         [] {
             dlgOrder::SetAttachIconMakerForTests([](const QString &path) -> QIcon {
                 if (path.endsWith(QLatin1String("f2.png")))
                     throw std::runtime_error("图标读取失败");
                 return QIcon();
             });
         },
         "图标读取失败"},
        {"the table cannot be read",
         [&env] { ASSERT_TRUE(env.exec(QStringLiteral("Drop Table JXC_IOCKFJ"))); },
         "JXC_IOCKFJ"},
    };
    // The cases add up and run in order. The third drops the table for good, so it must stay last.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const QString cause = QString::fromUtf8(c.cause);
        lw::ScriptedMsgBox msg;
        if (!cause.isEmpty())
            msg.answer(lw::vbOK).answer(lw::vbOK);  // the pane turned on, then read again
        // Turning the pane off and on again gives each case a fresh load. The ON call reads the
        // list once, and LoadAttachments reads it a second time, which is why two OK answers are
        // scripted.
        d->SetShowFJ(0);
        d->SetShowFJ(1);
        EXPECT_EQ(d->LoadAttachments(), cause.isEmpty());
        dlgOrder::SetAttachIconMakerForTests({});
        if (cause.isEmpty()) {
            EXPECT_EQ(d->lstProp()->count(), 3);
            EXPECT_EQ(msg.count(), 0);
            continue;
        }
        EXPECT_EQ(d->lstProp()->count(), 0);  // never the files read before the failure
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("读取附件列表失败："))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(cause)) << msg.last().text.toStdString();
        QFile log(mdlFile::ErrorLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The log must name the loader, LoadListViewPic, and carry the same cause as the message.
        EXPECT_TRUE(logged.contains(QStringLiteral("LoadListViewPic")) && logged.contains(cause)) << logged.toStdString();
    }
    // Puts the log folder back and clears the changed mark before the editor goes out of scope.
    mdlFile::SetErrorLogProgramFolder(QString());
    d->SetChanged(false);
}

TEST(BillEditorHeader, AttachmentsOfAStoredBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // Added files are copied into the picture folder.
    const QString oldPhotoFolder = gDftPathPhoto;
    gDftPathPhoto = files.filePath(QStringLiteral("Image"));
    // A null shared_ptr with a deleter still calls the deleter when it is destroyed. This restores
    // the photo folder on every way out of the test, including a failed ASSERT.
    const std::shared_ptr<void> restorePhotoFolder(nullptr, [&oldPhotoFolder](void *) { gDftPathPhoto = oldPhotoFolder; });
    const QString scan = files.filePath(QStringLiteral("scan.png"));
    const QString note = files.filePath(QStringLiteral("note.txt"));
    {
        // The sources are an 8×8 red PNG and a one-byte text file, written to the temporary folder
        // beside the picture folder.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(scan));
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The pane is off for every bill type: collapsed.
    EXPECT_EQ(d->ShowFJSwitch(), 0);
    EXPECT_FALSE(d->lstProp()->isVisibleTo(d.get()));
    {
        // A bill not stored yet has nothing to attach to: no file is asked for.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // Add on a bill not stored yet is refused with exactly one message. The count of one shows
        // no file dialog answer was consumed.
        EXPECT_FALSE(d->tbrPropEx_ButtonClick(QStringLiteral("Add")));
        EXPECT_EQ(msg.last().text, QStringLiteral("无主项目或者主属性，无法增加图片"));
        EXPECT_EQ(msg.count(), 1);
    }
    const QString code = hdSavedReceipt(*d);
    const int id = d->Order()->ID;
    ASSERT_GT(id, 0);
    // Each row comes back as ObjID, FileName and FilePath joined by '|', as the expected strings
    // below spell out.
    const auto rows = [&] {
        return env.rows(QStringLiteral("Select ObjID, FileName, FilePath From JXC_IOCKFJ Order By ID"));
    };
    // The files are copied into the picture folder; the rows name the copies.
    const auto copy = [](const char *name) { return QDir::toNativeSeparators(QDir(gDftPathPhoto).filePath(QString::fromUtf8(name))); };
    {
        // Two files chosen: the first named by the user, the second's name question cancelled (its own name).
        lw::ScriptedMsgBox msg;
        // The answers are consumed in order: the two files, the name typed for the first file, and
        // a cancel for the second. The cancelled file keeps its base name without the extension,
        // "note". A pending count of 0 shows every scripted answer was asked for.
        msg.answerFiles({scan, note}).answerInput(QStringLiteral("发票扫描件")).cancelInput();
        EXPECT_TRUE(d->tbrPropEx_ButtonClick(QStringLiteral("ADD")));
        EXPECT_EQ(msg.pending(), 0);
    }
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("%1|发票扫描件|%2").arg(id).arg(copy("scan.png")),
                                   QStringLiteral("%1|note|%2").arg(id).arg(copy("note.txt"))}));
    {
        // The same file again: a second copy under a free name.
        lw::ScriptedMsgBox msg;
        // The same file added again is copied as note_1.txt. An empty name answer keeps the name
        // "note", and this becomes the third row, at index 2.
        msg.answerFiles({note}).answerInput(QString());
        EXPECT_TRUE(d->tbrPropEx_ButtonClick(QStringLiteral("add")));
    }
    EXPECT_EQ(rows().value(2), QStringLiteral("%1|note|%2").arg(id).arg(copy("note_1.txt")));
    // With LW_SHOT_DIR set (a run on a screen) the pane is shown and pictured after each change.
    const auto shot = [&d](const char *name) {
        // Without the LW_SHOT_DIR variable the lambda does nothing. With it, the window is shown
        // and saved as bill-attachments-<name>.png in that folder.
        if (const char *dir = std::getenv("LW_SHOT_DIR")) {
            d->resize(1100, 640);
            d->show();
            QApplication::processEvents();
            d->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("bill-attachments-%1.png").arg(QLatin1String(name))));
        }
    };
    // Loading is tied to the pane, so the three rows appear only once it is turned on.
    d->SetShowFJ(1);
    ASSERT_EQ(d->lstProp()->count(), 3);
    shot("added");
    EXPECT_EQ(d->lstProp()->item(0)->text(), QStringLiteral("发票扫描件"));
    EXPECT_EQ(d->lstProp()->item(1)->text(), QStringLiteral("note"));

    // Opening the selected file goes to the desktop; a file that is gone is named.
    QStringList opened;
    // The handler records the opened file's local path and reports success instead of starting a
    // program. It is reset to empty further down.
    lw::setShellOpenHandler([&](const QUrl &url) { opened << url.toLocalFile(); return true; });
    d->lstProp()->setCurrentRow(0);
    d->tbrPropEx_ButtonClick(QStringLiteral("Find"));
    EXPECT_EQ(opened, QStringList{QDir::fromNativeSeparators(copy("scan.png"))});
    // The first copy of the text file is removed from disk, so opening row 1 must produce a
    // message naming the missing path.
    QFile::remove(copy("note.txt"));
    d->lstProp()->setCurrentRow(1);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->lstProp_DblClick();
        EXPECT_TRUE(msg.last().text.contains(copy("note.txt"))) << msg.last().text.toStdString();
    }
    lw::setShellOpenHandler({});

    {
        // The list goes out through the export dialog: one line per file, its name and where it lies.
        const QString csv = files.filePath(QStringLiteral("attachments.csv"));
        QString asked;
        mdlIO::SetExportChooser([&](QWidget *, const QString &caption, mdlIO::ExportChoice *choice) {
            asked = caption;
            choice->path = csv;
            choice->kind = 2;
            return true;
        });
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);   // the folder is not opened
        EXPECT_TRUE(d->tbrPropEx_ButtonClick(QStringLiteral("Export")));
        mdlIO::SetExportChooser({});
        EXPECT_EQ(msg.pending(), 0);
        EXPECT_EQ(asked, code + QStringLiteral("附件"));
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Lines split on CR LF or LF and empty lines are skipped. That leaves the header row plus
        // one line per file, 1 + 3 = 4 lines, with the removed file still listed.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\\r?\\n")),
                                                                       Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("名称,文件路径"))) << lines.at(0).toStdString();
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral("发票扫描件,") + copy("scan.png"))) << lines.at(1).toStdString();
        EXPECT_TRUE(lines.at(2).contains(QStringLiteral("note,") + copy("note.txt"))) << lines.at(2).toStdString();
        EXPECT_TRUE(lines.at(3).contains(QStringLiteral("note,") + copy("note_1.txt"))) << lines.at(3).toStdString();
    }

    const struct {
        const char *name;
        const char *key;
        int row;
        const char *answer;  // input text, "yes"/"no" for the question, "" for none
        bool changed;
        int left;
        const char *firstName;
        const char *note = "";  // the status-bar note
    } cases[] = {
        {"rename to a blank keeps the name", "ReName", 0, " ", false, 3, "发票扫描件"},
        {"rename", "rename", 0, "增值税发票 O'Neil", true, 3, "增值税发票 O'Neil"},
        {"delete answered no", "Delete", 1, "no", false, 3, "增值税发票 O'Neil"},
        {"delete", "delete", 1, "yes", true, 2, "增值税发票 O'Neil"},
    };
    // The cases run in order on the same list. A blank rename returns false and keeps the name. A
    // name with an apostrophe is stored as typed. A delete answered No keeps all three rows. Yes
    // removes row 1, which leaves 2 rows both in the list and in the database.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d->lstProp()->setCurrentRow(c.row);
        lw::ScriptedMsgBox msg;
        const QString answer = QString::fromUtf8(c.answer);
        if (answer == QLatin1String("yes"))
            msg.answer(lw::vbYes);
        else if (answer == QLatin1String("no"))
            msg.answer(lw::vbNo);
        else if (!answer.isEmpty())
            msg.answerInput(answer);
        QString note;
        // The progress callbacks are replaced only around the click, to catch any status-bar text.
        // Every case expects none, since the note defaults to "".
        mdlSystem::ProgressHooks hooks;
        hooks.on = [](const QString &) {};
        hooks.value = [](int) {};
        hooks.off = [] {};
        hooks.status = [&note](const QString &text) { note = text; };
        const mdlSystem::ProgressHooks old = mdlSystem::SetProgressHooks(hooks);
        // Keys spelled "ReName", "rename", "Delete" and "delete", like "Add", "ADD" and "add"
        // above, show that button keys match in any letter case.
        EXPECT_EQ(d->tbrPropEx_ButtonClick(QString::fromLatin1(c.key)), c.changed);
        mdlSystem::SetProgressHooks(old);
        EXPECT_EQ(note, QString::fromUtf8(c.note));
        EXPECT_EQ(msg.pending(), 0);
        EXPECT_EQ(d->lstProp()->count(), c.left);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKFJ Where ObjID = ?"), {id}),
                  QString::number(c.left));
        EXPECT_EQ(d->lstProp()->item(0)->text(), QString::fromUtf8(c.firstName));
        if (c.changed)
            shot(c.key);
    }

    {
        // 设计 opens the designer of the bill's entry form, whose own check keeps a clerk out.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->tbrPropEx_ButtonClick(QStringLiteral("Design")));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！")))
            << msg.last().text.toStdString();
        // The refused design command leaves both remaining attachments in the list.
        EXPECT_EQ(d->lstProp()->count(), 2);
    }

    // Reopened with the pane off, the list stays empty; on, it lists the bill's files.
    auto again = env.open(31);
    ASSERT_TRUE(again->FindOrder(3));
    ASSERT_EQ(again->Order()->Code, code);
    // With the pane off the reopened bill lists nothing. Turning the pane on loads the two stored
    // rows.
    EXPECT_EQ(again->lstProp()->count(), 0);
    again->SetShowFJ(1);
    EXPECT_EQ(again->lstProp()->count(), 2);
}

namespace {

// A header field marked required stops the save with its caption and writes nothing; filled, the bill saves.
TEST(BillEditorHeader, RequiredHeaderFieldsStopTheSave)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Types 9 and 7 require the department field under two different captions, and type 1 requires
    // the vendor. Each message must start with the field's caption.
    const struct {
        int type;
        const char *field;
        const char *value;
        const char *caption;
    } cases[] = {
        {9, "InDepartMent", "设备部", "申请部门"},
        {7, "InDepartMent", "设备部", "需求部门"},
        {1, "Vender", "供应商甲", "供应商"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
        // The code is taken before the failed save, so the checks can show that no header and no
        // line was stored under it. The last check reads the code from the order again after the
        // successful save.
        const QString code = d->Order()->Code;
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(d->ProcSaveOrder(false));
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.caption))) << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("不能为空"))) << msg.last().text.toStdString();
        }
        // These bill types are checked in JXC_Order and JXC_OrderCJB, not in the JXC_IOCK tables
        // used by type 31.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_Order Where Code = ?"), {code}), QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderCJB Where BillCode = ?"), {code}), QStringLiteral("0"));
        // Only spaces are no value either.
        ASSERT_TRUE(lwtest::bedSetHeader(*d, QString::fromLatin1(c.field), QStringLiteral("  ")));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(d->ProcSaveOrder(false));
        }
        ASSERT_TRUE(lwtest::bedSetHeader(*d, QString::fromLatin1(c.field), QString::fromUtf8(c.value)));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
        }
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderCJB Where BillCode = ?"), {d->Order()->Code}),
                  QStringLiteral("1"));
    }
}

} // namespace

namespace {

// Adds header fields to a bill type (as its designer would), one row each from row 7 down.
void hdAddFields(int orderType, const QList<QPair<const char *, int>> &fields)
{
    // Each call numbers IDs from 9100 and rows from 7 again. Each field goes in column 2 with a
    // span of 1×1. ObjID, OrderType and GridType all take the bill type. Title and Code take the
    // field name, Field takes "@" followed by the name, and Style takes the pair's number.
    int row = 7, id = 9100;
    for (const auto &f : fields) {
        // Row and NotNull are quoted so the engine reads them as column names rather than
        // keywords. A failed insert returns from the helper with the database's last error.
        ASSERT_TRUE(gDbSys->ExecParams(
            QStringLiteral("Insert Into OrderField (ID, ObjID, OrderType, GridType, \"Row\", Col, RowCount, ColCount, Title, Field, Code, "
                           "Style, HasButton, DataType, DataFormat, IsLocked, \"NotNull\", CmbStyle, IsMultiLine) "
                           "Values (?, ?, ?, ?, ?, 2, 1, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)"),
            {id++, orderType, orderType, orderType, row++, QString::fromLatin1(f.first), QStringLiteral("@") + QString::fromLatin1(f.first),
             QString::fromLatin1(f.first), f.second}))
            << gDbSys->GetLastError().toStdString();
    }
}

// Enter typed into a header field as the keyboard delivers it.
void hdEnter(dlgOrder &d, const QString &field)
{
    lwfields::ControlItem *c = d.CtrlItems()->GetItem(field);
    ASSERT_TRUE(c && c->mCtrl()) << field.toStdString();
    // The key goes to the drop-down when the item has one, otherwise to the item's main control.
    QWidget *target = c->cmbBox() ? static_cast<QWidget *>(c->cmbBox()) : c->mCtrl();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &enter);
}

} // namespace

TEST(BillEditorHeader, EnterCompletesEveryHeaderFieldOfItsKind)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Every goods item is made discountable, so a discount typed in the header can reach the line.
    // Member M01 comes with an address and a YHAgio of 0.8.
    env.exec(QStringLiteral("Update Pub_CJB Set AgioFlag = 1"));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name, HomeAddress, YHAgio) Values (1, 'M01', '会员甲', '西街2号', 0.8)")));
    hdAddFields(1, {{"Cess", 0}, {"Agio", 0}, {"CustomerCode", 0}, {"Customer", 0}, {"BeginDate", 0}, {"RemainTimes", 0}, {"Custom4", 0}});
    struct Case {
        const char *name;
        const char *field;
        const char *typed;
        const char *message;  // empty: none
        bool movesOn;         // the field is completed: the bill is marked changed
        std::function<void(dlgOrder &)> check;
    } cases[] = {
        {"tax rate into every line", "Cess", "13", "", true,
         [](dlgOrder &d) { EXPECT_EQ(lwtest::bedCell(d, 0, QStringLiteral("Cess")).toDouble(), 13); }},
        {"discount into the bill and its lines", "Agio", "0.5", "", true,
         [](dlgOrder &d) {
             EXPECT_DOUBLE_EQ(d.Order()->Agio, 0.5);
             EXPECT_DOUBLE_EQ(d.grdPage()->rowData(d.grdPage()->fixedRows()).object<clsMtl>()->Agio(), 0.5);
         }},
        {"discount that is no number", "Agio", "abc", "折扣【abc】不是有效的数字，请重新输入！", false,
         [](dlgOrder &d) { EXPECT_DOUBLE_EQ(d.grdPage()->rowData(d.grdPage()->fixedRows()).object<clsMtl>()->Agio(), 1); }},
        {"member card", "CustomerCode", "M01", "", true,
         [](dlgOrder &d) {
             EXPECT_EQ(d.Order()->Customer, QStringLiteral("会员甲"));
             EXPECT_EQ(d.Order()->CustomerCode, QStringLiteral("M01"));
             EXPECT_EQ(d.Order()->JHAddress, QStringLiteral("西街2号"));
             EXPECT_DOUBLE_EQ(d.Order()->Agio, 0.8);
             EXPECT_EQ(lwtest::bedHeader(d, QStringLiteral("Agio")), QStringLiteral("0.8"));
         }},
        {"member card that does not exist", "CustomerCode", "M99", "编号M99不存在，请重新输入!", false,
         [](dlgOrder &d) { EXPECT_TRUE(d.Order()->Customer.isEmpty()); }},
        {"start date sets the end time", "BeginDate", "2026-03-01", "", true,
         [](dlgOrder &d) { EXPECT_EQ(lwtest::bedHeader(d, QStringLiteral("RemainTimes")), QStringLiteral("2026-03-01 00:28:48")); }},
        {"start date that is no date", "BeginDate", "abc", "", true,
         [](dlgOrder &d) { EXPECT_EQ(lwtest::bedHeader(d, QStringLiteral("RemainTimes")), QString()); }},
        {"a field of no look-up moves on", "Custom4", "任意", "", true, [](dlgOrder &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(1);
        ASSERT_TRUE(d);
        lwtest::bedAddLine(*d, hdLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
        // The mark is cleared both before and after SetText. The second clear drops any mark the
        // typing made, so IsChanged after Enter shows only what the completion did.
        d->SetChanged(false);
        d->CtrlItems()->GetItem(QString::fromLatin1(c.field))->SetText(QString::fromUtf8(c.typed));
        d->SetChanged(false);
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        hdEnter(*d, QString::fromLatin1(c.field));
        // A refused value must raise exactly one message, and an accepted value none.
        ASSERT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        // A refused value leaves the bill unmarked. An accepted value marks it, including a start
        // date that is no date and a field with no look-up.
        EXPECT_EQ(d->IsChanged(), c.movesOn);
        c.check(*d);
        d->SetChanged(false);
    }
}

TEST(BillEditorHeader, EnterInTheItemAndQuantityOfABillOfMaterials)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.addGoods(QStringLiteral("P1"), 50);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, CLCode, Name, Amount, OrderNo) "
                                        "Values (1, 'P1', 'G1', 'G1', '商品G1', 2, 1), (2, 'P1', 'G2', 'G2', '商品G2', 3, 2)")));
    auto d = env.open(58);
    ASSERT_TRUE(d);
    // Lists each line as its code, an "x" and its amount. For example, G1 with amount 2 reads
    // "G1x2".
    auto amounts = [&] {
        QStringList out;
        for (int i = 0; i < lwtest::bedLineCount(*d); ++i)
            out << lwtest::bedCell(*d, i, QStringLiteral("CLCode")) + QLatin1Char('x')
                       + QString::number(lwtest::bedCell(*d, i, QStringLiteral("Amount")).toDouble());
        return out;
    };
    d->CtrlItems()->GetItem(QStringLiteral("CLCode"))->SetText(QStringLiteral("P1"));
    // Enter on the item code of type 58 sets the header quantity to 1 and fills one line per
    // SC_BOM row, using each row's amount.
    hdEnter(*d, QStringLiteral("CLCode"));
    EXPECT_EQ(lwtest::bedHeader(*d, QStringLiteral("Amount")), QStringLiteral("1"));
    EXPECT_EQ(amounts(), (QStringList{QStringLiteral("G1x2"), QStringLiteral("G2x3")}));
    struct Case {
        const char *typed;
        const char *message;  // empty: accepted
        QStringList lines;
    } cases[] = {
        {"3", "", {QStringLiteral("G1x6"), QStringLiteral("G2x9")}},
        {"0", "数量【0】不是大于零的数字，请重新输入！", {QStringLiteral("G1x6"), QStringLiteral("G2x9")}},
        {"abc", "数量【abc】不是大于零的数字，请重新输入！", {QStringLiteral("G1x6"), QStringLiteral("G2x9")}},
        {"6", "", {QStringLiteral("G1x12"), QStringLiteral("G2x18")}},
    };
    // Quantities scale from the BOM amounts, not from the current lines. 3 gives 2 × 3 = 6 and 3 ×
    // 3 = 9, and 6 later gives 12 and 18, not 6 × 6. Zero and text are refused and leave the lines
    // as they were.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        d->CtrlItems()->GetItem(QStringLiteral("Amount"))->SetText(QString::fromLatin1(c.typed));
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        hdEnter(*d, QStringLiteral("Amount"));
        ASSERT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(amounts(), c.lines);
    }
    d->SetChanged(false);
}

TEST(BillEditorHeader, EnterInAPartnerFieldMovesTheFocusOn)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(1);
    ASSERT_TRUE(d);
    // The window is shown and activated so keyboard focus exists and can be moved.
    d->show();
    d->activateWindow();
    QApplication::processEvents();
    lwfields::ControlItem *vendor = d->CtrlItems()->GetItem(QStringLiteral("Vender"));
    ASSERT_TRUE(vendor && vendor->cmbBox());
    vendor->SetText(QStringLiteral("供应商甲"));
    vendor->cmbBox()->setFocus();
    QApplication::processEvents();
    // The focus is recorded after it is placed in the vendor box, so the check below can tell that
    // Enter moved it.
    QWidget *before = QApplication::focusWidget();
    ASSERT_TRUE(before);
    d->SetChanged(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(vendor->cmbBox(), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(d->IsChanged());
    EXPECT_EQ(d->Order()->CustomerCode, QStringLiteral("V1"));
    QWidget *after = QApplication::focusWidget();
    // After Enter the focus must be on a widget outside the vendor control. Completion alone is
    // not enough.
    EXPECT_TRUE(after && after != before && !vendor->mCtrl()->isAncestorOf(after));
    d->SetChanged(false);
    d->hide();
}

// A new purchase order with only its header typed asks before it closes, as one with lines does: a remark typed
// into its multi-line box, a supplier typed into its drop-down; 否 closes it, 是 keeps it open. A bill with
// nothing typed closes without a word. The window's close box, its 关闭 and a user switch all close it so.
TEST(BillHeader, ABillWithOnlyItsHeaderTypedAsksBeforeClosing)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const struct {
        const char *name;
        const char *field; // empty: nothing typed
        const char *typed;
    } cases[] = {
        {"a remark typed", "Remark", "周五前送到仓库"},
        {"a supplier typed into its drop-down", "Vender", "新供应商"},
        {"nothing typed", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is tried with both answers on a fresh editor. The case with nothing typed
        // stops after its first pass, because no question is asked.
        for (int answer : {lw::vbYes, lw::vbNo}) {
            auto d = env.open(1);
            ASSERT_TRUE(d);
            d->resize(900, 600);
            d->show();
            QApplication::processEvents();
            // The first character of the field name decides, so an empty name means nothing is
            // typed.
            const bool typed = *c.field != 0;
            if (typed) {
                lwfields::ControlItem *item = d->CtrlItems()->GetItem(QString::fromLatin1(c.field));
                ASSERT_TRUE(item && item->mCtrl());
                QWidget *box = item->mCtrl();
                // An editable drop-down takes the typing in its line edit, so the input method
                // event goes there and not to the combo box itself.
                if (auto *combo = qobject_cast<QComboBox *>(box)) {
                    ASSERT_TRUE(combo->isEditable());
                    box = combo->lineEdit();
                }
                box->setFocus();
                // As a Chinese input method hands its text over.
                QInputMethodEvent ime;
                ime.setCommitString(QString::fromUtf8(c.typed));
                QApplication::sendEvent(box, &ime);
                ASSERT_EQ(item->Text(), QString::fromUtf8(c.typed));
            }
            EXPECT_EQ(d->IsChanged(), typed);
            lw::ScriptedMsgBox msg;
            if (typed)
                msg.answer(answer);
            // 是 saves the bill, which without lines is refused: it stays open with what was typed.
            if (typed && answer == lw::vbYes)
                msg.answer(lw::vbOK);
            const bool closed = d->close();
            if (typed) {
                ASSERT_GE(msg.count(), 1);
                // The question is the first message in the call list. Any later message belongs to
                // the refused save.
                EXPECT_EQ(msg.calls().at(0).text, QStringLiteral("单据已经改变，是否保存当前单据?"));
                if (answer == lw::vbYes) {
                    EXPECT_EQ(d->CtrlItems()->GetItem(QString::fromLatin1(c.field))->Text(),
                              QString::fromUtf8(c.typed));
                }
            } else {
                EXPECT_EQ(msg.count(), 0) << msg.last().text.toStdString();
            }
            // Only a bill with nothing typed, or one answered No, may close.
            EXPECT_EQ(closed, !typed || answer == lw::vbNo);
            // Clears the mark and closes again, so a window kept open by Yes is closed without a
            // question before the next pass.
            d->SetChanged(false);
            d->close();
            if (!typed)
                break;
        }
    }
}
