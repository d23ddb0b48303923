// Money on screen: the layouts' money format and the asset summary follow the account set's money
// decimals (MoneyLen); a set without the parameter keeps the layouts' own format.
#include "core/mdlAccountParm.h"
#include "grid/clsGridDisp.h"
#include "reports/clsZJF.h"

#include <gtest/gtest.h>

namespace {

class MoneyText : public testing::Test {
protected:
    void TearDown() override { mdlAccountParm::ResetForTests(); }
    static void setMoneyLen(const char *value)
    {
        mdlAccountParm::ResetForTests();
        if (value) {
            gDicParmSet.insert(QStringLiteral("MoneyLen"), QString::fromLatin1(value));
            gMoneyLen = QString::fromLatin1(value).toInt();
        }
    }
};

TEST_F(MoneyText, TheMoneyFormatTakesTheSetsDecimals)
{
    const struct {
        const char *moneyLen; // nullptr: the set has no such parameter
        const char *format, *shown;
    } cases[] = {
        {"2", "#,##0.00", "#,##0.00"},  {"4", "#,##0.00", "#,##0.0000"}, {"0", "#,##0.00", "#,##0"},
        {"-1", "#,##0.00", "#,##0"},    {"30", "#,##0.00", "#,##0.0000000000"},
        {nullptr, "#,##0.00", "#,##0.00"},
        // Quantities, rates and dates keep their own formats.
        {"4", "0.##", "0.##"},          {"4", "#,##0.##", "#,##0.##"},   {"4", "yyyy-MM-dd", "yyyy-MM-dd"},
        {"4", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.moneyLen ? c.moneyLen : "none") + " " + c.format);
        setMoneyLen(c.moneyLen);
        EXPECT_EQ(mdlGridEx::DisplayFormat(QString::fromLatin1(c.format)), QString::fromLatin1(c.shown));
    }
}

TEST_F(MoneyText, TheAssetSummaryShowsAmountsWithTheSetsDecimals)
{
    // 1,234,567 over 3 years, 11 months in use: 34293.5277... a month.
    clsZJF z;
    z.Init(1, 3, QStringLiteral("2023-07-15"), 1234567, 0, 0, QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    z.ZJMethod = QStringLiteral("平均年限法");
    ASSERT_TRUE(z.Calc());
    const struct {
        const char *moneyLen;
        const char *acc, *net, *month, *origin;
    } cases[] = {
        {"2", "累计折旧:377228.81\r\n", "净值:857338.19\r\n", "本月折旧:34293.53\r\n", "期初值:1234567.00\r\n"},
        {"0", "累计折旧:377229\r\n", "净值:857338\r\n", "本月折旧:34294\r\n", "期初值:1234567\r\n"},
        {nullptr, "累计折旧:377228.805555556\r\n", "净值:857338.194444444\r\n", "本月折旧:34293.5277777778\r\n",
         "期初值:1234567\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moneyLen ? c.moneyLen : "none");
        setMoneyLen(c.moneyLen);
        const QString text = z.GetMsg();
        for (const char *line : {c.acc, c.net, c.month, c.origin})
            EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("使用月数:11\r\n")));
    }
}

} // namespace
