#pragma once
// The writes of the consumption area that stand on their own, each one unit of work: recording a deposit (or a
// returned deposit) of a room bill. Values are bound, never joined into the statements; a failure anywhere rolls
// the whole operation back, so a receipt saved again never loses its earlier row without the new one.
// Threading: the connection's thread. Errors: logged (source "mdlHotel") and returned as a message.
#include "hospitality/clsHotel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Quarrydb11;
class clsMtl;

namespace mdlHotel {

// Records the deposit receipt `receipt` (its BillCode is the receipt's number, YJMoney the amount, negative when
// handed back, XZDays the days it extends the stay) for the room bill `relBillCode`: the receipt's earlier row is
// replaced, the bill's rows get the extension days and the deposit total (the sum of every deposit row naming the
// bill), and `receipt.YJMoney` ends as that total. False with *why when it failed (nothing is changed then).
bool HotelAddYJ(Quarrydb11 &db, clsHotel &receipt, const QString &relBillCode, QString *why,
                const QDateTime &now = QDateTime());

// Recomputes one bill's totals in Hotel_BKKD from its lines (TotalPrice the sum of the amounts charged,
// TotalSumHK the sum of quantity times list price); the record, when given, gets them too.
bool CalcHotel(Quarrydb11 &db, const QString &billCode, clsHotel *record, QString *why);

// Rewrites the lines of `bill`'s consumption bill from `lines` (in their order; OrderNo becomes the position
// from 1): every line is stored with the bill's code, the user and the default warehouse, PrintFlag 1 when it
// had been saved before; a new service line served by rotation moves its technician to the end of the rotation;
// a room-time line puts its available entertainment room in use on this bill; the stock of each goods item
// changed is recounted once; the bill's totals are recomputed. One unit of work: a failure leaves the bill's
// earlier lines as they were. Ids are reserved once for all lines. Lines end marked saved.
// `roomTable` is the table of the rooms that room-time lines bill: the entertainment rooms by default, the hotel
// rooms ("Hotel") where the product keeps its rooms there (the room picker lists them).
bool SaveXFMX(Quarrydb11 &db, const QList<clsMtl *> &lines, const clsHotel &bill, QString *why,
              const QString &roomTable = QStringLiteral("YL_Hotel"));

// The name of the line that tops a bill up to its object's minimum spend.
inline const char16_t *const kMinConsumeLineName = u"最低消费补差价";

// Writes the minimum-spend top-up line of the record's bill (Code and BillCode of the record): one line of
// quantity 1 named kMinConsumeLineName, priced at MinConsume minus TotalPrice, made by `user`; an earlier top-up
// line of the bill (never a room line) is overwritten (it takes the new ID too). The ID is reserved from
// Hotel_XFMX. False with *why when it failed (logged); the caller's unit of work decides what stays.
bool AddMinConsumeLine(Quarrydb11 &db, const clsHotel &hotel, const QString &user, QString *why);
// Deletes the top-up line of the record's bill (not a room line that happens to carry the name). False with *why.
bool DelMinConsumeLine(Quarrydb11 &db, const clsHotel &hotel, QString *why);

// Objects a checkout left in cleaning go back to available once `cleaningMinutes` (the billing setting, as text)
// have passed since their last checkout (the latest end of their bills that have left); an object put into
// cleaning without a checkout stays. One unit of work; gives the codes freed (none when it failed, with *why).
QStringList ReleaseCleanedObjects(Quarrydb11 &db, const QString &objTable, const QString &cleaningMinutes,
                                  const QDateTime &now, QString *why);

}  // namespace mdlHotel
