// The price dialog: each edited box recomputes the chain with the display rounding of every box; refused edits
// take back the box's text; the caller's line changes only through the copy it takes after OK.
#include "GoodsEnv.h"

#include "core/mdlAccountParm.h"
#include "goods/clsMtl.h"
#include "goods/dlgPrice.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

using mdlMtl::PriceEdit;

// Fixture for the price tests; it fixes the money decimals at 2 before each case.
class GoodsPrice : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        // Two money decimals underlie the shown values in the cases, such as 210.6 and 2888.73.
        gMoneyLen = 2;
    }
    // Put back to 2 because the first test sets gMoneyLen to 0 for its tax-rate check.
    void TearDown() override { gMoneyLen = 2; }
    // The line opens at list price 100, amount 2 and tax 17. That gives 117 with tax, 200 without,
    // 34 tax and 234 in total.
    static clsMtl priceLine()
    {
        clsMtl m;
        m.name = QStringLiteral("螺丝");
        m.Unit = QStringLiteral("个");
        m.SetAmount(2);
        m.SetOriginPrice(100);
        m.Cess = 17;
        return m;
    }
};

TEST_F(GoodsPrice, EachBoxRecomputesTheChain)
{
    // With discount 0.9 the deal price is 90, and 90 x 1.17 = 105.3. The amount is 2 x 90 = 180,
    // the tax 30.6, and the total 210.6. A price with tax of 100 gives 100 / 117 =
    // 0.854700854700855 as the discount. The deal price shows 85.4701, and the amount is twice
    // that.
    struct Case {
        const char *name;
        PriceEdit::Box box;
        const char *typed;
        // origin, agio, cj, price, hk, tax, total as the boxes show them
        QStringList shown;
        const char *refused;
    } cases[] = {
        {"as opened", PriceEdit::Name, "", {"100", "1", "100", "117", "200", "34", "234"}, ""},
        {"discount 0.9", PriceEdit::Agio, "0.9", {"100", "0.9", "90", "105.3", "180", "30.6", "210.6"}, ""},
        {"price with tax", PriceEdit::Price, "117", {"100", "1", "100", "117", "200", "34", "234"}, ""},
        {"price with tax 100", PriceEdit::Price, "100", {"100", "0.854700854700855", "85.4701", "100", "170.9402",
                                                         "29.0598", "200"}, ""},
        {"deal price 0 clears the list price", PriceEdit::CJPrice, "0", {"0", "1", "0", "0", "0", "0", "0"}, ""},
        {"deal price 80", PriceEdit::CJPrice, "80", {"100", "0.8", "80", "93.6", "160", "27.2", "187.2"}, ""},
        {"list price with thousands separators", PriceEdit::OriginPrice, "1,234.5",
         {"1234.5", "1", "1234.5", "1444.365", "2469", "419.73", "2888.73"}, ""},
        {"letters apply 0", PriceEdit::OriginPrice, "abc", {"0", "1", "0", "0", "0", "0", "0"}, ""},
        {"a number too large is refused", PriceEdit::OriginPrice, "1e400",
         {"100", "1", "100", "117", "200", "34", "234"}, "数值太大，无法计算"},
    };
    // Each case starts from a fresh line, so no case sees another's edits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto line = std::make_shared<clsMtl>(priceLine());
        PriceEdit edit(line);
        // An empty return means applied; otherwise the return is the refusal text. "1e400"
        // overflows, so it is refused and every box keeps its opening value.
        EXPECT_EQ(edit.apply(c.box, QString::fromUtf8(c.typed)), QString::fromUtf8(c.refused));
        const QStringList shown = {edit.text(PriceEdit::OriginPrice), edit.text(PriceEdit::Agio),
                                   edit.text(PriceEdit::CJPrice),     edit.text(PriceEdit::Price),
                                   edit.text(PriceEdit::HK),          edit.text(PriceEdit::SumCess),
                                   edit.text(PriceEdit::SumP)};
        EXPECT_EQ(shown, c.shown);
        // The tax rate and amount are untouched by every edit.
        EXPECT_EQ(edit.text(PriceEdit::Cess), QStringLiteral("17"));
        EXPECT_EQ(edit.text(PriceEdit::Amount), QStringLiteral("2"));
    }

    // The tax rate shows the money decimals, halves to even; a price with tax at -100% cannot be applied.
    gMoneyLen = 0;
    // With no money decimals, 16.5 shows as 16, half to even.
    auto line = std::make_shared<clsMtl>(priceLine());
    line->Cess = 16.5;
    EXPECT_EQ(PriceEdit(line).text(PriceEdit::Cess), QStringLiteral("16"));
    // At -100% the price with tax would be divided by 1 - 1 = 0. The edit is refused and the line
    // keeps deal price 100.
    line->Cess = -100;
    PriceEdit edit(line);
    EXPECT_EQ(edit.apply(PriceEdit::Price, QStringLiteral("50")), QStringLiteral("税率为-100%，无法由含税单价计算成交单价"));
    EXPECT_DOUBLE_EQ(line->CJPrice(), 100);
    EXPECT_EQ(edit.apply(PriceEdit::SumP, QStringLiteral("5")), QString()); // a read-only box applies nothing
    EXPECT_DOUBLE_EQ(line->CJPrice(), 100);
}

TEST_F(GoodsPrice, TheDialogEditsACopy)
{
    const clsMtl caller = priceLine();
    mdlMtl::dlgPrice dlg;
    // The dialog takes the caller's line as const and works on its own copy, mcMtl.
    dlg.Init(caller);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("材料单价"));
    EXPECT_EQ(dlg.box(PriceEdit::Name)->text(), QStringLiteral("螺丝"));
    EXPECT_TRUE(dlg.box(PriceEdit::SumP)->isReadOnly());
    EXPECT_FALSE(dlg.box(PriceEdit::Agio)->isReadOnly());
    dlg.box(PriceEdit::Agio)->setText(QStringLiteral("0.9"));
    // ValidateBox applies the box's text and refreshes the other boxes, so the total follows at
    // once.
    EXPECT_TRUE(dlg.ValidateBox(PriceEdit::Agio));
    EXPECT_EQ(dlg.box(PriceEdit::SumP)->text(), QStringLiteral("210.6"));

    // The copy is changed directly to force the refusal path on the next edit.
    dlg.mcMtl->Cess = -100;
    dlg.box(PriceEdit::Price)->setText(QStringLiteral("80"));
    EXPECT_FALSE(dlg.ValidateBox(PriceEdit::Price));
    EXPECT_EQ(dlg.box(PriceEdit::Price)->text(), QStringLiteral("0")); // its previous text: 90 x (1 - 1)
    // The refusal shows in the note label. The next accepted edit clears it.
    EXPECT_EQ(dlg.noteLabel()->text(), QStringLiteral("税率为-100%，无法由含税单价计算成交单价"));
    dlg.mcMtl->Cess = 17;
    dlg.box(PriceEdit::Price)->setText(QStringLiteral("117"));
    EXPECT_TRUE(dlg.ValidateBox(PriceEdit::Price));
    EXPECT_TRUE(dlg.noteLabel()->text().isEmpty());

    // For a look by eye: LW_SHOT_DIR=<folder> keeps a picture of the dialog.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        // Sets a discount so the saved picture shows a recomputed chain.
        dlg.box(PriceEdit::Agio)->setText(QStringLiteral("0.9"));
        dlg.ValidateBox(PriceEdit::Agio);
        dlg.show();
        QApplication::processEvents();
        QDir().mkpath(dir);
        dlg.grab().save(dir + QStringLiteral("/goods-price.png"));
    }
    dlg.reject();
    // Cancelling sets mRet to 2.
    EXPECT_EQ(dlg.mRet, 2);
    EXPECT_DOUBLE_EQ(caller.CJPrice(), 100); // never the caller's line
    EXPECT_DOUBLE_EQ(caller.Agio(), 1);
}

} // namespace
