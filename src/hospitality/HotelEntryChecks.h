#pragma once
// What the desk's entry may hold before a consumption save writes anything: guest counts and stay days that
// make sense, amounts a money column can hold and the business allows (no negative price or quantity except on
// a refund line, no on-account amount above what the bill owes), texts within their columns. Each refusal names
// the field and what it allows.
// Threading: UI thread. Errors: none thrown; a refusal is the message to show, empty when all is well.
#include <QList>
#include <QString>

#include <functional>

class clsHotel;
class clsMtl;
class Recordset;

namespace mdlHotel {

// The largest magnitude a money column (numeric(19,4)) holds.
inline constexpr double kHotelMoneyLimit = 1e15;
// The longest stay a check-in or booking may plan.
inline constexpr int kHotelMaxStayDays = 3650;

// A number box of the desk's header as the user left it: its column and its text.
struct HotelTypedNumber {
    QString column;
    QString text;
};

// True when the header column `column` (any case) holds a number the desk reads from its box.
bool HotelIsNumberColumn(const QString &column);

// The first box whose text is no number, or a number its column cannot hold, named by `caption(column)` (the
// desk's own name for it when that gives nothing) and refused with the text as typed.
QString HotelTypedNumberRefusal(const QList<HotelTypedNumber> &typed, const std::function<QString(const QString &column)> &caption);

// The lines of operation `msgId` (those of adding consumption, quick consumption and checkout): quantities and
// prices of sense that the columns hold, named by row and goods.
QString HotelLinesRefusal(int msgId, const QList<clsMtl *> &lines);

// The numbers of the header and the lines of operation `msgId`, and the on-account amount as typed. A line
// is checked before the header totals made from it, so a price no column holds is named on its line.
QString HotelEntryRefusal(int msgId, const clsHotel &hotel, const QList<clsMtl *> &lines, const QString &gzText);

// The header's texts against the columns of the open record set `rs` (the bill table): the first text longer
// than its column, named by `caption(column)` (the column's name when that gives nothing).
QString HotelTextLengthRefusal(const clsHotel &hotel, Recordset &rs, const std::function<QString(const QString &column)> &caption);

}  // namespace mdlHotel
