// The system's conversions: the leading number of a text, whole numbers and their rounding, truncation,
// money rounding, strict number texts, values as text and dates from text.
#include "core/SystemConv.h"

#include "LeadingNumberCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each row of the shared table holds a text and the number the system reads from its start;
// SCOPED_TRACE puts the text into any failure message so a bad row can be found.
TEST(SystemConv, LeadingNumberOfATextTable)
{
    for (const auto &c : lwtest::kLeadingNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(lwconv::leadingNumber(QString::fromUtf8(c.text)), c.system);
    }
    // The digits read fine, but the value overflows, so the result is 0 rather than infinity;
    // EXPECT_EQ is used because EXPECT_DOUBLE_EQ cannot tell these apart from a near miss.
    EXPECT_EQ(lwconv::leadingNumber(QStringLiteral("1e999")), 0.0); // too large for a double
}

TEST(StartupConv, LeadingNumberAndStrictWholeNumber)
{
    // leading is what leadingNumber gives, leadingLong the same number rounded and clamped to the
    // int range, strictOk whether strictLong takes the whole text, and strict its value when it
    // does.
    struct Case {
        const char *text;
        double leading;
        int leadingLong;
        bool strictOk;
        int strict;
    } cases[] = {
        {"2abc", 2, 2, false, 0},
        {"abc", 0, 0, false, 0},
        {"", 0, 0, false, 0},
        {" 12 ", 12, 12, true, 12},
        {"-1.5e1x", -15, -15, false, 0},
        {"2.5", 2.5, 2, true, 2},   // halves go to the even neighbour
        {"3.5", 3.5, 4, true, 4},
        {"x", 0, 0, false, 0},
        {"99999999999", 99999999999.0, 2147483647, false, 0},
    };
    // Traced: "2abc" reads 2 from its start, but strictLong refuses it because letters follow; "
    // 12 " passes both because outer spaces are allowed; "99999999999" clamps to 2147483647 in
    // leadingLong, while strictLong refuses it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(lwconv::leadingNumber(t), c.leading);
        EXPECT_EQ(lwconv::leadingLong(t), c.leadingLong);
        const auto s = lwconv::strictLong(t);
        EXPECT_EQ(s.has_value(), c.strictOk);
        if (s) {
            EXPECT_EQ(*s, c.strict);
        }
    }
}

// assignWhole only writes when the text is a whole number, so the 7 survives "x" and the 3
// replaces it.
TEST(StartupConv, AssignWholeKeepsTheValueOfATextThatIsNoNumber)
{
    int v = 7;
    lwconv::assignWhole(v, QStringLiteral("x"));
    EXPECT_EQ(v, 7);
    lwconv::assignWhole(v, QStringLiteral("3"));
    EXPECT_EQ(v, 3);
}

TEST(SystemConv, WholeNumbersRoundHalvesToEvenAndTruncationIsExplicit)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // fits is whether toLong gives a value, toLong that value, clamped what roundHalfEven gives,
    // intPart the floor and fixPart the value cut toward zero: -2.5 gives -3 and -2.
    struct Case {
        double value;
        bool fits;
        int toLong;
        int clamped;
        double intPart, fixPart;
    } cases[] = {
        {2.5, true, 2, 2, 2, 2},
        {3.5, true, 4, 4, 3, 3},
        {-2.5, true, -2, -2, -3, -2},
        {-1.5, true, -2, -2, -2, -1},
        {2.4999, true, 2, 2, 2, 2},
        {0.5, true, 0, 0, 0, 0},
        {-0.4, true, 0, 0, -1, -0.0},
        {2147483647.0, true, 2147483647, 2147483647, 2147483647.0, 2147483647.0},
        {2147483647.4, true, 2147483647, 2147483647, 2147483647.0, 2147483647.0},
        {2147483648.0, false, 0, 2147483647, 2147483648.0, 2147483648.0},
        {-2147483648.0, true, -2147483647 - 1, -2147483647 - 1, -2147483648.0, -2147483648.0},
        {-2147483649.0, false, 0, -2147483647 - 1, -2147483649.0, -2147483649.0},
        {inf, false, 0, 0, inf, inf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const auto v = lwconv::toLong(c.value);
        // ASSERT rather than EXPECT, because a wrong has_value makes the later checks meaningless;
        // a failure ends the whole test, and the remaining rows are not run.
        ASSERT_EQ(v.has_value(), c.fits);
        if (v) {
            EXPECT_EQ(*v, c.toLong);
        }
        // roundHalfEven saturates instead of failing: 2147483648.0 gives 2147483647, -2147483649.0
        // gives the int minimum, and infinity and NaN give 0.
        EXPECT_EQ(lwconv::roundHalfEven(c.value), c.clamped);
        EXPECT_EQ(lwconv::intPart(c.value), c.intPart);
        // For -0.4 the expected -0.0 compares equal to 0.0, so this checks only the value and not
        // the sign.
        EXPECT_EQ(lwconv::fixPart(c.value), c.fixPart);
    }
    EXPECT_FALSE(lwconv::toLong(nan).has_value());
    EXPECT_EQ(lwconv::roundHalfEven(nan), 0);
}

// Unlike leadingLong, which clamps, a leading number that does not fit gives 0: "99999999999"
// gives 0 here, but 2147483647 above. "&H" texts are read in hex; &H7FFFFFFF is the int maximum,
// and &HFFFFFFFF gives 0. Fractions still round half to even: "2.5" gives 2 and "3.5x" gives 4.
TEST(SystemConv, IdsAndCountsReadFromTextsAreZeroWhenTheyDoNotFit)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"12abc", 12},         {"2.5", 2},   {"3.5x", 4},      {"", 0},
        {"99999999999", 0},    {"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647},
        {"&HFFFFFFFF", 0},     {"&H7FFFFFFF", 2147483647},        {"1e999", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lwconv::leadingLongOrZero(QString::fromUtf8(c.text)), c.expected);
    }
}

// The decimal as written decides the rounding, so 1.005 gives 1.01 and 2.675 gives 2.68, although
// their nearest doubles lie just below the half. Negative digits round left of the point: 125 to
// -1 digit gives 130.
TEST(SystemConv, MoneyRoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 3},       {-2.5, 0, -3},      {0.5, 0, 1},        {-0.5, 0, -1},
        {2.675, 2, 2.68},  {1.005, 2, 1.01},   {-1.005, 2, -1.01}, {2.674, 2, 2.67},
        {1234.5678, 2, 1234.57}, {0.125, 2, 0.13}, {125, -1, 130}, {7, 2, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
        EXPECT_DOUBLE_EQ(lwconv::roundMoney(c.value, c.digits), c.expected);
    }
}

// Exact decimal halves go to the even neighbour: 0.125 gives 0.12 and 0.135 gives 0.14. Ties are
// judged on the decimal, so 2.675 still gives 2.68 and 2.665 gives 2.66.
TEST(SystemConv, RoundHalfEvenToTakesExactHalvesToTheEvenNeighbour)
{
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},       {-2.5, 0, -2},    {0.125, 2, 0.12},  {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {2.665, 2, 2.66},  {1.005, 2, 1.0},  {2.674, 2, 2.67},  {-0.0001, 2, 0.0},
        {1234.5678, 2, 1234.57}, {7, 2, 7},  {12.5, -3, 12},   {0.1234567, 20, 0.1234567},
        // values that already have the digits come back as they are, without a negative zero
        {12.34, 2, 12.34}, {-12.3, 2, -12.3}, {-0.0, 2, 0.0}, {0.1 + 0.2, 2, 0.3}, {99999999.99, 2, 99999999.99},
        {123456789012.5, 0, 123456789012}, {4.35, 1, 4.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
        EXPECT_DOUBLE_EQ(lwconv::roundHalfEvenTo(c.value, c.digits), c.expected);
        // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own:
        // -0.0001 to 2 digits must come back as +0.0.
        EXPECT_FALSE(std::signbit(lwconv::roundHalfEvenTo(c.value, c.digits)) && c.expected == 0.0);
    }
}

// Commas are only accepted in the whole part, in groups of exactly three after the first group.
// "1,23", "1,2345", ",123" and a comma after the point ("1.234,5") are refused. A sign and an
// exponent may follow, as in "+1,000e2", which gives 100000.
TEST(SystemConv, StrictDecimalAllowsThousandsSeparatorsInTheWholePart)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1,234.5", true, 1234.5}, {" -12,345 ", true, -12345}, {"1,234,567", true, 1234567},
        {"12.5", true, 12.5},      {"1,23", false, 0},          {"1,2345", false, 0},
        {",123", false, 0},        {"1.234,5", false, 0},       {"", false, 0},
        {"abc", false, 0},         {"1,234x", false, 0},        {"+1,000e2", true, 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = lwconv::strictDecimal(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

// Spaces are allowed only at the ends of the text; an inner space, trailing letters, "inf", "nan"
// and an overflowing "1e999" all give no value rather than a partial or infinite number.
TEST(SystemConv, StrictNumberTakesTheWholeTextOnly)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {" -3 ", true, -3}, {"1e3", true, 1000}, {"12abc", false, 0},
        {"", false, 0},       {"  ", false, 0},   {"1 2", false, 0},   {"inf", false, 0},
        {"nan", false, 0},    {"1e999", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = lwconv::strictNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.ok);
        if (v) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

// A text read as a truth value, as definition rows and grid cells hold them.
TEST(SystemConv, TruthValuesOfTexts)
{
    // The words True and False are matched without regard to case and after trimming. Any other
    // number counts by zero or not zero, so "-1" and "2.5" are true and "0.0" is false. Blank
    // texts, other words and "1x" give no value.
    struct Case {
        const char *text;
        int expected;  // -1: no truth value
    } cases[] = {
        {"True", 1}, {" false ", 0}, {"TRUE", 1}, {"-1", 1}, {"0", 0}, {"0.0", 0}, {"2.5", 1},
        {"", -1},    {"  ", -1},     {"yes", -1}, {"1x", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = lwconv::boolOf(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.expected >= 0);
        if (v) {
            EXPECT_EQ(*v, c.expected == 1);
        }
    }
}

TEST(SystemConv, ValuesReadAsText)
{
    // Null variants of any type read as an empty text. Doubles keep at most fifteen significant
    // digits, and switch to the exponent form at 1e15 and below 0.0001. The exponent has at least
    // two digits, as in "1E-05". A date with no time of day is written as a date only.
    struct Case {
        QVariant value;
        const char *text;
    } cases[] = {
        {QVariant(), ""},
        {QVariant(QMetaType::fromType<int>()), ""},      // a null field
        {QVariant(QMetaType::fromType<QString>()), ""},
        {QVariant(2.0), "2"},
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(1e20), "1E+20"},
        // Fifteen digits on either side of the switch to the exponent form, and ties at the fifteenth digit
        // (rounded away from zero, as the system's texts always were).
        {QVariant(-2568.75), "-2568.75"},
        {QVariant(1234567.8912), "1234567.8912"},
        {QVariant(999999999999999.0), "999999999999999"},
        {QVariant(1e15), "1E+15"},
        {QVariant(123456789012345.6), "123456789012346"},
        {QVariant(0.0001), "0.0001"},
        {QVariant(0.00001), "1E-05"},
        {QVariant(-0.000123), "-0.000123"},
        {QVariant(763287067388048.5), "763287067388049"},
        {QVariant(36603815374805.25), "36603815374805.3"},
        {QVariant(5e-324), "4.94065645841247E-324"},
        {QVariant(1.7976931348623157e308), "1.79769313486232E+308"},
        {QVariant(-7), "-7"},
        {QVariant(true), "True"},
        {QVariant(QStringLiteral(" x ")), " x "},
        {QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))), "2024-01-31"},
        {QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 30))), "2024-01-31 08:30:00"},
    };
    // Traced: 763287067388048.5 needs sixteen digits; its tie at the fifteenth goes away from
    // zero, giving ...049 where half to even would give ...048.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lwconv::fieldText(c.value), QString::fromUtf8(c.text));
    }
}

// Dashes, slashes, eight digits with no separator, and year/month/day marks are all accepted;
// "2024-02-30" is refused because February has no 30th day.
TEST(SystemConv, DatesFromText)
{
    struct Case {
        const char *text;
        bool ok;
        QDateTime expected;
    } cases[] = {
        {"2024-01-31", true, QDateTime(QDate(2024, 1, 31), QTime(0, 0))},
        {"2024-1-5 08:30", true, QDateTime(QDate(2024, 1, 5), QTime(8, 30))},
        {"2024/1/5", true, QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"20240105", true, QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"2024年1月5日", true, QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"2024-02-30", false, {}},
        {"abc", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = lwconv::dateFromText(QString::fromUtf8(c.text));
        ASSERT_EQ(d.has_value(), c.ok);
        if (d) {
            EXPECT_EQ(*d, c.expected);
            // The text that dateText writes for a date must parse back to the same optional, time
            // of day included.
            EXPECT_EQ(lwconv::dateFromText(lwconv::dateText(*d)), d); // the stored text reads back
        }
    }
}
