// Splitting an asset card: the proposal of pieces and the save of the new cards, with its guards.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "reports/mdlRptSplit.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own account environment, since gtest runs SetUp per test, holding five cards;
// the highest id is 11, so a save's new cards start at 12.
class AssetSplit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // Card 7 has 10 units at 100 with a rate of 5 %, so card() stores a value of 1000 and a
        // residual of 50. Most splits below cut this card.
        card(7, "ZC07", 10, 100, 5, 0);
        // Card 8 has only 2 units, so splitting it into 5 leaves empty pieces and 3 rows are too
        // many.
        card(8, "ZC08", 2, 50, 0, 0);
        // A single unit, which SplitEquip refuses to split.
        card(9, "ZC09", 1, 50, 0, 0);
        // The last argument sets DelFlag, so card 10 counts as scrapped.
        card(10, "ZC10", 4, 50, 0, 1);
        // 40000 units lies beyond what SplitEquip accepts on a card, separate from the limit on
        // the number of pieces.
        card(11, "ZC11", 40000, 1, 0, 0);
        // The Equip_WX and Equip_IO rows of card 7 let the save test check that they go with the
        // card, and give the rollback test a table whose delete can be made to fail.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_WX (ObjID) Values (7)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_IO (ObjID) Values (7)")));
    }
    void card(int id, const char *code, double amount, double price, double rate, int scrapped)
    {
        // SumP and OriginValue are amount x price, and EndValue is that times rate / 100; for card
        // 7 these are 1000 and 50.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID,Code,Name,Amount,Price,SumP,OriginValue,JRate,EndValue,"
                                            "UseDepartMent,DelFlag) Values (?,?,'桌子',?,?,?,?,?,?,'行政部',?)"),
                             {id, QString::fromLatin1(code), amount, price, amount * price, amount * price, rate,
                              amount * price * rate / 100, scrapped}));
    }
    // Prints each piece as code:amount:value:residual, the order of the expected strings, so whole
    // numbers compare as "300", not "300.00".
    static QStringList pieces(const QList<mdlRpt::SplitPiece> &list)
    {
        QStringList out;
        for (const auto &p : list)
            out << QStringLiteral("%1:%2:%3:%4").arg(p.code).arg(p.amount).arg(p.sumP).arg(p.endValue);
        return out;
    }
    // Turns a proposal into the text rows an editor hands to SaveSplit, so that saving it stores
    // the proposal unchanged.
    static QList<mdlRpt::SplitPieceText> texts(const QList<mdlRpt::SplitPiece> &list)
    {
        QList<mdlRpt::SplitPieceText> out;
        for (const auto &p : list)
            out << mdlRpt::SplitPieceText{p.code, QString::number(p.amount), QString::number(p.price), QString::number(p.sumP),
                                          QString::number(p.jRate), QString::number(p.endValue)};
        return out;
    }
    lwtest::AccountEnv env;
};

TEST_F(AssetSplit, Proposals)
{
    const struct {
        const char *name;
        int id, n;
        QStringList expect; // code:amount:value:residual
        // The expected refusal message; an accepted case expects none.
        const char *refused;
    } cases[] = {
        {"10 into 3: the last takes the rest", 7, 3, {"ZC0701:3:300:15", "ZC0702:3:300:15", "ZC0703:4:400:20"}, ""},
        {"0 pieces read as one", 7, 0, {"ZC0701:10:1000:50"}, ""},
        {"2 into 5: empty pieces, the last takes all", 8, 5,
         {"ZC0801:0:0:0", "ZC0802:0:0:0", "ZC0803:0:0:0", "ZC0804:0:0:0", "ZC0805:2:100:0"}, ""},
        {"one unit cannot be split", 9, 2, {}, "资产拆分资产数量必须大于1"},
        {"a scrapped card cannot be split", 10, 2, {}, "已经报废资产不能再拆分"},
        {"40,000 pieces", 7, 40000, {}, "拆分数量必须在1到32767之间"},
        {"negative pieces", 7, -3, {}, "拆分数量必须在1到32767之间"},
        {"a card beyond the range", 11, 4, {}, "资产数量40000超出可拆分的范围"},
        {"no such card", 99, 2, {}, "资产卡片不存在（编号99）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        // Traced for 10 into 3: 10 / 3 gives 3 per piece and the last takes 10 - 6 = 4, so the
        // values are 300, 300, 400 and the residuals 15, 15, 20. For 2 into 5, each piece gets 0
        // and the last gets both units.
        const auto got = mdlRpt::SplitEquip(c.id, c.n, &why);
        EXPECT_EQ(why, QString::fromUtf8(c.refused));
        // A result comes back exactly when no refusal was written.
        EXPECT_EQ(got.has_value(), why.isEmpty());
        if (got) {
            EXPECT_EQ(pieces(*got), c.expect);
        }
    }
    // A second proposal replaces the first; 120 pieces are numbered 01 .. 99, 100 .. 120.
    card(12, "ZC12", 200, 1, 0, 0);
    // Three proposal rows are stored first. The count of 120 below shows the second proposal
    // replaced them rather than adding to 123.
    ASSERT_TRUE(mdlRpt::SplitEquip(12, 3));
    const auto many = mdlRpt::SplitEquip(12, 120);
    ASSERT_TRUE(many);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_CF Where ObjID=12")), "120");
    // Index 98 is the 99th piece and still has a two-digit suffix. Index 119 is the 120th piece,
    // where the suffix grows to three digits.
    EXPECT_EQ((*many)[98].code, QStringLiteral("ZC1299"));
    EXPECT_EQ((*many)[119].code, QStringLiteral("ZC12120"));
}

TEST_F(AssetSplit, SaveWritesTheNewCardsAndRemovesTheOld)
{
    const auto proposal = mdlRpt::SplitEquip(7, 3);
    ASSERT_TRUE(proposal);
    QString why;
    const auto ids = mdlRpt::SaveSplit(7, texts(*proposal), &why);
    ASSERT_TRUE(ids) << why.toStdString();
    // The new ids follow the highest id already present, 11.
    EXPECT_EQ(*ids, (QList<int>{12, 13, 14})); // after the highest id, 11
    // Amount is cast to an integer so it reads 3 rather than a decimal. Name and department are
    // copied from card 7 to each piece.
    EXPECT_EQ(env.query(QStringLiteral("Select Code || ':' || Cast(Amount As Integer) || ':' || OriginValue || ':' || EndValue || ':' || Name || "
                                       "':' || UseDepartMent From EquipMent Where ID>=12 Order By ID")),
              (QStringList{"ZC0701:3:300:15:桌子:行政部", "ZC0702:3:300:15:桌子:行政部", "ZC0703:4:400:20:桌子:行政部"}));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where ID=7")), "0");
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_WX Where ObjID=7")), "0");
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_IO Where ObjID=7")), "0");
    // The proposal rows in Equip_CF are kept after the save, while the card and its linked rows
    // are gone.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_CF Where ObjID=7")), "3");
}

TEST_F(AssetSplit, SaveGuardsLeaveTheCardAsItWas)
{
    using T = mdlRpt::SplitPieceText;
    const struct {
        const char *name;
        QList<T> rows;
        const char *refused;
    } cases[] = {
        {"no pieces", {}, "没有拆分明细，请先预生成"},
        {"quantities do not add up", {T{"A1", "3", "100", "300", "5", "15"}, T{"A2", "3", "100", "300", "5", "15"}},
         "拆分明细的数量合计(6)与资产数量(10)不一致"},
        {"a quantity that is no number", {T{"A1", "abc", "100", "300", "5", "15"}, T{"A2", "10", "100", "1000", "5", "50"}},
         "第1行的数量不是有效数字：abc"},
        {"a piece of nothing", {T{"A1", "0", "100", "0", "5", "0"}, T{"A2", "10", "100", "1000", "5", "50"}},
         "第1行的数量必须大于0"},
        {"a piece without a code", {T{" ", "10", "100", "1000", "5", "50"}}, "第1行没有资产编号"},
        // Each piece becomes a card, held to the card form's rules.
        {"a residual rate above 100 %", {T{"A1", "10", "100", "1000", "150", "1500"}}, "第1行的【残值率】“150”必须在 0 到 100（%）之间"},
        {"a residual above the piece's value", {T{"A1", "10", "100", "1000", "5", "2000"}}, "第1行的【残值】“2000”必须在 0 到原值（1000）之间"},
        {"a negative price", {T{"A1", "10", "-100", "-1000", "5", "0"}},
         "第1行的【单价】“-100”不能为负数：原值由数量和单价算出，只能是 0 或以上"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        // Rows are counted from 1 in the messages. Card 7 must still exist after every refused
        // save.
        EXPECT_FALSE(mdlRpt::SaveSplit(7, c.rows, &why));
        EXPECT_EQ(why, QString::fromUtf8(c.refused));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where ID=7")), "1");
    }
    QList<T> tooMany;
    for (int i = 0; i < 3; ++i)
        tooMany << T{QStringLiteral("B%1").arg(i), QStringLiteral("1"), QString(), QString(), QString(), QString()};
    QString why;
    // The three rows hold 3 units against 2 as well, but the message expected is the row-count
    // one, so that guard is reached first.
    EXPECT_FALSE(mdlRpt::SaveSplit(8, tooMany, &why));
    EXPECT_EQ(why, QStringLiteral("拆分明细的行数(3)不能多于资产数量(2)"));
}

TEST_F(AssetSplit, FailedSaveIsRolledBack)
{
    const auto proposal = mdlRpt::SplitEquip(7, 2);
    ASSERT_TRUE(proposal);
    // The trigger makes any delete from Equip_WX abort with 'locked', so the save fails partway.
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER wx_keep BEFORE DELETE ON Equip_WX BEGIN SELECT RAISE(ABORT, 'locked'); END;")));
    QString why;
    EXPECT_FALSE(mdlRpt::SaveSplit(7, texts(*proposal), &why));
    // The engine's own message is carried through into why.
    EXPECT_TRUE(why.contains(QStringLiteral("locked"))) << why.toStdString();
    // Still the fixture's five cards: no new piece survived the failed save, and card 7 keeps its
    // 10 units.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")), "5");
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From EquipMent Where ID=7")), "10");
}

} // namespace
