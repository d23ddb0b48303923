#pragma once
// SheetFunctionForms: the formula forms the template designer's function dialog inserts, built from the
// dialog's answers so that every inserted formula is one the engine evaluates.
// Role: the forms are a vertical Sum over a column from a first row down to a last row (0: the last row
//       of the detail zone), the page number, the page count, the page text "第n页 共m页", the print time
//       and the page subtotal of a detail field.
// Threading: pure functions. Errors: nothing throws; an answer that cannot make the form (a column that is
//       not a column name, rows out of order, a field name that is empty or holds quotes, brackets or
//       separators) gives an empty formula and the reason in Chinese for the dialog to show.
#include <QString>

namespace lwprint {

enum FunctionForm { FormSum = 0, FormPage, FormMaxPage, FormPageOfPages, FormNow, FormFieldPageCount, FormCount };

struct FunctionFormArgs {
    QString column;      // column name of Sum ("B", "AA")
    int firstRow = 1;
    int lastRow = 0;     // 0: down to the last row of the detail zone
    QString field;       // detail field of the page subtotal, with or without its leading "@"
};

// The caption the dialog lists for a form.
QString functionFormCaption(int form);
// The formula text (with its "="), or empty with `error` set.
QString buildFunctionFormula(int form, const FunctionFormArgs &args, QString *error = nullptr);

} // namespace lwprint
