#pragma once
// The system's conversions between texts, numbers and dates, one rule each, for every module above the
// platform layer (the platform keeps small copies of its own, tested on the same cases).
//
// The rules:
// - Leading number (`leadingNumber`, the system's Val): blanks, tabs, carriage returns and line feeds
//   are dropped wherever they stand; then an optional sign, digits with one decimal point, and an
//   exponent written with E or D; "&H" and "&O" introduce hexadecimal and octal whole numbers (read as
//   unsigned values of up to 32 bits: "&HFFFF" is 65535, never a negative 16-bit value). The
//   reading stops at the first character that cannot continue the number; no number, or one too large
//   for a double, gives 0. "12abc" -> 12, " 1 2 " -> 12, "2D2" -> 200, "&H1F" -> 31, "abc" -> 0.
// - Whole numbers (the system's CLng/CInt): the nearest whole number, halves to the even neighbour
//   (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). `toLong` refuses a value outside the 32-bit range; the caller
//   decides what that means (most readers take 0, as a trapped overflow leaves their default).
// - Truncation (the system's Int and Fix): `intPart` goes down (-1.5 -> -2), `fixPart` towards zero
//   (-1.5 -> -1). Only where a procedure explicitly takes the whole part.
// - Money (`roundMoney`): to a number of decimals, halves away from zero on the decimal value the user
//   sees (2.675 -> 2.68, -0.5 -> -1), as accountants expect and as the SQL Round of the data layer does.
// - Strict conversion of a whole text (the system's CDbl, and CLng of a text): blanks around the number
//   are allowed, anything else makes the text no number (nullopt); the caller keeps its value.
// - A value as text (the system's CStr of a field joined to ""): null -> "", True/False, reals with
//   fifteen significant digits ("0.3", "1E+20"), dates as "yyyy-MM-dd[ HH:mm:ss]".
// - Dates from text: the stored ISO form and the forms users type (yyyy/M/d, yyyy.M.d, yyyyMMdd,
//   yyyy年M月d日), with an optional time; nullopt for a text that is no date.
//
// Threading: pure functions, any thread. Errors: reported through the results only; nothing throws.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace lwconv {

// The leading number of a text (Val).
double leadingNumber(const QString &text);

// CLng of a number: halves to the even neighbour; nullopt when the result leaves the 32-bit range or
// the value is not finite.
std::optional<int> toLong(double value);

// Like toLong, but a value outside the range is clamped to it (non-finite gives 0). For settings
// whose reader must end with some number.
int roundHalfEven(double value);

// roundHalfEven(leadingNumber(text)).
int leadingLong(const QString &text);

// toLong(leadingNumber(text)), 0 when it leaves the 32-bit range: ids, counts and versions read from
// fields, where a trapped overflow leaves the reader's default of 0.
int leadingLongOrZero(const QString &text);

// Int and Fix.
double intPart(double value);
double fixPart(double value);

// Money and quantities to `digits` decimals (0 to 15), halves away from zero.
double roundMoney(double value, int digits);

// CDbl of a text: the whole text (blanks before and after allowed) is one decimal number.
std::optional<double> strictNumber(const QString &text);

// The strict conversion of a decimal as a user types it: strictNumber, with thousands separators allowed in
// the whole part ("1,234.5", "-12,345"); a separator out of place ("1,23") fails.
std::optional<double> strictDecimal(const QString &text);

// The text with the full-width forms a Chinese input method gives ("１２３", "１，０００．５", "－", the
// ideographic space) turned into their ASCII forms; other characters unchanged.
QString halfWidth(const QString &text);

// A number as a user types it into any numeric field: halfWidth, then strictDecimal. nullopt when the text
// is not one number (the caller names the field).
std::optional<double> typedDecimal(const QString &text);

// A number to `digits` decimals (0 to 15), an exact half to the even neighbour (2.5 -> 2, 0.125 -> 0.12).
// "Exact" is judged on the value as it is shown with 15 significant digits, so 2.675 counts as a half.
double roundHalfEvenTo(double value, int digits);

// CBool of a text: "True"/"False" in any letter case, or a number (non-zero is True); nullopt for anything
// else, the empty text included.
std::optional<bool> boolOf(const QString &text);

// CLng of a text: strictNumber followed by toLong.
std::optional<int> strictLong(const QString &text);

// Sets target to strictLong(text) when the text is a number; otherwise leaves it as it was.
inline void assignWhole(int &target, const QString &text)
{
    if (const auto v = strictLong(text))
        target = *v;
}

// A value read as text (a field or a setting joined to an empty text).
QString fieldText(const QVariant &value);

// A date or date and time typed or stored as text; nullopt when the text is no date.
std::optional<QDateTime> dateFromText(const QString &text);

// The stored text of a date: "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight.
QString dateText(const QDateTime &value);

} // namespace lwconv
