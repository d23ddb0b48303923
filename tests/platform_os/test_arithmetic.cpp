/*
 * Checks lw::evaluateArithmetic, which turns text into an optional double. Well-formed expressions
 * must give exactly the expected value. Anything it cannot evaluate must give no value and fill
 * the reason string.
 */
#include "platform/os/ArithmeticEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ArithmeticEvaluator, EvaluatesWithTheUsualPrecedence)
{
    struct Case {
        const char *text;
        double expected;
    };
    // These cases pin down precedence and grouping: -2^2 is -4, so unary minus binds looser than
    // ^; 2^3^2 is 512, so ^ groups to the right (2^9); and 2-3-4 is -5, so minus groups to the
    // left.
    const Case cases[] = {
        {"7", 7},          {" 1 + 2 * 3 ", 7},  {"(1+2)*3", 9},     {"10/4", 2.5},     {"2-3-4", -5},
        {"24/4/2", 3},     {"-2^2", -4},        {"2^3^2", 512},     {"2--3", 5},       {"-(1+2)", -3},
        {"+5", 5},         {"1E+2/4", 25},      {"1e-2*100", 1},    {".5*4", 2},       {"2.*3", 6},
        {"100*0.5", 50},   {"((((3))))", 3},    {"1.5e3", 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = lw::evaluateArithmetic(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.expected);
    }
}

TEST(ArithmeticEvaluator, RejectsWhatItCannotEvaluate)
{
    // Division by zero, 0 raised to a negative power and a result past the range of double all
    // count as failures, along with syntax errors.
    const char *cases[] = {
        "",      "   ",   "1+",     "(1+2",  "1+2)", "A+1",     "RATE", "1/0", "1/(2-2)", "2**3",
        "1 2",   "3x",    "1..2",   ".",     "()",   "1+(*2)", "0^-1", "1e999*1",
    };
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        QString why;
        EXPECT_FALSE(lw::evaluateArithmetic(QString::fromUtf8(c), &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(ArithmeticEvaluator, DeepNestingFailsInsteadOfOverflowingTheStack)
{
    // 100000 levels of brackets, or of unary minus, must be refused with no value.
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')'));
    EXPECT_FALSE(lw::evaluateArithmetic(deep).has_value());
    const QString minus = QString(100000, QLatin1Char('-')) + QStringLiteral("1");
    EXPECT_FALSE(lw::evaluateArithmetic(minus).has_value());
}
