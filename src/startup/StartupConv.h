#pragma once
// Text-to-number conversions of settings, parameters and definition fields, as their readers use
// them: a "whole number" converts strictly (a text that is not a number fails and leaves the
// target unchanged); a "number" takes the leading numeric part of the text (none gives 0) rounded
// to the nearest whole number, halves to the even neighbour.
// Threading: pure functions, any thread. Errors: reported through the results only.
#include <QString>
#include <QVariant>

#include <optional>

namespace lwconv {

// The leading numeric part of a text: blanks skipped, an optional sign, digits with an optional
// decimal point and exponent ("2abc" gives 2, "abc" gives 0, " -1.5e1x" gives -15).
double leadingNumber(const QString &text);

// Rounds to the nearest whole 32-bit number, halves to the even neighbour; values outside the
// 32-bit range are clamped.
int roundHalfEven(double value);

// leadingNumber followed by roundHalfEven.
int leadingLong(const QString &text);

// Strict conversion of a whole text (blanks before and after allowed) to a 32-bit number, halves
// rounded to the even neighbour; nullopt when the text is not a number or lies outside the range.
std::optional<int> strictLong(const QString &text);

// A field value read as text: a null value gives the empty text.
QString fieldText(const QVariant &value);

// Sets target to strictLong(text) when the text is a number; otherwise leaves it as it was.
inline void assignWhole(int &target, const QString &text)
{
    if (const auto v = strictLong(text))
        target = *v;
}

} // namespace lwconv
