#pragma once
// Formulas of print templates: "=" followed by numbers, "strings", "&" (join), + - * / with brackets,
// A1 references and ranges (columns beyond Z as AA, AB ...), field references (@Field of the detail
// records, @@Field of the main record) and the functions Sum, Page, MaxPage, Now and
// FieldPageCount("@Field", 0) (the page's subtotal of a detail field; the full-width comma "，" is
// accepted wherever the ASCII one is). Function names are case-insensitive. In a range a last row of 0
// means "down to the last row of the detail zone".
//
// Threading: pure functions over a context the caller supplies. Errors: nothing throws; a text that
// does not parse, an unknown function, a range used as a value or a division by zero gives ok = false
// and an error text for the cell.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace lwprint {

inline constexpr const char *kFormulaErrorText = "#公式错误";

class FormulaContext {
public:
    virtual ~FormulaContext() = default;
    // The value of a template cell (a number as double, else a text).
    virtual QVariant cellValue(int row, int col) = 0;
    // The values of a range of template cells; r2 == 0: down to the last row of the detail zone.
    virtual QVariantList rangeValues(int r1, int c1, int r2, int c2) = 0;
    // A field of the current detail record (main == false) or of the main record.
    virtual QVariant fieldValue(const QString &name, bool main) = 0;
    virtual int page() { return 1; }
    virtual int maxPage() { return 1; }
    // The sum of a detail field over the records on the current page.
    virtual double fieldPageSum(const QString &name) { Q_UNUSED(name); return 0; }
    virtual QDateTime now() { return QDateTime::currentDateTime(); }
};

struct FormulaResult {
    bool ok = true;
    QVariant value;     // double or QString
    QString error;      // the reason, when !ok
};

// `text` is the cell text including the leading "=".
FormulaResult evaluateFormula(const QString &text, FormulaContext &context);

// True when the value depends on the page it is printed on (Page, MaxPage, FieldPageCount).
bool formulaDependsOnPage(const QString &text);

// "A" -> 1, "Z" -> 26, "AA" -> 27; 0 for a text that is not a column name.
int columnNumber(QStringView letters);
QString columnName(int col);

// A value as a number: doubles as they are, texts by their number (empty or not a number: 0).
double formulaNumber(const QVariant &value);

} // namespace lwprint
