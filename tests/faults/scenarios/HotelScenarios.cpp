// The consumption desk's scenarios of the fault child:
//   hotelopen      rooms F102 and F103 opened together on one bill with a deposit: object states, bill rows,
//                  merge link and deposit in one unit of work.
//   hotelcheckout  the bill of room F102 checked out in cash: settlement row, freed room, departed bill rows.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelModeSave.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

namespace {

// Returns the first column of the first row, or -1 when the query fails or yields no row, so
// callers can tell a failed count from a count of zero.
int faultHotelCount(const QString &sql)
{
    auto rs = gDbAdo->OpenRs(sql);
    return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : -1;
}

mdlHotel::HotelSaveJob faultHotelJob(int msgId, const QString &code, const QString &headerTable)
{
    mdlHotel::HotelSaveJob job;
    job.msgId = msgId;
    job.softId = 35;
    job.kdModal = 1;
    job.t.objTable = job.t.tableGroupEx = QStringLiteral("Hotel");
    job.t.tableName = headerTable;
    job.t.tableProp = QStringLiteral("Hotel_XFMX");
    // An unknown room code yields a default clsHotel here rather than a failure; the reason from
    // ReadHotelBill is not checked.
    job.org = mdlHotel::GetHotelByCode(code, QStringLiteral("Hotel")).value_or(clsHotel());
    QString why;
    mdlHotel::ReadHotelBill(job.org, &why);
    // org keeps the room as read, while hotel is a clone that the scenarios edit before saving.
    job.hotel = job.org.Clone();
    job.user = gCurUserName;
    job.cleaningMinutes = QStringLiteral("20");
    // Every question the save asks is answered yes, so the run never waits on a user.
    job.ask = [](const QString &) { return true; };
    return job;
}

bool faultHotelOpen(const QString &billCode)
{
    mdlHotel::HotelSaveJob job = faultHotelJob(1162, QStringLiteral("F102"), QStringLiteral("Hotel_BKKD"));
    job.hotel.BillCode = billCode;
    job.hotel.Customer = QStringLiteral("O'Brien");
    job.hotel.YJMoney = 300;
    // Both rooms join the one bill, each at a price of 288.
    for (const char *code : {"F102", "F103"}) {
        mdlHotel::HotelGridObject o;
        o.code = QString::fromLatin1(code);
        o.price = o.originPrice = QStringLiteral("288");
        job.objects << o;
    }
    return mdlHotel::SaveConsumption(*gDbAdo, job).ok();
}

// Two available rooms of their own; made once.
bool faultHotelRooms()
{
    const int n = faultHotelCount(QStringLiteral("Select Count(*) From Hotel Where Code In ('F102', 'F103')"));
    // A failed count fails the fixture; if either room already exists, both are taken to be made.
    if (n < 0)
        return false;
    if (n > 0)
        return true;
    return gDbAdo->ExecSql(QStringLiteral("Insert Into Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, GroupName, PriceDay, "
                                          "PriceYJ, IsHotel) Values (9102, 'F102', 'F102', 0, '', 0, '', '标准间', 288, 200, 1), "
                                          "(9103, 'F103', 'F103', 0, '', 0, '', '标准间', 288, 200, 1)"));
}

bool faultHotelOpened()
{
    if (!faultHotelRooms())
        return false;
    const int n = faultHotelCount(QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode='FB2'"));
    // Bill FB2 is opened only when the count is exactly 0, so a failed count (-1) fails the
    // fixture instead of opening the bill again.
    return n > 0 || (n == 0 && faultHotelOpen(QStringLiteral("FB2")));
}

bool faultHotelCheckout()
{
    mdlHotel::HotelSaveJob job = faultHotelJob(1166, QStringLiteral("F102"), QStringLiteral("Hotel_SFB"));
    job.hotel.BillCode = QStringLiteral("FJ2");
    job.hotel.TotalPrice = 500;
    job.hotel.BKZFMoney = 250;
    // Both rooms opened on FB2 are listed in left, each paired with that bill code.
    job.left = {{QStringLiteral("F102"), QStringLiteral("FB2")}, {QStringLiteral("F103"), QStringLiteral("FB2")}};
    return mdlHotel::SaveConsumption(*gDbAdo, job).ok();
}

} // namespace

// Opening uses bill FB1, apart from the FB2 that the checkout fixture opens.
LW_FAULT_CHILD_SCENARIO("hotelopen", faultHotelRooms, [] { return faultHotelOpen(QStringLiteral("FB1")); });
// Checkout runs only after its fixture has made the rooms and opened bill FB2.
LW_FAULT_CHILD_SCENARIO("hotelcheckout", faultHotelOpened, faultHotelCheckout);
