// The goods line record: unit splits, the price chain in every order, sums, the stock-limit warning and the copy.
#include "goods/clsMtl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(GoodsLine, UnitFactorsAndSplits)
{
    // Worked case with a negative factor: "箱=-10" and 25 put -2 in unit 1 (worth 20) and leave 5
    // in the base unit. The join gives -2 × -10 + 5 = 25 again.
    struct Case {
        const char *name;
        const char *fzunit;
        double amount;
        // These cases expect factors to be rounded to whole numbers before dividing, 0.4 and 0.5
        // both to 0, so they report DivisionByZero. A factor or amount past 32 bits reports
        // Overflow, and a factor that is no number counts 0 without an error.
        MtlCalcError error;
        double u2, u1, ub;
        // Marks the cases whose parts must sum back to the amount. It is false where a factor is 0
        // or unit 2 holds a fraction.
        bool joins;
    } cases[] = {
        {"257 over 100 and 10", "箱=10=100", 257, MtlCalcError::None, 2, 5, 7, true},
        {"200 over 100 and 10", "箱=10=100", 200, MtlCalcError::None, 2, 0, 0, true},
        {"negative keeps the sign", "箱=10=100", -257, MtlCalcError::None, -2, -5, -7, true},
        {"fraction: unit 2 from the unrounded amount", "箱=0=100", 205.5, MtlCalcError::None, 1.995, 0, 0, false},
        {"unit 1 only", "包=12", 30, MtlCalcError::None, 0, 2, 6, true},
        {"a factor that is no number counts 0", "台=abc", 7, MtlCalcError::None, 0, 0, 0, false},
        {"'==': both factors 0", "==", 7, MtlCalcError::None, 0, 0, 0, false},
        {"factor rounds to 0", "箱=0.4", 7, MtlCalcError::DivisionByZero, 0, 0, 0, false},
        {"half rounds to even 0", "箱=0.5", 7, MtlCalcError::DivisionByZero, 0, 0, 0, false},
        {"factor beyond 32 bits", "箱=1=5e10", 7, MtlCalcError::Overflow, 0, 0, 0, false},
        {"amount beyond 32 bits", "箱=10", 3e10, MtlCalcError::Overflow, 0, 0, 0, false},
        {"negative factor", "箱=-10", 25, MtlCalcError::None, 0, -2, 5, true},
    };
    // Splitting 257 over "箱=10=100" gives 2 of unit 2 (200), 5 of unit 1 (50) and 7 in the base
    // unit. A negative amount gives the same counts, each keeping the sign.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new line for every case, so factors and parts from the case before cannot carry over.
        clsMtl m;
        m.SetFZUnit(QString::fromUtf8(c.fzunit));
        m.SetAmount(c.amount);
        EXPECT_EQ(m.CalcFJAmount(), c.error);
        // The cases give no expected parts for an error, so none are compared.
        if (c.error != MtlCalcError::None)
            continue;
        EXPECT_DOUBLE_EQ(m.UAmount2(), c.u2);
        EXPECT_DOUBLE_EQ(m.UAmount1(), c.u1);
        EXPECT_DOUBLE_EQ(m.UBAmount(), c.ub);
        if (c.joins) { // whole amounts join back to themselves
            // Zeroing the amount first proves that CalcSumAmount rebuilt it from the three parts
            // rather than keeping the old value.
            m.SetAmount(0);
            m.CalcSumAmount();
            EXPECT_DOUBLE_EQ(m.Amount(), c.amount);
        }
    }
}

TEST(GoodsLine, UnitTextAndJoins)
{
    clsMtl m;
    m.SetFZUnit(QStringLiteral("箱=10=100"));
    m.SetFZUnit(QString()); // empty: kept
    EXPECT_EQ(m.FZUnit(), QStringLiteral("箱=10=100"));
    EXPECT_DOUBLE_EQ(m.UXS1(), 10);
    m.SetFZUnit(QStringLiteral("包=12")); // one "=": factor 2 stays
    EXPECT_DOUBLE_EQ(m.UXS1(), 12);
    EXPECT_DOUBLE_EQ(m.UXS2(), 100);

    // After "包=12" factor 1 is 12 and factor 2 is still 100. So 3 in the base unit, 2 of unit 1
    // and 1 of unit 2 join to 3 + 24 + 100 = 127.
    m.SetUBAmount(3);
    m.SetUAmount1(2);
    EXPECT_DOUBLE_EQ(m.Amount(), 0); // only stored
    m.SetUAmount2(1);                // joins by itself
    EXPECT_DOUBLE_EQ(m.Amount(), 3 + 24 + 100);

    // This line has no unit text. CalcSumAmount leaves the amount of 9 rather than rebuilding it
    // from the stored 4, and CalcFJAmount reports no error and clears the base part to 0.
    clsMtl empty;
    empty.SetAmount(9);
    empty.SetUBAmount(4);
    empty.CalcSumAmount();
    EXPECT_DOUBLE_EQ(empty.Amount(), 9);
    EXPECT_EQ(empty.CalcFJAmount(), MtlCalcError::None);
    EXPECT_DOUBLE_EQ(empty.UBAmount(), 0);

    clsMtl priced; // unit prices through factor 1 and 2; a zero factor does nothing
    // Without unit text there is no factor to turn a unit-1 price into a deal price, so the deal
    // price stays 0.
    priced.SetUPrice1(50);
    EXPECT_DOUBLE_EQ(priced.CJPrice(), 0);
    priced.SetFZUnit(QStringLiteral("箱=10=100"));
    // With factor 1 at 10, a unit-1 price of 50 gives a deal price of 50 / 10 = 5.
    priced.SetUPrice1(50);
    EXPECT_DOUBLE_EQ(priced.CJPrice(), 5);
    EXPECT_DOUBLE_EQ(priced.UPrice1(), 50);
    // The unit-2 price goes through factor 2: 300 / 100 = 3.
    priced.SetUPrice2(300);
    EXPECT_DOUBLE_EQ(priced.CJPrice(), 3);
}

// Each case is a list of setter calls run in order on a new line. The same inputs can so be given
// in different orders, and the list price, agio, deal price and taxed price compared.
TEST(GoodsLine, PriceChainInEveryOrder)
{
    using Step = std::function<void(clsMtl &)>;
    const auto origin = [](double v) { return Step([v](clsMtl &m) { m.SetOriginPrice(v); }); };
    const auto agio = [](double v) { return Step([v](clsMtl &m) { m.SetAgio(v); }); };
    const auto cj = [](double v) { return Step([v](clsMtl &m) { m.SetCJPrice(v); }); };
    // Cess is a public field, so assigning it runs no setter. Still, "tax after price" expects the
    // taxed price to follow it: 100 with 13 gives 113.
    const auto cess = [](double v) { return Step([v](clsMtl &m) { m.Cess = v; }); };
    const auto price = [](double v) { return Step([v](clsMtl &m) { m.SetPrice(v); }); };
    const auto update = [](double v) { return Step([v](clsMtl &m) { m.UpdatePrice(v); }); };
    // Worked cases: list 10 with deal 8 derives agio 8 / 10 = 0.8, and agio 0.8 with deal 8
    // derives list 8 / 0.8 = 10. Tax 17 with a taxed price of 117 derives deal 117 / 1.17 = 100.
    // UpdatePrice 117 over deal 90 derives deal 100, and since the list price stays 90, agio
    // becomes 100 / 90.
    struct Case {
        const char *name;
        std::vector<Step> steps;
        // SetPrice keeps an existing deal price of 90. The taxed price then reads 90 × 1.17 =
        // 105.3, not the 117 given.
        double origin, agio, cj, price;
    } cases[] = {
        {"list price with agio 0 counts as 1", {agio(0), origin(10)}, 10, 0, 10, 10},
        {"list then discount", {origin(10), agio(0.9)}, 10, 0.9, 9, 9},
        {"discount then list", {agio(0.9), origin(10)}, 10, 0.9, 9, 9},
        {"deal price derives the discount", {origin(10), agio(0.9), cj(8)}, 10, 0.8, 8, 8},
        {"deal price without list price derives it", {agio(0.8), cj(8)}, 10, 0.8, 8, 8},
        {"deal price 0 clears the list price, keeps the discount", {origin(10), agio(0.9), cj(0)}, 0, 0.9, 0, 0},
        {"price with tax on a line without deal price", {cess(17), price(117)}, 100, 1, 100, 117},
        {"price with tax keeps an existing deal price", {cess(17), cj(90), price(117)}, 90, 1, 90, 105.3},
        {"update price always derives", {cess(17), cj(90), update(117)}, 90, 100.0 / 90, 100, 117},
        {"update price on an empty line", {cess(17), update(117)}, 100, 1, 100, 117},
        {"tax after price", {cj(100), cess(13)}, 100, 1, 100, 113},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl m;
        for (const Step &s : c.steps)
            s(m);
        // A tolerance, since values such as 100 / 90 and 117 / 1.17 are not exact in binary.
        EXPECT_NEAR(m.OriginPrice(), c.origin, 1e-9);
        EXPECT_NEAR(m.Agio(), c.agio, 1e-9);
        EXPECT_NEAR(m.CJPrice(), c.cj, 1e-9);
        EXPECT_NEAR(m.Price(), c.price, 1e-9);
    }
}

TEST(GoodsLine, TaxRateOfMinusHundredIsAnError)
{
    clsMtl m;
    // A rate of -100 makes 1 + rate / 100 zero, so a deal price cannot be derived from a taxed
    // price.
    m.Cess = -100;
    EXPECT_EQ(m.UpdatePrice(50), MtlCalcError::DivisionByZero);
    EXPECT_DOUBLE_EQ(m.CJPrice(), 0);
    EXPECT_EQ(m.SetPrice(50), MtlCalcError::DivisionByZero);
    m.SetCJPrice(10);
    EXPECT_EQ(m.SetPrice(50), MtlCalcError::None); // a deal price is there: nothing to derive
    // SetPrice stored nothing. The taxed price follows the deal price: 10 × (1 + (-100) / 100) =
    // 0.
    EXPECT_DOUBLE_EQ(m.Price(), 0);
}

// List 10 with agio 0.9 gives deal 9, tax 10 makes the price 9.9, and quantity 4 drives every sum
// below.
TEST(GoodsLine, Sums)
{
    clsMtl m;
    m.SetOriginPrice(10);
    m.SetAgio(0.9);
    m.Cess = 10;
    m.SetAmount(4);
    m.CostPrice = 8;
    m.JF = 2;
    m.PriceNew = 11;
    m.CusVal1 = 1;
    m.CusVal2 = 2;
    m.CusVal3 = 3;
    // SumHK uses the list price, 10 × 4 = 40, and SumP the taxed price, 9.9 × 4 = 39.6. SumPEx is
    // 39.6 plus the 1 + 2 + 3 of the CusVal fields.
    EXPECT_NEAR(m.SumHK(), 40, 1e-9);
    EXPECT_NEAR(m.SumP(), 39.6, 1e-9);
    EXPECT_NEAR(m.SumPEx(), 45.6, 1e-9);
    // Points are 2 × 4 = 8, and SumYH is 40 − 39.6 = 0.4. SumDiffPrice is (11 − 9.9) × 4 = 4.4,
    // and SumCess is (9.9 − 9) × 4 = 3.6.
    EXPECT_NEAR(m.SumJF(), 8, 1e-9);
    EXPECT_NEAR(m.SumYH(), 0.4, 1e-9);
    EXPECT_NEAR(m.SumDiffPrice(), 4.4, 1e-9);
    EXPECT_NEAR(m.SumCess(), 3.6, 1e-9);
    // Profit is (9.9 − 8) × 4 = 7.6 against a cost of 8 × 4 = 32, a rate of 7.6 / 32 × 100 =
    // 23.75.
    EXPECT_NEAR(m.SumLR(), 7.6, 1e-9);
    EXPECT_NEAR(m.SumLRRate(), 23.75, 1e-9);
    EXPECT_NEAR(m.SumCost(), 32, 1e-9);
    // The sum goes back to a quantity through the taxed price: 99 / 9.9 = 10.
    m.UpdateSumP(99);
    EXPECT_NEAR(m.Amount(), 10, 1e-9);

    m.SetAgio(0); // SumP is 0 while the discount is 0, whatever quantity and price
    EXPECT_GT(m.Price(), 0);
    EXPECT_DOUBLE_EQ(m.SumP(), 0);
    // With cost 0 the rate is expected to be 0 rather than a division by zero.
    m.CostPrice = 0;
    EXPECT_DOUBLE_EQ(m.SumLRRate(), 0);
    clsMtl free; // no price: UpdateSumP leaves the quantity
    free.SetAmount(3);
    free.UpdateSumP(10);
    EXPECT_DOUBLE_EQ(free.Amount(), 3);
}

TEST(GoodsLine, PiecesAndStockWarnings)
{
    clsMtl m;
    m.SetAmount(12);
    // With only an amount of 12 set, PerJS gives all 12 and JS reads 1 afterwards. With 4 pieces
    // it gives 12 / 4 = 3.
    EXPECT_DOUBLE_EQ(m.PerJS(), 12);
    EXPECT_DOUBLE_EQ(m.JS, 1);
    m.JS = 4;
    EXPECT_DOUBLE_EQ(m.PerJS(), 3);
    // With MtlType 7 and 0 pieces, PerJS gives 0 and JS stays 0 instead of reading 1.
    m.MtlType = 7;
    m.JS = 0;
    EXPECT_DOUBLE_EQ(m.PerJS(), 0);
    EXPECT_DOUBLE_EQ(m.JS, 0);

    // Limits of 0 mean no limit, so with both at 0 even a stock of -40 gives no warning.
    struct Case {
        const char *name;
        double up, down, stock;
        int flagBefore;
        const char *text;
        int flag;
    } cases[] = {
        {"above the upper limit", 100, 0, 130, 0, "商品[A1]在仓库 [主仓]中上限是100新库存将超过30", 1},
        {"below the lower limit", 0, 5, 2.5, 0, "商品[A1]在仓库 [主仓]中下限是5新库存量2.5", -1},
        {"inside both limits keeps the flag", 100, 5, 50, 1, "", 1},
        {"no limits never warn", 0, 0, -40, -1, "", -1},
    };
    // The message names the code and the warehouse passed in. Above the upper limit it states the
    // excess, 130 − 100 = 30, and sets KCFlag to 1; below the lower it sets -1. Otherwise KCFlag
    // keeps its value.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl w;
        w.Code = QStringLiteral("A1");
        w.UpAmount = c.up;
        w.DownAmount = c.down;
        w.CurCkSumAmount = c.stock;
        w.KCFlag = c.flagBefore;
        EXPECT_EQ(w.GetWarnMsg(QStringLiteral("主仓")), QString::fromUtf8(c.text));
        EXPECT_EQ(w.KCFlag, c.flag);
    }
}

TEST(GoodsLine, DefaultsCloneAndCaptions)
{
    clsMtl fresh;
    EXPECT_DOUBLE_EQ(fresh.Agio(), 1);
    EXPECT_EQ(fresh.AgioFlag, 1);
    EXPECT_FALSE(fresh.XFDate.isEmpty());
    EXPECT_FALSE(fresh.XQDate.isEmpty());

    clsMtl src;
    src.ID = 7;
    src.Code = QStringLiteral("A1");
    src.name = QStringLiteral("螺丝");
    src.SetFZUnit(QStringLiteral("箱=10=100"));
    src.SetAmount(257);
    // Split before cloning so the copy's unit parts can be compared: 257 gives 2 and 5.
    src.CalcFJAmount();
    src.SetOriginPrice(10);
    src.SetAgio(0.9);
    src.Cess = 13;
    src.JF = 5;
    src.DefaultCK = QStringLiteral("主仓");
    src.CKName = QStringLiteral("二仓");
    src.CurCkSumAmount = 40;
    src.RelOrderType = 41;
    src.PiHao = QStringLiteral("20240101");
    src.ExpDate = QStringLiteral("2025-01-01");
    src.IsSaved = true;
    // Clone returns a new line. The checks below split the fields set on src into those copied and
    // those left at their start values.
    const auto c = src.Clone();
    EXPECT_EQ(c->ID, 7);
    EXPECT_EQ(c->Code, src.Code);
    EXPECT_EQ(c->name, src.name);
    EXPECT_EQ(c->FZUnit(), src.FZUnit());
    EXPECT_DOUBLE_EQ(c->Amount(), 257);
    EXPECT_DOUBLE_EQ(c->UAmount2(), 2);
    EXPECT_DOUBLE_EQ(c->UAmount1(), 5);
    EXPECT_DOUBLE_EQ(c->OriginPrice(), 10);
    EXPECT_DOUBLE_EQ(c->Agio(), 0.9);
    EXPECT_DOUBLE_EQ(c->CJPrice(), 9);
    EXPECT_DOUBLE_EQ(c->Cess, 13);
    EXPECT_EQ(c->DefaultCK, src.DefaultCK);
    EXPECT_EQ(c->PiHao, src.PiHao);
    // Not copied: the base-unit rest, points, warehouse, stock figures, source link, expiry and flags.
    EXPECT_DOUBLE_EQ(c->UBAmount(), 0);
    EXPECT_DOUBLE_EQ(c->JF, 0);
    EXPECT_TRUE(c->CKName.isEmpty());
    EXPECT_DOUBLE_EQ(c->CurCkSumAmount, 0);
    EXPECT_EQ(c->RelOrderType, 0);
    EXPECT_TRUE(c->ExpDate.isEmpty());
    EXPECT_FALSE(c->IsSaved);
    c->SetCJPrice(1); // independent of its source
    EXPECT_DOUBLE_EQ(src.CJPrice(), 9);

    src.SalePrice = 12.5;
    // The caption joins code, name and sale price with CRLF. 12.5 prints without trailing zeros.
    EXPECT_EQ(src.GetCellText(), QStringLiteral("A1\r\n螺丝\r\n价格:12.5"));

    clsMtlSL sl;
    sl.ColorID = 3;
    sl.SizeID = 12;
    // Key joins ColorID and SizeID with an underscore.
    EXPECT_EQ(sl.Key(), QStringLiteral("3_12"));
}

} // namespace
