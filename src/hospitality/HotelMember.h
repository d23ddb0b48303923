#pragma once
// The totals of a member card recounted after a bill of the member was settled: the stored value left, the
// points, the consumption and the consumption paid from the card, summed from the card's payments (Mem_Pay), the
// member's stock bills (JXC_IOCK) and the settlement rows of the consumption bills (Hotel_SFB); then the member's
// grade follows his points.
// The recount runs in the caller's unit of work (the checkout's transaction), so the balance always agrees with
// the settlement rows just written: a checkout that fails leaves the old totals. Money is kept to the cent.
// Threading: the connection's thread. Errors: a failed read or write is logged ("dlgOrder", "SavePropEx") and
// returned as false with the reason; the caller rolls back.
#include <QString>

class Quarrydb11;

namespace mdlHotel {

struct MemberTotals {
    int memberId = 0;
    double TotalJE = 0;     // stored value left: credited less paid from the card
    double TotalJF = 0;     // points
    double TotalXF = 0;     // consumption
    double TotalXFCZK = 0;  // consumption paid from the card
};

// Recounts card `memCode` after rows of `tableName` changed ("mem_pay", "jxc_iock" or "hotel_sfb" in any case;
// any other name changes nothing). A code without a Member row changes nothing. *totals, when given, gets what was
// written (memberId 0 when nothing was).
bool UpdateMemTotalEx(Quarrydb11 &db, const QString &tableName, const QString &memCode, QString *why,
                      MemberTotals *totals = nullptr);

}  // namespace mdlHotel
