// The bill header and the entry controls of its panel: both directions, the required-field checks, the
// rules of the bill types, and the module entry points.
#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/clsOrderControls.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;
using lwfields::ControlItem;
using lwfields::ControlItems;

// Each test gets a fresh account environment, a parent widget and a control panel bound to that
// widget in SetUp, before any test adds controls.
class OrderControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
    }
    // Name and field are both the field name, and the geometry is fixed. Kind 0 gives a text
    // control, kind 1 a combo box (reached through cmbBox) and kind 4 a button. The returned item
    // is looked up again by field, so a failed add shows up as a null item.
    ControlItem *add(int kind, const QString &field)
    {
        panel.AddCtrl(kind, field, field, 0, 0, 1000, 300);
        return panel.GetItem(field);
    }
    BillEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(OrderControls, FieldsBothWaysWithTheirConversions)
{
    // The partner V9 lets the saved Vender name resolve to a customer code. gCurUserName is what
    // BillMan must become on save, whatever the control says.
    env.addPartner(true, QStringLiteral("V9"), QStringLiteral("供应商乙"));
    gCurUserName = QStringLiteral("tester");
    ControlItem *remark = add(0, QStringLiteral("Remark"));
    ControlItem *label = add(4, QStringLiteral("OldCode"));  // a button
    ControlItem *inck = add(0, QStringLiteral("InCK"));
    ControlItem *total = add(0, QStringLiteral("totalprice"));
    ControlItem *jf = add(0, QStringLiteral("TotalJF"));
    ControlItem *limit = add(0, QStringLiteral("SFKTimeLimit"));
    ControlItem *billman = add(0, QStringLiteral("BillMan"));
    ControlItem *vender = add(0, QStringLiteral("Vender"));
    ControlItem *sk = add(1, QStringLiteral("SKType"));
    clsOrder o;
    o.SetOrderType(31);
    o.Remark = QStringLiteral("备注");
    o.OldCode = QStringLiteral("OLD");
    o.InCK = QStringLiteral("总仓");
    o.TotalPrice = 12.5;
    o.TotalJF = 3;
    o.SFKTimeLimit = 30;
    o.BillMan = QStringLiteral("制单人");
    o.SKType = 2;
    // Writing the order into the controls: text fields show their values, 12.5 is shown as "12.5",
    // and the SKType combo loads its list and selects the entry for type 2.
    ASSERT_TRUE(mdlJxc::SerilaControl(o, true, panel).toBool());
    EXPECT_EQ(remark->Text(), QStringLiteral("备注"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->Text(), QStringLiteral("OLD"));  // a button is never written
    EXPECT_EQ(inck->Text(), QStringLiteral("总仓"));
    EXPECT_EQ(total->Text(), QStringLiteral("12.5"));
    EXPECT_EQ(billman->Text(), QStringLiteral("制单人"));
    EXPECT_TRUE(sk->IsLoadList);
    EXPECT_EQ(sk->cmbBox()->currentText(), QStringLiteral("预收冲应收"));

    // The cases run on the same order, so a value that cannot be read keeps the previous result.
    // An empty total keeps 12.5 from the order; "1,234.5" reads as 1234.5 with its group
    // separator; "abc" keeps 1234.5. TotalJF becomes 0 for empty or "x" text. The time limit
    // becomes a whole number: "2.5" gives 2, "3.5" gives 4 and "7天" gives 7.
    struct Case {
        const char *total, *jf, *limit;
        double expectTotal, expectJF;
        int expectLimit;
    } cases[] = {{"", "", "2.5", 12.5, 0, 2}, {"1,234.5", "x", "3.5", 1234.5, 0, 4}, {"abc", "7.5", "7天", 1234.5, 7.5, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        total->SetText(QString::fromUtf8(c.total));
        jf->SetText(QString::fromUtf8(c.jf));
        limit->SetText(QString::fromUtf8(c.limit));
        vender->SetText(QStringLiteral("供应商乙"));
        // BillMan is typed as another name but must save as the current user. Combo index 1 must
        // save as SKType 1, and OldCode keeps "OLD" because the button is not read back.
        billman->SetText(QStringLiteral("别人"));
        sk->cmbBox()->setCurrentIndex(1);
        ASSERT_TRUE(mdlJxc::SaveControlsOrder(&panel, &o));
        EXPECT_DOUBLE_EQ(o.TotalPrice, c.expectTotal);
        EXPECT_DOUBLE_EQ(o.TotalJF, c.expectJF);
        EXPECT_EQ(o.SFKTimeLimit, c.expectLimit);
        EXPECT_EQ(o.BillMan, QStringLiteral("tester"));
        EXPECT_EQ(o.Vender, QStringLiteral("供应商乙"));
        EXPECT_EQ(o.CustomerCode, QStringLiteral("V9"));
        EXPECT_EQ(o.SKType, 1);
        EXPECT_EQ(o.OldCode, QStringLiteral("OLD"));
    }
    // A null panel or a null order makes SaveControlsOrder return false.
    EXPECT_FALSE(mdlJxc::SaveControlsOrder(nullptr, &o));
    EXPECT_FALSE(mdlJxc::SaveControlsOrder(&panel, nullptr));
}

// Each required control is left empty; a combo is set to index -1 so nothing is chosen. The save
// must return false after exactly one warning with that field's text.
TEST_F(OrderControls, RequiredFieldsRefuseWithTheirWarning)
{
    struct Case {
        int kind;
        const char *field;
        const char *warning;
    } cases[] = {
        {0, "InCK", "请选择仓库！"}, {0, "OutCK", "请选择仓库！"}, {0, "Customer", "请选择客户！"},
        {1, "SKType", "请选择收款类型"}, {1, "JSType", "请选择结算类型"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // Clearing the panel gives each case only its own required control followed by Remark.
        panel.Clear();
        ControlItem *item = add(c.kind, QString::fromLatin1(c.field));
        ControlItem *after = add(0, QStringLiteral("Remark"));
        if (item->cmbBox())
            item->cmbBox()->setCurrentIndex(-1);
        after->SetText(QStringLiteral("later"));
        clsOrder o;
        o.SetOrderType(31);
        // The scripted box answers OK to the single warning and records it, so the number of calls
        // and their text can be checked.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(mdlJxc::SaveOrderControls(o, panel));
        ASSERT_EQ(msg.calls().size(), 1u);
        EXPECT_EQ(msg.calls().front().text, QString::fromUtf8(c.warning));
        EXPECT_EQ(o.Remark, QString());  // controls after the failed one are not read
    }
}

// Traced expectations: type 55 with InOutType -1 moves the entered warehouse A into OutCK and
// clears InCK. Type 55 with InOutType 1 keeps A in InCK and clears OutCK. Type 58 copies InCK into
// OutCK. Type 57 with the same warehouse on both sides is refused. Type 31 keeps both values as
// given.
TEST_F(OrderControls, RulesOfTheBillTypes)
{
    ControlItem *in = add(0, QStringLiteral("InCK"));
    struct Case {
        int type, inOut;
        const char *in, *out;
        bool ok;
        const char *expectIn, *expectOut;
    } cases[] = {
        {55, -1, "A", "", true, "", "A"}, {55, 1, "A", "B", true, "A", ""}, {58, 0, "A", "B", true, "A", "A"},
        {57, 0, "A", "A", false, "A", "A"}, {31, 1, "A", "B", true, "A", "B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        clsOrder o;
        o.SetOrderType(c.type);
        o.InOutType = c.inOut;
        o.OutCK = QString::fromLatin1(c.out);
        in->SetText(QString::fromLatin1(c.in));
        lw::ScriptedMsgBox msg;
        // Only a refused case shows a warning, so an answer is scripted only then.
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlJxc::SaveOrderControls(o, panel), c.ok);
        EXPECT_EQ(o.InCK, QString::fromLatin1(c.expectIn));
        EXPECT_EQ(o.OutCK, QString::fromLatin1(c.expectOut));
    }
    // A warehouse bill of one warehouse shows its issuing warehouse when it issues.
    clsOrder out;
    out.SetOrderType(55);
    out.InOutType = -1;
    out.OutCK = QStringLiteral("出库仓");
    // Reading a type 55 bill that issues goods puts its OutCK into the InCK control.
    mdlJxc::SerilaControlOrder(&panel, &out);
    EXPECT_EQ(in->Text(), QStringLiteral("出库仓"));
    // Type 58 with only the issuing warehouse: both end as it.
    panel.Clear();
    // The panel is empty here, so no InCK control is read. A type 58 bill with only OutCK "B" must
    // still save and take "B" into InCK.
    clsOrder asm58;
    asm58.SetOrderType(58);
    asm58.OutCK = QStringLiteral("B");
    EXPECT_TRUE(mdlJxc::SaveOrderControls(asm58, panel));
    EXPECT_EQ(asm58.InCK, QStringLiteral("B"));
    // A transfer between two empty warehouses is refused.
    clsOrder move;
    // With no controls and no warehouses on either side, a type 57 transfer is refused with a
    // warning.
    move.SetOrderType(57);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlJxc::SaveOrderControls(move, panel));
}

} // namespace
