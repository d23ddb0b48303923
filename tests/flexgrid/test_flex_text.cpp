// Text rules of the grid: the numeric reading of cell texts, the text form of numbers, display formats and
// edit-list parsing.
#include "platform/ui/flexgrid/FlexComboList.h"
#include "platform/ui/flexgrid/FlexText.h"

#include "LeadingNumberCases.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lw::ui;
namespace ft = lw::ui::flextext;

// Each case traces how leadingNumber reads a text. Leading blanks and tabs are skipped ("\t 8"
// gives 8). A sign counts only when a digit follows it directly ("- 5" gives 0). A comma or a
// second point ends the number ("1,234.50" gives 1, "1.2.3" gives 1.2). An exponent is taken only
// with digits after it ("1e" gives 1). A text with no leading number reads as 0.
TEST(FlexText, LeadingNumberReadsTheLongestLeadingDecimal)
{
    struct Case {
        const char16_t *text;
        double expected;
    } cases[] = {
        {u"12.5", 12.5},   {u"1,234.50", 1},  {u" 12abc", 12},    {u"", 0},       {u"x", 0},
        {u"-3.5e2", -350}, {u"1E-07", 1e-7},  {u".5", 0.5},       {u"-", 0},      {u"1e", 1},
        {u"+7", 7},        {u"\t 8", 8},      {u"0012", 12},      {u"12.", 12},   {u"True", 0},
        {u"2024-01-31", 2024}, {u"1.2.3", 1.2}, {u"- 5", 0},
    };
    for (const Case &c : cases) {
        // One test runs every case, so each failure is tagged with the text that produced it.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_DOUBLE_EQ(ft::leadingNumber(QStringView(c.text)), c.expected);
    }
}

TEST(FlexText, LeadingNumberOfTheSharedCases)
{
    // Each shared case carries its text as UTF-8 and the value leadingNumber must return in its
    // platform field.
    for (const auto &c : lwtest::kLeadingNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ft::leadingNumber(QString::fromUtf8(c.text)), c.platform);
    }
}

// numberText rounds to fifteen significant digits, so 1/3 gives fifteen threes and 0.1 + 0.2 gives
// "0.3". A fifteen-digit whole number stays plain, while 1e15 and larger values switch to "E" form
// with a signed, two-digit exponent ("1E-07"). Negative zero is written "0".
TEST(FlexText, NumberTextHasFifteenDigitsAndNoGrouping)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {12.5, "12.5"},
        {1e-7, "1E-07"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ft::numberText(c.value), QString::fromLatin1(c.text));
    }
}

// A text counts as canonical only when the writer would produce exactly that text. So "12.50",
// "0012", "+5", "-0" and "1e5" are rejected. The largest qint64 passes as an int but not as a
// double, because fifteen digits would turn it into "E" form. A date must name a real day, so
// 2024-02-30 fails.
TEST(FlexText, CanonicalFormsAreExactlyWhatTheWritersProduce)
{
    struct Case {
        const char16_t *text;
        bool isDouble;
        bool isInt;
        bool isDate;
    } cases[] = {
        {u"12.5", true, false, false},  {u"12.50", false, false, false}, {u"0012", false, false, false},
        {u"12", true, true, false},     {u"-0", false, false, false},    {u"1e5", false, false, false},
        {u"1E-07", true, false, false}, {u"2024-01-31", false, false, true}, {u"2024-02-30", false, false, false},
        {u"+5", false, false, false},   {u"9223372036854775807", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Fresh outputs for each case; only the returned flags are checked.
        double d = 0;
        qint64 i = 0;
        QDate date;
        EXPECT_EQ(ft::canonicalDouble(QStringView(c.text), &d), c.isDouble);
        EXPECT_EQ(ft::canonicalInt(QStringView(c.text), &i), c.isInt);
        EXPECT_EQ(ft::canonicalDate(QStringView(c.text), &date), c.isDate);
    }
}

TEST(FlexText, FormatsShowNumbersAndDatesAndLeaveOtherTextsRaw)
{
    struct Case {
        const char *format;
        const char16_t *cell;
        const char16_t *shown;
    } cases[] = {
        {"0,000.00", u"1234.5", u"1,234.50"},
        {"0,000.00", u"1234567.891", u"1,234,567.89"},
        {"#,###.##", u"1234.5", u"1,234.5"},
        {"#,###.##", u"-1234.5", u"-1,234.5"},
        {"0.0", u"2", u"2.0"},
        {"#.#", u"2", u"2"},
        {"0.00", u"2.005", u"2.01"},
        {"0.000", u" 3 ", u"3.000"},
        {"#.##%", u"0.1234", u"12.34%"},
        {"100%", u"0.256", u"26%"},
        {"100.00%", u"0.5", u"50.00%"},
        {"#%", u"1", u"100%"},
        {"0.00", u"abc", u"abc"},
        {"0.00", u"1,234", u"1,234"},
        {"0.00", u"", u""},
        {"yyyy-mm-dd", u"2024-01-31 10:20:30", u"2024-01-31"},
        {"hh:nn:ss", u"2024-01-31 10:20:30", u"10:20:30"},
        {"yyyy年m月d日", u"2024-01-05", u"2024年1月5日"},
        {"yyyy-mm-dd", u"not a date", u"not a date"},
        {"", u"1234.5", u"1234.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + QString::fromUtf16(c.cell).toStdString());
        // The formats are built from UTF-8 because some contain non-Latin literals.
        const ft::FlexFormat f(QString::fromUtf8(c.format));
        EXPECT_EQ(f.apply(QString::fromUtf16(c.cell)), QString::fromUtf16(c.shown));
    }
}

// roundedNumber keeps the value the format displays. For percent formats the decimals count on the
// scaled value: 0.123456 is 12.3456%, shown as 12.35%, and kept as 0.1235. -0.001 rounds to 0. An
// empty format or a date format returns the value unchanged.
TEST(FlexText, ANumberIsKeptAsItsFormatShowsIt)
{
    struct Case {
        const char *format;
        double value, kept;
        int decimals;
        bool grouped, percent;
    } cases[] = {
        {"#,##0.00", 15280.4935185185, 15280.49, 2, true, false},
        {"#,##0.00", 343979.166666667, 343979.17, 2, true, false},
        {"#,##0.00", -2.675, -2.68, 2, true, false}, // halves away from zero, as the text shows
        {"#,##0.00", -0.001, 0, 2, true, false},
        {"#,##0.0000", 1.23456789, 1.2346, 4, true, false},
        {"#,##0", 1234.5, 1235, 0, true, false},
        {"0.##", 3.14159, 3.14, 2, false, false},
        {"#.##%", 0.123456, 0.1235, 2, false, true},
        {"", 15280.4935185185, 15280.4935185185, 0, false, false},
        {"yyyy-mm-dd", 1.5, 1.5, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + std::to_string(c.value));
        const ft::FlexFormat f(QString::fromUtf8(c.format));
        EXPECT_DOUBLE_EQ(f.roundedNumber(c.value), c.kept);
        // Decimals, grouping and percent are compared only for numeric formats; the other cases
        // leave them at 0 and false.
        if (f.isNumeric()) {
            EXPECT_EQ(f.decimals(), c.decimals);
            EXPECT_EQ(f.grouped(), c.grouped);
            EXPECT_EQ(f.percent(), c.percent);
        }
    }
}

// A column's format as a workbook's number-format code: the cell in the spreadsheet shows what the grid
// shows (a whole number under optional decimals without a lone point; literals quoted; minutes as such).
TEST(FlexText, AFormatBecomesTheSpreadsheetCodeThatShowsTheSame)
{
    struct Case {
        const char *format;
        const char *code;
        const char *wholeCode;
    } cases[] = {
        {"#,##0.00", "#,##0.00", "#,##0.00"},
        {"#,##0.000", "#,##0.000", "#,##0.000"},
        {"#,##0", "#,##0", "#,##0"},
        {"0.##", "0.##", "0"},
        {"0.0#", "0.0#", "0.0"},
        {"0,000.00", "0,000.00", "0,000.00"},
        {"#.##%", "#.##%", "#%"},
        {"100%", "#%", "#%"},
        {"¥#,##0.00", "\"¥\"#,##0.00", "\"¥\"#,##0.00"},
        {"0.00元", "0.00\"元\"", "0.00\"元\""},
        {"yyyy-MM-dd", "yyyy-mm-dd", "yyyy-mm-dd"},
        {"yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd hh:mm:ss"},
        {"hh:nn", "hh:mm", "hh:mm"},
        {"yyyy年m月d日", "yyyy\"年\"m\"月\"d\"日\"", "yyyy\"年\"m\"月\"d\"日\""},
        {"", "", ""},
        {"@", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const ft::FlexFormat f(QString::fromUtf8(c.format));
        EXPECT_EQ(f.spreadsheetFormat().toStdString(), std::string(c.code));
        // The whole-number variant drops optional "#" decimals along with the point they would
        // leave alone, so "0.##" becomes "0", "0.0#" becomes "0.0" and "#.##%" becomes "#%".
        // Required "0" decimals stay.
        EXPECT_EQ(f.spreadsheetFormat(true).toStdString(), std::string(c.wholeCode));
    }
}

// A leading "|" makes the list editable. An item written "#n;label" stores n as its value text and
// as its data, and marks the list as translated; plain items use their text for both label and
// value. A lone "..." gives an ellipsis list with no items. A trailing "|" adds one empty item,
// and leading blanks in a label are kept.
TEST(FlexComboListParse, ListsKeepEditabilityLabelsAndData)
{
    struct Item {
        const char16_t *label;
        const char16_t *value;
        qint64 data;
    };
    struct Case {
        const char16_t *text;
        bool editable;
        bool ellipsis;
        bool translated;
        std::vector<Item> items;
    } cases[] = {
        {u"a|b", false, false, false, {{u"a", u"a", 0}, {u"b", u"b", 0}}},
        {u"|a|b", true, false, false, {{u"a", u"a", 0}, {u"b", u"b", 0}}},
        {u"#1;已审核|#0;未审核", false, false, true, {{u"已审核", u"1", 1}, {u"未审核", u"0", 0}}},
        {u"|#0;a|#1;b", true, false, true, {{u"a", u"0", 0}, {u"b", u"1", 1}}},
        {u"...", false, true, false, {}},
        {u"|", true, false, false, {{u"", u"", 0}}},
        {u"男|女|      编辑...|", false, false, false,
         {{u"男", u"男", 0}, {u"女", u"女", 0}, {u"      编辑...", u"      编辑...", 0}, {u"", u"", 0}}},
        {u"#0;x|#1;y|", false, false, true, {{u"x", u"0", 0}, {u"y", u"1", 1}, {u"", u"", 0}}},
        {u"#1;收款|#-1;付款", false, false, true, {{u"收款", u"1", 1}, {u"付款", u"-1", -1}}},
        {u"", false, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const FlexComboList list = FlexComboList::parse(QStringView(c.text));
        EXPECT_EQ(list.editable(), c.editable);
        EXPECT_EQ(list.isEllipsis(), c.ellipsis);
        EXPECT_EQ(list.translated(), c.translated);
        // The assertion ends the test on a count mismatch, so the loop below never indexes past
        // the items.
        ASSERT_EQ(list.items().size(), qsizetype(c.items.size()));
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(list.items().at(qsizetype(i)).label, QString::fromUtf16(c.items[i].label));
            EXPECT_EQ(list.items().at(qsizetype(i)).value, QString::fromUtf16(c.items[i].value));
            EXPECT_EQ(list.items().at(qsizetype(i)).data, c.items[i].data);
        }
    }
}

// labelFor and valueFor translate in each direction and return the input unchanged when no entry
// matches. The index lookups give positions in list order, not the stored numbers: value 5 sits at
// index 2.
TEST(FlexComboListParse, StoredValuesAndShownLabelsTranslateBothWays)
{
    const FlexComboList list = FlexComboList::parse(u"#0;自动型|#8;字符串|#5;数字型");
    EXPECT_EQ(list.labelFor(u"5"), QStringLiteral("数字型"));
    EXPECT_EQ(list.labelFor(u"9"), QStringLiteral("9")); // no entry: shown raw
    EXPECT_EQ(list.valueFor(u"字符串"), QStringLiteral("8"));
    EXPECT_EQ(list.valueFor(u"free"), QStringLiteral("free"));
    EXPECT_EQ(list.indexOfLabel(u"数字型"), 2);
    EXPECT_EQ(list.indexOfValue(u"0"), 0);
}
