#pragma once
// What a number field of a bill may hold before the save writes it: a number at all (a text such as "1/0" is
// refused, not read as its leading 1), finite, and within what its column stores (a money column is
// numeric(19,4) on the server; quantities share that bound, or a quantity times a price would overflow the
// sum). A refusal names the field and the text as the user typed it.
// Threading: any thread. Errors: none thrown; a refusal is the message to show, empty when all is well.
#include <QString>

namespace mdlJxc {

// The largest magnitude a bill number may have.
inline constexpr double kBillNumberLimit = 1e15;

// The value of a number text: half-width, thousands grouped or not, "−" as a minus. "inf", "nan" and "Infinity" read as
// numbers that are not finite; nullopt when the text is no number at all. An empty text is 0.
struct BillNumberText {
    bool isNumber = false;
    double value = 0;
};
BillNumberText ReadBillNumber(const QString &text);

// The largest magnitude of a whole-number column.
inline constexpr double kBillWholeLimit = 2147483648.0;

// The refusal of the text of the field `caption` (`where` goes before it, e.g. "第2行的"); empty when it is
// empty or a number whose magnitude stays below `limit`.
QString BillNumberRefusal(const QString &where, const QString &caption, const QString &text,
                          double limit = kBillNumberLimit);

// The refusal of a computed value (a line's sum) shown as `shown`.
QString BillValueRefusal(const QString &where, const QString &caption, double value, const QString &shown,
                         double limit = kBillNumberLimit);

} // namespace mdlJxc
