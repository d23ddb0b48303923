/*
 * Tests clsCalc, a list of named numbers over which Value evaluates expressions. Add stores a
 * value under its name, matched without regard to case, and both Add and Value upper-case the
 * caller's string in place. Any expression that cannot be evaluated gives 0 rather than an error,
 * while Item and Remove throw std::out_of_range for unknown keys or positions. Clone copies the
 * items, so the copy can change apart from the original.
 */
#include "core/clsCalc.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(clsCalc, EvaluatesExpressionsWithNamedValues)
{
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 2);
    calc.Add(QStringLiteral("B"), 3);
    calc.Add(QStringLiteral("rate"), 0.5);
    calc.Add(QStringLiteral("Neg"), -4);
    calc.Add(QStringLiteral("AB"), 10);
    struct Case {
        const char *expr;
        double expected;
    };
    // AB-A shows that a whole name is matched rather than A then B, and ABC matches no name;
    // spaces, unknown names, division by zero and incomplete text all give 0, while a leading
    // minus negates.
    const Case cases[] = {
        {"A+B*2", 8},      {"(A+B)*2", 10},   {"100*RATE", 50}, {"100*rate", 50},  {"a*b", 6},
        {"A-Neg", 6},      {"Neg*Neg", 16},   {"AB-A", 8},      {"7", 7},          {"X", 0},
        {"", 0},           {"A + B", 0},      {"A+C", 0},       {"A/(B-3)", 0},    {"A+", 0},
        {"(A", 0},         {"A B", 0},        {"1.5*A", 3},     {"-A", -2},        {"ABC", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_DOUBLE_EQ(calc.Value(QString::fromUtf8(c.expr)), c.expected);
    }
}

TEST(clsCalc, ValuesKeepTheirFullPrecision)
{
    clsCalc calc;
    calc.Add(QStringLiteral("Third"), 1.0 / 3.0);
    calc.Add(QStringLiteral("Big"), 1e20);
    calc.Add(QStringLiteral("Tiny"), 1e-7);
    // Third*3 comes back as 1 only if values keep their double precision.
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("Third*3")), 1.0);
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("Big/Big")), 1.0);
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("Tiny*1E7")), 1.0);
}

TEST(clsCalc, ArgumentsAreUpperCased)
{
    clsCalc calc;
    QString name = QStringLiteral("rate");
    calc.Add(name, 0.5);
    EXPECT_EQ(name, QStringLiteral("RATE"));
    EXPECT_EQ(calc.Item(QStringLiteral("RATE"))->name, QStringLiteral("rate")); // stored as given
    QString expr = QStringLiteral("100*rate");
    EXPECT_DOUBLE_EQ(calc.Value(expr), 50);
    EXPECT_EQ(expr, QStringLiteral("100*RATE"));
}

TEST(clsCalc, AddingAKnownNameReplacesItAndMovesItToTheEnd)
{
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 1);
    calc.Add(QStringLiteral("B"), 2);
    // "a" replaces "A": the entry takes the new spelling and value and moves behind B.
    calc.Add(QStringLiteral("a"), 5);
    ASSERT_EQ(calc.Count(), 2);
    QStringList order;
    for (const auto &item : calc)
        order.append(item->name);
    EXPECT_EQ(order, (QStringList{QStringLiteral("B"), QStringLiteral("a")}));
    EXPECT_DOUBLE_EQ(calc.Item(QStringLiteral("A"))->Value, 5);
}

TEST(clsCalc, LookUpsAndRemoval)
{
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 1);
    calc.Add(QStringLiteral("Rate"), 2);
    calc.Add(QStringLiteral("C"), 3);
    EXPECT_DOUBLE_EQ(calc.Item(QStringLiteral("a"))->Value, 1);
    EXPECT_TRUE(calc.Exist(QStringLiteral("RATE")));
    EXPECT_FALSE(calc.Exist(QStringLiteral("RATEK")));
    // An unknown name throws instead of returning null.
    EXPECT_THROW(calc.Item(QStringLiteral("Missing")), std::out_of_range);
    // By full key only, or by position from 1.
    EXPECT_THROW(calc.Remove(QStringLiteral("A")), std::out_of_range);
    EXPECT_THROW(calc.Remove(0), std::out_of_range);
    EXPECT_THROW(calc.Remove(4), std::out_of_range);
    // The full key is the name followed by "K", matched without regard to case, so "rateK" removes
    // Rate.
    calc.Remove(QStringLiteral("rateK"));
    EXPECT_FALSE(calc.Exist(QStringLiteral("Rate")));
    calc.Remove(1);
    ASSERT_EQ(calc.Count(), 1);
    EXPECT_EQ(calc.Item(QStringLiteral("C"))->name, QStringLiteral("C"));
    calc.Clear();
    EXPECT_EQ(calc.Count(), 0);
}

TEST(clsCalc, CloneMakesIndependentItems)
{
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 1);
    calc.Add(QStringLiteral("B"), 2);
    clsCalc copy = calc.Clone();
    ASSERT_EQ(copy.Count(), 2);
    copy.Item(QStringLiteral("A"))->Value = 9;
    EXPECT_DOUBLE_EQ(calc.Item(QStringLiteral("A"))->Value, 1);
    EXPECT_DOUBLE_EQ(copy.Value(QStringLiteral("A+B")), 11);
}
