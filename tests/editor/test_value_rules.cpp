// The linked asset values (quantity, price, original value, residual rate and value) with their worked
// numbers, and the numbering of new records' codes.
#include "records/editor/EditorCodes.h"
#include "records/editor/EditorRules.h"
#include "reports/ZJFFields.h"
#include "reports/clsZJF.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The form's fields by name in any letter case, as the field panel finds them.
class MapFields : public IZJFFields {
public:
    // The field texts keyed by the names the case spells; every look-up goes through key(), so the
    // spelling a rule asks with does not matter.
    QMap<QString, QString> values;
    // Scans the keys and returns the stored spelling of the first one equal to name ignoring
    // letter case, so "useyears" finds "UseYears". An empty result means the form has no such
    // field.
    QString key(const QString &name) const
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.key();
        return {};
    }
    // A field is present exactly when key() finds a stored spelling for it.
    bool HasField(const QString &name) const override { return !key(name).isEmpty(); }
    QString FieldText(const QString &name) const override { return values.value(key(name)); }
    // Writes only to a field the form already holds, under its stored spelling. A rule that sets a
    // field the screen lacks therefore changes nothing, and the size checks below depend on that.
    void SetFieldText(const QString &name, const QString &text) override
    {
        if (HasField(name))
            values[key(name)] = text;
    }
};

// Each case loads a form into clsZJF, calls one setter, writes the values back and compares only
// the fields it lists. For example, Amount 3 and JRate 4 with Price set to 1200 give OriginValue 3
// × 1200 = 3600 and EndValue 4% of 3600 = 144. A residual of 800 on 10000 gives the rate 800 /
// 10000 = 8%. With no JRate field, 2 × 50 = 100 becomes the cost and the residual drops to 0.
TEST(AssetValues, SettersKeepTheLinkedValuesConsistent)
{
    // Picks which single setter a case calls.
    enum Setter { Origin, End, Rate, Qty, Price };
    struct Case {
        const char *name;
        QMap<QString, QString> form;
        Setter setter;
        double value;
        // Only these fields are compared; the others in the form may take any value.
        QMap<QString, QString> expect;
    } cases[] = {
        {"quantity then price give cost and residual",
         {{"Amount", "3"}, {"Price", "0"}, {"OriginValue", "0"}, {"JRate", "4"}, {"EndValue", "0"}},
         Price, 1200, {{"OriginValue", "3600"}, {"EndValue", "144"}}},
        {"price then quantity", {{"Amount", "0"}, {"Price", "1200"}, {"JRate", "4"}, {"OriginValue", "0"}, {"EndValue", "0"}},
         Qty, 3, {{"OriginValue", "3600"}, {"EndValue", "144"}}},
        {"cost and rate give residual", {{"OriginValue", "0"}, {"JRate", "5"}, {"EndValue", "0"}}, Origin, 10000,
         {{"EndValue", "500"}}},
        {"residual gives rate", {{"OriginValue", "10000"}, {"JRate", "5"}, {"EndValue", "500"}}, End, 800,
         {{"JRate", "8"}}},
        {"residual with no cost keeps the rate", {{"OriginValue", "0"}, {"JRate", "5"}, {"EndValue", "0"}}, End, 800,
         {{"JRate", "5"}, {"EndValue", "800"}}},
        {"rate gives residual", {{"OriginValue", "3600"}, {"JRate", "0"}, {"EndValue", "0"}}, Rate, 4,
         {{"EndValue", "144"}}},
        {"no rate field: residual becomes 0", {{"Amount", "2"}, {"Price", "0"}, {"OriginValue", "9"}, {"EndValue", "7"}},
         Price, 50, {{"OriginValue", "100"}, {"EndValue", "0"}}},
        {"text that is no number reads as 0", {{"Amount", "abc"}, {"Price", "0"}, {"OriginValue", "5"}}, Price, 10,
         {{"OriginValue", "0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form per case, so one case's writes cannot reach the next.
        MapFields f;
        f.values = c.form;
        clsZJF z;
        // The first pass, with false, must load the form into z, because the results depend on the
        // form's values. The second pass, with true, writes z back into f.
        z.SerialControls(f, false);
        // Exactly one setter runs, so each case shows the values that this one change moves.
        switch (c.setter) {
        case Origin: z.SetOriginValue(c.value); break;
        case End: z.SetEndValue(c.value); break;
        case Rate: z.SetJRate(c.value); break;
        case Qty: z.SetAmount(c.value); break;
        case Price: z.SetPrice(c.value); break;
        }
        // Without this write-back f would still hold the case's input and every expectation would
        // read the old text.
        z.SerialControls(f, true);
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(f.values.value(it.key()), it.value()) << it.key().toStdString();
        // Fields the form lacks are never added.
        for (auto it = f.values.begin(); it != f.values.end(); ++it)
            EXPECT_TRUE(c.form.contains(it.key())) << it.key().toStdString();
    }
}

// Change rules derive one field from another, while validate rules may also cancel with a message
// or empty a field. Worked numbers: 2 years give 24 months and 18 months give 1.5 years; 100 +
// 20.5 = 120.5; 1000 − 300 = 700; 10% of TotalPrice 5000 is 500, or 10% of AuthMoney 3000 is 300
// once that amount is non-zero; 2024-03-10 to 2024-03-01 is −9 days.
TEST(FieldRules, ChangeAndValidateByFieldCode)
{
    // Change goes to ApplyChangeRule and Validate goes to ApplyValidateRule, which alone takes the
    // RuleContext.
    enum Event { Change, Validate };
    struct Case {
        const char *name;
        QMap<QString, QString> form;
        const char *field;
        int kind; // 0 text, 2 date
        Event event;
        // Expected texts after the rule; fields not listed are left unchecked.
        QMap<QString, QString> expect;
        // cancel must come with a message, as the checks below require.
        bool cancel;
        // error is set only by the empty-rate case, where nothing can be computed and BZMoney
        // keeps its 1.
        bool error;
    } cases[] = {
        {"years give months", {{"UseYears", "2"}, {"UseMonths", ""}}, "useyears", 0, Change, {{"UseMonths", "24"}}, false, false},
        {"months give years", {{"UseYears", ""}, {"UseMonths", "18"}}, "UseMonths", 0, Change, {{"UseYears", "1.5"}}, false, false},
        {"payment parts", {{"SSMoney1", "100"}, {"SSMoney2", "20.5"}, {"SSMoney", ""}}, "ssmoney2", 0, Change, {{"SSMoney", "120.5"}}, false, false},
        {"still to pay", {{"RKMoney", "1000"}, {"YUFUMoney", "300"}, {"YINFUMoney", ""}}, "rkmoney", 0, Change, {{"YINFUMoney", "700"}}, false, false},
        {"guarantee from the total", {{"BZRate", "10"}, {"AuthMoney", "0"}, {"TotalPrice", "5000"}, {"BZMoney", ""}}, "bzrate", 0, Change,
         {{"BZMoney", "500"}}, false, false},
        {"guarantee from the approved amount", {{"BZRate", "10"}, {"AuthMoney", "3000"}, {"TotalPrice", "5000"}, {"BZMoney", ""}}, "bzrate", 0,
         Change, {{"BZMoney", "300"}}, false, false},
        {"empty rate computes nothing", {{"BZRate", ""}, {"TotalPrice", "5000"}, {"BZMoney", "1"}}, "bzrate", 0, Change, {{"BZMoney", "1"}}, false, true},
        {"days between, earlier end", {{"BeginDate", "2024-03-10"}, {"EndDate", "2024-03-01"}, {"GCDays", ""}}, "enddate", 2, Change,
         {{"GCDays", "-9"}}, false, false},
        {"days wait while the end date is half typed", {{"BeginDate", "2024-03-10"}, {"EndDate", "2024-0"}, {"GCDays", "3"}}, "enddate", 2,
         Change, {{"GCDays", "3"}, {"EndDate", "2024-0"}}, false, false},
        {"days wait while the start date is half typed", {{"BeginDate", "20"}, {"EndDate", "2024-03-01"}, {"GCDays", ""}}, "begindate", 2,
         Change, {{"GCDays", ""}, {"BeginDate", "20"}}, false, false},
        {"probation end waits for a whole date", {{"RZDate", "2024-1"}, {"SYEndDate", ""}}, "rzdate", 2, Change, {{"SYEndDate", ""}}, false,
         false},
        {"probation end at a month's end", {{"RZDate", "2024-11-30"}, {"SYEndDate", ""}}, "rzdate", 2, Change, {{"SYEndDate", "2025-02-28"}}, false, false},
        {"retirement, man", {{"Birthday", "1970-05-20"}, {"Sex", "男"}, {"TXDate", ""}}, "birthday", 2, Change, {{"TXDate", "2030-05-20"}}, false, false},
        {"retirement, no sex field", {{"Birthday", "1970-05-20"}, {"TXDate", ""}}, "birthday", 2, Change, {{"TXDate", "2020-05-20"}}, false, false},
        {"plan's next date", {{"DateL", "2025-01-31"}, {"Period", "1"}, {"PeriodUnit", "月"}, {"DateN", ""}}, "datel", 2, Change,
         {{"DateN", "2025-02-28"}}, false, false},
        {"progress above 100", {{"PerExec", "120"}}, "perexec", 0, Validate, {{"PerExec", "120"}}, true, false},
        {"progress 100 passes", {{"PerExec", "100"}}, "perexec", 0, Validate, {{"PerExec", "100"}}, false, false},
        {"progress empty passes", {{"PerExec", ""}}, "perexec", 0, Validate, {}, false, false},
        {"debit empties credit", {{"DebitMoney", ""}, {"CreditMoney", "5"}}, "debitmoney", 0, Validate, {{"CreditMoney", ""}}, false, false},
        {"running hours of the asset", {{"Period", "8"}, {"LJYZHours", ""}}, "period", 0, Validate, {{"LJYZHours", "20.5"}}, false, false},
        {"parent's price", {{"JFPrice", "12.5"}, {"JFValue", ""}}, "jfprice", 0, Validate, {{"JFValue", "12.5"}}, false, false},
    };
    // The date cases wait for a whole date: "2024-0" or "20" leaves GCDays as it was. 2024-11-30
    // plus three months clamps to 2025-02-28. Birthday 1970-05-20 gives 2030 for 男 and 2020 when
    // there is no Sex field. 2025-01-31 plus one 月 gives 2025-02-28.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapFields f;
        f.values = c.form;
        lweditor::RuleContext ctx;
        // Lets the parent's-price case copy JFPrice 12.5 into JFValue.
        ctx.hasParentRow = true;
        // A fixed 12.5 from the rest of the asset, so Period 8 gives LJYZHours 8 + 12.5 = 20.5.
        ctx.otherRunHours = [] { return 12.5; };
        // The field code is passed in the case's own letter case (useyears, PRICE, ssmoney2), so
        // rules match ignoring case.
        const lweditor::RuleResult r = c.event == Change ? lweditor::ApplyChangeRule(f, QString::fromLatin1(c.field), c.kind)
                                                         : lweditor::ApplyValidateRule(f, QString::fromLatin1(c.field), c.kind, ctx);
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(f.values.value(it.key()), it.value()) << it.key().toStdString();
        // PerExec above 100 cancels; 100 and an empty text pass.
        EXPECT_EQ(r.cancel, c.cancel);
        EXPECT_EQ(!r.message.isEmpty(), c.cancel);
        // The error text is separate from the cancel message: a rule can fail to compute without
        // cancelling the edit.
        EXPECT_EQ(!r.error.isEmpty(), c.error);
        EXPECT_EQ(f.values.size(), c.form.size()); // no field the screen lacks is added
    }
}

// A code is the prefix, the format's date part taken from d, then a zero-padded serial one above
// the highest stored serial of the same stem. On 2026-03-09 with "ZC" and "yyyymm0000" the stem is
// ZC202603 with four digits, so ZC2026030041 gives ZC2026030042.
TEST(RecordCodes, FormatPrefixDateAndSerial)
{
    // A fixed date keeps the expected stems independent of the day the test runs.
    const QDate d(2026, 3, 9);
    struct Case {
        // existing is the highest stored code, or "" when there is none.
        const char *prefix, *format, *existing, *expect;
    } cases[] = {
        {"ZC", "yyyymm0000", "", "ZC2026030001"},
        {"ZC", "yyyymm0000", "ZC2026030041", "ZC2026030042"},
        {"ZC", "yyyymm0000", "ZC202603004x", "ZC2026030001"},   // not a serial of this stem
        {"ZC", "yyyymm0000", "ZC2026020099", "ZC2026030001"},   // another month starts again
        {"WX", "yyyymmdd000", "WX20260309007", "WX20260309008"},
        {"", "00000000", "00000123", "00000124"},
        {"A", "", "A0009", "A0010"},
    };
    for (const Case &c : cases) {
        // The expected code doubles as the trace label, since it is unique per case.
        SCOPED_TRACE(c.expect);
        const lweditor::CodePattern p = lweditor::ParseCodeFormat(QString::fromLatin1(c.prefix), QString::fromLatin1(c.format), d);
        // Anything below 0 counts as 0, so "ZC202603004x" and a code of another month both restart
        // at serial 1.
        const int last = std::max(0, lweditor::SerialOfCode(p, QString::fromLatin1(c.existing)));
        // The empty format with prefix "A" still gives four digits here: A0009 to A0010.
        EXPECT_EQ(lweditor::CodeText(p, last + 1), QString::fromLatin1(c.expect));
    }
}

} // namespace

namespace {

// Enter (key 13) always moves on, and for amount or price it writes Amount × Price. For example, 3
// × 2.5 = 7.5 goes to SumP, and to OriginValue when that field exists, which is also the only case
// that asks for the values to be recalculated. The hire charges give bqsump 30 × 10 = 300, cqje1 2
// × 50 = 100 and cqje2 0, because its factors are missing. sumjs is then 300 + 100 + 0 + 20 + 0 =
// 420.
TEST(HeaderKeys, EnterComputesProductsAndTotalsThenMovesOn)
{
    struct Case {
        const char *name;
        QMap<QString, QString> form;
        const char *field;
        QMap<QString, QString> expect;
        // The flags tell the caller what to do after the rule: look up the employee, run the
        // shared Enter look-ups, or recalculate the linked values.
        bool lookupEmployee, sharedRule, recalc;
    } cases[] = {
        {"quantity and price give the total and the cost", {{"Amount", "3"}, {"Price", "2.5"}, {"SumP", ""}, {"OriginValue", "1"}},
         "amount", {{"SumP", "7.5"}, {"OriginValue", "7.5"}}, false, false, true},
        {"from the price field too, no cost field", {{"Amount", "3"}, {"Price", "2.5"}, {"SumP", ""}}, "PRICE",
         {{"SumP", "7.5"}}, false, false, false},
        {"hire charges with missing factors count as 0",
         {{"bqdays", "30"}, {"bqprice", "10"}, {"bqsump", ""}, {"cqamount1", "2"}, {"cqprice1", "50"}, {"cqje1", ""},
          {"cqje2", "9"}, {"sykk", "20"}, {"jcf", "0"}, {"sumjs", ""}},
         "jcf", {{"bqsump", "300"}, {"cqje1", "100"}, {"cqje2", "0"}, {"sumjs", "420"}}, false, false, false},
        {"a missing result field is not written", {{"bqdays", "30"}, {"bqprice", "10"}, {"sumjs", ""}}, "bqdays",
         {{"sumjs", "0"}}, false, false, false},
        {"employee code looks the employee up", {{"EmpCode", "E01"}}, "empcode", {{"EmpCode", "E01"}}, true, false, false},
        {"customer code has no rule", {{"CustomerCode", "C1"}}, "customercode", {{"CustomerCode", "C1"}}, false, false, false},
        {"any other field uses the shared look-ups", {{"Name", "x"}}, "Name", {{"Name", "x"}}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapFields f;
        f.values = c.form;
        // Control type 0 and data type 0 with key 13, Enter's character code.
        const lweditor::KeyPressResult r = lweditor::ApplyKeyPressRule(f, QString::fromLatin1(c.field), 0, 0, 13);
        EXPECT_TRUE(r.moveNext);
        EXPECT_EQ(r.lookupEmployee, c.lookupEmployee);
        EXPECT_EQ(r.sharedEnterRule, c.sharedRule);
        EXPECT_EQ(r.recalcValues, c.recalc);
        // FieldText reads back ignoring case, so lower-case keys like bqsump compare as written.
        // In the missing-result case sumjs reads 0, because bqsump, which would hold 300, is
        // absent and is not created.
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(f.FieldText(it.key()), it.value()) << qPrintable(it.key());
    }
}

// The returned keyAscii is the character the box receives, and 0 means refused. In a text box
// (control type 0) of a number field, full-width digits, point, colon and minus become their plain
// forms, for example 0xFF17 becomes '7', while letters, blanks and the comma are refused. The
// period field takes at most four characters, and only its numeric kind still lets backspace
// through at four.
TEST(HeaderKeys, NumberFieldsAndThePeriodFilterTypedCharacters)
{
    struct Case {
        const char *name;
        const char *field;
        // controlType 1 is not a text box, so no filter applies; dataType 1 marks a number field.
        int controlType, dataType;
        const char *text;
        // key is the typed character code; expect is what passes, 0 for refused.
        int key, expect;
    } cases[] = {
        {"digit in a number field", "Qty", 0, 1, "", '7', '7'},
        {"point, slash and colon pass", "Qty", 0, 1, "", '.', '.'},
        {"slash", "Qty", 0, 1, "", '/', '/'},
        {"colon", "Qty", 0, 1, "", ':', ':'},
        {"full-width digit typed plain", "Qty", 0, 1, "", 0xFF17, '7'},
        {"full-width point typed plain", "Qty", 0, 1, "", 0xFF0E, '.'},
        {"full-width colon typed plain", "Qty", 0, 1, "", 0xFF1A, ':'},
        {"full-width comma refused as the plain one is", "Qty", 0, 1, "", 0xFF0C, 0},
        {"full-width letter refused", "Qty", 0, 1, "", 0xFF41, 0},
        {"full-width digit kept in a text field", "Name", 0, 0, "", 0xFF17, 0xFF17},
        {"minus passes: a negative amount is not turned into a positive one", "Qty", 0, 1, "", '-', '-'},
        {"full-width minus typed plain", "Qty", 0, 1, "", 0xFF0D, '-'},
        {"letter refused", "Qty", 0, 1, "", 'a', 0},
        {"blank refused", "Qty", 0, 1, "", ' ', 0},
        {"Enter swallowed after its rule", "Qty", 0, 1, "", 13, 0},
        {"backspace passes", "Qty", 0, 1, "", 8, 8},
        {"letter in a plain text field", "Name", 0, 0, "", 'a', 'a'},
        {"number filter only in text boxes", "Qty", 1, 1, "", 'a', 'a'},
        {"period of three takes a fourth", "period", 0, 0, "123", '4', '4'},
        {"period of four refuses a fifth", "period", 0, 0, "1234", '5', 0},
        {"plain period of four refuses backspace", "period", 0, 0, "1234", 8, 0},
        {"numeric period of four takes backspace", "period", 0, 1, "1234", 8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapFields f;
        // The form holds only the typed field with its current text, so the period's length rule
        // sees "123" or "1234".
        f.values = {{QString::fromLatin1(c.field), QString::fromLatin1(c.text)}};
        EXPECT_EQ(lweditor::ApplyKeyPressRule(f, QString::fromLatin1(c.field), c.controlType, c.dataType, c.key).keyAscii, c.expect);
    }
}

// A key released in SumP sets Price to SumP / Amount rounded to two places, half to even. For
// example, 10 / 3 = 3.333 gives 3.33, and 0.125 gives 0.12. An empty or zero quantity leaves the
// price as it was.
TEST(HeaderKeys, LineTotalGivesTheUnitPrice)
{
    struct Case {
        const char *name;
        QMap<QString, QString> form;
        const char *field;
        const char *price;
    } cases[] = {
        {"ten for three", {{"SumP", "10"}, {"Amount", "3"}, {"Price", "1"}}, "sump", "3.33"},
        {"half cent to the even digit", {{"SumP", "0.125"}, {"Amount", "1"}, {"Price", "1"}}, "SUMP", "0.12"},
        {"empty quantity keeps the price", {{"SumP", "10"}, {"Amount", ""}, {"Price", "1.5"}}, "sump", "1.5"},
        {"zero quantity keeps the price", {{"SumP", "10"}, {"Amount", "0"}, {"Price", "1.5"}}, "sump", "1.5"},
        {"other fields derive nothing", {{"SumP", "10"}, {"Amount", "2"}, {"Price", "1.5"}}, "amount", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapFields f;
        f.values = c.form;
        // KeyUp derives only from SumP; for amount the stored price 1.5 stays.
        lweditor::ApplyKeyUpRule(f, QString::fromLatin1(c.field));
        EXPECT_EQ(f.FieldText(QStringLiteral("Price")), QString::fromLatin1(c.price));
    }
}

} // namespace
