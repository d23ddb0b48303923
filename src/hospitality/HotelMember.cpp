/*
 * Recounts a member card's totals from its payments, stock bills and consumption settlement rows,
 * and writes them back to the Member row. It then sets the member's grade and discount from the
 * points. Each sum goes through sumOf, and any failed database call raises ReadFailed. One catch
 * logs that failure and turns it into false plus a reason. Nothing here opens or ends a
 * transaction, so a totals update already written stays until the caller rolls back.
 */
#include "hospitality/HotelMember.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QVariantList>

#include <exception>

namespace mdlHotel {

namespace {

// The SKMode value that marks a payment from the stored-value card; only rows carrying it count
// toward TotalXFCZK and so lower the balance.
const QString kCardMode = QStringLiteral("储值卡扣除");

struct ReadFailed {
    QString why;
};

// Gives the first column of the first row as a number, 0 when the query returns no row; a query
// that cannot be opened raises ReadFailed.
double sumOf(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    auto rs = db.OpenRsParams(sql, params);
    if (!rs)
        throw ReadFailed{db.GetLastError()};
    return rs->IsEOF() ? 0.0 : lwconv::leadingNumber(rs->Fields(0).Text());
}

double cents(double v)
{
    return lwconv::roundMoney(v, 2);
}

}  // namespace

bool UpdateMemTotalEx(Quarrydb11 &db, const QString &tableName, const QString &memCode, QString *why, MemberTotals *totals)
{
    // Reset first, so every early return and every failure leaves the caller zeroed totals with
    // memberId 0; the real totals are copied out only after both writes succeed.
    if (totals)
        *totals = MemberTotals{};
    try {
        auto member = db.OpenRsParams(QStringLiteral("Select ID From Member Where Code=?"), {memCode});
        if (!member)
            throw ReadFailed{db.GetLastError()};
        if (member->IsEOF())
            return true;
        const int m = lwconv::roundHalfEven(lwconv::leadingNumber(member->Fields(0).Text()));
        const QString table = tableName.toLower();
        // Checked after the member lookup: an unknown code and a table outside these three both
        // return true without writing anything.
        if (table != QStringLiteral("mem_pay") && table != QStringLiteral("jxc_iock") && table != QStringLiteral("hotel_sfb"))
            return true;

        MemberTotals t;
        t.memberId = m;
        const double credited = sumOf(db, QStringLiteral("Select Sum(JFValue) From Mem_Pay Where ObjID=?"), {m});
        // Each stock row counts as -TotalPrice×InOutType: a row with InOutType -1 and TotalPrice
        // 50 adds 50, and one with InOutType 1 takes 50 away.
        t.TotalXF = cents(sumOf(db, QStringLiteral("Select Sum(-1*TotalPrice*InOutType) From JXC_IOCK Where ObjID=?"), {m})
                          + sumOf(db, QStringLiteral("Select Sum(TotalPrice) From Hotel_SFB Where CustomerCode=?"), {memCode}));
        t.TotalXFCZK =
            cents(sumOf(db, QStringLiteral("Select Sum(-1*TotalPrice*InOutType) From JXC_IOCK Where ObjID=? And SKMode=?"), {m, kCardMode})
                  + sumOf(db, QStringLiteral("Select Sum(TotalPrice) From Hotel_SFB Where CustomerCode=? And SKMode=?"), {memCode, kCardMode}));
        // Example: credited 100.004 rounds to 100.00; with 30.50 paid from the card, the balance
        // written is 69.50.
        t.TotalJE = cents(cents(credited) - t.TotalXFCZK);
        t.TotalJF = cents(sumOf(db, QStringLiteral("Select Sum(JF) From Mem_Pay Where ObjID=?"), {m})
                          + sumOf(db, QStringLiteral("Select Sum(-1*TotalJF) From JXC_IOCK Where ObjID=? And OrderType=47"), {m})
                          + sumOf(db, QStringLiteral("Select Sum(TotalJF) From JXC_IOCK Where ObjID=? And OrderType=46"), {m}));

        if (!db.ExecParams(QStringLiteral("Update Member Set TotalJE=?, TotalJF=?, TotalXF=?, TotalXFCZK=? Where ID=?"),
                           {t.TotalJE, t.TotalJF, t.TotalXF, t.TotalXFCZK, m}))
            throw ReadFailed{db.GetLastError()};

        // The grade whose threshold the points are strictly above, the highest first.
        auto grades = db.OpenRs(QStringLiteral("Select Name, Data, Agio From Mem_Grade Order By Data Desc"));
        if (!grades)
            throw ReadFailed{db.GetLastError()};
        // Thresholds run from highest to lowest, so the first one below the points wins: with
        // thresholds 1000, 500 and 0 and 600 points, the 500 grade is set. When no threshold is
        // below the points, grade and discount stay as they were.
        for (; !grades->IsEOF(); grades->MoveNext()) {
            if (lwconv::leadingNumber(grades->Fields(1).Text()) < t.TotalJF) {
                if (!db.ExecParams(QStringLiteral("Update Member Set YHAgio=?, MemGrade=? Where ID=?"),
                                   {lwconv::leadingNumber(grades->Fields(2).Text()), grades->Fields(0).Text(), m}))
                    throw ReadFailed{db.GetLastError()};
                break;
            }
        }
        if (totals)
            *totals = t;
        return true;
    } catch (const ReadFailed &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("SavePropEx"), QString(), e.why);
        if (why)
            *why = QStringLiteral("会员卡余额没有更新：") + e.why;
        return false;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("SavePropEx"), QString(), QString::fromUtf8(e.what()));
        if (why)
            *why = QStringLiteral("会员卡余额没有更新：") + QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace mdlHotel
