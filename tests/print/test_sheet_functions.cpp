// The function dialog's formula forms: each one the dialog builds is evaluated by the engine to the
// value it stands for, and answers that cannot make a form are refused with their reason.
#include "platform/print/SheetFormula.h"
#include "platform/print/SheetFunctionForms.h"

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// Each call gets a fixed answer. The range values 1.5, 2.0 and the text "4" sum to 7.5 only if the
// text is counted as a number. The stub records the last range and the field name it was asked
// for, so tests can check what the formula passed on.
class FunctionFormContext : public FormulaContext {
public:
    QVariant cellValue(int, int) override { return {}; }
    QVariantList rangeValues(int r1, int c1, int r2, int c2) override
    {
        lastRange = {r1, c1, r2, c2};
        return {1.5, 2.0, QStringLiteral("4")};
    }
    QVariant fieldValue(const QString &, bool) override { return {}; }
    int page() override { return 2; }
    int maxPage() override { return 7; }
    double fieldPageSum(const QString &name) override
    {
        subtotalField = name;
        return 99.5;
    }
    QDateTime now() override { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }
    std::vector<int> lastRange;
    QString subtotalField;
};

// The args hold, in order, the column, first row, last row and field. A column of " b " is trimmed
// and upper-cased, and a last row of 0 is written as is, giving B5:B0. A field without "@" gets
// one. The field form separates its arguments with a full-width comma, and the engine must accept
// that.
TEST(SheetFunctionForms, EveryFormEvaluatesToWhatItStandsFor)
{
    struct Case {
        const char *name;
        int form;
        FunctionFormArgs args;
        QString formula;
        QVariant value;
    } cases[] = {
        {"sum to the detail zone's end", FormSum, {QStringLiteral(" b "), 5, 0, {}}, QStringLiteral("=Sum(B5:B0)"), 7.5},
        {"sum over fixed rows, column past Z", FormSum, {QStringLiteral("AA"), 3, 9, {}}, QStringLiteral("=Sum(AA3:AA9)"), 7.5},
        {"page", FormPage, {}, QStringLiteral("=Page()"), 2.0},
        {"page count", FormMaxPage, {}, QStringLiteral("=MaxPage()"), 7.0},
        {"page text", FormPageOfPages, {}, QStringLiteral("=\"第\"&Page()&\"页  共\"&MaxPage()&\"页\""), QStringLiteral("第2页  共7页")},
        {"subtotal, field with its @", FormFieldPageCount, {{}, 1, 0, QStringLiteral("@Money")},
         QStringLiteral("=FieldPageCount(\"@Money\"，0)"), 99.5},
        {"subtotal, bare field", FormFieldPageCount, {{}, 1, 0, QStringLiteral("SumP")},
         QStringLiteral("=FieldPageCount(\"@SumP\"，0)"), 99.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The error starts out non-empty, so the check below proves that a successful build clears
        // it.
        QString error = QStringLiteral("stale");
        const QString formula = buildFunctionFormula(c.form, c.args, &error);
        EXPECT_EQ(formula, c.formula);
        EXPECT_TRUE(error.isEmpty());
        FunctionFormContext ctx;
        const FormulaResult r = evaluateFormula(formula, ctx);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Both sides go through toString, so the double 7.5 and the text "第2页  共7页" compare in one
        // way.
        EXPECT_EQ(r.value.toString(), c.value.toString());
    }
    FunctionFormContext ctx;
    // Column C becomes column number 3. Rows 4 to 0 reach the context as (4, 3, 0, 3), with the 0
    // passed through unchanged.
    evaluateFormula(buildFunctionFormula(FormSum, {QStringLiteral("C"), 4, 0, {}}), ctx);
    EXPECT_EQ(ctx.lastRange, (std::vector<int>{4, 3, 0, 3}));
    evaluateFormula(buildFunctionFormula(FormFieldPageCount, {{}, 1, 0, QStringLiteral("Qty")}), ctx);
    // The formula names "@Qty", but the context receives the name without the "@", compared here
    // without regard to case.
    EXPECT_EQ(ctx.subtotalField.compare(QStringLiteral("Qty"), Qt::CaseInsensitive), 0);
    // Now() depends on the context's clock, so only successful evaluation is checked.
    EXPECT_TRUE(evaluateFormula(buildFunctionFormula(FormNow, {}), ctx).ok);
}

TEST(SheetFunctionForms, AnswersThatCannotMakeAFormAreRefused)
{
    struct Case {
        const char *name;
        int form;
        FunctionFormArgs args;
        const char *reasonHas;
    } cases[] = {
        {"column with a digit", FormSum, {QStringLiteral("B2"), 1, 0, {}}, "列名"},
        {"empty column", FormSum, {QString(), 1, 0, {}}, "列名"},
        {"first row 0", FormSum, {QStringLiteral("B"), 0, 0, {}}, "起始行"},
        {"last row above the first", FormSum, {QStringLiteral("B"), 5, 4, {}}, "起始行"},
        {"empty field", FormFieldPageCount, {{}, 1, 0, QStringLiteral(" @ ")}, "字段名"},
        {"field closing the quote", FormFieldPageCount, {{}, 1, 0, QStringLiteral("Qty\")&Now(")}, "字段名"},
        {"field with a full-width comma", FormFieldPageCount, {{}, 1, 0, QStringLiteral("A，B")}, "字段名"},
        {"unknown form", FormCount, {}, "未知"},
    };
    // Each refusal returns an empty formula, and the reason contains the listed fragment. A last
    // row of 4 under a first row of 5 is refused, but a last row of 0 is accepted above. " @ "
    // trims to an empty field. A quote would end the field's string, and a full-width comma is the
    // formula's argument separator, so both are refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(buildFunctionFormula(c.form, c.args, &error).isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reasonHas))) << error.toStdString();
    }
}

} // namespace
