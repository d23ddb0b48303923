/*
 * Checks the related-bill picker's listings against real rows. scenarioRelOrderListing inserts
 * seven bills and one bill line, then fixes the vendor and the window of 1 to 31 May once. Each
 * case sets the order type, the audited flag and the bill maker on the same ListInput, and
 * relOrderCodes builds and runs its statement. The bill codes that come back are compared in row
 * order. A last query built by LinesOf reads the open quantity of R1's line.
 */
#pragma once
// The related-bill picker's listings run on an account set: open bills of the vendor in whole days, the
// unpaid test, the audited filter, the bill maker and the open quantity of a line. Shared by the file and
// the server tests.
#include "BillEnv.h"

#include "bills/finder/RelOrderQuery.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace lwtest {

// Builds the listing with BuildList and opens its statement with bound parameters, then reads the
// Code column row by row. If the open fails it records a non-fatal gtest failure with the database
// error and the SQL, and returns an empty list, so the caller's comparison fails too.
inline QStringList relOrderCodes(BillEnv &env, const mdlRelOrder::ListInput &in)
{
    const mdlRelOrder::Listing l = mdlRelOrder::BuildList(in);
    QStringList out;
    auto rs = env.db()->OpenRsParams(l.statement.sql, l.statement.params);
    if (!rs) {
        ADD_FAILURE() << env.db()->GetLastError().toStdString() << " in " << l.statement.sql.toStdString();
        return out;
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Fields(QStringLiteral("Code")).Value().toString();
    return out;
}

inline void scenarioRelOrderListing(BillEnv &env)
{
    // YUSFK and YTMoney are fixed at 0 and the paid amount fills YSFMoney. A bill counts as paid
    // here through YSFMoney alone.
    const QString head = QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, YUSFK, YSFMoney, "
                                        "YTMoney, FlagF, FlagE, CheckFlag, BillMan) Values (?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?)");
    // The rows are chosen so that each one is kept out of the listing by one rule at most. R1 ends
    // one second before 1 June and R2 starts at 1 June, which tests whole-day ends. The vendor 甲'
    // carries a single quote that the listing must handle.
    const struct {
        int id;
        const char *code;
        int type;
        const char *date, *vender;
        double total, paid;
        int flagF, flagE, check;
    } bills[] = {
        {1, "R1", 31, "2024-05-31T23:59:59", "甲'", 100, 0, 0, 0, 1},
        {2, "R2", 31, "2024-06-01T00:00:00", "甲'", 100, 0, 0, 0, 1},
        {3, "R3", 31, "2024-05-10T00:00:00", "甲'", 100, 100, 0, 0, 1},  // paid
        {4, "R4", 31, "2024-05-10T00:00:00", "甲'", 100, 0, 1, 0, 1},    // finished
        {5, "R5", 31, "2024-05-10T00:00:00", "甲'", 100, 0, 0, -1, 1},   // voided
        {6, "R6", 31, "2024-05-10T00:00:00", "乙", 100, 0, 0, 0, 1},     // another vendor
        {7, "R7", 36, "2024-05-01T00:00:00", "甲'", 100, 100, 0, 0, 0},  // production receipt, paid, unaudited
    };
    // ASSERT_TRUE stops the scenario at the first insert that fails, so no case runs on a partial
    // set.
    for (const auto &b : bills)
        ASSERT_TRUE(env.exec(head, {b.id, QString::fromLatin1(b.code), b.type, QDateTime::fromString(QString::fromLatin1(b.date), Qt::ISODate),
                                    QString::fromUtf8(b.vender), b.total, b.paid, b.flagF, b.flagE, b.check, QStringLiteral("管理员")}));
    // R1's only line: 10 ordered, 4 executed, so its open quantity is 10 - 4 = 6.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Amount, AmountExec, EditFlag) "
                                        "Values (1, 'R1', 1, 'G1', 10, 4, 0)")));
    mdlRelOrder::SearchInput s;
    s.dateField = QStringLiteral("BillDate");
    s.start = QDate(2024, 5, 1);
    s.end = QDate(2024, 5, 31);
    mdlRelOrder::ListInput in;
    in.vender = QStringLiteral("甲'");
    in.dbVer = 11;
    in.search = mdlRelOrder::SearchConditions(s);
    const struct {
        const char *what;
        int type;
        bool audited;
        const char *billMan;
        QStringList expect;
    } cases[] = {
        {"payment: unpaid receipts", 71, false, "", {"R1"}},
        {"return: paid or not, with production receipts", 33, false, "", {"R1", "R3", "R7"}},
        {"return, audited only", 33, true, "", {"R1", "R3"}},
        {"bill maker", 33, false, "别人", {}},
    };
    // For type 71 only R1 lists: R2 falls after 31 May, R3 and R7 are paid, R4 is finished, R5 is
    // voided and R6 belongs to another vendor. Type 33 also takes the paid R3 and the type 36 bill
    // R7. The audited filter then drops R7, whose CheckFlag is 0. A bill maker of 别人 matches none
    // of the rows, which were all made by 管理员.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        in.orderType = c.type;
        in.auditedOnly = c.audited;
        in.billMan = QString::fromUtf8(c.billMan);
        EXPECT_EQ(relOrderCodes(env, in), c.expect);
    }
    // The lines of a listed bill with their open quantity.
    const mdlRelOrder::Bound q = mdlRelOrder::LinesOf(QStringLiteral("JXC_IOCKCJB"), 120, QStringLiteral("R1"));
    // The first row must be R1's G1 line, and its UnAmountExec is expected to be 10 - 4.
    auto rs = env.db()->OpenRsParams(q.sql, q.params);
    ASSERT_TRUE(rs) << env.db()->GetLastError().toStdString();
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("UnAmountExec")).Value().toDouble(), 6);
}

} // namespace lwtest
