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

// The numbers of the header and the lines of operation `msgId`, and the on-account amount as typed.
QString HotelEntryRefusal(int msgId, const clsHotel &hotel, const QList<clsMtl *> &lines, const QString &gzText);

// The header's texts against the columns of the open record set `rs` (the bill table): the first text longer
// than its column, named by `caption(column)` (the column's name when that gives nothing).
QString HotelTextLengthRefusal(const clsHotel &hotel, Recordset &rs, const std::function<QString(const QString &column)> &caption);

}  // namespace mdlHotel
