#pragma once
// Text rules of the grid: how numbers, Booleans and dates are written as cell text, how a cell text is
// read as a number, and how a column's display format turns a cell text into what is shown.
// Threading: pure functions, callable from any thread. Errors: none; unparsable input gives 0 or the raw text.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace lw::ui::flextext {

// The numeric reading of a text used by every sum: leading blanks are skipped, the longest leading decimal
// number ("." as decimal point, optional sign, optional exponent) is taken, the rest ignored; no number
// gives 0. "1,234.50" reads as 1, " 12abc" as 12, "1E-07" as 1e-7.
double leadingNumber(QStringView text);

// The text form of a number: at most 15 significant digits, "." as decimal point, no grouping, no trailing
// zeros; exponent form ("1E-07", "1.23456789012346E+17") only below 1e-4 or from 1e15 on. -0 gives "0".
QString numberText(double value);

// "True" / "False".
QString boolText(bool value);
// True for "True" (any case) and for a text whose leading number is not 0 ("-1", "1").
bool boolFromText(QStringView text);

// "yyyy-MM-dd"; with a time "yyyy-MM-dd HH:mm:ss" (a date-time at midnight is written as a date).
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &dateTime);
// Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy/M/d" and the other forms QDate understands in ISO order.
QDateTime parseDateTime(QStringView text, bool *ok);

// Canonical forms: true when text is exactly what numberText / QString::number / dateText would write, so
// that storing the typed value keeps the text unchanged.
bool canonicalDouble(QStringView text, double *value);
bool canonicalInt(QStringView text, qint64 *value);
bool canonicalDate(QStringView text, QDate *date);
bool canonicalDateTime(QStringView text, QDateTime *dateTime);

// A column's display format, compiled once. Numeric formats ("0.00", "#,##0.00", "0,000.00", "#.##%",
// "100%") apply to texts that read wholly as a number; date formats ("yyyy-mm-dd", "hh:nn:ss", "yyyy年m月d日")
// apply to texts that read as a date. Anything else is shown raw.
class FlexFormat {
public:
    FlexFormat() = default;
    explicit FlexFormat(const QString &format);

    bool isEmpty() const { return m_kind == Kind::None; }
    // The shown text of a cell text (raw when the format does not apply).
    QString apply(const QString &cellText) const;
    // The same for a value already known as a number.
    QString applyNumber(double value) const;
    bool isNumeric() const { return m_kind == Kind::Number; }
    // A numeric format's largest number of decimals shown, thousands separators, percentage.
    int decimals() const { return m_maxDec; }
    bool grouped() const { return m_group; }
    bool percent() const { return m_percent; }
    // The number as the format shows it, kept a number: rounded to the decimals shown (a percentage to
    // two more), halves away from zero as the shown text. The value itself for a format that is no number.
    double roundedNumber(double value) const;
    bool isDate() const { return m_kind == Kind::Date; }
    // The same format as a spreadsheet number-format code, so that a written workbook shows a cell as the
    // grid does ("#,##0.00", "yyyy-mm-dd"); empty for no format or one that is no number or date. The
    // grid drops the decimal point of a whole number under optional decimals ("0.##" shows 5 as "5"), a
    // spreadsheet keeps it ("5."): `whole` asks for the code of such a number, without optional decimals.
    QString spreadsheetFormat(bool whole = false) const;

private:
    enum class Kind { None, Number, Date, Literal };
    Kind m_kind = Kind::None;
    // number
    int m_minInt = 0;
    int m_minDec = 0;
    int m_maxDec = 0;
    bool m_group = false;
    bool m_percent = false;
    QString m_prefix;
    QString m_suffix;
    // date
    QString m_qtDate;
};

// A text that reads wholly as a number (leading and trailing blanks allowed).
bool wholeNumber(QStringView text, double *value);

} // namespace lw::ui::flextext
