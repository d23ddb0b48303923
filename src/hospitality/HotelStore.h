#pragma once
// The writes of the consumption area that stand on their own, each one unit of work: recording a deposit (or a
// returned deposit) of a room bill. Values are bound, never joined into the statements; a failure anywhere rolls
// the whole operation back, so a receipt saved again never loses its earlier row without the new one.
// Threading: the connection's thread. Errors: logged (source "mdlHotel") and returned as a message.
#include "hospitality/clsHotel.h"

#include <QDateTime>
#include <QString>

class Quarrydb11;

namespace mdlHotel {

// Records the deposit receipt `receipt` (its BillCode is the receipt's number, YJMoney the amount, negative when
// handed back, XZDays the days it extends the stay) for the room bill `relBillCode`: the receipt's earlier row is
// replaced, the bill's rows get the extension days and the deposit total (the sum of every deposit row naming the
// bill), and `receipt.YJMoney` ends as that total. False with *why when it failed (nothing is changed then).
bool HotelAddYJ(Quarrydb11 &db, clsHotel &receipt, const QString &relBillCode, QString *why,
                const QDateTime &now = QDateTime());

}  // namespace mdlHotel
