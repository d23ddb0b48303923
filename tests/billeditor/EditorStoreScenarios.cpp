/*
 * Runs two bill-editor cases that write to the account set: the guard on a stored receipt once a
 * later stock bill exists, and what Enter does in the member-card and discount header fields.
 * Three helpers build a line's field pairs for bedAddLine, add header fields to a bill type's
 * screen definition, and send Enter the way the keyboard does. Each case opens its own editor from
 * the environment and scripts the message-box answers before the call that can show a box. The
 * global gGoodsPriceCalcType is changed for the first case and put back afterwards.
 */
#include "EditorStoreScenarios.h"

#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// The name is built from the code, so G1 gets 商品G1; amount and price stay text, as they would be
// typed.
QList<QPair<QString, QString>> esLine(const QString &code, const QString &amount, const QString &price)
{
    return {{QStringLiteral("CLCode"), code}, {QStringLiteral("CLName"), QStringLiteral("商品") + code},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("Price"), price}};
}

// Header fields of a bill type added to its screen definition, one a row.
void esAddFields(int orderType, const QStringList &fields)
{
    // Rows start at 7 and ids at 9200, and each field takes the next of both, so three fields take
    // rows 7 to 9 and ids 9200 to 9202; a second call starts from 9200 again.
    int row = 7, id = 9200;
    for (const QString &f : fields) {
        // ObjID and GridType both take the bill type and Code is "@" plus the field, e.g. "@Agio";
        // an ASSERT here returns from this helper only, not from the scenario.
        ASSERT_TRUE(gDbSys->ExecParams(
            QStringLiteral("Insert Into OrderField (ID, ObjID, OrderType, GridType, \"Row\", Col, RowCount, ColCount, Title, Field, Code, "
                           "Style, HasButton, DataType, DataFormat, IsLocked, \"NotNull\", CmbStyle, IsMultiLine) "
                           "Values (?, ?, ?, ?, ?, 2, 1, 1, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {id++, orderType, orderType, orderType, row++, f, QStringLiteral("@") + f, f}))
            << gDbSys->GetLastError().toStdString();
    }
}

// Enter typed into a header field as the keyboard delivers it.
void esEnter(dlgOrder &d, const QString &field)
{
    lwfields::ControlItem *c = d.CtrlItems()->GetItem(field);
    // Fails when the field is not on the screen or has no widget, which happens when esAddFields
    // was not run for this bill type.
    ASSERT_TRUE(c && c->mCtrl()) << field.toStdString();
    // A field with a combo box takes the key on its combo box, any other field on its main
    // control.
    QWidget *target = c->cmbBox() ? static_cast<QWidget *>(c->cmbBox()) : c->mCtrl();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the key at once, so the editor's handler has run before the caller reads
    // the bill.
    QApplication::sendEvent(target, &enter);
}

} // namespace

void scenarioEditorWeightedAverageGuard(BillEditorEnv &env)
{
    // Kept so that both the loop and the end of the scenario can put the costing mode back.
    const int keep = gGoodsPriceCalcType;
    // editLine changes the saved line before the second save; saved is the expected result of that
    // save; storedAmount is the line amount expected in JXC_IOCKCJB afterwards, which is 2 in both
    // cases.
    struct Case {
        const char *name;
        bool editLine;
        bool saved;
        double storedAmount;
    } cases[] = {
        {"header change alone: saved, lines untouched", false, true, 2},
        {"changed line: refused, nothing written", true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh type-31 editor for each case, the receipt the guard protects.
        auto d = env.open(31);
        ASSERT_TRUE(d);
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        bedAddLine(*d, esLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")));
        {
            // Answers the first save's report; the scope ends this script before the second save's
            // script begins.
            lw::ScriptedMsgBox saved;
            saved.answer(lw::vbOK);
            ASSERT_TRUE(d->ProcSaveOrder(false));
        }
        const QString code = d->Order()->Code;
        // Switched only after the first save, so that save is stored without the guard.
        gGoodsPriceCalcType = 1;
        // A type-41 stock bill taking the next id after every stored bill, coded "<receipt
        // code>-L"; this is the later bill the guard finds and names in its refusal.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, FlagE, CheckFlag) "
                                            "Values ((Select Max(ID) + 1 From JXC_IOCK), ?, 41, '销售出库单', 0, 0)"),
                             {code + QStringLiteral("-L")}));
        bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("改了备注"));
        if (c.editLine) {
            // The first row after the fixed rows is the line saved above; clearing IsSaved and
            // setting amount 5 make it a changed line.
            lw::ui::FlexGrid &g = *d->grdPage();
            const auto line = g.rowData(g.fixedRows()).object<clsMtl>();
            ASSERT_TRUE(line);
            line->IsSaved = false;
            line->SetAmount(5);
        }
        // Marks the bill as changed so that ProcSaveOrder goes through its save path.
        d->SetChanged(true);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // the refusal, or the save's own report
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        if (!c.saved) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("本单的商品明细已经修改，不能保存！"))) << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.contains(code + QStringLiteral("-L")));
        }
        // Still 2 in both cases: a header change leaves the line alone, and the refused save
        // writes nothing.
        EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode=?"), {code}).toDouble(), c.storedAmount);
        // The remark is stored only when the save goes through; a refused save leaves the column
        // empty.
        EXPECT_EQ(env.value(QStringLiteral("Select Remark From JXC_IOCK Where Code=?"), {code}),
                  c.saved ? QStringLiteral("改了备注") : QString());
        // Put back inside the loop, so the next case's first save runs under the previous mode.
        gGoodsPriceCalcType = keep;
        d->SetChanged(false);
    }
    gGoodsPriceCalcType = keep;
}

void scenarioEditorMemberCardAndGroupDiscount(BillEditorEnv &env)
{
    // G3 and G4 join the goods G1 and G2 used below; the update then lets only G1 and G3 take
    // discounts.
    env.addGoods(QStringLiteral("G3"), 5);
    env.addGoods(QStringLiteral("G4"), 5);
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set AgioFlag = Case When Code In ('G1', 'G3') Then 1 Else 0 End")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name, HomeAddress, YHAgio) Values (1, 'M01', '会员甲', '西街2号', 0.8)")));
    // The discount and member fields are put on type 1's screen so that esEnter can reach them.
    esAddFields(1, {QStringLiteral("Agio"), QStringLiteral("CustomerCode"), QStringLiteral("Customer")});
    struct Card {
        const char *typed;
        const char *message;  // empty: none
        const char *customer;
        // A card that does not exist must leave the bill's discount as it was, which is why it is
        // read before Enter.
        double agio;  // below 0: the bill keeps its discount
    } cards[] = {
        {"M01", "", "会员甲", 0.8},
        {"M99", "编号M99不存在，请重新输入!", "", -1},
    };
    for (const Card &c : cards) {
        SCOPED_TRACE(c.typed);
        auto d = env.open(1);
        ASSERT_TRUE(d);
        d->CtrlItems()->GetItem(QStringLiteral("CustomerCode"))->SetText(QString::fromLatin1(c.typed));
        const double before = d->Order()->Agio;
        lw::ScriptedMsgBox msg;
        // A box is answered only when one is expected, and the count check demands exactly one or
        // none.
        if (*c.message)
            msg.answer(lw::vbOK);
        esEnter(*d, QStringLiteral("CustomerCode"));
        ASSERT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        // An unknown card leaves the customer empty; a known card fills in the member's name.
        EXPECT_EQ(d->Order()->Customer, QString::fromUtf8(c.customer));
        EXPECT_DOUBLE_EQ(d->Order()->Agio, c.agio < 0 ? before : c.agio);
        d->SetChanged(false);
    }
    // The bill's discount 0.9 with the group list of its remark: goods of a listed group take the group's
    // discount whether or not they take discounts; the others take the bill's only when they do.
    struct Line {
        const char *code;
        const char *group;
        double agio;
    } lines[] = {
        {"G1", "饮料", 0.7},  // takes discounts, listed group
        {"G2", "饮料", 0.7},  // takes none, listed group
        {"G3", "烟酒", 0.9},  // takes discounts, group not listed
        {"G4", "烟酒", 1},    // takes none, group not listed
    };
    auto d = env.open(1);
    ASSERT_TRUE(d);
    // The list is "group:discount;" pairs: 饮料 at 0.7 is listed and 烟酒 is not, so those lines fall
    // back to the bill's discount.
    const QString groups = QStringLiteral("食品:0.8;饮料:0.7;");
    bedSetHeader(*d, QStringLiteral("Remark"), groups);  // where the screen has the field
    // Also set on the order itself, so the list holds whether or not the screen shows a remark
    // field.
    d->Order()->Remark = groups;
    for (const Line &l : lines) {
        bedAddLine(*d, esLine(QString::fromLatin1(l.code), QStringLiteral("1"), QStringLiteral("10")));
        lw::ui::FlexGrid &g = *d->grdPage();
        // The line just added is the grid's last row; its group is set on the line object before
        // the discount is entered.
        const auto line = g.rowData(g.rows() - 1).object<clsMtl>();
        ASSERT_TRUE(line);
        line->GroupName = QString::fromUtf8(l.group);
    }
    d->CtrlItems()->GetItem(QStringLiteral("Agio"))->SetText(QStringLiteral("0.9"));
    esEnter(*d, QStringLiteral("Agio"));
    lw::ui::FlexGrid &g = *d->grdPage();
    // Lines are read in the order they were added, from the first row after the fixed rows: G1 and
    // G2 take their group's 0.7, G3 the bill's 0.9, and G4 keeps 1.
    for (int i = 0; i < int(std::size(lines)); ++i) {
        SCOPED_TRACE(lines[i].code);
        const auto line = g.rowData(g.fixedRows() + i).object<clsMtl>();
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->Agio(), lines[i].agio);
    }
    d->SetChanged(false);
}

} // namespace lwtest
