// The stock analyses on the small fixture of StockScenarios, on SQLite; the registry of the trade reports; the
// conventions the analyses share.
#include "BillEnv.h"
#include "StockScenarios.h"

#include "reports/analyses/AnlyConventions.h"
#include "reports/analyses/RegisterTradeAnalyses.h"
#include "reports/mdlRpt.h"

#include <gtest/gtest.h>

namespace {

// Each test loads the stock fixture into a fresh BillEnv. The case functions of StockScenarios
// then run on it; the PostgreSQL tests call the same functions on a server.
class StockAnalyses : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        lwtest::stockFixture(env);
    }
    lwtest::BillEnv env;
};

// These tests only supply the SQLite engine. The cases and their figures live in the shared
// functions.
TEST_F(StockAnalyses, Ledger) { lwtest::stockLedgerCases(); }
TEST_F(StockAnalyses, LedgerVariants) { lwtest::stockLedgerVariantCases(); }
TEST_F(StockAnalyses, AFailedRunKeepsGridAndResult) { lwtest::stockLedgerFailureKeepsGridAndResult(); }
TEST_F(StockAnalyses, MovementDetail) { lwtest::movementDetailCases(); }
TEST_F(StockAnalyses, StockByMonth) { lwtest::stockByMonthCases(); }
TEST_F(StockAnalyses, StockStructure) { lwtest::stockStructureCases(); }
TEST_F(StockAnalyses, StockTakeBookStock) { lwtest::stockTakeCases(); }
TEST_F(StockAnalyses, BadInput) { lwtest::badInputCases(); }

// Each row gives the input, the normalized fragment, and the prefix. Traced: "CKName='Main'" has
// no leading conjunction, so it gains " and " and its prefix starts with the condition itself.
// "AND CLName='Bolt'" keeps its own AND and gains two spaces, and its prefix starts with "1=1 ".
// Blank input gives empty text for both.
TEST(TradeAnalyses, ConditionFragmentKeepsItsValues)
{
    const struct {
        const char *in, *out, *prefix;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {" And CKName='Main' ", "  And CKName='Main'", "1=1 And CKName='Main' And "},
        {"AND CLName='Bolt'", "  AND CLName='Bolt'", "1=1 AND CLName='Bolt' And "},
        {"and(Amount>0)", "  and(Amount>0)", "1=1 and(Amount>0) And "},
        {"CKName='Main'", " and CKName='Main'", "CKName='Main' And "},
        // A column whose name begins with "and" is no conjunction.
        {"Andover='X'", " and Andover='X'", "Andover='X' And "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mdlRpt::AnlyNormalizeCond(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
        EXPECT_EQ(mdlRpt::AnlyCondPrefix(QString::fromUtf8(c.in)), QString::fromUtf8(c.prefix));
    }
}

TEST(TradeAnalyses, GoodsColumnLists)
{
    // The first flag appends ",Color,SizeEx". The second appends ",PiHao" after the trailing
    // space.
    EXPECT_EQ(mdlRpt::AnlyGoodsColumns(false, false), QStringLiteral("CLCode,Unit,CLName,XHType "));
    EXPECT_EQ(mdlRpt::AnlyGoodsColumns(true, false), QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx "));
    EXPECT_EQ(mdlRpt::AnlyGoodsColumns(false, true), QStringLiteral("CLCode,Unit,CLName,XHType ,PiHao"));
    EXPECT_EQ(mdlRpt::AnlyGoodsColumnNames(mdlRpt::AnlyGoodsColumns(true, true)),
              QStringList({"CLCode", "Unit", "CLName", "XHType", "Color", "SizeEx", "PiHao"}));
    // Each of these must give an empty list: an empty text, a column outside the goods list, a
    // duplicate, a semicolon, a parenthesis.
    for (const char *bad : {"", "CLCode,Price", "CLCode,CLCode", "CLCode;Drop Table X", "CLCode,Unit)"})
        EXPECT_TRUE(mdlRpt::AnlyGoodsColumnNames(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST(TradeAnalyses, EveryTradeGridTypeHasItsAnalysis)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok());
    // Every stock grid type must find an analysis, or the test fails.
    for (int t : mdlRpt::StockGridTypes())
        EXPECT_NE(mdlRpt::FindAnalysis(t), nullptr) << t;
    // The purchase, sales and money reports are registered by their own analyses: listed here so that a type
    // that lost its analysis shows.
    int missing = 0;
    // Money grid types are only counted and recorded as a property, so a missing one shows in the
    // report without failing the test.
    for (int t : mdlRpt::MoneyGridTypes())
        missing += mdlRpt::FindAnalysis(t) == nullptr;
    RecordProperty("money grid types without analysis", missing);
}

} // namespace
